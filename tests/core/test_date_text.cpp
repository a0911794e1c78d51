/*
 * Data-driven Qt tests for the date and time text helpers. ReadDate and ReadsAsDate must agree on
 * which strings are dates, FormatDate and FormatTime expand pictures, and WeekdayNumber and
 * WeekdayChar map a day to a number and a kanji. Each *_data slot fills a table of rows that QTest
 * feeds, one row at a time, to the slot of the same name without the suffix. Reading a date takes
 * a "today" value that supplies the year for month/day text, so the date rows carry it as a
 * column. StoredFormsReadBack ties formatting and reading together over every day in a range.
 */
#include <QTest>

#include "core/date_text.h"

class DateTextTest : public QObject {
  Q_OBJECT

 private slots:
  // `expected` is an invalid QDate when the text must not read as a date.
  void ReadDateCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    // 2024 is a leap year, so "2/29" reads against this today; 2023 has no February 29, so the
    // same text fails against common_year in the "no leap day this year" row.
    const QDate today(2024, 5, 15);
    const QDate common_year(2023, 6, 1);
    // A default QDate is invalid. It marks "must not read" in the expected column, and in the last
    // row it stands as a missing today.
    const QDate none;
    QTest::addRow("slashes") << "2024/03/15" << today << QDate(2024, 3, 15);
    QTest::addRow("no padding") << "2024/3/5" << today << QDate(2024, 3, 5);
    QTest::addRow("hyphens") << "2024-3-5" << today << QDate(2024, 3, 5);
    QTest::addRow("points") << "2024.3.5" << today << QDate(2024, 3, 5);
    QTest::addRow("kanji") << "2024年03月15日" << today << QDate(2024, 3, 15);
    // Month/day text takes today's year as it stands: "3/15" with today 2024-05-15 gives
    // 2024-03-15, even though that day is already past.
    QTest::addRow("month/day this year") << "3/15" << today << QDate(2024, 3, 15);
    QTest::addRow("month and day in kanji") << "3月15日" << today << QDate(2024, 3, 15);
    QTest::addRow("spaces around") << " 2024/03/15 " << today << QDate(2024, 3, 15);
    QTest::addRow("spaces inside") << "2024 / 3 / 15" << today << QDate(2024, 3, 15);
    // Full-width digits and slashes read like ASCII ones, and so do ideographic spaces in the row
    // below.
    QTest::addRow("full-width") << "２０２４／０３／１５" << today << QDate(2024, 3, 15);
    QTest::addRow("full-width kanji form") << "２０２４年３月１５日" << today << QDate(2024, 3, 15);
    QTest::addRow("ideographic spaces") << "　3/15　" << today << QDate(2024, 3, 15);
    QTest::addRow("leap day") << "2024/02/29" << today << QDate(2024, 2, 29);
    QTest::addRow("leap day this year") << "2/29" << today << QDate(2024, 2, 29);
    // 1900 and 9999 are the accepted bounds for the year; the rows for 1899 and 10000 check one
    // step outside each bound.
    QTest::addRow("first year") << "1900/01/01" << today << QDate(1900, 1, 1);
    QTest::addRow("last year") << "9999/12/31" << today << QDate(9999, 12, 31);
    QTest::addRow("no leap day") << "2023/02/29" << today << none;
    QTest::addRow("no leap day this year") << "2/29" << common_year << none;
    QTest::addRow("February 30") << "2024/02/30" << today << none;
    QTest::addRow("month 13") << "2024/13/01" << today << none;
    QTest::addRow("month 0") << "2024/00/10" << today << none;
    QTest::addRow("day 0") << "2024/1/0" << today << none;
    // A year must have four digits: "24" is not widened to 2024.
    QTest::addRow("two-digit year") << "24/3/15" << today << none;
    QTest::addRow("year before 1900") << "1899/12/31" << today << none;
    QTest::addRow("five-digit year") << "10000/1/1" << today << none;
    QTest::addRow("three-digit month") << "2024/003/15" << today << none;
    // One kind of separator must be used throughout the text.
    QTest::addRow("mixed separators") << "2024/3-15" << today << none;
    QTest::addRow("double separator") << "2024//3/15" << today << none;
    QTest::addRow("extra part") << "2024/3/15/1" << today << none;
    QTest::addRow("date and time") << "2024/03/15 07:00" << today << none;
    QTest::addRow("kanji without day sign") << "2024年3月15" << today << none;
    // Points separate parts only in the full year form; a two-part "3.15" is not read as a month
    // and day.
    QTest::addRow("month.day is a number") << "3.15" << today << none;
    QTest::addRow("space splits a number") << "20 24/3/15" << today << none;
    // The length 11 keeps the NUL inside the QString, so it counts as a trailing character rather
    // than ending the text.
    QTest::addRow("trailing NUL") << QString::fromUtf16(u"2024/03/15\0", 11) << today << none;
    QTest::addRow("empty") << "" << today << none;
    QTest::addRow("blank") << "   " << today << none;
    QTest::addRow("word") << "today" << today << none;
    QTest::addRow("plain number") << "12" << today << none;
    QTest::addRow("time") << "7:05" << today << none;
    // A year far too large for an int must be rejected, not wrapped into some other value.
    QTest::addRow("huge year") << "1111111111111111/1/1" << today << none;
    // With no valid today there is no year to give month/day text, so nothing is read.
    QTest::addRow("month/day without today") << "3/15" << none << none;
  }
  void ReadDateCases() {
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    // The same row checks both functions: ReadsAsDate must say yes exactly when ReadDate returns a
    // value, and the date is compared only when one is returned.
    const std::optional<QDate> date = ReadDate(text, today);
    QCOMPARE(date.has_value(), expected.isValid());
    QCOMPARE(ReadsAsDate(text, today), expected.isValid());
    if (date) QCOMPARE(*date, expected);
  }

  // Every day the record file can hold reads back from the two forms the
  // program stores and shows.
  void StoredFormsReadBack() {
    const QDate today(2024, 5, 15);
    // The loop covers 2022-01-01 through 2037-12-31, 16 years or 5844 days including four leap
    // days, and each day goes through both stored pictures.
    for (QDate d(2022, 1, 1); d <= QDate(2037, 12, 31); d = d.addDays(1)) {
      // Comparing whole optionals makes a failed read show up as a mismatch, not as a dereference
      // of an empty value.
      QCOMPARE(ReadDate(FormatDate(d, "yyyy/mm/dd"), today), std::optional<QDate>(d));
      QCOMPARE(ReadDate(FormatDate(d, "yyyy年mm月dd日"), today), std::optional<QDate>(d));
    }
  }

  void FormatDateCases_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // 2024-03-05 is a Tuesday, so weekday pictures give 火, and its single-digit month and day show
    // where zero padding applies.
    const QDate tuesday(2024, 3, 5);
    QTest::addRow("slashes") << tuesday << "yyyy/mm/dd"
                             << "2024/03/05";
    QTest::addRow("kanji") << tuesday << "yyyy年mm月dd日"
                           << "2024年03月05日";
    QTest::addRow("month and day") << tuesday << "mm月dd日"
                                   << "03月05日";
    // Picture letters ignore case: MM and DD give the same output as mm and dd, and YYYY the same
    // as yyyy.
    QTest::addRow("upper case month/day") << tuesday << "MM/DD"
                                          << "03/05";
    QTest::addRow("file name part") << tuesday << "yyyy_mm_dd"
                                    << "2024_03_05";
    QTest::addRow("upper case kanji") << tuesday << "YYYY年MM月DD日"
                                      << "2024年03月05日";
    // Three weekday letters, in either case, give the single kanji; four letters give the long
    // form ending in 曜日.
    QTest::addRow("weekday") << tuesday << "AAA"
                             << "火";
    QTest::addRow("weekday lower case") << tuesday << "aaa"
                                        << "火";
    QTest::addRow("long weekday") << tuesday << "aaaa"
                                  << "火曜日";
    QTest::addRow("unpadded") << tuesday << "m/d"
                              << "3/5";
    QTest::addRow("two-digit year") << tuesday << "yy"
                                    << "24";
    QTest::addRow("two-digit numbers stay") << QDate(1999, 12, 31) << "yyyy/mm/dd"
                                            << "1999/12/31";
    QTest::addRow("empty picture") << tuesday << ""
                                   << "";
    // Letters that are not picture codes pass through unchanged.
    QTest::addRow("other letters stay") << tuesday << "yyyy x"
                                        << "2024 x";
    // An invalid date gives an empty string, whatever the picture.
    QTest::addRow("invalid date") << QDate() << "yyyy/mm/dd"
                                  << "";
  }
  void FormatDateCases() {
    QFETCH(QDate, date);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(FormatDate(date, picture), expected);
  }

  void Weekdays() {
    // Position i in this string is the weekday counted from Sunday.
    const QString names = "日月火水木金土";
    for (int i = 0; i < 7; ++i) {
      const QDate date = QDate(2024, 3, 3).addDays(i);  // a Sunday
      // Sunday is 1 and Saturday is 7: 2024-03-03 plus 0 days is a Sunday and gives 1, plus 6 days
      // is a Saturday and gives 7.
      QCOMPARE(WeekdayNumber(date), i + 1);
      QCOMPARE(WeekdayChar(date), names.mid(i, 1));
    }
    QCOMPARE(WeekdayNumber(QDate(2022, 1, 1)), 7);  // the record file's first day
    QCOMPARE(WeekdayChar(QDate(2022, 3, 15)), QString("火"));
    // An invalid date gives 0 and an empty string, not a weekday.
    QCOMPARE(WeekdayNumber(QDate()), 0);
    QCOMPARE(WeekdayChar(QDate()), QString());
  }

  void ReadTimeCases_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected");
    // An invalid QTime marks text that must not read as a time.
    const QTime none;
    QTest::addRow("hh:mm") << "07:00" << QTime(7, 0);
    QTest::addRow("unpadded") << "7:5" << QTime(7, 5);
    QTest::addRow("midnight") << "0:0" << QTime(0, 0);
    QTest::addRow("last minute") << "23:59" << QTime(23, 59);
    // Seconds are an optional third part, in both the colon form and the kanji form.
    QTest::addRow("seconds") << "7:05:09" << QTime(7, 5, 9);
    QTest::addRow("kanji") << "7時5分" << QTime(7, 5);
    QTest::addRow("kanji seconds") << "7時5分9秒" << QTime(7, 5, 9);
    QTest::addRow("full-width kanji") << "７時５分" << QTime(7, 5);
    QTest::addRow("full-width colon") << "０７：０５" << QTime(7, 5);
    QTest::addRow("spaces") << " 7 : 05 " << QTime(7, 5);
    // Hours must lie in 0 to 23 and minutes and seconds in 0 to 59, so 24:00 is refused.
    QTest::addRow("hour 24") << "24:00" << none;
    QTest::addRow("minute 60") << "7:60" << none;
    QTest::addRow("second 60") << "7:05:60" << none;
    // An hour alone is not a time, even when it carries 時.
    QTest::addRow("hour only") << "7" << none;
    QTest::addRow("hour in kanji only") << "7時" << none;
    // A three-digit hour is refused even though its value, 7, is in range.
    QTest::addRow("three-digit hour") << "007:00" << none;
    QTest::addRow("negative") << "-1:00" << none;
    // No 12-hour marks are read.
    QTest::addRow("afternoon mark") << "7:05 PM" << none;
    QTest::addRow("trailing NUL") << QString::fromUtf16(u"7:05\0", 5) << none;
    QTest::addRow("empty") << "" << none;
    QTest::addRow("date") << "3/15" << none;
    // An hour too large for an int must fail, not wrap around.
    QTest::addRow("huge hour") << "99999999999:00" << none;
  }
  void ReadTimeCases() {
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    const std::optional<QTime> time = ReadTime(text);
    QCOMPARE(time.has_value(), expected.isValid());
    if (time) QCOMPARE(*time, expected);
  }

  void FormatTimeCases_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("expected");
    // Every field of 7:05:09 is one digit, so the rows show where padding applies.
    const QTime t(7, 5, 9);
    QTest::addRow("hh:mm") << t << "hh:mm"
                           << "07:05";
    QTest::addRow("kanji") << t << "hh時mm分"
                           << "07時05分";
    QTest::addRow("seconds") << t << "hh:mm:ss"
                             << "07:05:09";
    // HH pads like hh, and 19:30 stays 19 with no 12-hour change.
    QTest::addRow("upper case hours") << t << "HH:mm"
                                      << "07:05";
    QTest::addRow("afternoon") << QTime(19, 30) << "hh:mm"
                               << "19:30";
    QTest::addRow("unpadded") << t << "h:m"
                              << "7:5";
    // An invalid time gives an empty string, whatever the picture.
    QTest::addRow("invalid time") << QTime() << "hh:mm"
                                  << "";
  }
  void FormatTimeCases() {
    QFETCH(QTime, time);
    QFETCH(QString, picture);
    QFETCH(QString, expected);
    QCOMPARE(FormatTime(time, picture), expected);
  }
};

// The test runs with no GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(DateTextTest)
#include "test_date_text.moc"
