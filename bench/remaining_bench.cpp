// Times the remaining-medicine screen over a list of 200 medicines: opening
// it (the table from the file and the dates), building the date list for a
// usual span of dates and for the widest one it takes, the calculation, a
// stock written back, and the report written as a workbook. Prints one JSON
// object with the median and spread of each figure in milliseconds.
//
//   remaining_bench [runs]      (default 21 runs per figure)
//
// Each figure includes the grids catching up with their models (the events
// the operation leaves pending), since that is part of what the user waits for.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "bench_figures.h"
#include "core/app_paths.h"
#include "core/medicine_file.h"
#include "remaining/remaining_screen.h"
#include "support/fakes.h"
#include "ui/grid.h"

namespace {

constexpr int kMedicines = 200;

void WriteList(const AppPaths& paths) {
  MedicineFile file(paths.data_dir);
  QFile::remove(file.Path());
  file.OpenMedicineFile(/*create=*/true);
  for (int n = 1; n <= kMedicines; ++n) {
    MedicineRecord r;
    r.MedName = QStringLiteral("ｻﾝﾌﾟﾙ錠%1MG").arg(n);
    r.CountMorning = QStringLiteral("1");
    r.CountEvening = n % 3 == 0 ? QStringLiteral("0.5") : QStringLiteral("1");
    r.Hospital = QStringLiteral("病院%1").arg(n % 7);
    r.Status = n % 9 == 0 ? QStringLiteral("中止") : QStringLiteral("継続");
    r.RemainCount = QString::number(n % 60);
    r.OwnRec = n;
    file.Write(n, r);
  }
  file.Close();
}

void SetDates(RemainingScreen& screen, const QString& check, const QString& next, const QString& after) {
  screen.DateFieldBox(1)->setText(check);
  screen.DateFieldBox(2)->setText(next);
  screen.DateFieldBox(3)->setText(after);
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

  QTemporaryDir dir;
  const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
  QDir().mkpath(paths.settings_dir);
  WriteList(paths);

  FakeClock clock(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  RemainingScreen screen(Services{clock, waiter, dialogs, shell, tones}, paths);
  screen.resize(1200, 625);
  screen.show();
  QCoreApplication::processEvents();

  std::vector<Figure> figures;
  figures.push_back(Measure("open_screen", runs, nullptr, [&] { screen.OpenRemainingScreen(); }));
  screen.ShowDateListPanel(true);
  figures.push_back(Measure(
      "date_list_5_months", runs, [&] { SetDates(screen, "2024/05/01", "2024/05/15", "2024/06/12"); },
      [&] { screen.BuildDateList(); }));
  figures.push_back(Measure(
      "date_list_10_years", runs, [&] { SetDates(screen, "2024/05/01", "2024/05/15", "2034/02/01"); },
      [&] { screen.BuildDateList(); }));
  figures.push_back(Measure(
      "calculate", runs, [&] { SetDates(screen, "2024/05/01", "2024/05/15", "2024/06/12"); },
      [&] { screen.CalculatePrescription(); }));
  int stock = 0;
  figures.push_back(Measure(
      "write_back_stock", runs, [&] { screen.Table()->SetText(100, 7, QString::number(++stock % 90)); },
      [&] { screen.WriteBackRow(100, 7); }));
  figures.push_back(Measure("report", std::min(runs, 15), nullptr, [&] { screen.WriteReport(); }));

  PrintFigures(figures, "medicines", kMedicines);
  return 0;
}
