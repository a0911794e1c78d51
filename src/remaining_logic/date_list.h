// The consultation date list: one row a day from a month before the
// earliest of the three dates to three months after the latest, with the
// check day and the two consultations marked and the days between them
// counted.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <vector>

#include "core/file_error.h"
#include "remaining_logic/consultation_dates.h"

// Columns: 0 the day's label, 1 the date, 2 the weekday, 3..5 day counters.
enum DateListColumn {
  kListLabel = 0,
  kListDate = 1,
  kListWeekday = 2,
  kListCheckToNext = 3,
  kListNextToAfter = 4,
  kListCheckToAfter = 5,
  kDateListCols = 6,
};

inline const QString kCheckDayLabel = QStringLiteral("残薬確認日");
inline const QString kCheckAndNextLabel = QStringLiteral("残薬確認・次回診察日");
inline const QString kNextVisitLabel = QStringLiteral("次回診察日");
inline const QString kAfterNextLabel = QStringLiteral("次々回診察日");
// Where a list that cannot be built is reported.
inline const QString kDateListPlace = QStringLiteral(" 残薬計算 :  8390");

// The background a cell of the list gets; the screen gives each its colour
// (the colours of the fields they stand for).
enum class DateTint {
  kNone,
  kCheck,         // RGB(192,192,255), as field 1
  kNext,          // RGB(255,224,192), as field 2
  kAfterNext,     // RGB(255,255,128), as field 3
  kCheckAndNext,  // RGB(255,192,255)
};

struct DateListRow {
  QDate date;
  std::array<QString, kDateListCols> texts;
  std::array<DateTint, kDateListCols> tints{};
  bool today = false;  // blue and bold
};

struct DateList {
  std::vector<DateListRow> rows;  // data rows: grid row = index + 1
  // Grid rows (from 1) of the marked days; 0 when none is marked.
  int check_row = 0;
  int next_row = 0;
  int after_next_row = 0;
  // The row the active field asks to see at the top; 0: leave the scroll.
  int top_row = 0;
  int GridRowOf(const QDate& date) const;
};

// The longest list: about ten years of days. Dates further apart are taken
// for a typing error rather than listed day by day.
inline constexpr int kMaxDateListDays = 3800;

// Builds the list from fields 1 to 3 for the active field (0 to 4). A field
// that is not a date, or dates too far apart, give an error for the report
// and an empty list.
FileError BuildDateList(const DateFields& fields, int active, const QDate& today, DateList* list);
