// Times the medicine list screen over a list of 200 medicines: rebuilding
// the list grid from the file, showing one medicine's details, saving them,
// and removing the first medicine (every later record and picture moves).
// Prints one JSON object with the median and spread of each figure in
// milliseconds.
//
//   medicine_list_bench [runs]      (default 21 runs per figure)
//
// Each figure includes the grids catching up with their models (the events
// the operation leaves pending), since that is part of what the user waits for.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench_figures.h"
#include "core/app_paths.h"
#include "core/medicine_file.h"
#include "medicine/medicine_pictures.h"
#include "medicine/medicine_screen.h"
#include "medicine_logic/medicine_registry.h"
#include "support/fakes.h"
#include "support/quiet_messages.h"

namespace {

constexpr int kMedicines = 200;

// 200 medicines with every field filled, a picture for every tenth.
void WriteList(const AppPaths& paths) {
  MedicineFile file(paths.data_dir);
  QFile::remove(file.Path());
  file.OpenMedicineFile(/*create=*/true);
  for (int n = 1; n <= kMedicines; ++n) {
    MedicineRecord r;
    r.MedName = QStringLiteral("ｻﾝﾌﾟﾙ錠%1MG").arg(n);
    r.Comment = QStringLiteral("血圧を下げる薬です。食後に飲みます。眠気が出ることがあります。");
    r.CountMorning = QStringLiteral("1");
    r.CountEvening = QStringLiteral("1");
    r.Price = QString::number(10 + n);
    r.Remarks = QStringLiteral("医師の指示で処方。");
    r.RegDate = QStringLiteral("2024/05/15");
    r.ImageFile = PictureName(n);
    r.SiteUrl = QStringLiteral("https://example.jp/drug/%1").arg(n);
    r.Hospital = QStringLiteral("病院%1").arg(n % 7);
    r.Status = n % 9 == 0 ? QStringLiteral("中止") : QStringLiteral("継続");
    r.RemainCount = QStringLiteral("30");
    r.OwnRec = n;
    file.Write(n, r);
  }
  file.Close();
  QImage picture(320, 240, QImage::Format_RGB32);
  picture.fill(QColor(80, 140, 200));
  for (int n = 10; n <= kMedicines; n += 10) picture.save(paths.image_dir + PictureName(n), "JPEG");
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QuietOffscreenNotes();
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

  QTemporaryDir dir;
  const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
  QDir().mkpath(paths.settings_dir);
  QDir().mkpath(paths.image_dir);
  WriteList(paths);

  FakeClock clock;
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  ScheduleState schedule;
  schedule.standard_times[kMorning] = QStringLiteral("07:00");
  schedule.standard_times[kEvening] = QStringLiteral("19:00");
  MedicineListScreen screen(Services{clock, waiter, dialogs, shell, tones}, paths, schedule);
  screen.resize(1200, 625);
  screen.show();
  QCoreApplication::processEvents();
  screen.LoadMedicineList(11);  // record 10, which has a picture

  std::vector<Figure> figures;
  screen.ShowView(MedicineView::kRegister);
  figures.push_back(Measure("refresh_list_view1", runs, nullptr, [&] { screen.RefreshMedicineList(); }));
  screen.ShowView(MedicineView::kAll);
  figures.push_back(Measure("refresh_list_view3", runs, nullptr, [&] { screen.RefreshMedicineList(); }));
  screen.ShowView(MedicineView::kDetails);
  figures.push_back(Measure("show_medicine_with_picture", runs, nullptr, [&] { screen.ShowCurrentMedicine(); }));
  figures.push_back(Measure("save_medicine", runs, nullptr, [&] { screen.SaveMedicineDetails(); }));
  figures.push_back(Measure(
      "remove_first_of_200", std::min(runs, 9), [&] { WriteList(paths); },
      [&] { RemoveMedicine(paths.data_dir, paths.image_dir, 1); }));

  PrintFigures(figures, "medicines", kMedicines);
  return 0;
}
