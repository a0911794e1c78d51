// What the day grid shows, from the files: due slots over the medicine list,
// the status rule of a day, the rows of the grid and its range.
#include <QTest>

#include "core/medicine_file.h"
#include "record/day_rows.h"
#include "support/data_fixture.h"
#include "support/statuses.h"

namespace {

// Builds a medicine record from the four slot counts. It is 継続 unless another status is passed;
// the tests pass 中止 to mark a medicine stopped.
MedicineRecord Medicine(const QString& morning, const QString& noon, const QString& evening, const QString& free,
                        const QString& status = QStringLiteral("継続")) {
  MedicineRecord m;
  m.CountMorning = morning;
  m.CountNoon = noon;
  m.CountEvening = evening;
  m.CountFree = free;
  m.Status = status;
  return m;
}

// Slots are read at indexes 1 to 4, in the order of the data columns (morning, noon, evening,
// free); index 0 takes no part in the comparison.
QList<bool> Flags(const PerSlot<bool>& due) { return {due[1], due[2], due[3], due[4]}; }

}  // namespace

class DayRowsTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows trace the due-slot rule. A lone 0.5 is no dose, while 1.5 is due. A stopped
  // medicine's count never makes a slot due. 適量 counts for nothing, while １錠 and 2錠 are read as
  // their numbers.
  void DueSlotsOverTheList_data() {
    QTest::addColumn<QList<QStringList>>("medicines");  // morning, noon, evening, free; "中止" marks stopped
    QTest::addColumn<QList<bool>>("due");
    QTest::addRow("nothing registered") << QList<QStringList>{} << QList<bool>{false, false, false, false};
    QTest::addRow("a single half is no dose")
        << QList<QStringList>{{"0.5", "", "", "0.5"}} << QList<bool>{false, false, false, false};
    QTest::addRow("a half and a whole are")
        << QList<QStringList>{{"0.5", "", "", "0.5"}, {"1", "", "", "1"}} << QList<bool>{true, false, false, true};
    // The alarm's rule: a stopped medicine asks for no dose.
    QTest::addRow("a stopped medicine's slot is not due")
        << QList<QStringList>{{"", "2", "", "", "中止"}} << QList<bool>{false, false, false, false};
    QTest::addRow("stopped beside one taken")
        << QList<QStringList>{{"1", "2", "", "", "中止"}, {"1", "", "", ""}} << QList<bool>{true, false, false, false};
    QTest::addRow("words and full-width digits")
        << QList<QStringList>{{"適量", "１錠", "2錠", ""}} << QList<bool>{false, true, true, false};
    QTest::addRow("one and a half rounds up")
        << QList<QStringList>{{"", "", "1.5", ""}} << QList<bool>{false, false, true, false};
  }
  void DueSlotsOverTheList() {
    QFETCH(QList<QStringList>, medicines);
    QFETCH(QList<bool>, due);
    std::vector<MedicineRecord> list;
    for (const QStringList& m : medicines) {
      // A fifth column marks the medicine stopped, whatever its text; rows with four columns keep
      // it 継続.
      list.push_back(Medicine(m[0], m[1], m[2], m[3], m.size() > 4 ? QStringLiteral("中止") : QStringLiteral("継続")));
    }
    QCOMPARE(Flags(DueSlots(list)), due);
  }

  // With save_flag 0 the stored codes 3, 1, 2, 4 are ignored: each due slot shows code 1 and every
  // other slot shows 0. Any non-zero flag, -7 included, shows the codes as stored.
  void StatusRuleOfADay_data() {
    QTest::addColumn<int>("save_flag");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("shown");
    // Morning and evening have units, noon and free none.
    QTest::addRow("not yet recorded: computed") << 0 << QList<int>{3, 1, 2, 4} << QList<int>{1, 0, 1, 0};
    QTest::addRow("recorded: as stored") << 1 << QList<int>{3, 1, 2, 4} << QList<int>{3, 1, 2, 4};
    QTest::addRow("any non-zero flag") << -7 << QList<int>{0, 0, 0, 0} << QList<int>{0, 0, 0, 0};
  }
  void StatusRuleOfADay() {
    QFETCH(int, save_flag);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, shown);
    DayRecord r;
    r.SaveFlag = save_flag;
    for (int s = 1; s <= 4; ++s) r.SetStatus(s, StatusOfCode(stored[s - 1]));
    // Morning and evening are due, noon and free are not, as the data rows' comment says.
    const PerSlot<bool> due = {true, false, true, false};
    QCOMPARE(Codes(ShownStatuses(r, due)), shown);
  }

  // Cells in column order: the row number, the date in 年月日 form, the weekday name (3 gives 火), the
  // four statuses (なし, then 飲んだ for noon's kTaken), then diary, anniversary, garbage, the record
  // number and the save flag.
  void RowCells() {
    DayRecord r;
    r.DayDate = "2024/03/05";
    r.Weekday = 3;
    r.Diary = "散歩";
    r.Anniversary = "誕生日";
    r.Garbage = "紙類";
    r.DayRec = 65;
    r.SaveFlag = 1;
    r.StatusNoon = SlotStatus::kTaken;
    const DayRow row = MakeDayRow(65, r, PerSlot<bool>{});
    const QStringList cells(row.cells.begin(), row.cells.end());
    QCOMPARE(cells, (QStringList{"65", "2024年03月05日", "火", "なし", "飲んだ", "なし", "なし", "散歩", "誕生日",
                                 "紙類", "65", "1"}));
    // The key pairs the record number with the parsed date, the displayed text and the weekday
    // number.
    QCOMPARE(row.key, (DayRowKey{65, QDate(2024, 3, 5), "2024年03月05日", 3}));
    // A damaged date is shown as it stands and is no date of the row; writes
    // go to the number the record holds.
    r.DayDate = "20x4/03/05";
    // DayRec 7 replaces the row number 65 in both the record cell and the key. With an unreadable
    // date and weekday 9, the weekday cell is empty and the key holds an invalid QDate and weekday
    // 0.
    r.DayRec = 7;
    r.Weekday = 9;
    const DayRow damaged = MakeDayRow(65, r, PerSlot<bool>{});
    QCOMPARE(damaged.cells[kColDate], QString("20x4/03/05"));
    QCOMPARE(damaged.cells[kColWeekday], QString());
    QCOMPARE(damaged.cells[kColRec], QString("7"));
    QCOMPARE(damaged.key, (DayRowKey{7, QDate(), "20x4/03/05", 0}));
  }

  // The grid runs from the file's first day to today plus 30 days, cut at the file's end.
  // today_row is 1-based, or 0 when today is not in the grid. For example, with a file from
  // 2024-03-01 and today 2024-05-15, today is day 76 (31+30+15) and the last row is 2024-06-14,
  // day 106. With today 2024-02-15, the last day is 2024-03-16, giving 16 rows.
  void Range_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("today_row");
    QTest::addRow("a file of fifteen years") << QDate(2024, 3, 1) << 5479 << QDate(2024, 5, 15) << 106 << 76;
    QTest::addRow("first day of the file") << QDate(2024, 3, 1) << 5479 << QDate(2024, 3, 1) << 31 << 1;
    QTest::addRow("file ends within the month ahead") << QDate(2024, 1, 1) << 140 << QDate(2024, 5, 15) << 140 << 136;
    QTest::addRow("file ends before today: every day, no today")
        << QDate(2024, 1, 1) << 100 << QDate(2024, 5, 15) << 100 << 0;
    QTest::addRow("today long before the file") << QDate(2024, 3, 1) << 5479 << QDate(2023, 1, 1) << 0 << 0;
    QTest::addRow("the month ahead reaches the file") << QDate(2024, 3, 1) << 5479 << QDate(2024, 2, 15) << 16 << 0;
    // Every day the file holds is shown, whatever its year.
    QTest::addRow("past 2037") << QDate(2024, 3, 1) << 5479 << QDate(2037, 12, 2) << 5055 << 5025;
    QTest::addRow("the file's last days ahead") << QDate(2024, 3, 1) << 5479 << QDate(2039, 2, 20) << 5479 << 5470;
    // An empty file has no first date, so both the row count and today's row are 0.
    QTest::addRow("empty file") << QDate() << 0 << QDate(2024, 5, 15) << 0 << 0;
  }
  void Range() {
    QFETCH(QDate, first);
    QFETCH(int, count);
    QFETCH(QDate, today);
    QFETCH(int, rows);
    QFETCH(int, today_row);
    QCOMPARE(ComputeDayGridRange(first, count, today), (DayGridRange{rows, today_row}));
  }

  void RangeLabel() {
    QCOMPARE(RangeLabelText("2024年03月01日", "2024年06月14日"), QString("2024年03月01日～2024年06月14日"));
    QCOMPARE(RangeLabelText(QString(), QString()), QString("なし"));
  }

  // The medicine makes only the morning due. Day 2's stored codes 3, 3, 2, 0 belong to a day never
  // recorded, so its shown codes come out as 1, 0, 0, 0. Today 2024-05-15 is day 136 of the leap
  // year, and 30 days on is day 166, the grid's last row.
  void ReadsTheGridFromTheFiles() {
    DataFixture files;
    files.AddMedicine("1", "", "0.5", "");
    files.MakeDays(QDate(2024, 1, 1), 366);
    files.SetStatuses(QDate(2024, 1, 2), 3, 3, 2, 0);  // stored bytes of a day never recorded
    DayGridData data;
    QVERIFY(!ReadDayGrid(files.data_dir, QDate(2024, 5, 15), &data));
    QCOMPARE(data.range, (DayGridRange{166, 136}));
    QCOMPARE(static_cast<int>(data.rows.size()), 166);
    QCOMPARE(data.rows[1].cells[kColDate], QString("2024年01月02日"));
    QCOMPARE(Codes(data.rows[1].shown), (QList<int>{1, 0, 0, 0}));
    QCOMPARE(data.rows[165].cells[kColNo], QString("166"));
    QCOMPARE(data.rows[165].cells[kColDiary], QString("日記166"));
  }

  // ReadDayGrid's result converts to false on success and carries the error number in code.
  void MissingFilesAreReported() {
    DataFixture files;
    DayGridData data;
    // No medicine list yet is an empty list; no day file is an empty file.
    QVERIFY(!ReadDayGrid(files.data_dir, QDate(2024, 5, 15), &data));
    QCOMPARE(data.range, DayGridRange{});
    QDir(files.data_dir).removeRecursively();
    // With the whole directory removed, the read fails with code 76.
    QCOMPARE(ReadDayGrid(files.data_dir, QDate(2024, 5, 15), &data).code, 76);
  }
};

QTEST_GUILESS_MAIN(DayRowsTest)
#include "test_day_rows.moc"
