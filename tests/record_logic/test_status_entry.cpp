// Status entry on the day grid: which entries are taken, and the one status
// byte and flag written for them.
#include <QTest>

#include "core/day_file.h"
#include "record_logic/day_cells.h"
#include "record_logic/status_entry.h"
#include "support/data_fixture.h"

class StatusEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void Keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    // F1 gives status code 0 and F5 gives code 4. Keys outside that run, such as F6 and Enter,
    // give -1.
    QTest::addRow("F1") << 112 << 0;
    QTest::addRow("F5") << 116 << 4;
    QTest::addRow("F6") << 117 << -1;
    QTest::addRow("Enter") << 13 << -1;
  }
  void Keys() {
    QFETCH(int, key);
    QFETCH(int, code);
    QCOMPARE(StatusCodeOfKey(key), code);
  }

  void Checks_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("check");
    const int ok = static_cast<int>(StatusEntryCheck::kAccepted);
    const int cell = static_cast<int>(StatusEntryCheck::kNoSlotCell);
    const int later = static_cast<int>(StatusEntryCheck::kLaterDay);
    // The cell is looked at first. The first row and column, the date column 2 and the diary
    // column 7 give kNoSlotCell whatever the date, so a later day in column 7 is still kNoSlotCell
    // and never kLaterDay.
    QTest::addRow("nothing chosen yet") << 0 << 0 << "" << cell;
    QTest::addRow("date column") << 5 << 2 << "2024年05月10日" << cell;
    QTest::addRow("diary column, before the day is looked at") << 40 << 7 << "2025年01月01日" << cell;
    // In the slot columns 3, 4 and 6, the date, written with 年月日, is set against today,
    // 2024-05-15. That day and earlier days are accepted, and any later day is kLaterDay.
    QTest::addRow("morning of a past day") << 5 << 3 << "2024年05月10日" << ok;
    QTest::addRow("free slot today") << 5 << 6 << "2024年05月15日" << ok;
    QTest::addRow("tomorrow") << 5 << 4 << "2024年05月16日" << later;
    QTest::addRow("next year") << 5 << 4 << "2025年01月01日" << later;
  }
  void Checks() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, date);
    QFETCH(int, check);
    QCOMPARE(static_cast<int>(CheckStatusEntry(row, col, date, QDate(2024, 5, 15))), check);
  }

  void NoSlotCellMessage() {
    const Notice n = NoSlotCellNotice();
    QCOMPARE(n.text, QString("服薬実績を登録するセルをクリックしてください。\r  \r"));
    QCOMPARE(n.icon, Dialogs::Icon::kError);
  }

  void WritesOneStatusAndTheFlag() {
    DataFixture files;
    files.MakeDays(QDate(2024, 1, 1), 10);
    // Day 2024-01-05 is record 5 of the ten, so it sits at 4 × DayRecord::kSize. Its four statuses
    // start as 1, 1, 1 and 0.
    files.SetStatuses(QDate(2024, 1, 5), 1, 1, 1, 0);
    const QByteArray before = files.DayFileBytes();
    // A falsy result is success. Slot 2 is the noon status, and kForgotten is stored there as the
    // byte 2.
    QVERIFY(!WriteSlotStatus(files.data_dir, 5, 2, SlotStatus::kForgotten));
    QByteArray expected = before;
    const int at = 4 * DayRecord::kSize;
    expected[at + 314] = 2;                                            // StatusNoon
    // The save flag is four bytes holding 1 with the low byte first. Every other byte of the file
    // must match the copy taken before the write.
    expected.replace(at + 405, 4, QByteArray("\x01\x00\x00\x00", 4));  // SaveFlag
    QCOMPARE(files.DayFileBytes(), expected);
    // A record the file does not have is refused, never appended.
    QCOMPARE(WriteSlotStatus(files.data_dir, 11, 1, SlotStatus::kTaken).code, kErrorBadRecordNumber);
    QCOMPARE(files.DayFileBytes(), expected);
  }
};

QTEST_GUILESS_MAIN(StatusEntryTest)
#include "test_status_entry.moc"
