// Weekly adherence: the daily record file summed into weeks that end on a
// Saturday, and the window of 24 weeks the chart shows.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

#include "core/day_file.h"
#include "core/file_error.h"

// One closed week.
struct WeekTotals {
  QString end;  // the DayDate of the Saturday that closed it
  quint16 taken = 0;
  quint16 missed = 0;
  bool operator==(const WeekTotals&) const = default;
};

// The weeks of the file up to today, oldest first; week w (from 1) is
// weeks[w - 1].
struct WeeklyTable {
  std::vector<WeekTotals> weeks;
  int WeekCount() const { return static_cast<int>(weeks.size()); }
  // Weeks outside 1..WeekCount() give an empty date and no counts.
  QString WeekEnd(int w) const { return Has(w) ? At(w).end : QString(); }
  int Taken(int w) const { return Has(w) ? At(w).taken : 0; }
  int Missed(int w) const { return Has(w) ? At(w).missed : 0; }

 private:
  bool Has(int w) const { return w >= 1 && w <= WeekCount(); }
  const WeekTotals& At(int w) const { return weeks[static_cast<size_t>(w - 1)]; }
};

// What a day adds: its morning, noon and evening slots; "飲んだ" is taken,
// "待ち" and "忘れ" are missed, "なし" and "中止" (and the free slot) do not
// count.
struct DayCounts {
  int taken = 0;
  int missed = 0;
};
DayCounts CountDay(const DayRecord& day);

// The weeks of the records up to and including the one whose DayRec is
// `today_record`: a week closes on every Saturday (Weekday 7); the days
// after the last Saturday — the current week — belong to no week, and the
// first week may be shorter than seven days. No record with that number
// means no weeks.
WeeklyTable WeeklyTableOf(const std::vector<DayRecord>& records, int today_record);

// Reads the daily record file and builds the table for `today`. Today's
// record is found from the file's own days (first day and count), so the
// table follows the file however far it reaches; a today outside the file
// gives no weeks.
FileError BuildWeeklyTable(const QString& data_dir, const QDate& today, WeeklyTable* table);

// The weeks shown at a time.
inline constexpr int kChartWeeks = 24;

// A window of weeks p .. q - 1.
struct ChartWindow {
  int p = 0;
  int q = 0;
  bool operator==(const ChartWindow&) const = default;
};
// The window of a freshly built table: the last 24 weeks up to the latest,
// or weeks 2 to 25 when there are fewer than 24.
ChartWindow FirstChartWindow(int week_count);
// The window moved `offset` weeks from the latest (negative: older); none
// when it would start before week 1 or end more than 24 weeks after the
// latest.
std::optional<ChartWindow> ChartWindowAt(int week_count, int offset);
