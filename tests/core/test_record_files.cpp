#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <unistd.h>

#include "core/day_file.h"
#include "core/medicine_file.h"
#include "core/sjis.h"
#include "support/files.h"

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
    QVERIFY(!file.OpenMedicineFile());  // creates it empty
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

    if (geteuid() == 0) QSKIP("root ignores directory permissions");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DayFile locked(dir.path());
    QCOMPARE(locked.OpenDayFile().code, 70);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }

  void DayIndex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("reformatted");
    // The fixture file holds 2021/12/30 .. 2038/01/02.
    QTest::addRow("first indexable day") << "2022/01/01" << 3 << "2022/01/01";
    QTest::addRow("before the window") << "2021/12/31" << 0 << "2021/12/31";
    QTest::addRow("last indexable day") << "2037/12/31" << 5846 << "2037/12/31";
    QTest::addRow("after the window though held") << "2038/01/01" << 0 << "2038/01/01";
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
    QCOMPARE(DayIndexOf(first.addDays(5478), first, 5479), 0);  // 2039: outside the window
    QCOMPARE(DayIndexOf(QDate(2030, 1, 1), first, 100), 0);     // beyond the file's days
    QCOMPARE(DayIndexOf(QDate(2024, 3, 2), QDate(), 0), 0);
  }
};

QTEST_GUILESS_MAIN(RecordFilesTest)
#include "test_record_files.moc"
