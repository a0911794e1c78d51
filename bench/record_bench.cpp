// The record screen's jobs on a lived-in folder, each against its floor:
//   day_grid_fill   — the day grid filled from the files (every day from the
//                     file's first to a month ahead) and painted; floor: the
//                     two files read whole, decoded, the same rows and
//                     columns with their status colours put into a
//                     QTableView of the grid's size, scrolled to today,
//                     painted, and a month of the calendar filled
//   search_all      — "全検索" for a word in the diaries; floor: the same
//                     texts scanned and the rows hidden in a QTableView
//   yearly_transfer — an event transferred to the same day of every year
//                     ("毎年"): the backup made first, every year's record
//                     written, the grid filled again; floor: a plain zip of
//                     the records, the records' fields patched in place, and
//                     the fill floor
//
//   record_bench [--years N] [--rounds N] [--json]
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "bench_figures.h"
#include "core/backup.h"
#include "core/holidays.h"
#include "core/text_rules.h"
#include "record/day_grid.h"
#include "record/record_screen.h"
#include "record_logic/events.h"
#include "schedule/alarm_controller.h"
#include "support/fakes.h"
#include "support/plain.h"
#include "ui/colours.h"

namespace {

const QString kKey = QStringLiteral("散歩");

// The search's closing pause is the user's time to read the notice, not work.
class NoPauseWaiter : public FakeWaiter {
 public:
  void Wait(double) override { ProcessEvents(); }
};

// What the day grid shows, the plainest way.
class FillFloor {
 public:
  FillFloor(const LivedIn& folder, QSize size, int rows)
      : folder_(folder), rows_(rows), table_(size.width(), size.height()), calendar_(6, 7) {
    calendar_.resize(300, 220);
    calendar_.show();
  }

  void Fill() {
    const QDir data(folder_.paths.data_dir);
    const std::vector<PlainMedicine> medicines =
        PlainMedicines(ReadWhole(data.filePath(QStringLiteral("おくすりリスト.dat"))));
    bool due[5] = {};
    for (const PlainMedicine& m : medicines) {
      if (m.Status() != QStringLiteral("継続")) continue;
      for (int s = 1; s <= 4; ++s) due[s] = due[s] || m.Count(s).toDouble() > 0;
    }
    days_ = PlainDays(ReadWhole(data.filePath(QStringLiteral("Myイベント.dat"))), 1, rows_);
    auto shown = [&](const PlainDay& d, int slot) -> quint8 {
      if (d.flag != 0) return d.status[static_cast<size_t>(slot)];
      return due[slot] ? 1 : 0;
    };
    table_.Fill(
        static_cast<int>(days_.size()), kDayColumns,
        [&](int r, int c) -> QString {
          const PlainDay& d = days_[static_cast<size_t>(r)];
          switch (c) {
            case kColNo: return QString::number(r + 1);
            case kColDate:
              return QDate::fromString(d.date, QStringLiteral("yyyy/MM/dd")).toString(QStringLiteral("yyyy年MM月dd日"));
            case kColWeekday: return PlainWeekday(d.weekday);
            case kColDiary: return d.diary;
            case kColAnniversary: return d.anniversary;
            case kColGarbage: return d.garbage;
            case kColRec: return QString::number(d.rec);
            case kColSaveFlag: return QString::number(d.flag);
            default: return PlainStatusLabel(shown(d, c - kColMorning + 1));
          }
        },
        [&](int r, int c) {
          if (c < kColMorning || c > kColFree) return QColor();
          return PlainStatusColour(shown(days_[static_cast<size_t>(r)], c - kColMorning + 1));
        });
    table_.View().setColumnHidden(kColRec, true);
    table_.View().setColumnHidden(kColSaveFlag, true);
    const int today = static_cast<int>(folder_.first_day.daysTo(folder_.today));
    table_.View().scrollTo(table_.Model().index(std::max(0, today - 3), 0), QAbstractItemView::PositionAtTop);
    const QDate month(folder_.today.year(), folder_.today.month(), 1);
    const int lead = month.dayOfWeek() % 7;
    for (int i = 0; i < 42; ++i) {
      const int day = i - lead + 1;
      calendar_.setItem(
          i / 7, i % 7,
          new QTableWidgetItem(day >= 1 && day <= month.daysInMonth() ? QString::number(day) : QString()));
    }
  }

