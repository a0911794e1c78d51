#include "support_days.h"

#include <QDir>
#include <QTest>

#include "core/date_text.h"

std::vector<DayRecord> MakeDayRecords(const QDate& first, int count,
                                      const std::function<DayCodes(const QDate&)>& codes) {
  std::vector<DayRecord> days;
  days.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const QDate d = first.addDays(i);
    DayRecord r;
    r.DayDate = FormatDate(d, QStringLiteral("yyyy/mm/dd"));
    r.Weekday = static_cast<quint8>(WeekdayNumber(d));
    r.DayRec = i + 1;
    if (codes) {
      const DayCodes c = codes(d);
      for (int s = 0; s < 4; ++s) r.SetStatus(s + 1, StatusOfCode(c[static_cast<size_t>(s)]));
    }
    days.push_back(r);
  }
  return days;
}

void WriteDayFile(const QString& data_dir, const std::vector<DayRecord>& days) {
  QDir().mkpath(data_dir);
  QFile::remove(QDir(data_dir).filePath(QString::fromUtf8(kDayFileName)));
  DayFile file(data_dir);
  QVERIFY(!file.OpenDayFile());
  QVERIFY(!file.WriteMany(1, days));
  file.Close();
}

DayCodes SpreadCounts(int taken, int missed, int day_of_week) {
  // Slot k of the week (0..20: day by day, morning to evening) is taken for
  // the first `taken` slots, forgotten for the next `missed`, else none due.
  DayCodes codes{0, 0, 0, 0};
  for (int s = 0; s < 3; ++s) {
    const int k = day_of_week * 3 + s;
    codes[static_cast<size_t>(s)] = k < taken ? 3 : k < taken + missed ? 2 : 0;
  }
  return codes;
}
