#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <csignal>

#include "core/app_paths.h"
#include "core/date_text.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/medicine_file.h"
#include "core/messages.h"
#include "core/sjis.h"
#include "support/files.h"
#include "support/flushes.h"
#include "support/ordinary_user.h"

namespace {

// A day file of `count` days from `first`, made as start-up makes them.
void MakeNewDays(DayFile& file, const QDate& first, int count, const HolidayTable& holidays) {
  QVERIFY(!file.OpenDayFile());
  std::vector<DayRecord> days;
  for (int i = 0; i < count; ++i) days.push_back(NewDayRecord(first.addDays(i), i + 1, holidays));
  QVERIFY(!file.WriteMany(1, days));
  file.Close();
}

// A day file of `count` new days from 2024/03/01 in a folder of its own.
struct NewDays {
  explicit NewDays(int count) : file(dir.path()) {
    holidays.Load();
    MakeNewDays(file, QDate(2024, 3, 1), count, holidays);
    bytes = ReadAll(file.Path());
  }
  DayRecord Day(int n) const { return NewDayRecord(QDate(2024, 3, 1).addDays(n - 1), n, holidays); }
  QTemporaryDir dir;
  HolidayTable holidays;
  DayFile file;
  QByteArray bytes;  // as made
};

}  // namespace

class RecordFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void FixedField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("padded") << "12" << 5 << QByteArray("12   ");
    QTest::addRow("cut ascii") << "1234567" << 5 << QByteArray("12345");
    QTest::addRow("full-width fits") << "錠剤" << 4 << QByteArray("\x8f\xf9\x8d\xdc");
    QTest::addRow("split char dropped") << "錠剤" << 3 << QByteArray("\x8f\xf9 ");
    QTest::addRow("half-width kana one byte") << "ﾚｷｯﾌﾟ" << 6 << QByteArray("\xda\xb7\xaf\xcc\xdf ");
    QTest::addRow("cp932 specials") << "～①髙" << 6 << QByteArray("\x81\x60\x87\x40\xfb\xfc");
    QTest::addRow("empty") << "" << 3 << QByteArray("   ");
  }
  void FixedField() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QByteArray, bytes);
    QCOMPARE(::FixedField(text, width), bytes);
  }

  void FullWidthNameKeepsAtMost51Characters() {
    const QString name(60, QChar(0x9320));  // 錠
    const QByteArray field = ::FixedField(name, MedicineRecord::kMedName);
    QCOMPARE(field.size(), 102);
    QCOMPARE(::ReadFixedText(field), QString(51, QChar(0x9320)));
    // An odd width: the half character becomes a space.
    const QByteArray odd = ::FixedField(name, 101);
    QCOMPARE(odd.back(), ' ');
    QCOMPARE(::ReadFixedText(odd), QString(50, QChar(0x9320)));
  }

  void ReadFixedText_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addRow("trimmed") << QByteArray("  ab  ") << "ab";
    QTest::addRow("cut at NUL") << QByteArray(" ab\0cd  ", 8) << "ab";
    QTest::addRow("NUL first") << QByteArray("\0abc", 4) << "";
    QTest::addRow("ideographic space kept") << QByteArray("\x81\x40x ") << QString::fromUtf8("\u3000x");
    QTest::addRow("invalid bytes are visible") << QByteArray("a\xff") << QString::fromUtf8("a\uFFFD");
    QTest::addRow("half-width katakana") << QByteArray("\xd9\xcf") << QString::fromUtf8("ﾙﾏ");
  }
  void ReadFixedText() {
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QCOMPARE(::ReadFixedText(field), text);
  }

  // Fields are decoded one after another by the same converter: damage in
  // one field never shows in the next.
  void DamageStaysInItsField() {
    QCOMPARE(DecodeSjis(QByteArray("\x96\xf2\xff")), QString::fromUtf8("薬\uFFFD"));
    QCOMPARE(DecodeSjis(QByteArray("\x82\xa0\x96\xf2")), QString::fromUtf8("あ薬"));
    // A lead byte left over at the end of one field does not join the next.
    DecodeSjis(QByteArray("\x96\xf2\x82"));
    QCOMPARE(DecodeSjis(QByteArray("\xa0\x96\xf2")), QString::fromUtf8("\uFFFD薬"));
  }

  void UnstorableCharactersAreReported() {
    const SjisEncoding e = EncodeSjis(QString::fromUtf8("薬😀を𠮷😀"));
    QCOMPARE(e.unencodable, QString::fromUtf8("😀𠮷"));
    QCOMPARE(DecodeSjis(e.bytes), QString::fromUtf8("薬を"));
    QVERIFY(!e.bytes.contains('?'));
    QCOMPARE(FieldRoom(QString::fromUtf8("ab錠"), 5), 1);
    QCOMPARE(FieldRoom(QString::fromUtf8("ab錠錠"), 5), -1);
    QCOMPARE(FitToField(QString::fromUtf8("ab錠錠"), 5), QString::fromUtf8("ab錠"));
    MedicineRecord r;
    r.Hospital = QString::fromUtf8("𠮷野家クリニック");
    QCOMPARE(r.UnstorableCharacters(), QString::fromUtf8("𠮷"));
  }

  void MedicineRecordLayout() {
    MedicineRecord r;
    r.MedName = QString::fromUtf8("ﾉﾙﾊﾞｽｸ錠");
    r.Comment = QString::fromUtf8("コメント");
    r.CountMorning = "1";
    r.CountNoon = "0";
    r.CountEvening = "2";
    r.CountFree = "123456";
    r.Price = "25";
    r.Remarks = QString::fromUtf8("メモ");
    r.RegDate = "2024/05/15";
    r.ImageFile = "G0001.jpg";
    r.SiteUrl = "https://example.org/x";
    r.Hospital = QString::fromUtf8("双葉クリニック");
    r.Status = QString::fromUtf8("継続");
    r.RemainCount = "10";
    r.OwnRec = 0x01020304;
    const QByteArray b = r.Encode();
    QCOMPARE(b.size(), 2984);
    QCOMPARE(b.mid(504, 5), QByteArray("1    "));
    QCOMPARE(b.mid(519, 5), QByteArray("12345"));
    QCOMPARE(b.mid(938, 12), QByteArray("2024/05/15  "));
    QCOMPARE(b.mid(950, 9), QByteArray("G0001.jpg"));
    QCOMPARE(b.mid(2963, 4), EncodeSjis(QString::fromUtf8("継続")).bytes);
    QCOMPARE(b.mid(2975, 5), QByteArray("10   "));
    QCOMPARE(b.mid(2980, 4), QByteArray("\x04\x03\x02\x01"));
    MedicineRecord back = MedicineRecord::Decode(b);
    r.CountFree = "12345";
    QCOMPARE(back, r);
  }

  void DayRecordLayout() {
    DayRecord d;
    d.DayDate = "2024/05/15";
    d.Weekday = 4;
    d.Diary = QString::fromUtf8("晴れ");
    d.StatusMorning = SlotStatus::kTaken;
    d.StatusNoon = SlotStatus::kWaiting;
    d.StatusEvening = SlotStatus::kForgotten;
    d.StatusFree = SlotStatus::kStopped;
    d.Anniversary = QString::fromUtf8("憲法記念日");
    d.Garbage = QString::fromUtf8("燃えるゴミ");
    d.DayRec = 77;
    d.SaveFlag = 1;
    const QByteArray b = d.Encode();
    QCOMPARE(b.size(), 409);
    QCOMPARE(b.left(10), QByteArray("2024/05/15"));
    QCOMPARE(int(b[10]), 4);
    QCOMPARE(b.mid(313, 4), QByteArray("\x03\x01\x02\x04"));
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 401), 77);
    QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 405), 1);
    QCOMPARE(DayRecord::Decode(b), d);
  }

  void CountsIgnoreTrailingPartialRecord_data() {
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("count");
    QTest::addRow("medicine empty") << 2984 << 0 << 0;
    QTest::addRow("medicine partial") << 2984 << 2983 << 0;
    QTest::addRow("medicine 2 and a bit") << 2984 << 2984 * 2 + 100 << 2;
    QTest::addRow("day 3 and a bit") << 409 << 409 * 3 + 408 << 3;
  }
  void CountsIgnoreTrailingPartialRecord() {
    QFETCH(int, recordLength);
    QFETCH(int, bytes);
    QFETCH(int, count);
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dat");
    QVERIFY(WriteRaw(path, QByteArray(bytes, 'x')));
    RecordFile f(path, recordLength);
    QVERIFY(!f.Open());
    QCOMPARE(f.Count(), count);
    QByteArray rec;
    QCOMPARE(f.Read(count + 1, &rec).code, kErrorBadRecordNumber);
  }

  void OutOfRangeRecordsAreRefused() {
    QTemporaryDir dir;
    MedicineFile file(dir.path());
    // Reading a list that is not there finds no medicines and makes nothing.
    QVERIFY(!file.OpenMedicineFile());
    QCOMPARE(file.MedicineCount(), 0);
    QVERIFY(!QFile::exists(file.Path()));
    QVERIFY(!file.OpenMedicineFile(/*create=*/true));
    QVERIFY(QFile::exists(file.Path()));
    QCOMPARE(file.MedicineCount(), 0);
    MedicineRecord r;
    r.MedName = "A";
    r.OwnRec = 1;
    QCOMPARE(file.Write(0, r).code, kErrorBadRecordNumber);
    QCOMPARE(file.Write(2, r).code, kErrorBadRecordNumber);  // would leave a gap
    QVERIFY(!file.Write(1, r));                              // append
    r.MedName = "B";
    r.OwnRec = 2;
    QVERIFY(!file.Write(2, r));
    QCOMPARE(file.MedicineCount(), 2);
    MedicineRecord got;
    QCOMPARE(file.Read(3, &got).code, kErrorBadRecordNumber);
    file.Close();
    // A list ending in a record cut short is not written to: an append
    // would write over what is left of it.
    QFile raw(file.Path());
    QVERIFY(raw.open(QIODevice::Append));
    raw.write(QByteArray(100, 'x'));
    raw.close();
    QVERIFY(!file.OpenMedicineFile());
    QCOMPARE(file.Write(3, r).cause, FileError::Cause::kDamaged);
    QCOMPARE(file.Write(1, r).cause, FileError::Cause::kDamaged);
    QVERIFY(QFile::resize(file.Path(), 2 * 2984));
    QVERIFY(!file.OpenMedicineFile());
    QCOMPARE(file.Read(-1, &got).code, kErrorBadRecordNumber);
    file.Close();
    QCOMPARE(ReadAll(file.Path()).size(), 2 * 2984);

    // Rewriting record 1 in place touches nothing else.
    QVERIFY(!file.OpenMedicineFile());
    QVERIFY(!file.Read(1, &got));
    got.Remarks = "memo";
    QVERIFY(!file.Write(1, got));
    QVERIFY(!file.Read(2, &got));
    QCOMPARE(got.MedName, QString("B"));
    QVERIFY(!file.Read(1, &got));
    QCOMPARE(got.Remarks, QString("memo"));
    QCOMPARE(file.MedicineCount(), 2);
  }

  void UnreadableDirectoryIsAnErrorNotACrash() {
    QTemporaryDir dir;
    MedicineFile missing(dir.filePath("no/such/dir"));
    QCOMPARE(missing.OpenMedicineFile().code, 76);
    MedicineRecord r;
    QVERIFY(missing.Read(1, &r));
    QVERIFY(missing.Write(1, r));

    // Something in the way of the file (a folder of the same name).
    QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8(kDayFileName)));
    DayFile blocked(dir.path());
    QCOMPARE(blocked.OpenDayFile().code, 75);
    DayRecord d;
    QVERIFY(blocked.Read(1, &d));
    QVERIFY(QDir(dir.path()).rmdir(QString::fromUtf8(kDayFileName)));

    // Run as root (as CI does), the folder's protection holds only once the
    // rights that override it are dropped.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
      AsOrdinaryUser ordinary;
      DayFile locked(dir.path());
      QCOMPARE(locked.OpenDayFile().code, 70);
    }
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  void DayIndex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("reformatted");
    // The fixture file holds 2021/12/30 .. 2038/01/02; every day it holds
    // has its number, whatever the year.
    QTest::addRow("first day") << "2021/12/30" << 1 << "2021/12/30";
    QTest::addRow("before the file") << "2021/12/29" << 0 << "2021/12/29";
    QTest::addRow("old window start") << "2022/01/01" << 3 << "2022/01/01";
    QTest::addRow("past the old window, held") << "2038/01/01" << 5847 << "2038/01/01";
    QTest::addRow("last day") << "2038/01/02" << 5848 << "2038/01/02";
    QTest::addRow("after the file") << "2038/01/03" << 0 << "2038/01/03";
    QTest::addRow("reformatted") << "2024-5-1" << 854 << "2024/05/01";
    QTest::addRow("empty") << "" << 0 << "";
    QTest::addRow("not a date") << "abc" << 0 << "abc";
    QTest::addRow("impossible date") << "2024/02/30" << 0 << "2024/02/30";
  }
  void DayIndex() {
    QFETCH(QString, text);
    QFETCH(int, index);
    QFETCH(QString, reformatted);
    static QTemporaryDir dir;
    DayFile file(dir.path());
    QVERIFY(!file.OpenDayFile());
    if (file.DayCount() == 0) {
      std::vector<DayRecord> days;
      const QDate first(2021, 12, 30);
      for (QDate d = first; d <= QDate(2038, 1, 2); d = d.addDays(1)) {
        DayRecord r;
        r.DayDate = d.toString("yyyy/MM/dd");
        r.DayRec = static_cast<qint32>(days.size() + 1);
        days.push_back(r);
      }
      QVERIFY(!file.WriteMany(1, days));
    }
    file.Close();
    QCOMPARE(file.DayIndex(text, QDate(2024, 5, 15)), index);
    QCOMPARE(text, reformatted);
  }

  void DayIndexOfFileStartAndEmptyFile() {
    const QDate first(2024, 3, 1);
    QCOMPARE(DayIndexOf(first, first, 5479), 1);
    QCOMPARE(DayIndexOf(first.addDays(-1), first, 5479), 0);
    QCOMPARE(DayIndexOf(first.addDays(5478), first, 5479), 5479);  // 2039/03/01, the file's last day
    QCOMPARE(DayIndexOf(QDate(2030, 1, 1), first, 100), 0);        // beyond the file's days
    QCOMPARE(DayIndexOf(QDate(2024, 3, 2), QDate(), 0), 0);
  }

  // A rewrite changes only what was changed: leading spaces, bytes after a
  // NUL, the second code of a doubled character and bytes that do not
  // decode all stay.
  void RewriteKeepsTheBytesOfUnchangedFields() {
    DayRecord d;
    d.DayDate = "2024/05/15";
    d.Weekday = 4;
    d.DayRec = 3;
    QByteArray bytes = d.Encode();
    const QByteArray diary = QByteArray("  \x87\x90\xed\x40 note") + QByteArray(1, '\0') + QByteArray("old");
    bytes.replace(11, diary.size(), diary);
    bytes.replace(317, 3, QByteArray("\x81\xff\x82"));  // an undecodable pair in Anniversary
    DayRecord read = DayRecord::Decode(bytes);
    read.StatusNoon = SlotStatus::kTaken;
    QByteArray expected = bytes;
    expected[314] = 3;
    QCOMPARE(read.Encode(), expected);
    // A changed field is written afresh, and only that one.
    read.Garbage = QString::fromUtf8("燃えるゴミ");
    const QByteArray again = read.Encode();
    QCOMPARE(again.left(359), expected.left(359));
    QCOMPARE(again.mid(401), expected.mid(401));
    QCOMPARE(again.mid(359, 42), ::FixedField(read.Garbage, 42));

    MedicineRecord m;
    m.MedName = "A";
    QByteArray med = m.Encode();
    med.replace(102, 5, QByteArray("  \x87\x90x"));  // Comment with spaces and a doubled code
    MedicineRecord mr = MedicineRecord::Decode(med);
    mr.RemainCount = "12";
    QByteArray med_expected = med;
    med_expected.replace(2975, 5, "12   ");
    QCOMPARE(mr.Encode(), med_expected);
  }

  // The first and last day of a file have their numbers; a day past the
  // end has none.
  void DayIndexAtTheEndsOfAFile() {
    const QDate first(2024, 3, 1);
    QCOMPARE(DayIndexOf(first.addDays(99), first, 100), 100);
    QCOMPARE(DayIndexOf(first.addDays(100), first, 100), 0);
  }

  // A day is found, absent, unreadable or damaged, and the four are never
  // mistaken for each other.
  void FindDay_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("damage");  // part of the damage description
    QTest::addRow("sound file") << "" << 76 << 0 << "";
    QTest::addRow("day past the end") << "short" << 0 << 0 << "";
    QTest::addRow("garbage in the day") << "garbage" << 0 << 0 << "2024/05/15";
    QTest::addRow("zeros in the day") << "zeros" << 0 << 0 << "2024/05/15";
    QTest::addRow("cut inside the day") << "cut" << 0 << 0 << QString::fromUtf8("途中で切れています");
    QTest::addRow("damaged first record") << "first" << 0 << 0 << QString::fromUtf8("先頭");
    QTest::addRow("file gone") << "gone" << 0 << 53 << "";
    QTest::addRow("folder in its place") << "folder" << 0 << 75 << "";
  }
  void FindDay() {
    QFETCH(QString, change);
    QFETCH(int, index);
    QFETCH(int, failure);
    QFETCH(QString, damage);
    QTemporaryDir dir;
    DayFile file(dir.path());
    QVERIFY(!file.OpenDayFile());
    std::vector<DayRecord> days;
    const QDate first(2024, 3, 1);
    for (int i = 0; i < 100; ++i) {
      DayRecord r;
      r.DayDate = first.addDays(i).toString("yyyy/MM/dd");
      r.Weekday = static_cast<quint8>(first.addDays(i).dayOfWeek() % 7 + 1);
      r.DayRec = i + 1;
      days.push_back(r);
    }
    QVERIFY(!file.WriteMany(1, days));
    file.Close();
    QByteArray bytes = ReadAll(file.Path());
    const qsizetype at = 75 * 409;  // 2024/05/15, record 76
    if (change == "short") bytes.truncate(at);
    if (change == "garbage") bytes.replace(at, 409, QByteArray(409, 'x'));
    if (change == "zeros") bytes.replace(at, 409, QByteArray(409, '\0'));
    if (change == "cut") bytes.truncate(at + 200);
    if (change == "first") bytes.replace(0, 10, QByteArray(10, '\0'));
    QVERIFY(WriteRaw(file.Path(), bytes));
    if (change == "gone") QVERIFY(QFile::remove(file.Path()));
    if (change == "folder") {
      QVERIFY(QFile::remove(file.Path()));
      QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8(kDayFileName)));
    }

    const DayLookup found = ::FindDay(dir.path(), QDate(2024, 5, 15));
    QCOMPARE(found.index, index);
    QCOMPARE(found.failure.code, failure);
    QCOMPARE(bool(found.damage), !damage.isEmpty());
    if (!damage.isEmpty()) {
      QVERIFY2(found.damage.description.contains(damage), qPrintable(found.damage.description));
      QCOMPARE(found.damage.cause, FileError::Cause::kDamaged);
    }
    if (index > 0) QCOMPARE(found.record.DayDate, QString("2024/05/15"));
    // Looking never creates or changes anything.
    if (change == "gone") QVERIFY(!QFile::exists(file.Path()));
    if (change != "gone" && change != "folder") QCOMPARE(ReadAll(file.Path()), bytes);
  }

  // A file made on 2024-05-15 runs to 2039-03-01. Used within a year of its
  // end it grows to two years past today; the days it had stay byte for
  // byte, the new ones are made as the first ones were.
  void DayFileGrowsAheadOfTheCalendar() {
    QTemporaryDir dir;
    HolidayTable holidays;
    holidays.Load();
    const QDate first(2024, 3, 1);
    DayFile file(dir.path());
    MakeNewDays(file, first, 5479, holidays);
    const QByteArray before = ReadAll(file.Path());

    int added = -1;
    QVERIFY(!ExtendDayFile(dir.path(), QDate(2038, 2, 28), holidays, &added));
    QCOMPARE(added, 0);  // more than a year ahead still
    QVERIFY(!ExtendDayFile(dir.path(), QDate(2038, 3, 2), holidays, &added));
    QCOMPARE(added, QDate(2039, 3, 1).daysTo(QDate(2040, 3, 2)));
    const QByteArray after = ReadAll(file.Path());
    QCOMPARE(after.left(before.size()), before);
    QCOMPARE(after.size(), (5479 + added) * 409);
    const DayRecord last = DayRecord::Decode(after.right(409));
    QCOMPARE(last.DayDate, QString("2040/03/02"));
    QCOMPARE(last.DayRec, 5479 + added);
    QCOMPARE(last.Weekday, quint8(WeekdayNumber(QDate(2040, 3, 2))));
    QCOMPARE(last.Statuses(), (PerSlot<SlotStatus>{SlotStatus::kWaiting, SlotStatus::kWaiting, SlotStatus::kWaiting,
                                                   SlotStatus::kNone}));
    const DayLookup new_year = ::FindDay(dir.path(), QDate(2040, 1, 1));
    QVERIFY(new_year.index > 5479);
    QCOMPARE(new_year.record.Anniversary, QString::fromUtf8("元日"));
    QString text = "2039/12/31";
    QCOMPARE(file.DayIndex(text, QDate(2038, 3, 2)), 5479 + int(QDate(2039, 3, 1).daysTo(QDate(2039, 12, 31))));

    // A file that ended long ago is brought up to two years past today.
    QVERIFY(!ExtendDayFile(dir.path(), QDate(2041, 6, 1), holidays, &added));
    QVERIFY(::FindDay(dir.path(), QDate(2043, 6, 1)).index > 0);
  }

  // The program dies in the middle of an append (here: the file size limit
  // stops the write half way and kills the process): the old days are
  // intact, the count ignores the part-written record, and the next append
  // writes over it.
  void CrashDuringAnAppendKeepsTheOldDays() {
    QTemporaryDir dir;
    HolidayTable holidays;
    holidays.Load();
    const QDate first(2024, 3, 1);
    DayFile file(dir.path());
    MakeNewDays(file, first, 400, holidays);
    const QByteArray before = ReadAll(file.Path());

    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(before.size() + 409 * 10 + 100);
      setrlimit(RLIMIT_FSIZE, &limit);
      ExtendDayFile(dir.path(), QDate(2025, 3, 1), holidays);
      _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), "the append was meant to be cut short");
    const QByteArray cut = ReadAll(file.Path());
    QCOMPARE(cut.left(before.size()), before);
    QCOMPARE(cut.size() % 409, 100);
    QVERIFY(!file.OpenExisting());
    QCOMPARE(file.DayCount(), 410);
    file.Close();

    int added = 0;
    QVERIFY(!ExtendDayFile(dir.path(), QDate(2025, 3, 1), holidays, &added));
    const QByteArray whole = ReadAll(file.Path());
    QCOMPARE(whole.size() % 409, 0);
    QCOMPARE(whole.left(before.size()), before);
    for (int n : {401, 411, int(whole.size() / 409)}) {
      const DayRecord r = DayRecord::Decode(QByteArrayView(whole).sliced((n - 1) * 409, 409));
      QCOMPARE(r.DayRec, n);
      QCOMPARE(r.DayDate, FormatDate(first.addDays(n - 1), "yyyy/mm/dd"));
    }
  }

  // An append the disk cannot take (the size limit, the size signal
  // ignored, in a child process) is an error, and the days written in part
  // are taken back: the file is exactly as it was.
  void FailedAppendLeavesTheFileAsItWas() {
    NewDays days(400);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(days.bytes.size() + 409 * 10 + 100);
      setrlimit(RLIMIT_FSIZE, &limit);
      const FileError e = ExtendDayFile(days.dir.path(), QDate(2025, 3, 1), days.holidays);
      _exit(e.code == kErrorDiskFull && e.cause == FileError::Cause::kFileSizeLimit ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadAll(days.file.Path()), days.bytes);
  }

  // A record counts as written only once it is on the disk: every write
  // flushes the file after its bytes are in it, and a flush that fails is
  // the write's failure, with the record put back as it was (an append
  // taken off again).
  void WritesAreFlushedBeforeTheyCount() {
    NewDays days(3);
    DayFile& file = days.file;
    QVERIFY(!file.OpenExisting());
    DayRecord day;
    QVERIFY(!file.Read(2, &day));
    day.SetStatus(1, SlotStatus::kTaken);
    {
      RecordedFlushes recorded;
      QVERIFY(!file.Write(2, day));
      QVERIFY(!file.Write(4, days.Day(4)));
      QVERIFY(!file.WriteMany(5, {days.Day(5)}));
      QCOMPARE(RecordedFlushes::FileSizes(), (std::vector<qint64>{3 * 409, 4 * 409, 5 * 409}));
    }
    const QByteArray written = ReadAll(file.Path());
    {
      RecordedFlushes failing(EIO);
      day.SetStatus(2, SlotStatus::kTaken);
      const FileError rewrite = file.Write(2, day);
      QCOMPARE(rewrite.code, kErrorDeviceIO);
      QVERIFY(!DescribeError(rewrite).contains("Input/output"));
      QVERIFY(file.Write(6, days.Day(6)));
      QVERIFY(file.WriteMany(6, {days.Day(6)}));
    }
    QCOMPARE(file.DayCount(), 5);
    file.Close();
    QCOMPARE(ReadAll(file.Path()), written);
  }

  // A write-protected day file is read as any other; a write to it is
  // refused as write-protected (not "in use") and changes nothing.
  void WriteProtectedFileIsReadButNotWritten() {
    NewDays days(3);
    DayFile& file = days.file;
    QVERIFY(QFile::setPermissions(file.Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    AsOrdinaryUser user;
    QVERIFY(!file.OpenDayFile());
    QVERIFY(file.IsReadOnly());
    QCOMPARE(file.DayCount(), 3);
    DayRecord day;
    QVERIFY(!file.Read(3, &day));
    QCOMPARE(day.DayDate, QString("2024/03/03"));
    const FileError refused = file.Write(3, day);
    QCOMPARE(refused.cause, FileError::Cause::kReadOnly);
    QVERIFY(DescribeError(refused).contains(QString::fromUtf8("書き込み禁止")));
    QVERIFY(file.WriteMany(4, {days.Day(4)}));
    file.Close();
    QCOMPARE(ReadAll(file.Path()), days.bytes);
    QCOMPARE(::FindDay(days.dir.path(), QDate(2024, 3, 2)).index, 2);

    // The medicine list, through the same file access: read, not written.
    const QString list = days.dir.filePath(QString::fromUtf8("おくすりリスト.dat"));
    QVERIFY(WriteRaw(list, QByteArray(MedicineRecord::kSize, ' ')));
    QVERIFY(QFile::setPermissions(list, QFileDevice::ReadOwner));
    MedicineFile meds(days.dir.path());
    QVERIFY(!meds.OpenMedicineFile());
    QCOMPARE(meds.MedicineCount(), 1);
    MedicineRecord med;
    QVERIFY(!meds.Read(1, &med));
    QCOMPARE(meds.Write(1, med).cause, FileError::Cause::kReadOnly);
  }

  void DataFolderChoice_data() {
    QTest::addColumn<bool>("besideExists");
    QTest::addColumn<QString>("writable");  // which folders the probe lets us write
    QTest::addColumn<QString>("base");      // where the data ends up: program or user
    QTest::addColumn<bool>("problem");
    QTest::addRow("portable") << true << "beside"
                              << "program" << false;
    QTest::addRow("portable but write-protected: stop, never start afresh elsewhere") << true << "program,user"
                                                                                      << "program" << true;
    QTest::addRow("new, program folder writable: still the user's own folder") << false << "program,user"
                                                                               << "user" << false;
    QTest::addRow("new, installed system-wide") << false << "user"
                                                << "user" << false;
    QTest::addRow("nowhere to write") << false << ""
                                      << "user" << true;
  }
  void DataFolderChoice() {
    QFETCH(bool, besideExists);
    QFETCH(QString, writable);
    QFETCH(QString, base);
    QFETCH(bool, problem);
    QTemporaryDir dir;
    const QString program = dir.filePath("program");
    const QString user = dir.filePath("user");
    QVERIFY(QDir().mkpath(program));
    if (besideExists) QVERIFY(QDir().mkpath(program + "/DataCabinet"));
    static QString allowed;
    static QString root;
    allowed = writable;
    root = dir.path();
    const auto probe = [](const QString& d) {
      const QString rel = QDir(root).relativeFilePath(d);
      if (rel == "program/DataCabinet") return allowed.contains("beside");
      return allowed.split(',').contains(rel.section('/', 0, 0));
    };
    const ::DataFolderChoice choice = ChooseDataFolder(program, user, probe);
    QCOMPARE(choice.paths.data_dir, (base == "program" ? program : user) + "/DataCabinet/");
    QCOMPARE(!choice.problem.isEmpty(), problem);
    if (problem) QVERIFY(choice.problem.contains("DataCabinet"));
  }

  // The read-only documents are found beside a built or portable program,
  // and under share/yakutoki/ for an installed one.
  void SharedFilesFoundBothWays() {
    QTemporaryDir dir;
    const QString build = dir.filePath("build");
    const QString bin = dir.filePath("usr/bin");
    const QString share = dir.filePath("usr/share/yakutoki");
    for (const QString& d : {build, bin, share}) QVERIFY(QDir().mkpath(d));
    for (const QString& d : {build, share}) {
      QFile doc(d + QString::fromUtf8("/飲みわすれ防止.rtf"));
      QVERIFY(doc.open(QIODevice::WriteOnly));
    }
    QCOMPARE(SharedFilesDir(build), build + "/");
    QCOMPARE(SharedFilesDir(bin), share + "/");
    QCOMPARE(AppPaths::Under(bin, dir.path()).shared_dir, share + "/");
    // A lone copy of the program without its documents still looks beside itself.
    const QString lone = dir.filePath("lone");
    QVERIFY(QDir().mkpath(lone));
    QCOMPARE(SharedFilesDir(lone), lone + "/");
  }
};

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "test_record_files.moc"
