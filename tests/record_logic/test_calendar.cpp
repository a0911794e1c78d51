// The month calendar as values: cells, red holidays, bold today, the year
// buttons' steps and the date of a click.
#include <QTest>

#include "record_logic/calendar.h"

namespace {

// One day as the tests see it: its grid row and col, and whether it is drawn as a holiday and as
// today. Row 1 is the first week, and col 0 is the first weekday column, which is Sunday per the
// September case below.
struct Cell {
  int row, col;
  bool holiday, today;
};

// Day -> its cell, for one month.
std::map<int, Cell> Month(int year, int month, const QDate& today) {
  // A fresh table is loaded on each call, before CalendarDays reads it, so each month is judged
  // against the full holiday data.
  HolidayTable holidays;
  holidays.Load();
  std::map<int, Cell> cells;
  for (const CalendarDay& d : CalendarDays(year, month, today, holidays))
    cells[d.day] = {d.row, d.col, d.holiday, d.today};
  return cells;
}

// Today is fixed to 2024-05-15 because only the holiday flag is read here. The std::map yields
// days in ascending order, so the list can be compared with an ordered expected list.
QList<int> RedDays(int year, int month) {
  QList<int> red;
  for (const auto& [day, cell] : Month(year, month, QDate(2024, 5, 15)))
    if (cell.holiday) red << day;
  return red;
}

}  // namespace

class CalendarTest : public QObject {
  Q_OBJECT

