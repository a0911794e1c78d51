#pragma once
// Days as a new installation writes them: morning, noon and evening waiting,
// the free slot none, each holiday's name in its anniversary field.
#include <QDate>
#include <QTest>

#include "core/day_file.h"
#include "core/holidays.h"

inline void MakeHolidayDays(const QString& data_dir, const QDate& first, int count) {
  HolidayTable holidays;
  holidays.Load();
  std::vector<DayRecord> days;
  for (int i = 0; i < count; ++i) days.push_back(NewDayRecord(first.addDays(i), i + 1, holidays));
  DayFile file(data_dir);
  QVERIFY(!file.OpenDayFile());
  QVERIFY(!file.WriteMany(1, days));
  file.Close();
}
