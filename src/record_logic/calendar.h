// The month calendar of the record screen's event frame, as values: where
// each day of a month sits in the 7 x 7 grid, which days are red and bold,
// the year buttons' steps and the date a click stands for.
#pragma once
#include <QDate>
#include <QString>
#include <vector>

#include "core/holidays.h"

// The years the year buttons step within and today is shown bold in: the
// years the calendar has always had (2021 to 2037), widened to the years of
// the day file, which grows with the calendar. A file begun in 2023 still
// lets the calendar show 2021 and 2022.
struct CalendarYears {
  int first = 2021;
  int last = 2037;
  bool operator==(const CalendarYears&) const = default;
};
// The years for a file whose first day is `first` and which holds `count` days.
CalendarYears CalendarYearsOf(const QDate& first, int count);

// Cell position p (1..42) of the day grid: rows 1..6 below the header,
// column 0 Sunday .. 6 Saturday.
constexpr int CalendarRowOf(int p) { return (p - 1) / 7 + 1; }
constexpr int CalendarColOf(int p) { return (p - 1) % 7; }

struct CalendarDay {
  int day = 0;
  int row = 0;
  int col = 0;
  bool holiday = false;  // shown red
  bool today = false;    // shown bold
};
// The days of a month in their cells; empty when year and month name no month.
std::vector<CalendarDay> CalendarDays(int year, int month, const QDate& today, const HolidayTable& holidays,
                                      const CalendarYears& years = {});

enum YearButton { kPreviousYearButton = 1, kThisYearButton = 2, kNextYearButton = 3 };
// The year shown after a year button: "<" and ">" step one year but never
// leave the buttons' years; "本年" jumps to the current year.
int SteppedYear(int button, int shown_year, int current_year, const CalendarYears& years = {});

// The date of a click: day d of the month, a day past the month's end
// rolling over into the next month (the 31st of June is July 1st). Invalid
// for a day below 1 or a year and month that name no month.
QDate CalendarClickDate(int year, int month, int day);
