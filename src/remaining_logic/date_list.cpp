/*
 * Builds the consultation date list in one pass over days. The three date fields are read first,
 * then the day range is fixed from them and checked against kMaxDateListDays. One row is made per
 * day with its date, weekday and label, and the labels then decide the marked rows, their tints
 * and the day counters. Both errors return before any row is made, so the list stays empty. Paint
 * and Count write into rows already built, so they run only after the day loop.
 */
#include "remaining_logic/date_list.h"

#include <algorithm>

#include "core/date_text.h"

namespace {

// The classic number of a value of the wrong kind (a text where a date
// belongs), which the error report shows.
constexpr int kErrorTypeMismatch = 13;
// The list starts kDaysBefore days before the earliest date and ends kDaysAfter days after the
// latest, unless kLastListedDay comes first.
constexpr int kDaysBefore = 30;
constexpr int kDaysAfter = 90;
// Caps the earliest date used for the start, so the list starts at most kDaysBefore days before
// this day even when all three dates are later.
const QDate kLatestEarliest(2090, 12, 31);
const QDate kLastListedDay(9999, 12, 31);

// Grid rows count from 1 and the vector from 0, hence row - 1; columns col1 to col2 are both
// painted.
void Paint(DateList* list, int row, int col1, int col2, DateTint tint) {
  auto& tints = list->rows[static_cast<size_t>(row - 1)].tints;
  for (int c = col1; c <= col2; ++c) tints[static_cast<size_t>(c)] = tint;
}

// Day counters in `col` from row `from` to row `to`, 1 on the first; the
// background from `from` to the row before `to`.
void Count(DateList* list, int col, int from, int to, DateTint tint) {
  // A missing end (row 0) or an end before the start leaves the column blank; with from == to the
  // one row reads "1". Example: from 31 to 45 writes 1 to 15 on rows 31 to 45, with the background
  // on rows 31 to 44.
  if (from < 1 || to < from) return;
  for (int r = from; r <= to; ++r) {
    DateListRow& row = list->rows[static_cast<size_t>(r - 1)];
    row.texts[static_cast<size_t>(col)] = QString::number(r - from + 1);
    if (r < to) row.tints[static_cast<size_t>(col)] = tint;
  }
}

}  // namespace

// The rows are consecutive days from the first row's date, so a date's offset from it is its
// index. Example: three days after the first date gives grid row 4; a date outside the list, an
// invalid date or an empty list gives 0.
int DateList::GridRowOf(const QDate& date) const {
  if (rows.empty() || !date.isValid()) return 0;
  const qint64 index = rows.front().date.daysTo(date);
  return index >= 0 && index < static_cast<qint64>(rows.size()) ? static_cast<int>(index) + 1 : 0;
}

FileError BuildDateList(const DateFields& fields, int active, const QDate& today, DateList* list) {
  *list = DateList();
  Numbered<QDate, kVisitAfterNext> dates;
  for (int k = kCheckDay; k <= kVisitAfterNext; ++k) {
    const std::optional<QDate> date = FieldDate(fields[k], today);
    if (!date) {
      return FileError(kErrorTypeMismatch,
                       QStringLiteral("「%1」の「%2」は日付ではありません。").arg(DateFieldLabel(k), fields[k]));
    }
    dates[k] = *date;
  }
  const QDate check = dates[kCheckDay], next = dates[kNextVisit], after = dates[kVisitAfterNext];
  const QDate earliest = std::min({check, next, after, kLatestEarliest});
  const QDate latest = std::max({check, next, after});
  const QDate start = earliest.addDays(-kDaysBefore);
  const QDate end = std::min(latest.addDays(kDaysAfter), kLastListedDay);
  // The count includes both ends; the message shows the earliest and latest dates as used here,
  // not the padded start and end.
  if (start.daysTo(end) + 1 > kMaxDateListDays) {
    return FileError(kErrorTypeMismatch, QStringLiteral("日付が離れすぎています（%1 ～ %2）。日付を確かめてください。")
                                             .arg(DateFieldText(earliest), DateFieldText(latest)));
  }

  // Labels of the check day and the consultation after next; the next
  // consultation comes second and wins over the one after next.
  list->rows.reserve(static_cast<size_t>(start.daysTo(end) + 1));
  for (QDate d = start; d <= end; d = d.addDays(1)) {
    DateListRow row;
    row.date = d;
    row.texts[kListDate] = DateFieldText(d);
    row.texts[kListWeekday] = FormatDate(d, QStringLiteral("aaa"));
    if (d == check) {
      row.texts[kListLabel] = kCheckDayLabel;
    } else if (d == after) {
      row.texts[kListLabel] = kAfterNextLabel;
    }
    row.today = d == today;
    list->rows.push_back(row);
  }
  // A next consultation on the check day gets the combined label, which the loop below takes as
  // both check_row and next_row.
  const int next_grid_row = list->GridRowOf(next);
  QString& next_label = list->rows[static_cast<size_t>(next_grid_row - 1)].texts[kListLabel];
  next_label = next_label == kCheckDayLabel ? kCheckAndNextLabel : kNextVisitLabel;

  // The marked rows, by their labels.
  for (int r = 1; r <= static_cast<int>(list->rows.size()); ++r) {
    const QString& label = list->rows[static_cast<size_t>(r - 1)].texts[kListLabel];
    if (label == kCheckDayLabel) {
      list->check_row = r;
      Paint(list, r, 0, 5, DateTint::kCheck);
    } else if (label == kCheckAndNextLabel) {
      list->check_row = r;
      list->next_row = r;
      Paint(list, r, 0, 3, DateTint::kCheckAndNext);
    } else if (label == kNextVisitLabel) {
      list->next_row = r;
      Paint(list, r, 0, 4, DateTint::kNext);
    } else if (label == kAfterNextLabel) {
      list->after_next_row = r;
      Paint(list, r, 0, 5, DateTint::kAfterNext);
    }
  }

  // Each call writes its own column, 3, 4 or 5; a pair of marks on the same day gives a single
  // "1", and a pair in the wrong order leaves its column blank.
  Count(list, kListCheckToNext, list->check_row, list->next_row, DateTint::kCheck);
  Count(list, kListNextToAfter, list->next_row, list->after_next_row, DateTint::kNext);
  Count(list, kListCheckToAfter, list->check_row, list->after_next_row, DateTint::kCheck);

  // The interval field shows the consultation after next; any other value leaves top_row 0 so the
  // screen keeps its scroll.
  switch (active) {
    case kCheckDay: list->top_row = list->check_row; break;
    case kNextVisit: list->top_row = list->next_row; break;
    case kVisitAfterNext:
    case kIntervalWeeks: list->top_row = list->after_next_row; break;
  }
  return {};
}
