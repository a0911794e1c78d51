// The rules of the remaining-medicine screen without the screen: the table's
// numbers, the consultation dates and their file, the date list, the
// prescription calculation, the write-back of a row and the report sheet.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "core/medicine_file.h"
#include "core/sjis.h"
#include "remaining/consultation_dates.h"
#include "remaining/date_list.h"
#include "remaining/prescription.h"
#include "remaining/remaining_report.h"
#include "remaining/remaining_table.h"
#include "support/files.h"

namespace {

// Today for most tests; it is the same day as the example's check day.
const QDate kToday(2024, 5, 1);

// Fills the four date fields, which the tests address as 1 to 4: check day, next consultation,
// consultation after next and week interval. The interval is left empty unless given.
DateFields Fields(const QString& check, const QString& next, const QString& after, const QString& weeks = {}) {
  DateFields f;
  f[kCheckDay] = check;
  f[kNextVisit] = next;
  f[kVisitAfterNext] = after;
  f[kIntervalWeeks] = weeks;
  return f;
}

// The dates of the worked example: check 5/1, next 5/15, after next 6/12.
const DateFields kExample = Fields("2024/05/01", "2024/05/15", "2024/06/12");

// Counts and stock stay text, as in the medicine file. The hospital and the status 継続 are fixed so
// that the row checks can compare them.
MedicineRecord Medicine(const QString& name, const QString& m, const QString& n, const QString& e, const QString& f,
                        const QString& stock) {
  MedicineRecord r;
  r.MedName = name;
  r.CountMorning = m;
  r.CountNoon = n;
  r.CountEvening = e;
  r.CountFree = f;
  r.RemainCount = stock;
  r.Hospital = QStringLiteral("双葉クリニック");
  r.Status = QStringLiteral("継続");
  return r;
}

// The medicine file inside a data folder, read whole so that bytes can be compared before and
// after a write-back.
QString MedicinePath(const QString& data_dir) { return QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }

}  // namespace

class RemainingCalculationTest : public QObject {
  Q_OBJECT

 private slots:
  // ------------------------------------------------------------ the table

  void RowTexts_data() {
    QTest::addColumn<QStringList>("counts");  // morning, noon, evening, free, stock
    QTest::addColumn<QStringList>("shown");   // columns 2..7
    // The fifth shown column is the per-day sum of the four counts: 1+0+1+0 = 2.
    QTest::addRow("plain") << QStringList{"1", "0", "1", "0", "20"} << QStringList{"1", "0", "1", "0", "2", "20"};
    QTest::addRow("empty is 0") << QStringList{"", "", "2", "", ""} << QStringList{"0", "0", "2", "0", "2", "0"};
    QTest::addRow("halves") << QStringList{"0.5", "0.5", "1", "", "7.5"}
                            << QStringList{"0.5", "0.5", "1", "0", "2", "7.5"};
    // Only a leading number counts. 2錠 reads 2, 適量 has none and reads 0, 1.50 shows as 1.5 and 030
    // as 30, so the day needs 2+0+1.5+0 = 3.5.
    QTest::addRow("leading number") << QStringList{"2錠", "適量", "1.50", "", "030"}
                                    << QStringList{"2", "0", "1.5", "0", "3.5", "30"};
    // Full-width digits read as ordinary ones: １ is 1 and ２０ is 20.
    QTest::addRow("full-width digits") << QStringList{"１", "", "", "", "２０"}
                                       << QStringList{"1", "0", "0", "0", "1", "20"};
    // 0.1 + 0.2 shows as 0.3, without the trailing digits that a plain double sum leaves.
    QTest::addRow("no binary noise") << QStringList{"0.1", "0.2", "", "", ""}
                                     << QStringList{"0.1", "0.2", "0", "0", "0.3", "0"};
  }
  void RowTexts() {
    QFETCH(QStringList, counts);
    QFETCH(QStringList, shown);
    MedicineRecord r =
        Medicine(QStringLiteral("アムロジピン錠５ｍｇ"), counts[0], counts[1], counts[2], counts[3], counts[4]);
    r.OwnRec = 7;
    // The first argument is the number shown in the number column, and OwnRec shows in the record
    // column. The calculation columns from kRemZeroDay to kRemWeeks stay empty until a calculation
    // fills them.
    const QStringList texts = RemainingRowTexts(3, r);
    QCOMPARE(texts.size(), int(kRemainingCols));
    QCOMPARE(texts.mid(kRemMorning, 6), shown);
    QCOMPARE(texts[kRemNumber], QStringLiteral("3"));
    QCOMPARE(texts[kRemName], QStringLiteral("アムロジピン錠５ｍｇ"));
    QCOMPARE(texts[kRemHospital], QStringLiteral("双葉クリニック"));
    QCOMPARE(texts[kRemStatus], QStringLiteral("継続"));
    QCOMPARE(texts[kRemRecord], QStringLiteral("7"));
    for (int c = kRemZeroDay; c <= kRemWeeks; ++c) QVERIFY(texts[c].isEmpty());
  }

