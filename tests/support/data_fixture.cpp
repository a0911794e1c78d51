/*
 * Builds and inspects a throwaway program directory for tests. The constructor lays out the data
 * and settings directories under the temporary directory. The writers fill the medicine list, the
 * daily record file and the standard-times file, and the readers give back one day's record or a
 * file's raw bytes. Each method opens its file, acts and closes it again. A failed QVERIFY inside
 * these void helpers returns from the helper, not from the calling test.
 */
#include "support/data_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/date_text.h"
#include "core/settings_csv.h"
#include "support/files.h"

DataFixture::DataFixture() {
  data_dir = dir.filePath(QStringLiteral("DataCabinet"));
  settings_dir = QDir(data_dir).filePath(QStringLiteral("設定Data"));
  QDir().mkpath(settings_dir);
}

AppPaths DataFixture::Paths() const { return AppPaths::Under(dir.path(), dir.path()); }

void DataFixture::WriteMedicines(const std::vector<MedicineRecord>& medicines) const {
  QDir().mkpath(data_dir);
  MedicineFile file(data_dir);
  // These file calls signal success with a false result, hence the negation.
  QVERIFY(!file.OpenMedicineFile(/*create=*/true));
  int n = 0;
  // r is a copy, so numbering it leaves the caller's list untouched; records get 1, 2, 3 in list
  // order.
  for (MedicineRecord r : medicines) {
    r.OwnRec = ++n;
    QVERIFY(!file.Write(n, r));
  }
  file.Close();
}

void DataFixture::AddMedicine(const QString& morning, const QString& noon, const QString& evening, const QString& free,
                              const QString& status) {
  MedicineFile file(data_dir);
  QVERIFY(!file.OpenMedicineFile(/*create=*/true));
  // With two medicines stored, the new one becomes record 3, named 薬3.
  const int n = file.MedicineCount() + 1;
  MedicineRecord r;
  r.MedName = QStringLiteral("薬%1").arg(n);
  r.CountMorning = morning;
  r.CountNoon = noon;
  r.CountEvening = evening;
  r.CountFree = free;
  r.Status = status;
  r.OwnRec = n;
  QVERIFY(!file.Write(n, r));
  file.Close();
}

void DataFixture::MakeDays(const QDate& first, int count) {
  std::vector<DayRecord> days;
  for (int i = 0; i < count; ++i) {
    DayRecord r;
    const QDate d = first.addDays(i);
    r.DayDate = FormatDate(d, QStringLiteral("yyyy/mm/dd"));
    r.Weekday = static_cast<quint8>(WeekdayNumber(d));
    r.Diary = QStringLiteral("日記%1").arg(i + 1);
    // Day i is record i+1, since records count from 1.
    r.DayRec = i + 1;
    days.push_back(r);
  }
  DayFile file(data_dir);
  QVERIFY(!file.OpenDayFile());
  QVERIFY(!file.WriteMany(1, days));
  file.Close();
}

DayRecord DataFixture::Day(const QDate& date) const {
  DayFile file(data_dir);
  DayRecord r;
  // If the file cannot be opened, the default record is returned.
  if (file.OpenDayFile()) return r;
  const QDate first = file.FirstDay();
  const int n = DayIndexOf(date, first, file.DayCount());
  // Only a positive index is read; for any other index the default record comes back.
  if (n > 0) file.Read(n, &r);
  file.Close();
  return r;
}

void DataFixture::SetStatuses(const QDate& date, int morning, int noon, int evening, int free) {
  DayFile file(data_dir);
  QVERIFY(!file.OpenDayFile());
  const int n = DayIndexOf(date, file.FirstDay(), file.DayCount());
  QVERIFY(n > 0);
  DayRecord r;
  QVERIFY(!file.Read(n, &r));
  // Numeric codes become status text before the whole record is written back.
  r.StatusMorning = StatusOfCode(morning);
  r.StatusNoon = StatusOfCode(noon);
  r.StatusEvening = StatusOfCode(evening);
  r.StatusFree = StatusOfCode(free);
  QVERIFY(!file.Write(n, r));
  file.Close();
}

QString DataFixture::TimesPath() const {
  return QDir(settings_dir).filePath(QString::fromUtf8(kStandardTimesFileName));
}

void DataFixture::WriteTimes(const QByteArray& content) const {
  QFile f(TimesPath());
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content);
}

QByteArray DataFixture::TimesBytes() const { return ReadAll(TimesPath()); }

QByteArray DataFixture::DayFileBytes() const {
  return ReadAll(QDir(data_dir).filePath(QString::fromUtf8(kDayFileName)));
}