  // "全検索": rows whose date, diary, anniversary or garbage text holds the key.
  int Search(const QString& key) {
    const QString k = NormaliseText(key);
    const QStandardItemModel& m = table_.Model();
    int hits = 0;
    std::vector<bool> hide(static_cast<size_t>(m.rowCount()));
    for (int r = 0; r < m.rowCount(); ++r) {
      bool hit = false;
      for (int c : {kColDate, kColDiary, kColAnniversary, kColGarbage}) {
        if (NormaliseText(m.item(r, c)->text()).contains(k)) {
          hit = true;
          break;
        }
      }
      hide[static_cast<size_t>(r)] = !hit;
      hits += hit ? 1 : 0;
    }
    QTableView& v = table_.View();
    v.setUpdatesEnabled(false);
    for (int r = 0; r < m.rowCount(); ++r) v.setRowHidden(r, hide[static_cast<size_t>(r)]);
    v.setUpdatesEnabled(true);
    return hits;
  }

  void ShowAll() {
    QTableView& v = table_.View();
    for (int r = 0; r < table_.Model().rowCount(); ++r) v.setRowHidden(r, false);
  }

 private:
  const LivedIn& folder_;
  int rows_;
  PlainTable table_;
  QTableWidget calendar_;
  std::vector<PlainDay> days_;
};

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;
  const AppPaths& paths = folder.paths;

  FakeClock clock(QDateTime(folder.today, QTime(10, 0)));
  NoPauseWaiter waiter;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  const Services services{clock, waiter, dialogs, shell, tones};
  // Today's schedule, which the fill brings up to date, as in the program.
  AlarmController alarms(services, paths);
  StatusColourTable colours;
  colours.Fill();
  HolidayTable holidays;
  holidays.Load();
  RecordScreen screen(services, paths, holidays, colours);
  screen.SetAlarms(&alarms);
  screen.resize(1200, 640);
  screen.show();
  screen.ApplyDisplayYear();
  screen.ShowRecordEntryView();
  screen.FillDayGrid();
  Settle();
  const int rows = screen.Days()->DataRows();
  FillFloor floor(folder, screen.Days()->size(), rows);

  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "record.day_grid_fill", options.rounds, nullptr, [&] { screen.FillDayGrid(); }, [&] { floor.Fill(); }));
  pairs.back().note = QStringLiteral("%1 rows; %2").arg(rows).arg(bench.Note());

  int hits = 0, floor_hits = 0;
  pairs.push_back(MeasurePair(
      "record.search_all", options.rounds,
      [&] {
        screen.ShowAllRows();
        floor.ShowAll();
        screen.SearchBox()->setText(kKey);
      },
      [&] { screen.SearchAll(); }, [&] { floor_hits = floor.Search(kKey); }));
  screen.ShowAllRows();
  screen.SearchAll();
  for (int r = 1; r <= screen.Days()->DataRows(); ++r) hits += screen.Days()->RowHidden(r) ? 0 : 1;
  pairs.back().note = QStringLiteral("%1 rows shown (floor %2)").arg(hits).arg(floor_hits);

  // The same event to the same day each time: the records end as after the
  // first, and every round writes them all again, as the program does.
  const QDate day(folder.today.year(), 5, 5);
  const QString event = QStringLiteral("母の誕生日");
  QDateTime now(folder.today, QTime(10, 0));
  const QString day_file = QDir(paths.data_dir).filePath(QStringLiteral("Myイベント.dat"));
  const QString floor_archive = QDir(BackupFolder(paths.data_dir)).filePath(QStringLiteral("floor.zip"));
  int written = 0;
  pairs.push_back(MeasurePair(
      "record.yearly_transfer", std::max(kMinRounds, options.rounds / 2), [&] { clock.Set(now = now.addSecs(1)); },
      [&] {
        if (!BackupBeforeChange(paths.data_dir, clock.Now(), dialogs, QStringLiteral("毎年の転送"))) return;
        YearlyTransfer done;
        TransferYearly(paths.data_dir, day, event, holidays, &done);
        written = done.written;
        screen.FillDayGrid();
      },
      [&] {
        PlainBackup(paths.data_dir, floor_archive);
        std::vector<std::pair<qint64, QByteArray>> patches;
        for (int y = folder.first_day.year(); y <= folder.first_day.addDays(folder.days - 1).year(); ++y) {
          const qint64 n = folder.first_day.daysTo(QDate(y, day.month(), day.day()));
          if (n < 0 || n >= folder.days) continue;
          const QString holiday = holidays.HolidayName(y, day.month(), day.day());
          patches.emplace_back(n * kPlainDaySize + 317, PlainField(event + u' ' + holiday, 42));
        }
        PlainPatch(day_file, patches);
        floor.Fill();
      }));
  pairs.back().note = QStringLiteral("%1 years written").arg(written);
  PrintPairs(pairs, options.json);
  return 0;
}
