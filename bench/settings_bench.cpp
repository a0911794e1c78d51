// Times the settings screen's all-data list over a day file of fifteen years
// and two more (6,210 days, as a file kept ahead of the calendar holds):
// showing the list (the whole file read and put into the grid) and the
// export of it as a workbook. Prints one JSON object with the median and
// spread of each figure in milliseconds.
//
//   settings_bench [runs]      (default 15 runs per figure)
//
// Each figure includes the grid catching up with its model (the events the
// operation leaves pending), since that is part of what the user waits for.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "bench_figures.h"
#include "core/app_paths.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "platform/autostart.h"
#include "record/event_editor.h"
#include "settings/settings_screen.h"
#include "support/fakes.h"

namespace {

constexpr int kDays = 5479 + 731;

// Days from 2024/03/01, the first two years answered, with diary lines.
void WriteDays(const AppPaths& paths) {
  HolidayTable holidays;
  holidays.Load();
  std::vector<DayRecord> days;
  const QDate first(2024, 3, 1);
  for (int i = 0; i < kDays; ++i) {
    DayRecord r = NewDayRecord(first.addDays(i), i + 1, holidays);
    if (i < 730) {
      for (int s = kFirstSlot; s <= kLastSlot; ++s) r.SetStatus(s, StatusOfCode((i + s) % 5));
      r.Diary = QStringLiteral("散歩に出かけた。よく眠れた日%1").arg(i);
      r.SaveFlag = 1;
    }
    days.push_back(r);
  }
  DayFile file(paths.data_dir);
  file.OpenDayFile();
  file.WriteMany(1, days);
  file.Close();
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

  QTemporaryDir dir;
  const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
  QDir().mkpath(paths.settings_dir);
  WriteDays(paths);

  FakeClock clock(QDateTime(QDate(2025, 5, 15), QTime(10, 0)));
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  FakeAutostart autostart;
  auto* editor = new EventEditor(dialogs, paths.settings_dir);
  SettingsScreen screen(Services{clock, waiter, dialogs, shell, tones}, paths, autostart, editor);
  screen.resize(1190, 625);
  screen.show();
  QCoreApplication::processEvents();

  std::vector<Figure> figures;
  figures.push_back(Measure("show_all_data", runs, nullptr, [&] { screen.ShowAllData(); }));
  figures.push_back(Measure(
      "export_all_data", runs, [&] { dialogs.next_answers = {true}; }, [&] { screen.ExportAllData(); }));

  PrintFigures(figures, "days", kDays);
  return 0;
}
