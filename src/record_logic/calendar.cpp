/*
 * Computes the event frame's month calendar as plain values: the year range, each day's grid cell
 * with holiday and today flags, the year after a year button and the date a click means.
 * CalendarYearsOf gives the range that CalendarDays and SteppedYear both take.
 */
#include "record_logic/calendar.h"

#include <algorithm>

#include "core/date_text.h"

CalendarYears CalendarYearsOf(const QDate& first, int count) {
  const CalendarYears always;
  if (!first.isValid() || count <= 0) return always;
  // The range only widens. A file starting 2023-03-01 with 10000 days ends in 2050, giving
  // 2021..2050.
  return {std::min(always.first, first.year()), std::max(always.last, first.addDays(count - 1).year())};
}

std::vector<CalendarDay> CalendarDays(int year, int month, const QDate& today, const HolidayTable& holidays,
                                      const CalendarYears& years) {
  const QDate first(year, month, 1);
  if (!first.isValid()) return {};
  const int w = WeekdayNumber(first);  // Sunday = 1
  const int n = first.daysInMonth();
  const bool bold_year = year >= years.first && year <= years.last;
  std::vector<CalendarDay> days;
  days.reserve(static_cast<size_t>(n));
  // A month starting on Tuesday has w = 3, so day 1 sits at p = 3: row 1, column 2.
  for (int p = w; p <= w + n - 1; ++p) {
    CalendarDay cell;
    cell.day = p - w + 1;
    cell.row = CalendarRowOf(p);
    cell.col = CalendarColOf(p);
    cell.holiday = !holidays.HolidayName(year, month, cell.day).isEmpty();
    cell.today = bold_year && QDate(year, month, cell.day) == today;
    days.push_back(cell);
  }
  return days;
}

int SteppedYear(int button, int shown_year, int current_year, const CalendarYears& years) {
  switch (button) {
    case kPreviousYearButton: return shown_year - 1 >= years.first ? shown_year - 1 : shown_year;
    case kThisYearButton: return current_year;
    case kNextYearButton: return shown_year + 1 <= years.last ? shown_year + 1 : shown_year;
  }
  // Any other button number leaves the shown year unchanged.
  return shown_year;
}

QDate CalendarClickDate(int year, int month, int day) {
  const QDate first(year, month, 1);
  if (!first.isValid() || day < 1) return {};
  return first.addDays(day - 1);
}
