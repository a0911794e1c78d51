// The settings screen's all-data list on a lived-in folder, each job against
// its floor:
//   all_data_list — every day of the day file in the list, painted; floor:
//                   the file read whole, decoded, the same twelve columns
//                   put into a QTableView of the list's size, today's row
//                   near the top, painted
//   xls_export_all_days — the list written as an .xls workbook, its sheet
//                   built from the values the screen keeps; floor: the
//                   same texts written as BIFF8 cells into an OLE2 file
//                   with libgsf
//
//   settings_bench [--years N] [--rounds N] [--json]
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "bench_figures.h"
#include "platform/autostart.h"
#include "record/event_editor.h"
#include "report_logic/spreadsheet_export.h"
#include "settings/settings_screen.h"
#include "settings_logic/all_data.h"
#include "support/fakes.h"
#include "support/plain.h"
#include "ui/grid.h"

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;
  const AppPaths& paths = folder.paths;

  FakeClock clock(QDateTime(folder.today, QTime(10, 0)));
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  FakeAutostart autostart;
  auto* editor = new EventEditor(dialogs, paths.settings_dir);
  SettingsScreen screen(Services{clock, waiter, dialogs, shell, tones}, paths, autostart, editor);
  screen.resize(1190, 625);
  screen.show();
  screen.ShowAllData();
  Settle();
  Grid* grid = screen.findChild<Grid*>(QString::fromUtf8(SettingsScreen::Names::kAllDataGrid));
  PlainTable table(grid->width(), grid->height());
  const QString day_file = QDir(paths.data_dir).filePath(QStringLiteral("Myイベント.dat"));
  const QStringList headers = AllDataHeaders();

  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "settings.all_data_list", options.rounds, nullptr, [&] { screen.ShowAllData(); },
      [&] {
        const std::vector<PlainDay> days = PlainDays(ReadWhole(day_file), 1, folder.days);
        table.Fill(static_cast<int>(days.size()), kAllDataColumns, [&](int r, int c) -> QString {
          const PlainDay& d = days[static_cast<size_t>(r)];
          switch (c) {
            case kAllNo: return QString::number(r + 1);
            case kAllDate: return d.date;
            case kAllWeekday: return PlainWeekday(d.weekday);
            case kAllDiary: return d.diary;
            case kAllAnniversary: return d.anniversary;
            case kAllGarbage: return d.garbage;
            case kAllRec: return QString::number(d.rec);
            case kAllSaveFlag: return QString::number(d.flag);
            default: {
              const quint8 code = d.status[static_cast<size_t>(c - kAllMorning + 1)];
              return PlainStatusLabel(code) + QStringLiteral("(%1)").arg(code);
            }
          }
        });
        const int today = static_cast<int>(folder.first_day.daysTo(folder.today));
        table.View().scrollTo(table.Model().index(std::max(0, today - 3), 0), QAbstractItemView::PositionAtTop);
      }));
  pairs.back().note = QStringLiteral("%1 rows").arg(grid->Rows() - 1);

  const QString floor_path = QDir(paths.data_dir).filePath(QStringLiteral("floor.xls"));
  pairs.push_back(MeasurePair(
      "settings.xls_export_all_days", std::max(kMinRounds, options.rounds / 2), [&] { dialogs.next_answers = {true}; },
      [&] { screen.ExportAllData(); }, [&] { PlainXls(table.Model(), headers, floor_path); }));
  pairs.back().note = QStringLiteral("%1 KB; floor %2 KB")
                          .arg(QFileInfo(paths.ExportDir() + kAllDataExportName).size() / 1024)
                          .arg(QFileInfo(floor_path).size() / 1024);
  PrintPairs(pairs, options.json);
  return 0;
}