  // The calculation works with the figures the table shows: 0.1 and 0.2 a
  // day are 0.3, and 3 units last the full ten days (with the sum's binary
  // noise they would run out a day early). A stopped row is left out.
  void CalculationFromTheRowsShown() {
    // RemainingRowOf reads the counts as the table shows them, so per_day is the 0.3 that is
    // passed on to the calculation.
    const RemainingRow row = RemainingRowOf(Medicine(QStringLiteral("薬"), "0.1", "0.2", "", "", "3"));
    QCOMPARE(RemainingRowTexts(1, row)[kRemPerDay], QStringLiteral("0.3"));
    MedicineRecord stopped_record = Medicine(QStringLiteral("止めた薬"), "1", "", "", "", "3");
    stopped_record.Status = QStringLiteral("中止");
    const RemainingRow stopped = RemainingRowOf(stopped_record);
    QVERIFY(stopped.Stopped());
    // Each calculation row takes the per-day amount, the stock and whether the row is stopped. 3 ÷
    // 0.3 = 10 days from the check day 5/1 gives 5/11.
    const Prescription p = CalculatePrescription(
        kExample, {{row.per_day, row.stock, row.Stopped()}, {stopped.per_day, stopped.stock, stopped.Stopped()}},
        kToday);
    // Done is true only when the dates allow a calculation.
    QVERIFY(p.Done());
    QCOMPARE(p.rows[0].zero_day, QStringLiteral("2024/05/11"));
    // The 中止 row stays in the result, in its place, marked excluded.
    QVERIFY(p.rows[1].excluded);
  }

