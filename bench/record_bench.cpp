// Times the record screen's two big jobs on a full daily record file of
// 5,479 days (fifteen years), each beside its floor measured in the same run:
//   fill   — FillDayGrid: read the medicine list and every day, lay out and
//            fill the day grid, let the view catch up and paint;
//            floor: read every record and decode its texts, no widgets.
//   search — "全検索" for a word in about a tenth of the diaries;
//            floor: a plain scan of the same texts (normalise and look for
//            the key), no widgets.
// Each figure is given twice: median_ms until the view has caught up and
// painted (what the user waits for), call_ms for the operation alone (the
// grid holds its data, the view has not drawn it yet). Also counts the grid's
// paints during the search, which must not grow with the rows it walks.
// Prints JSON: medians in ms and the ratios to the floors.
//
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/app_paths.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/medicine_file.h"
#include "core/text_rules.h"
#include "record/day_grid.h"
#include "record/record_screen.h"
#include "record_logic/day_search.h"
#include "schedule/alarm_controller.h"
#include "support/fakes.h"
#include "ui/colours.h"

namespace {

constexpr int kRuns = 21;
constexpr int kDays = 5479;
const QDate kFirst(2022, 1, 1);
const QDate kToday(2036, 12, 31);  // the file's last day: every day is shown
const QString kKey = QStringLiteral("散歩");

// Waits only let pending events run: the search's closing pause is the
// user's to read the notice, not work.
class NoPauseWaiter : public FakeWaiter {
 public:
  void Wait(double) override { ProcessEvents(); }
};

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double TimeOnce(const std::function<void()>& job) {
  QElapsedTimer timer;
  timer.start();
  job();
  return timer.nsecsElapsed() / 1e6;
}

// Medians of a job and its floor, run turn about so that both meet the same
// load on a machine shared with others.
struct Pair {
  double job = 0;
  double floor = 0;
};
Pair MeasureBeside(const std::function<void()>& floor, const std::function<void()>& prepare,
                   const std::function<void()>& job) {
  std::vector<double> jobs, floors;
  for (int run = 0; run < kRuns; ++run) {
    floors.push_back(TimeOnce(floor));
    prepare();
    jobs.push_back(TimeOnce(job));
  }
  return {Median(jobs), Median(floors)};
}

// A lived-in file: every day has a diary, about one in ten mentions a walk,
// holidays carry their names, past days are answered.
void WriteFiles(const AppPaths& paths) {
  MakeDirectoryPath(paths.settings_dir);
  HolidayTable holidays;
  holidays.Load();
  const QStringList diaries = {QStringLiteral("今日は晴れ。血圧125/80"), QStringLiteral("病院の日。薬をもらった"),
                               QStringLiteral("孫が来た。ﾋﾟｱﾉの発表会"), QStringLiteral("少し頭痛。早めに寝る")};
  std::vector<DayRecord> days;
  for (int i = 0; i < kDays; ++i) {
    const QDate d = kFirst.addDays(i);
    DayRecord r = NewDayRecord(d, i + 1, holidays);
    r.Diary = i % 10 == 3 ? QStringLiteral("朝の散歩30分。膝の調子よし") : diaries[i % diaries.size()];
    r.StatusMorning = r.StatusEvening = SlotStatus::kTaken;
    r.StatusNoon = i % 7 == 0 ? SlotStatus::kForgotten : SlotStatus::kTaken;
    r.Garbage = d.dayOfWeek() == 2 ? QStringLiteral("可燃ゴミ") : QString();
    r.SaveFlag = 1;
    days.push_back(r);
  }
  DayFile file(paths.data_dir);
  file.OpenDayFile();
  file.WriteMany(1, days);
  file.Close();
  MedicineFile meds(paths.data_dir);
  meds.OpenMedicineFile(/*create=*/true);
  MedicineRecord m;
  m.MedName = QStringLiteral("ﾉﾙﾊﾞｽｸ錠");
  m.CountMorning = m.CountEvening = QStringLiteral("1");
  m.Status = QStringLiteral("継続");
  m.OwnRec = 1;
  meds.Write(1, m);
  meds.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
  WriteFiles(paths);

  FakeClock clock(QDateTime(kToday, QTime(10, 0)));
  NoPauseWaiter waiter;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  const Services services{clock, waiter, dialogs, shell, tones};
  // Today's schedule, which the screen's fill brings up to date, as in the program.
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
  Settle();

  // Fill, and its floor.
  std::vector<double> fill_calls;
  const Pair fill = MeasureBeside(
      [&] {
        DayFile file(paths.data_dir);
        file.OpenDayFile();
        std::vector<DayRecord> records;
        file.ReadMany(1, file.DayCount(), &records);
        file.Close();
      },
      Settle,
      [&] {
        fill_calls.push_back(TimeOnce([&] { screen.FillDayGrid(); }));
        Settle();
      });
  const int rows = screen.Days()->DataRows();

  // Search, and its floor over the same texts.
  std::vector<DaySearchRow> texts;
  for (int r = 1; r <= rows; ++r) {
    DayGrid* g = screen.Days();
    texts.push_back(
        {g->Text(r, kColDate), g->Text(r, kColDiary), g->Text(r, kColAnniversary), g->Text(r, kColGarbage)});
  }
  PaintCounter counter;
  screen.Days()->focusProxy()->installEventFilter(&counter);
  for (QWidget* w : screen.Days()->findChildren<QWidget*>()) w->installEventFilter(&counter);
  int floor_hits = 0;
  int paints = 0;
  std::vector<double> search_calls;
  const Pair search = MeasureBeside(
      [&] {
        const QString key = NormaliseText(kKey);
        floor_hits = 0;
        for (const DaySearchRow& row : texts) {
          for (const QString* t : {&row.date, &row.diary, &row.anniversary, &row.garbage}) {
            if (NormaliseText(*t).contains(key)) {
              ++floor_hits;
              break;
            }
          }
        }
      },
      [&] {
        screen.ShowAllRows();
        Settle();
        counter.paints = 0;
      },
      [&] {
        screen.SearchBox()->setText(kKey);
        search_calls.push_back(TimeOnce([&] { screen.SearchAll(); }));
        Settle();
        paints = std::max(paints, counter.paints);
      });
  int shown = 0;
  for (int r = 1; r <= rows; ++r) shown += screen.Days()->RowHidden(r) ? 0 : 1;

  QTextStream out(stdout);
  out << "{\n";
  out << QStringLiteral("  \"rows\": %1,\n").arg(rows);
  const double fill_call = Median(fill_calls);
  const double search_call = Median(search_calls);
  out << QStringLiteral(
             "  \"fill\": {\"median_ms\": %1, \"floor_ms\": %2, \"ratio\": %3, \"call_ms\": %4, "
             "\"call_ratio\": %5},\n")
             .arg(fill.job, 0, 'f', 1)
             .arg(fill.floor, 0, 'f', 1)
             .arg(fill.job / fill.floor, 0, 'f', 2)
             .arg(fill_call, 0, 'f', 1)
             .arg(fill_call / fill.floor, 0, 'f', 2);
  out << QStringLiteral(
             "  \"search\": {\"median_ms\": %1, \"floor_ms\": %2, \"ratio\": %3, \"call_ms\": %4, "
             "\"call_ratio\": %5, \"hits\": %6, \"floor_hits\": %7, \"grid_paints\": %8}\n")
             .arg(search.job, 0, 'f', 1)
             .arg(search.floor, 0, 'f', 2)
             .arg(search.job / search.floor, 0, 'f', 2)
             .arg(search_call, 0, 'f', 1)
             .arg(search_call / search.floor, 0, 'f', 2)
             .arg(shown)
             .arg(floor_hits)
             .arg(paints);
  out << "}\n";
  return 0;
}