 private slots:
  void Holidays_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("red");
    QTest::addRow("February 2020") << 2020 << 2 << QList<int>{11, 23, 24};
    QTest::addRow("May 2019") << 2019 << 5 << QList<int>{1, 2, 3, 4, 5, 6};
    QTest::addRow("October 2020 has none") << 2020 << 10 << QList<int>{};
    // A year the holiday table does not cover marks no day red, rather than failing.
    QTest::addRow("before the table's years") << 2015 << 1 << QList<int>{};
  }
  void Holidays() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, red);
    QCOMPARE(RedDays(year, month), red);
  }

  // Sep 1 sits at row 1, col 0, so day 30 is cell 29: row 29/7+1 = 5, col 29%7 = 1. Jul 1 sits at
  // col 6, so day 31 is cell 36: row 36/7+1 = 6, col 36%7 = 1.
  void Cells() {
    // September 2024 starts on a Sunday.
    std::map<int, Cell> sep = Month(2024, 9, QDate(2024, 5, 15));
    QCOMPARE(sep.size(), size_t{30});
    QCOMPARE(sep[1].row, 1);
    QCOMPARE(sep[1].col, 0);
    QCOMPARE(sep[30].row, 5);
    QCOMPARE(sep[30].col, 1);
    // July 2023 starts on a Saturday and needs the sixth row.
    std::map<int, Cell> jul = Month(2023, 7, QDate(2024, 5, 15));
    QCOMPARE(jul[1].row, 1);
    QCOMPARE(jul[1].col, 6);
    QCOMPARE(jul[31].row, 6);
    QCOMPARE(jul[31].col, 1);
    // An impossible month yields no cells at all.
    QVERIFY(Month(2024, 13, QDate(2024, 5, 15)).empty());
  }

  void TodayBold_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("bold_day");
    QTest::addRow("this month") << QDate(2024, 5, 15) << 2024 << 5 << 15;
    QTest::addRow("another month") << QDate(2024, 5, 15) << 2024 << 6 << 0;
    QTest::addRow("same month, other year") << QDate(2024, 5, 15) << 2025 << 5 << 0;
    // Without a file, the years the calendar has always had.
    QTest::addRow("last year") << QDate(2037, 12, 31) << 2037 << 12 << 31;
    QTest::addRow("past the years") << QDate(2038, 1, 2) << 2038 << 1 << 0;
    QTest::addRow("first year") << QDate(2021, 1, 1) << 2021 << 1 << 1;
    QTest::addRow("before the years") << QDate(2020, 1, 1) << 2020 << 1 << 0;
  }
  void TodayBold() {
    QFETCH(QDate, today);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, bold_day);
    // bold stays 0 when no cell is today, becomes the day when exactly one is, and becomes -1 on a
    // second one, so a month with two bold days fails the compare.
    int bold = 0;
    for (const auto& [day, cell] : Month(year, month, today))
      if (cell.today) bold = bold == 0 ? day : -1;
    QCOMPARE(bold, bold_day);
  }

  void YearButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("after");
    // Button 1 steps back, 2 jumps to the current year given as the third argument, and 3 steps
    // on. Steps stop at 2021 and 2037, but a year already below the range still steps up by one
    // (2011 to 2012) instead of jumping to 2021.
    QTest::addRow("< steps back") << 1 << 2024 << 2023;
    QTest::addRow("< stops at 2021") << 1 << 2021 << 2021;
    QTest::addRow("> steps on") << 3 << 2024 << 2025;
    QTest::addRow("> stops at 2037") << 3 << 2037 << 2037;
    QTest::addRow("> from a display year before the range") << 3 << 2011 << 2012;
    QTest::addRow("本年") << 2 << 2030 << 2026;
  }
  void YearButtons() {
    QFETCH(int, button);
    QFETCH(int, shown);
    QFETCH(int, after);
    QCOMPARE(SteppedYear(button, shown, 2026), after);
  }

  // The years are 2021 to 2037 widened to the day file's: a file grown past
  // 2037 lets ">" reach its last year, and today is bold there; a file begun
  // later than 2021 still lets "<" go back to 2021.
  void YearsFollowTheFile_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // 6000 days from 2024-03-01 end in 2040, so the range widens to 2040; the start stays 2021
    // because the range is only ever widened.
    QTest::addRow("begun 2024, grown to 2040") << QDate(2024, 3, 1) << 6000 << 2021 << 2040;
    QTest::addRow("begun 2023, within") << QDate(2023, 3, 1) << 3000 << 2021 << 2037;
    // A file starting in 2019 pulls the range back to 2019.
    QTest::addRow("begun before 2021") << QDate(2019, 12, 30) << 400 << 2019 << 2037;
    // An invalid first date with zero days gives the default range.
    QTest::addRow("no file") << QDate() << 0 << 2021 << 2037;
  }
  void YearsFollowTheFile() {
    QFETCH(QDate, first);
    QFETCH(int, count);
    QFETCH(int, from);
    QFETCH(int, to);
    const CalendarYears years = CalendarYearsOf(first, count);
    QCOMPARE(years, (CalendarYears{from, to}));
    // The current year 2038 lies outside every range here, so only the range bounds stop the
    // steps: one below or above a bound reaches it, and at a bound the year stays put.
    QCOMPARE(SteppedYear(kPreviousYearButton, from + 1, 2038, years), from);
    QCOMPARE(SteppedYear(kPreviousYearButton, from, 2038, years), from);
    QCOMPARE(SteppedYear(kNextYearButton, to - 1, 2038, years), to);
    QCOMPARE(SteppedYear(kNextYearButton, to, 2038, years), to);
  }

  void TodayIsBoldInAFileGrownPast2037() {
    const CalendarYears years = CalendarYearsOf(QDate(2024, 3, 1), 6000);  // to 2040/08/22
    HolidayTable holidays;
    holidays.Load();
    bool bold = false;
    for (const CalendarDay& d : CalendarDays(2039, 5, QDate(2039, 5, 3), holidays, years)) {
      // Only day 3 matters, and it must be both today and a holiday, so the holiday data must
      // reach 2039 and today must be bold past 2037.
      if (d.day == 3) bold = d.today && d.holiday;
    }
    QVERIFY(bold);
  }

  void ClickDates_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("date");
    QTest::addRow("a day") << 2022 << 3 << 15 << QDate(2022, 3, 15);
    // Days past the month's end roll forward: June has 30 days, so the 31st is July 1; February
    // 2024 has 29, so the 30th is March 1. Day 0 or month 0 gives an invalid date.
    QTest::addRow("31st of a 30-day month") << 2024 << 6 << 31 << QDate(2024, 7, 1);
    QTest::addRow("30th of February") << 2024 << 2 << 30 << QDate(2024, 3, 1);
    QTest::addRow("no day") << 2024 << 6 << 0 << QDate();
    QTest::addRow("no month") << 2024 << 0 << 1 << QDate();
  }
  void ClickDates() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, date);
    QCOMPARE(CalendarClickDate(year, month, day), date);
  }
};

QTEST_GUILESS_MAIN(CalendarTest)
#include "test_calendar.moc"
