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
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/app_paths.h"
#include "core/medicine_file.h"
#include "remaining/remaining_screen.h"
#include "support/fakes.h"
#include "ui/grid.h"

namespace {

constexpr int kMedicines = 200;

struct Figure {
  const char* name = "";
  double median = 0;
  double min = 0;
  double max = 0;
  int runs = 0;
};

Figure Measure(const char* name, int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return Figure{name, times[times.size() / 2], times.front(), times.back(), runs};
}

void WriteList(const AppPaths& paths) {
  MedicineFile file(paths.data_dir);
  QFile::remove(file.Path());
  file.OpenMedicineFile();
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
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
  figures.push_back(Measure("date_list_5_months", runs,
                            [&] { SetDates(screen, "2024/05/01", "2024/05/15", "2024/06/12"); },
                            [&] { screen.BuildDateList(); }));
  figures.push_back(Measure("date_list_10_years", runs,
                            [&] { SetDates(screen, "2024/05/01", "2024/05/15", "2034/02/01"); },
                            [&] { screen.BuildDateList(); }));
  figures.push_back(Measure("calculate", runs, [&] { SetDates(screen, "2024/05/01", "2024/05/15", "2024/06/12"); },
                            [&] { screen.CalculatePrescription(); }));
  int stock = 0;
  figures.push_back(Measure(
      "write_back_stock", runs, [&] { screen.Table()->SetText(100, 7, QString::number(++stock % 90)); },
      [&] { screen.WriteBackRow(100, 7); }));
  figures.push_back(Measure("report", std::min(runs, 15), nullptr, [&] { screen.WriteReport(); }));

  std::printf("{\n");
  for (size_t i = 0; i < figures.size(); ++i) {
    const Figure& f = figures[i];
    std::printf("  \"%s\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"runs\": %d, \"medicines\": %d}%s\n",
                f.name, f.median, f.min, f.max, f.runs, kMedicines, i + 1 < figures.size() ? "," : "");
  }
  std::printf("}\n");
  return 0;
}
