#pragma once
// Days as a new installation writes them: morning, noon and evening waiting,
// the free slot none, each holiday's name in its anniversary field.
#include <QDate>
#include <QTest>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/holidays.h"

inline void MakeHolidayDays(const QString& data_dir, const QDate& first, int count) {
  HolidayTable holidays;
  holidays.Load();
  std::vector<DayRecord> days;
  for (int i = 0; i < count; ++i) {
    const QDate d = first.addDays(i);
    DayRecord r;
    r.DayDate = FormatDate(d, QStringLiteral("yyyy/mm/dd"));
    r.Weekday = static_cast<quint8>(WeekdayNumber(d));
    r.StatusMorning = r.StatusNoon = r.StatusEvening = SlotStatus::kWaiting;
    r.Anniversary = holidays.HolidayName(d.year(), d.month(), d.day());
    r.DayRec = i + 1;
    days.push_back(r);
  }
  DayFile file(data_dir);
  QVERIFY(!file.OpenDayFile());
  QVERIFY(!file.WriteMany(1, days));
  file.Close();
}

// The record of a date in the file (its record number is its place).
inline DayRecord DayOf(const QString& data_dir, const QDate& date) {
  DayFile file(data_dir);
  DayRecord r;
  if (file.OpenDayFile()) return r;
  const int n = static_cast<int>(file.FirstDay().daysTo(date)) + 1;
  if (n >= 1 && n <= file.DayCount()) file.Read(n, &r);
  file.Close();
  return r;
}
