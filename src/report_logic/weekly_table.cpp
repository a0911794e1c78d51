/*
 * Turns the daily record file into week totals and picks the weeks the chart shows.
 * BuildWeeklyTable finds today's record number from the first record's date and reads all
 * statuses. WeeklyTableOf then adds up each day until a Saturday closes the week, and stops at
 * today's record.
 */
#include "report_logic/weekly_table.h"

#include <limits>

namespace {

constexpr int kSaturday = 7;

void Count(SlotStatus status, DayCounts* counts) {
  switch (status) {
    case SlotStatus::kTaken: ++counts->taken; break;
    case SlotStatus::kWaiting:
    case SlotStatus::kForgotten: ++counts->missed; break;
    default: break;
  }
}

// The week fields are 16-bit, so a larger sum shows as 65535 instead of wrapping.
quint16 Saturated(int n) { return static_cast<quint16>(std::min(n, int{std::numeric_limits<quint16>::max()})); }

}  // namespace

DayCounts CountDay(const DayRecord& day) {
  DayCounts counts;
  Count(day.StatusMorning, &counts);
  Count(day.StatusNoon, &counts);
  Count(day.StatusEvening, &counts);
  return counts;
}

WeeklyTable WeeklyTableOf(const std::vector<DayRecord>& records, int today_record) {
  WeeklyTable table;
  if (today_record <= 0) return table;
  int taken = 0;
  int missed = 0;
  for (const DayRecord& day : records) {
    const DayCounts counts = CountDay(day);
    taken += counts.taken;
    missed += counts.missed;
    // The Saturday test comes before the today test, so when today is a Saturday its week is
    // closed and counted.
    if (day.Weekday == kSaturday) {
      table.weeks.push_back({day.DayDate, Saturated(taken), Saturated(missed)});
      taken = 0;
      missed = 0;
    }
    if (day.DayRec == today_record) return table;
  }
  // Today's record was not there: no weeks at all.
  return WeeklyTable();
}

FileError BuildWeeklyTable(const QString& data_dir, const QDate& today, WeeklyTable* table) {
  *table = WeeklyTable();
  DayFile file(data_dir);
  if (FileError e = file.OpenDayFile()) return e;
  const int count = file.DayCount();
  std::vector<DayRecord> records;
  int today_record = 0;
  if (count > 0) {
    DayRecord first;
    if (FileError e = file.Read(1, &first)) {
      file.Close();
      return e;
    }
    const QDate first_day = QDate::fromString(first.DayDate, QStringLiteral("yyyy/MM/dd"));
    // Today is record n: a file whose first day is today gives 1, and one that began ten days ago
    // gives 11. An invalid date leaves n at 0, which means no weeks.
    const qint64 n = first_day.isValid() && today.isValid() ? first_day.daysTo(today) + 1 : 0;
    if (n >= 1 && n <= count) today_record = static_cast<int>(n);
  }
  if (today_record > 0) {
    // One read of the whole file, only the statuses decoded. Today's record
    // is searched by its number from the start, as the weeks are counted; a
    // damaged file may hold it elsewhere or not at all.
    if (FileError e = file.ReadStatuses(1, count, &records)) {
      file.Close();
      return e;
    }
  }
  file.Close();
  *table = WeeklyTableOf(records, today_record);
  return {};
}

ChartWindow FirstChartWindow(int week_count) {
  // For 30 weeks this gives {7, 31}, weeks 7 to 30. For 10 weeks p would be -13, so the window
  // falls back to weeks 2 to 25.
  ChartWindow w{week_count - (kChartWeeks - 1), week_count + 1};
  if (w.p < 1) w = {2, kChartWeeks + 1};
  return w;
}

std::optional<ChartWindow> ChartWindowAt(int week_count, int offset) {
  const ChartWindow w{week_count - (kChartWeeks - 1) + offset, week_count + 1 + offset};
  // With 30 weeks, offset -6 gives {1, 25} and -7 gives none. At the other end, offset 23 still
  // fits (q = 54) and 24 does not.
  if (w.p < 1 || w.q > week_count + kChartWeeks) return std::nullopt;
  return w;
}
