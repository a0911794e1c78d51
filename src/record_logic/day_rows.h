// What the day grid shows, worked out from the files without any widget: the
// range of days, the cells of each day and the statuses its slot cells show.
#pragma once
#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "core/day_file.h"
#include "core/file_error.h"
#include "core/medicine_file.h"
#include "core/slots.h"

// Columns of the day grid. Row r (r >= 1) shows the day of record r.
enum DayColumn {
  kColNo = 0,
  kColDate = 1,     // "yyyy年mm月dd日"
  kColWeekday = 2,  // 日 .. 土
  kColMorning = 3,  // slot cells 3..6: morning, noon, evening, free
  kColNoon = 4,
  kColEvening = 5,
  kColFree = 6,
  kColDiary = 7,
  kColAnniversary = 8,
  kColGarbage = 9,
  kColRec = 10,       // hidden: the record number every write-back uses
  kColSaveFlag = 11,  // hidden
  kDayColumns = 12,
};

// The slot (1..4) a column shows, 0 for the other columns.
constexpr int SlotOfColumn(int col) { return col >= kColMorning && col <= kColFree ? col - kColMorning + 1 : 0; }
constexpr int ColumnOfSlot(int slot) { return kColMorning + slot - 1; }

// How far past today the grid reaches.
inline constexpr int kDaysShownAfterToday = 30;

// The date as column 1 shows it.
QString GridDateText(const QDate& date);
// The same for a stored "yyyy/mm/dd"; a text that is no such date is shown
// as it stands.
QString GridDateTextOf(const QString& day_date);

// Which slots ask for a dose, by the alarm's own rule (SlotTotalsOf and
// SlotHasDose): the units of the medicines still taken, a running total
// rounded half to even after each medicine, due when above 0 (a single 0.5
// is not, 0.5 and 1 are). A slot only a stopped medicine has is not due, so
// the grid never shows "待ち" where the popup says there is no dose.
PerSlot<bool> DueSlots(const std::vector<MedicineRecord>& medicines);
FileError ReadDueSlots(const QString& data_dir, PerSlot<bool>* due);

// What the slot cells of a day show: the stored statuses once a status of the
// day has been recorded (SaveFlag != 0); before that "待ち" for every due slot
// and "なし" for the others, whatever the status bytes hold.
PerSlot<SlotStatus> ShownStatuses(const DayRecord& record, const PerSlot<bool>& due);

// What a row of the grid stands for, kept beside the texts it shows: the
// grid answers which record or day a row is from these, never from its cells.
struct DayRowKey {
  int rec = 0;        // the record's own number (DayRec), which every write-back uses
  QDate date;         // the day, when the record holds its date in the usual form
  QString date_text;  // column 1: the date as shown, a damaged one as stored
  int weekday = 0;    // 1 = Sunday .. 7 = Saturday; 0 when the stored one is none of these
  bool operator==(const DayRowKey&) const = default;
};

// One row of the grid: the texts of all twelve columns, the statuses its
// slot cells show (columns 3..6 hold their labels) and what the row stands for.
struct DayRow {
  std::array<QString, kDayColumns> cells;
  PerSlot<SlotStatus> shown{};
  DayRowKey key;
};
DayRow MakeDayRow(int rec, const DayRecord& record, const PerSlot<bool>& due);

// The days the grid shows: records 1..rows, from the file's first day up to
// 30 days after today, never past the file's last day. today_row is today's
// record, 0 when the file has no record for today. Both are 0 when the day
// 30 days ahead has no day index at all (before the file, or outside the
// window of dates a day index can name).
struct DayGridRange {
  int rows = 0;
  int today_row = 0;
  bool operator==(const DayGridRange&) const = default;
};
DayGridRange ComputeDayGridRange(const QDate& first_day, int day_count, const QDate& today);

// The range label: first date "～" last date, both as column 1 shows them;
// "なし" when the grid has no days.
QString RangeLabelText(const QString& first_date_cell, const QString& last_date_cell);
inline const QString kNoDaysRangeText = QStringLiteral("なし");

// Everything a fill needs from the files.
struct DayGridData {
  DayGridRange range;
  QDate file_first;  // the file's first day (invalid when it has none)
  int file_days = 0;
  PerSlot<bool> due{};
  std::vector<DayRow> rows;  // rows[i] is grid row i + 1
};
FileError ReadDayGrid(const QString& data_dir, const QDate& today, DayGridData* out);