  void CountEntries_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    QTest::addRow("number") << "30" << true << "30";
    // An empty entry is zero, as an empty count is in the table.
    QTest::addRow("empty is zero") << "" << true << "0";
    QTest::addRow("full-width") << "３０" << true << "30";
    QTest::addRow("fraction") << "1.5" << true << "1.5";
    // As in the table, a unit after the number is dropped. Text with no leading number, such as
    // なし, is refused here rather than read as 0.
    QTest::addRow("with a unit") << "2錠" << true << "2";
    QTest::addRow("five digits") << "99999" << true << "99999";
    QTest::addRow("spaces") << " 12 " << true << "12";
    // The stock goes into a five-byte field, as the write-back test shows, so six digits are
    // refused rather than cut.
    QTest::addRow("six digits would be cut") << "123456" << false << "";
    // Four decimals are refused, while one decimal is accepted.
    QTest::addRow("too many decimals") << "1.2345" << false << "";
    QTest::addRow("negative") << "-3" << false << "";
    QTest::addRow("letters") << "abc" << false << "";
    QTest::addRow("words") << "なし" << false << "";
  }
  void CountEntries() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);
    const std::optional<double> value = ReadCountEntry(typed);
    QCOMPARE(value.has_value(), accepted);
    // PlainNumber gives the stored text, in half-width digits with no trailing zeros.
    if (value) QCOMPARE(PlainNumber(*value), stored);
  }

  // ------------------------------------------------------------ the dates file

  void DatesFileBytes() {
    QTemporaryDir dir;
    // The defaults for today 5/1 are: check day today, next 5/04, after next 6/01, and weeks
    // empty. A falsy result is success.
    QVERIFY(!SaveConsultationDates(dir.path(), DefaultDateFields(kToday, QString())));
    // Each field is written in double quotes on its own line ending in CRLF; an empty field is
    // written as "".
    QCOMPARE(ReadAll(ConsultationDatesPath(dir.path())),
             QByteArray("\"2024/05/01\"\r\n\"2024/05/04\"\r\n\"2024/06/01\"\r\n\"\"\r\n"));
    // A second save replaces the whole file.
    QVERIFY(!SaveConsultationDates(dir.path(), Fields("2024/05/01", "2024/05/15", "2024/06/12", "4.0")));
    QCOMPARE(ReadAll(ConsultationDatesPath(dir.path())),
             QByteArray("\"2024/05/01\"\r\n\"2024/05/15\"\r\n\"2024/06/12\"\r\n\"4.0\"\r\n"));
  }

  void DatesFileReading_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("read");
    QTest::addColumn<QStringList>("fields");
    const QStringList before{"前1", "前2", "前3", "前4"};
    QTest::addRow("as written") << QByteArray("\"2024/05/01\"\r\n\"2024/05/15\"\r\n\"2024/06/12\"\r\n\"4.0\"\r\n") << 4
                                << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "4.0"};
    // Reading also takes all values on one comma-separated line, with or without quotes. The text
    // is kept as it stands, so 4 stays 4 and does not become 4.0.
    QTest::addRow("one line, commas") << QByteArray("\"2024/05/01\",\"2024/05/15\",2024/06/12,4\r\n") << 4
                                      << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "4"};
    QTest::addRow("empty fourth") << QByteArray("\"2024/05/01\"\r\n\"2024/05/04\"\r\n\"2024/06/01\"\r\n\"\"\r\n") << 4
                                  << QStringList{"2024/05/01", "2024/05/04", "2024/06/01", ""};
    // Fields the file does not reach keep their earlier values, and the count tells how many were
    // read.
    QTest::addRow("two values") << QByteArray("\"2024/05/01\"\r\n\"2024/05/15\"\r\n") << 2
                                << QStringList{"2024/05/01", "2024/05/15", "前3", "前4"};
    // An empty file is not an error: none are read and all four fields stay unchanged.
    QTest::addRow("empty file") << QByteArray() << 0 << before;
    // Values past the fourth are ignored.
    QTest::addRow("more than four") << QByteArray("a,b,c,d,e\r\n") << 4 << QStringList{"a", "b", "c", "d"};
  }
  void DatesFileReading() {
    QFETCH(QByteArray, content);
    QFETCH(int, read);
    QFETCH(QStringList, fields);
    QTemporaryDir dir;
    // The content is written as raw bytes, so each layout reaches the reader exactly as given.
    QVERIFY(WriteRaw(ConsultationDatesPath(dir.path()), content));
    DateFields f = Fields("前1", "前2", "前3", "前4");
    // The count is seeded with -1 so that a read count of 0 is seen to be written.
    int count = -1;
    QVERIFY(!LoadConsultationDates(dir.path(), &f, &count));
    QCOMPARE(count, read);
    QCOMPARE((QStringList{f[1], f[2], f[3], f[4]}), fields);
  }

  void MissingDatesFile() {
    QTemporaryDir dir;
    QVERIFY(!ConsultationDatesExist(dir.path()));
    DateFields f;
    int read = 0;
    // A missing file gives error 53, not an empty read.
    QCOMPARE(LoadConsultationDates(dir.path(), &f, &read).code, 53);
  }

  // ------------------------------------------------------------ Enter in a field

  void DateEntries_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("prompt");  // 0: accepted
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("active");
    const QStringList example{"2024/05/01", "2024/05/15", "2024/06/12", ""};
    // The entered date is rewritten as yyyy/MM/dd, and the field that was entered stays active.
    QTest::addRow("check day rewritten") << 1 << QStringList{"2024/5/1", "2024/05/15", "2024/06/12", ""} << 0
                                         << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", ""} << 1;
    // Month and day alone take the year of today.
    QTest::addRow("month and day only") << 1 << QStringList{"5/3", "", "", ""} << 0
                                        << QStringList{"2024/05/03", "", "", ""} << 1;
    // Entering the next consultation sets the weeks from next to after next: 5/15 to 6/12 is 28
    // days, which gives 4.0.
    QTest::addRow("next sets the weeks") << 2 << QStringList{"2024/05/01", "2024/5/15", "2024/06/12", ""} << 0
                                         << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "4.0"} << 2;
    // 5/15 to 6/14 is 30 days, and 30 ÷ 7 = 4.28…, shown as 4.3.
    QTest::addRow("after next sets the weeks") << 3 << QStringList{"2024/05/01", "2024/05/15", "2024/06/14", "4.0"} << 0
                                               << QStringList{"2024/05/01", "2024/05/15", "2024/06/14", "4.3"} << 3;
    // Entering weeks moves the consultation after next to next plus whole weeks (5/15 + 6×7 days =
    // 6/26) and makes field 3 active.
    QTest::addRow("weeks set after next") << 4 << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "6"} << 0
                                          << QStringList{"2024/05/01", "2024/05/15", "2024/06/26", "6.0"} << 3;
    QTest::addRow("full-width weeks") << 4 << QStringList{"2024/05/01", "2024/05/15", "", "６"} << 0
                                      << QStringList{"2024/05/01", "2024/05/15", "2024/06/26", "6.0"} << 3;
    // The week text is first rounded to whole weeks. 4.3 gives 4, so after next goes back to 6/12
    // and the text to 4.0.
    QTest::addRow("weeks as shown are whole weeks")
        << 4 << QStringList{"2024/05/01", "2024/05/15", "2024/06/14", "4.3"} << 0
        << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "4.0"} << 3;
    // 4.5 rounds up to 5, and 5/15 + 35 days = 6/19.
    QTest::addRow("half a week rounds up") << 4 << QStringList{"2024/05/01", "2024/05/15", "", "4.5"} << 0
                                           << QStringList{"2024/05/01", "2024/05/15", "2024/06/19", "5.0"} << 3;
    // On a refusal, prompt_field names the field to ask for again, and no fields are compared.
    QTest::addRow("check day not a date")
        << 1 << QStringList{"明日", "2024/05/15", "2024/06/12", ""} << 1 << QStringList{} << 0;
    QTest::addRow("impossible day") << 2 << QStringList{"2024/05/01", "2024/02/30", "2024/06/12", ""} << 2
                                    << QStringList{} << 0;
    // Entering one date checks the others too. The next day is fine but the after-next text is
    // not, so field 3 is prompted; in the next row, an empty next day prompts field 2.
    QTest::addRow("next fine, after next not")
        << 2 << QStringList{"2024/05/01", "2024/05/15", "未定", ""} << 3 << QStringList{} << 0;
    QTest::addRow("after next fine, next empty")
        << 3 << QStringList{"2024/05/01", "", "2024/06/12", ""} << 2 << QStringList{} << 0;
    QTest::addRow("weeks not a number") << 4 << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "四"} << 4
                                        << QStringList{} << 0;
    // Weeks need a next consultation to count from, so field 2 is prompted.
    QTest::addRow("weeks without a next day")
        << 4 << QStringList{"2024/05/01", "", "2024/06/12", "4"} << 2 << QStringList{} << 0;
    // A week count too large to give a date is prompted on field 4.
    QTest::addRow("weeks past any calendar")
        << 4 << QStringList{"2024/05/01", "2024/05/15", "2024/06/12", "99999999"} << 4 << QStringList{} << 0;
  }
  void DateEntries() {
    QFETCH(int, field);
    QFETCH(QStringList, before);
    QFETCH(int, prompt);
    QFETCH(QStringList, after);
    QFETCH(int, active);
    const DateEntry entry = ApplyDateEntry(Fields(before[0], before[1], before[2], before[3]), field, kToday);
    QCOMPARE(entry.accepted, prompt == 0);
    QCOMPARE(entry.prompt_field, prompt);
    if (prompt != 0) return;
    QCOMPARE((QStringList{entry.fields[1], entry.fields[2], entry.fields[3], entry.fields[4]}), after);
    QCOMPARE(entry.active, active);
    // weeks_entered is set only when the weeks field itself was entered.
    QCOMPARE(entry.weeks_entered, field == kIntervalWeeks);
  }

  void Prompts() {
    QCOMPARE(DateFieldPrompt(1), QStringLiteral("残薬調査・診察日を入力してください。"));
    QCOMPARE(DateFieldPrompt(2), QStringLiteral("次回の診察日を入力してください。"));
    QCOMPARE(DateFieldPrompt(3), QStringLiteral("次々回の診察日を入力してください。"));
    QCOMPARE(DateFieldPrompt(4), QStringLiteral("次回から次々回の週間隔を入力してください。"));
  }

  // ------------------------------------------------------------ the date list

  // From 30 days before the check day to 90 after the consultation after
  // next; the three days labelled, the days between counted, today bold.
  void DateListOfTheExample() {
    DateList list;
    // Here today is 5/10 and kNextVisit is the field in focus. 5/1 − 30 days is 4/01, and 6/12 +
    // 90 days is 9/10.
    QVERIFY(!BuildDateList(kExample, kNextVisit, QDate(2024, 5, 10), &list));
    QCOMPARE(list.rows.front().texts[kListDate], QStringLiteral("2024/04/01"));
    QCOMPARE(list.rows.back().texts[kListDate], QStringLiteral("2024/09/10"));
    // 4/01 to 9/10 with both ends counted is 30 + 31 + 30 + 31 + 31 + 10 = 163 rows.
    QCOMPARE(int(list.rows.size()), 163);
    // Row numbers start at 1. 5/1 is 30 days after the first row, so it is row 31; 5/15 is row 45,
    // and 6/12, 28 days on, is row 73.
    QCOMPARE(list.check_row, 31);
    QCOMPARE(list.next_row, 45);
    QCOMPARE(list.after_next_row, 73);
    // top_row is the row of the field in focus, here the next consultation.
    QCOMPARE(list.top_row, 45);
    // Turns a row number starting at 1 into a vector index.
    const auto row = [&list](int r) { return list.rows[static_cast<size_t>(r - 1)]; };
    QCOMPARE(row(31).texts[kListLabel], QStringLiteral("残薬確認日"));
    QCOMPARE(row(45).texts[kListLabel], QStringLiteral("次回診察日"));
    QCOMPARE(row(73).texts[kListLabel], QStringLiteral("次々回診察日"));
    QCOMPARE(row(31).texts[kListWeekday], QStringLiteral("水"));
    QCOMPARE(row(73).texts[kListWeekday], QStringLiteral("水"));
    // Days between the marked days carry no label.
    QVERIFY(row(40).texts[kListLabel].isEmpty());
    // Counters: check→next 1..15, next→after 1..29, check→after 1..43.
    QCOMPARE(row(31).texts[kListCheckToNext], QStringLiteral("1"));
    QCOMPARE(row(45).texts[kListCheckToNext], QStringLiteral("15"));
    QVERIFY(row(46).texts[kListCheckToNext].isEmpty());
    QVERIFY(row(44).texts[kListNextToAfter].isEmpty());
    QCOMPARE(row(45).texts[kListNextToAfter], QStringLiteral("1"));
    QCOMPARE(row(73).texts[kListNextToAfter], QStringLiteral("29"));
    QCOMPARE(row(73).texts[kListCheckToAfter], QStringLiteral("43"));
    QVERIFY(row(30).texts[kListCheckToAfter].isEmpty());
    // Tints: the marked rows, and each counter up to the row before its end.
    QCOMPARE(row(31).tints[kListLabel], DateTint::kCheck);
    // Column 5 also takes the check tint on the check-day row.
    QCOMPARE(row(31).tints[5], DateTint::kCheck);
    QCOMPARE(row(45).tints[kListLabel], DateTint::kNext);
    QCOMPARE(row(45).tints[kListCheckToNext], DateTint::kNext);  // the counter's end row keeps its mark
    QCOMPARE(row(46).tints[kListCheckToNext], DateTint::kNone);
    // The counter from the check day is tinted kCheck down to row 44, the row before its end.
    QCOMPARE(row(44).tints[kListCheckToNext], DateTint::kCheck);
    QCOMPARE(row(72).tints[kListNextToAfter], DateTint::kNext);
    QCOMPARE(row(73).tints[kListLabel], DateTint::kAfterNext);
    QCOMPARE(row(50).tints[kListLabel], DateTint::kNone);
    // The check-to-after counter keeps the check tint on the rows between the marked days, such as
    // row 50.
    QCOMPARE(row(50).tints[kListCheckToAfter], DateTint::kCheck);
    // Only the row of today, 5/10, is marked.
    QVERIFY(row(40).today);
    QVERIFY(!row(41).today);
  }

  // The check day is the next consultation: one row carries both.
  void CheckDayIsTheNextConsultation() {
    DateList list;
    // With kCheckDay in focus, top_row is the shared row, and the counter from the check day shows
    // just 1 there.
    QVERIFY(!BuildDateList(Fields("2024/05/15", "2024/05/15", "2024/06/12"), kCheckDay, kToday, &list));
    QCOMPARE(list.check_row, list.next_row);
    const DateListRow& both = list.rows[static_cast<size_t>(list.check_row - 1)];
    QCOMPARE(both.texts[kListLabel], QStringLiteral("残薬確認・次回診察日"));
    QCOMPARE(both.texts[kListCheckToNext], QStringLiteral("1"));
    QCOMPARE(both.tints[kListLabel], DateTint::kCheckAndNext);
    QCOMPARE(both.tints[kListCheckToNext], DateTint::kCheckAndNext);
    QCOMPARE(list.top_row, list.check_row);
  }

  // Next and after next on one day: the day reads "次回診察日" and nothing
  // counts towards a consultation after next.
  void NextIsAfterNext() {
    DateList list;
    // after_next_row 0 means the day has no row of its own. top_row is 0 because the field in
    // focus, after next, has no row either.
    QVERIFY(!BuildDateList(Fields("2024/05/01", "2024/05/15", "2024/05/15"), kVisitAfterNext, kToday, &list));
    QCOMPARE(list.rows[static_cast<size_t>(list.next_row - 1)].texts[kListLabel], QStringLiteral("次回診察日"));
    QCOMPARE(list.after_next_row, 0);
    QCOMPARE(list.top_row, 0);
    for (const DateListRow& row : list.rows) QVERIFY(row.texts[kListCheckToAfter].isEmpty());
  }

  // Texts that are dates in another spelling are the same days.
  void FieldsInAnotherSpelling() {
    DateList list;
    // kNoField leaves top_row at 0, while the dates in three spellings still find their rows.
    QVERIFY(!BuildDateList(Fields("2024/5/1", "2024-05-15", "2024年6月12日"), kNoField, kToday, &list));
    QCOMPARE(list.check_row, 31);
    QCOMPARE(list.next_row, 45);
    QCOMPARE(list.after_next_row, 73);
    QCOMPARE(list.top_row, 0);
  }

  void DateListFailures_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("says");
    // The description names the field by its label when the field is empty, and quotes the text
    // otherwise.
    QTest::addRow("empty next") << QStringList{"2024/05/01", "", "2024/06/12"} << "次回診察日";
    QTest::addRow("words") << QStringList{"2024/05/01", "2024/05/15", "来月"} << "来月";
    // The year 2204 is refused even though it is a valid date.
    QTest::addRow("a typing error of two centuries")
        << QStringList{"2024/05/01", "2024/05/15", "2204/06/12"} << "2204/06/12";
  }
  void DateListFailures() {
    QFETCH(QStringList, fields);
    QFETCH(QString, says);
    DateList list;
    const FileError e = BuildDateList(Fields(fields[0], fields[1], fields[2]), kCheckDay, kToday, &list);
    QVERIFY(e);
    QVERIFY2(e.description.contains(says), qPrintable(e.description));
    // On failure, the list is left with no rows.
    QVERIFY(list.rows.empty());
  }

  // ------------------------------------------------------------ the calculation

  void Calculation_data() {
    QTest::addColumn<double>("per_day");
    QTest::addColumn<double>("stock");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QStringList>("result");  // zero day, red, needed, request, days, weeks
    // The dates are check 5/1, next 5/15, after next 6/12. 20 units at 2 a day last 10 days, to
    // 5/11, before the next consultation, so the row is red. Needed is 42 days × 2 = 84, days is
    // request ÷ per day = 92 ÷ 2 = 46, and weeks is 46 ÷ 7 = 6.57…, shown as 6.6.
    QTest::addRow("20 counted") << 2.0 << 20.0 << false << QStringList{"2024/05/11", "red", "84", "92", "46", "6.6"};
    QTest::addRow("40 counted") << 2.0 << 40.0 << false << QStringList{"2024/05/21", "black", "84", "72", "36", "5.1"};
    // Running out on the day of the next consultation itself still counts as red.
    QTest::addRow("runs out on the day") << 2.0 << 28.0 << false
                                         << QStringList{"2024/05/15", "red", "84", "84", "42", "6.0"};
    // 100 days from 5/1 is 8/09. A stock above the need gives a negative request, days and weeks:
    // -44 ÷ 7 = -6.28…, shown as -6.3.
    QTest::addRow("plenty left") << 1.0 << 100.0 << false
                                 << QStringList{"2024/08/09", "black", "42", "-44", "-44", "-6.3"};
    QTest::addRow("half a unit a day") << 0.5 << 3.0 << false
                                       << QStringList{"2024/05/07", "red", "21", "25", "50", "7.1"};
    // With nothing counted, the stock runs out on the check day.
    QTest::addRow("nothing counted") << 3.0 << 0.0 << false
                                     << QStringList{"2024/05/01", "red", "126", "168", "56", "8.0"};
    // A stopped row and a row with no units a day are both excluded, with no figures.
    QTest::addRow("stopped") << 2.0 << 20.0 << true << QStringList{};
    QTest::addRow("no units") << 0.0 << 20.0 << false << QStringList{};
  }
  void Calculation() {
    QFETCH(double, per_day);
    QFETCH(double, stock);
    QFETCH(bool, stopped);
    QFETCH(QStringList, result);
    const Prescription p = CalculatePrescription(kExample, {{per_day, stock, stopped}}, kToday);
    QVERIFY(p.Done());
    // The interval is the 28 days from 5/15 to 6/12, shown as 4.0.
    QCOMPARE(p.interval, QStringLiteral("4.0"));
    QCOMPARE(int(p.rows.size()), 1);
    const PrescriptionRow& row = p.rows[0];
    // A row is excluded exactly when it has no figures to compare.
    QCOMPARE(row.excluded, result.isEmpty());
    if (result.isEmpty()) return;
    QCOMPARE(row.zero_day, result[0]);
    QCOMPARE(row.runs_out_before_next, result[1] == "red");
    QCOMPARE((QStringList{row.needed, row.request, row.days, row.weeks}), result.mid(2));
  }

  void CalculationRefused_data() {
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<int>("prompt");
    QTest::addColumn<QString>("message");
    // The consultation after next must come after next; the same day is refused.
    QTest::addRow("next and after next the same day") << QStringList{"2024/05/01", "2024/05/15", "2024/05/15"} << 0
                                                      << "次々回診察日は次回診察日以降に設定してください。";
    QTest::addRow("after next before next") << QStringList{"2024/05/01", "2024/05/15", "2024/05/14"} << 0
                                            << "次々回診察日は次回診察日以降に設定してください。";
    // The check day must come before the next consultation. This case is refused here, although
    // the date list shows it.
    QTest::addRow("check day on the next consultation") << QStringList{"2024/05/15", "2024/05/15", "2024/06/12"} << 0
                                                        << "残薬確認日は次回診察日以前に設定してください。";
    // With both pairs wrong, only the after-next message is given.
    QTest::addRow("both wrong: the later pair first") << QStringList{"2024/06/01", "2024/05/15", "2024/05/15"} << 0
                                                      << "次々回診察日は次回診察日以降に設定してください。";
    // A field that is not a date gives a prompt on that field and no refusal message.
    QTest::addRow("check day typed, not a date") << QStringList{"きょう", "2024/05/15", "2024/06/12"} << 1 << "";
    QTest::addRow("after next left empty") << QStringList{"2024/05/01", "2024/05/15", ""} << 3 << "";
  }
  void CalculationRefused() {
    QFETCH(QStringList, dates);
    QFETCH(int, prompt);
    QFETCH(QString, message);
    const Prescription p = CalculatePrescription(Fields(dates[0], dates[1], dates[2]), {{2.0, 20.0, false}}, kToday);
    QVERIFY(!p.Done());
    QVERIFY(p.rows.empty());
    QVERIFY(p.interval.isEmpty());
    QCOMPARE(p.prompt_field, prompt);
    if (prompt != 0) {
      QVERIFY(p.refusal.IsEmpty());
      return;
    }
    // The refusal text is the reason followed by the closing sentence, each ending in "\r  \r".
    QCOMPARE(p.refusal.text, message + QStringLiteral("\r  \r処理を中止します。\r  \r"));
    QCOMPARE(p.refusal.icon, Dialogs::Icon::kError);
  }

  // ------------------------------------------------------------ write-back

  // 30 counted: RemainCount holds "30" and every other byte stays, the
  // units that still mean the same number with them.
  void WriteBackKeepsTheOtherBytes() {
    QTemporaryDir dir;
    MedicineFile file(dir.path());
    // With create set, the file is made in the empty folder.
    QVERIFY(!file.OpenMedicineFile(/*create=*/true));
    MedicineRecord first = Medicine(QStringLiteral("薬A"), "1錠", "", "1", "", "20");
    first.OwnRec = 1;
    first.Comment = QStringLiteral("血圧の薬");
    first.Price = QStringLiteral("10.1");
    QVERIFY(!file.Write(1, first));
    MedicineRecord second = Medicine(QStringLiteral("薬B"), "1", "1", "1", "", "9");
    second.OwnRec = 2;
    QVERIFY(!file.Write(2, second));
    file.Close();
    QByteArray before = ReadAll(MedicinePath(dir.path()));

    // The row holds the name, the four counts, the hospital and the new stock. 1錠 and the blank
    // counts still read 1 and 0, so their fields are left as they were.
    RemainingRowValues row{QStringLiteral("薬A"), {1, 0, 1, 0}, QStringLiteral("双葉クリニック"), 30};
    bool moved = true;
    // moved was set true beforehand, so its reset to false shows that the name at record 1
    // matched.
    QVERIFY(!WriteRemainingRow(dir.path(), 1, row, &moved));
    QVERIFY(!moved);
    const QByteArray after = ReadAll(MedicinePath(dir.path()));
    // Offset 2975 holds record 1's stock in this file, written left-aligned and padded with spaces
    // to five bytes.
    QCOMPARE(after.mid(2975, 5), QByteArray("30   "));
    before.replace(2975, 5, "30   ");
    QCOMPARE(after, before);

    // A unit changed: only its field.
    row.counts[kEvening] = 2;
    QVERIFY(!WriteRemainingRow(dir.path(), 1, row, &moved));
    const QByteArray again = ReadAll(MedicinePath(dir.path()));
    // The evening count at offset 514 becomes 2 in the same way; the rest, including the earlier
    // 30, still matches.
    QCOMPARE(again.mid(514, 5), QByteArray("2    "));
    before.replace(514, 5, "2    ");
    QCOMPARE(again, before);
  }

  // The list changed behind the table (another medicine is record 1 now):
  // nothing is written over it.
  void WriteBackToAMovedRecord() {
    QTemporaryDir dir;
    MedicineFile file(dir.path());
    QVERIFY(!file.OpenMedicineFile(/*create=*/true));
    MedicineRecord r = Medicine(QStringLiteral("薬B"), "1", "", "", "", "5");
    r.OwnRec = 1;
    QVERIFY(!file.Write(1, r));
    file.Close();
    const QByteArray before = ReadAll(MedicinePath(dir.path()));
    bool moved = false;
    // The name at record 1 is 薬B, not 薬A. moved is set, no error comes back, and the file is
    // unchanged.
    QVERIFY(!WriteRemainingRow(dir.path(), 1, {QStringLiteral("薬A"), {1, 0, 0, 0}, QString(), 30}, &moved));
    QVERIFY(moved);
    QCOMPARE(ReadAll(MedicinePath(dir.path())), before);
    // A record that is gone is an error for the report.
    QCOMPARE(WriteRemainingRow(dir.path(), 2, {QStringLiteral("薬B"), {}, QString(), 30}, &moved).code, 63);
  }

  // ------------------------------------------------------------ the report sheet

  void ReportSheetLines() {
    const QStringList header = RemainingHeaderTexts();
    // The table rows as texts, columns 0 to 15: number, name, four counts, per day, stock,
    // hospital, status, the five calculation columns and the record.
    QStringList a{"1",     "薬A",  "1",          "0",  "1",  "0",  "2",   "20",
                  "A病院", "継続", "2024/05/11", "84", "92", "46", "6.6", "1"};
    QStringList b{"2", "薬B", "1", "0", "0", "0", "1", "5", "B病院", "継続", "", "", "", "", "", "2"};
    // 薬C is 中止 yet its shown flag is true, so it is copied: which rows reach the sheet follows the
    // shown flags alone.
    QStringList c{"3", "薬C", "0", "0", "1", "0", "1", "9", "A病院", "中止", "対象外", "", "", "", "", "3"};
    const DateFields fields = Fields("2024/05/01", "2024/05/15", "2024/06/12", "4");
    // The second list says which table rows are shown; 薬B is hidden.
    const ReportSheet sheet =
        BuildReportSheet({header, a, b, c}, {true, true, false, true}, QStringLiteral("A病院"), fields,
                         QDateTime(QDate(2024, 5, 15), QTime(9, 5)), QStringLiteral("A病院2024_05_15_001.xls"));
    QMap<QPair<int, int>, QString> at;
    for (const ReportCell& cell : sheet.cells) at[{cell.row, cell.col}] = cell.text;
    // Rows 0 to 3 hold the output time, the hospital, what is included and the file name.
    QCOMPARE(at.value({0, 0}), QStringLiteral("出力日 ：2024/05/15 09:05"));
    QCOMPARE(at.value({1, 0}), QStringLiteral("処方病院名 ：A病院"));
    QCOMPARE(at.value({2, 0}), QStringLiteral("服薬が継続のみを出力しています。"));
    QCOMPARE(at.value({3, 0}), QStringLiteral("ファイル名：A病院2024_05_15_001.xls"));
    // Header and the two rows shown, columns 1..14 from column 0 on.
    QCOMPARE(sheet.copied_rows, (std::vector<int>{0, 1, 3}));
    // Copied rows start at sheet row 5, so the header, 薬A and 薬C take rows 5 to 7.
    QCOMPARE(sheet.last_copied_row, 7);
    QCOMPARE(at.value({5, 0}), QStringLiteral("くすり名"));
    QCOMPARE(at.value({5, 13}), QStringLiteral("週数分"));
    // Table column 15, the record, is not copied, and neither is column 0.
    QVERIFY(!at.contains({5, 14}));
    QCOMPARE(at.value({6, 0}), QStringLiteral("薬A"));
    // Table column 10, the zero day, lands in sheet column 9, one to the left.
    QCOMPARE(at.value({6, 9}), QStringLiteral("2024/05/11"));
    QCOMPARE(at.value({6, 13}), QStringLiteral("6.6"));
    QCOMPARE(at.value({7, 0}), QStringLiteral("薬C"));
    QVERIFY(!at.contains({8, 0}));
    // The legend starts two rows below the last copied row and writes its dates with 年月日.
    QCOMPARE(at.value({9, 0}), QStringLiteral("①残薬数：残薬確認日 2024年05月01日 時点での残薬数"));
    QCOMPARE(at.value({10, 0}), QStringLiteral("②必要数：次々回診察日までの日数X服薬数/日"));
    QCOMPARE(at.value({11, 0}), QStringLiteral("③処方依頼数：①必要数－②残薬数"));
    QCOMPARE(at.value({12, 0}), QStringLiteral("④次回診察日：2024年05月15日"));
    QCOMPARE(at.value({13, 0}), QStringLiteral("⑤次々回診察日：2024年06月12日"));
    // The interval 4 from the fields is shown as 4.0.
    QCOMPARE(at.value({14, 0}), QStringLiteral("⑥ ⑤－④の週間間隔：4.0"));
    QCOMPARE(sheet.rows, 17);
    QCOMPARE(sheet.cols, 36);
    // Column widths are in twips.
    QCOMPARE(sheet.col_twips[0], 2000);
    QCOMPARE(sheet.col_twips[1], 400);
    QCOMPARE(sheet.col_twips[6], 900);
    QCOMPARE(sheet.col_twips[9], 1200);
    QCOMPARE(sheet.col_twips[14], 700);
    QCOMPARE(sheet.col_twips[15], 400);
  }

  void ReportHospitalText() {
    // No hospital chosen reads 全病院.
    QCOMPARE(ReportHospital(std::nullopt), QStringLiteral("全病院"));
    QCOMPARE(ReportHospital(QStringLiteral("A病院")), QStringLiteral("A病院"));
    // For 全病院, row 2 says that stopped medicines are included, where a single hospital's sheet
    // says only continued ones are.
    const ReportSheet all = BuildReportSheet({RemainingHeaderTexts()}, {true}, QStringLiteral("全病院"), kExample,
                                             QDateTime(QDate(2024, 5, 15), QTime(9, 5)), QStringLiteral("x.xls"));
    bool found = false;
    for (const ReportCell& cell : all.cells)
      found |= cell.row == 2 && cell.text == QStringLiteral("「全病院」の場合は中止を含めて全データを出力しています。");
    QVERIFY(found);
  }
};

QTEST_GUILESS_MAIN(RemainingCalculationTest)
#include "test_remaining_calculation.moc"
