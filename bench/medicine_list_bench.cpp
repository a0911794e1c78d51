// The medicine list screen on a lived-in folder's list, each job against its
// floor:
//   refresh_list   — the list grid rebuilt from the file and painted; floor:
//                    the file read whole, decoded, the records put into a
//                    QTableView of the grid's size, painted
//   show_medicine  — one medicine's details with its picture; floor: its
//                    record read and decoded, the picture loaded and scaled
//                    into a QLabel, the texts put into line edits, painted
//
//   medicine_list_bench [--years N] [--rounds N] [--json]
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

#include "bench_figures.h"
#include "medicine/medicine_screen.h"
#include "schedule_logic/schedule_state.h"
#include "support/fakes.h"
#include "support/plain.h"
#include "ui/grid.h"

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;

  FakeClock clock(QDateTime(folder.today, QTime(10, 0)));
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  ScheduleState schedule;
  schedule.standard_times[kMorning] = QStringLiteral("07:30");
  schedule.standard_times[kEvening] = QStringLiteral("19:00");
  MedicineListScreen screen(Services{clock, waiter, dialogs, shell, tones}, folder.paths, schedule);
  screen.resize(1200, 625);
  screen.show();
  const int shown = folder.medicines;  // the last one, still taken
  screen.LoadMedicineList(static_cast<qint16>(shown));
  screen.ShowView(MedicineView::kAll);
  Settle();
  Grid* grid = screen.findChild<Grid*>(QString::fromUtf8(MedicineListScreen::Names::kListGrid));
  PlainTable table(grid->width(), grid->height());
  const QString list_file = QDir(folder.paths.data_dir).filePath(QStringLiteral("おくすりリスト.dat"));

  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "medicines.refresh_list", options.rounds, nullptr, [&] { screen.RefreshMedicineList(); },
      [&] {
        const std::vector<PlainMedicine> list = PlainMedicines(ReadWhole(list_file));
        table.Fill(static_cast<int>(list.size()), grid->Cols(), [&](int r, int c) {
          return c < 14 ? list[static_cast<size_t>(r)].fields[static_cast<size_t>(c)] : QString();
        });
      }));
  pairs.back().note = QStringLiteral("%1 medicines").arg(folder.medicines);

  QWidget details;
  details.resize(screen.size());
  QLabel picture(&details);
  picture.setGeometry(20, 20, 300, 200);
  std::vector<QLineEdit*> fields;
  for (int i = 0; i < 14; ++i) {
    fields.push_back(new QLineEdit(&details));
    fields.back()->setGeometry(340, 20 + i * 34, 600, 30);
  }
  details.show();
  screen.ShowView(MedicineView::kDetails);
  Settle();
  pairs.push_back(MeasurePair(
      "medicines.show_medicine", options.rounds, nullptr, [&] { screen.ShowCurrentMedicine(); },
      [&] {
        QFile file(list_file);
        file.open(QIODevice::ReadOnly);
        file.seek(static_cast<qint64>(shown - 1) * kPlainMedicineSize);
        const PlainMedicine m = PlainMedicines(file.read(kPlainMedicineSize)).front();
        const QImage image(QDir(folder.paths.image_dir).filePath(m.Picture()));
        picture.setPixmap(
            QPixmap::fromImage(image.scaled(picture.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        for (int i = 0; i < 14; ++i) fields[static_cast<size_t>(i)]->setText(m.fields[static_cast<size_t>(i)]);
      }));
  pairs.back().note = QStringLiteral("record %1 with its picture").arg(shown);
  PrintPairs(pairs, options.json);
  return 0;
}
