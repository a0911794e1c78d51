// Reading and writing dates and times as the program's texts hold them.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The date a text stands for, when it reads as a date. The text is passed
// through NormaliseText first (so full-width digits, signs and spaces count),
// then may take one of these forms, with spaces allowed around the whole text
// and around each number and sign:
//   yyyy/m/d  yyyy-m-d  yyyy.m.d   (one separator kind throughout)
//   yyyy年m月d日
//   m/d  m月d日                     (in the year of `today`)
// Month and day have one or two digits; the year has exactly four and lies in
// 1900..9999, so "24/3/15" and "0999/1/1" are not dates. A day the calendar
// does not have (2024/02/30, 2/29 in a common year) is not a date. Anything
// else in the text (a time, a weekday, a NUL character) makes it no date.
std::optional<QDate> ReadDate(const QString& text, const QDate& today);
bool ReadsAsDate(const QString& text, const QDate& today);

// Writes a date with a picture. Picture letters ignore case:
//   yyyy  the year, four digits     yy  its last two digits
//   mm    the month, two digits      m  the month without padding
//   dd    the day, two digits        d  the day without padding
//   aaa   the one-character weekday name (日月火水木金土)
//   aaaa  the full weekday name (日曜日 ...)
// Every other character is copied as it stands ("yyyy年mm月dd日", "MM/DD",
// "yyyy_mm_dd"). An invalid date gives the empty text.
QString FormatDate(const QDate& date, const QString& picture);

// "日", "月", ... "土"; empty for an invalid date.
QString WeekdayChar(const QDate& date);
// 1 = Sunday ... 7 = Saturday, as the day records store it; 0 for an invalid date.
int WeekdayNumber(const QDate& date);

// The time of day a text stands for: h:m, h:m:s, h時m分 or h時m分s秒, hours
// 0..23, minutes and seconds 0..59 with one or two digits each, spaces allowed
// around the text and around each number; full-width digits count (the text is
// normalised first). "24:00", "7:60" and "7" are not times.
std::optional<QTime> ReadTime(const QString& text);

// Writes a time with a picture: hh/h hours, mm/m minutes, ss/s seconds (two
// digits, or no padding for the single letter; letters ignore case), every other
// character as it stands ("hh:mm", "hh時mm分", "hh:mm:ss"). An invalid time
// gives the empty text.
QString FormatTime(const QTime& time, const QString& picture);
