/*
 * Tests the refill estimate: how much of each medicine is left, and for how many days, worked out
 * from a counted stock, the units per slot and the daily answers after the count, and whether that
 * lasts to the next visit. Small helpers turn short texts into the answers, medicine records and
 * optional dates that EstimateRefills takes, so each data row fits on one line. Further tests
 * check that nothing is kept between estimates, the wording of the warning, and how ReadDayAnswers
 * takes answers from a day file written through DayFile.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "core/day_file.h"
#include "core/holidays.h"
#include "core/medicine_file.h"
#include "core/refill.h"

namespace {

// An empty or malformed text gives an invalid QDate; rows that mean "no date" go through Maybe
// instead.
QDate D(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy/MM/dd")); }

// "2024/05/10:3310 3310 2310": the answers from 5/10 on, four slot codes a day.
DayAnswers Answers(const QString& text) {
  DayAnswers a;
  if (text.isEmpty()) return a;
  // The text must hold a colon, and each day word must hold at least four digits; parts[1] and
  // day[i] are used unchecked.
  const QStringList parts = text.split(u':');
  a.first = D(parts[0]);
  for (const QString& day : parts[1].split(u' ', Qt::SkipEmptyParts)) {
    PerSlot<SlotStatus> s{};
    // Digit i fills slot i + 1, so the four codes land in slots 1 to 4. In "3030", going by the
    // rows' own comments, morning and evening get code 3 (taken) and the other two slots get code
    // 0.
    for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i + 1)] = StatusOfCode(day[i].digitValue());
    a.days.push_back(s);
  }
  return a;
}

// "1,0,1,": the units of the four slots.
MedicineRecord Medicine(const QString& name, const QString& units, const QString& stock,
                        const QString& status = QStringLiteral("継続"),
                        const QString& registered = QStringLiteral("2024/01/01")) {
  MedicineRecord m;
  // QStringList::value gives an empty string for a missing item, so "2" alone leaves noon, evening
  // and free empty, the same as "2,,,".
  const QStringList u = units.split(u',');
  m.MedName = name;
  m.CountMorning = u.value(0);
  m.CountNoon = u.value(1);
  m.CountEvening = u.value(2);
  m.CountFree = u.value(3);
  m.RemainCount = stock;
  m.Status = status;
  m.RegDate = registered;
  return m;
}

// An empty cell becomes no date at all rather than an invalid one, so RefillDates sees a missing
// check or visit day.
std::optional<QDate> Maybe(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QDate>(D(text));
}

}  // namespace

class RefillTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void Estimates_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("visit");
    QTest::addColumn<QString>("today");
    QTest::addColumn<bool>("estimated");
    QTest::addColumn<double>("left");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("short_of_visit");

    // clang-format off
    // 20 counted on 5/10, morning and evening taken five days: 10 left,
    // 5 days, and six days to the visit.
    const QString five = "2024/05/10:3030 3030 3030 3030 3030 1010";
    // Traced: taken doses count from the check day 5/10 up to and including today 5/15. Five days
    // of one morning and one evening unit take 10 off 20, and two units a day gives 5 days. The
    // visit on 5/21 is six days away, so the medicine runs short.
    QTest::addRow("short before the visit") << "1,0,1," << "20" << "継続" << "2024/01/01" << five << "2024/05/10" << "2024/05/21" << "2024/05/15" << true << 10.0 << 5 << true;
    QTest::addRow("enough until the visit") << "1,0,1," << "40" << "継続" << "2024/01/01" << five << "2024/05/10" << "2024/05/21" << "2024/05/15" << true << 30.0 << 15 << false;
    // 22 less 10 leaves 12, which is six days at two a day. That equals the six days to the visit,
    // and equal is not short.
    QTest::addRow("exactly to the visit") << "1,0,1," << "22" << "継続" << "2024/01/01" << five << "2024/05/10" << "2024/05/21" << "2024/05/15" << true << 12.0 << 6 << false;
    // Forgotten and stopped doses are still in the box.
    QTest::addRow("only taken doses count") << "1,0,1," << "20" << "継続" << "2024/01/01" << "2024/05/10:2040 3020 1010" << "2024/05/10" << "2024/05/21" << "2024/05/12" << true << 19.0 << 9 << false;
    // A slot without units takes nothing off even when answered.
    QTest::addRow("a taken slot without units") << "2,,," << "10" << "継続" << "2024/01/01" << "2024/05/10:3333" << "2024/05/10" << "2024/05/21" << "2024/05/10" << true << 8.0 << 4 << true;
    // Over a month's end: 4/28 .. 5/02, 1.5 a morning.
    QTest::addRow("across a month end") << "1.5,,," << "30" << "継続" << "2024/01/01" << "2024/04/28:3110 3110 3110 3110 3110" << "2024/04/28" << "2024/05/31" << "2024/05/02" << true << 22.5 << 15 << true;
    // Answers before the check day were counted already.
    QTest::addRow("answers before the check day") << "1,,," << "10" << "継続" << "2024/01/01" << "2024/05/08:3110 3110 3110 3110" << "2024/05/10" << "2024/05/21" << "2024/05/11" << true << 8.0 << 8 << true;
    // Registered after the check day: its stock was counted then.
    QTest::addRow("registered after the check day") << "1,,," << "10" << "継続" << "2024/05/12" << "2024/05/10:3110 3110 3110 3110" << "2024/05/10" << "2024/05/21" << "2024/05/13" << true << 8.0 << 8 << false;
    // Nothing left: never below zero.
    QTest::addRow("used up") << "2,2,2," << "6" << "継続" << "2024/01/01" << "2024/05/10:3330 3330" << "2024/05/10" << "2024/05/21" << "2024/05/11" << true << 0.0 << 0 << true;
    // No next consultation (or one already past): short below a week.
    QTest::addRow("no visit, six days") << "1,,," << "6" << "継続" << "2024/01/01" << "" << "2024/05/10" << "" << "2024/05/10" << true << 6.0 << 6 << true;
    // With no usable visit the limit is a week: 6 days left at one a day is short, 7 is not.
    QTest::addRow("no visit, a week") << "1,,," << "7" << "継続" << "2024/01/01" << "" << "2024/05/10" << "" << "2024/05/10" << true << 7.0 << 7 << false;
    // A visit on 5/09, before today 5/10, is handled like no visit, so 10 days is measured against
    // the week.
    QTest::addRow("visit already past") << "1,,," << "10" << "継続" << "2024/01/01" << "" << "2024/05/01" << "2024/05/09" << "2024/05/10" << true << 10.0 << 10 << false;
    // No check day: counted when registered.
    QTest::addRow("no check day") << "1,,," << "10" << "継続" << "2024/05/10" << "2024/05/10:3110 3110" << "" << "2024/05/21" << "2024/05/11" << true << 8.0 << 8 << true;
    // Figures are read out of units and stock texts that carry a unit word. With no answers
    // nothing is taken off, so 10 stays 10.
    QTest::addRow("units with their word") << "1錠,,," << "10錠" << "継続" << "2024/01/01" << "" << "2024/05/10" << "2024/05/21" << "2024/05/10" << true << 10.0 << 10 << true;
    // Full-width digits are read the same as ASCII ones.
    QTest::addRow("full-width figures") << "１,,," << "１０" << "継続" << "2024/01/01" << "" << "2024/05/10" << "2024/05/21" << "2024/05/10" << true << 10.0 << 10 << true;
    // Left out.
    QTest::addRow("stopped") << "1,,," << "3" << "中止" << "2024/01/01" << "" << "2024/05/10" << "2024/05/21" << "2024/05/10" << false << 0.0 << 0 << false;
    // A slot holding an amount that is not a figure leaves the whole medicine out, even though the
    // other slots have figures.
    QTest::addRow("as needed") << "1,,適量," << "3" << "継続" << "2024/01/01" << "" << "2024/05/10" << "2024/05/21" << "2024/05/10" << false << 0.0 << 0 << false;
    QTest::addRow("no count") << "1,,," << "" << "継続" << "2024/01/01" << "" << "2024/05/10" << "2024/05/21" << "2024/05/10" << false << 0.0 << 0 << false;
    QTest::addRow("no units a day") << ",,," << "30" << "継続" << "2024/01/01" << "" << "2024/05/10" << "2024/05/21" << "2024/05/10" << false << 0.0 << 0 << false;
    // With neither a registration date nor a check day there is no day to count from, so there is
    // no estimate.
    QTest::addRow("no date to count from") << "1,,," << "30" << "継続" << "" << "" << "" << "2024/05/21" << "2024/05/10" << false << 0.0 << 0 << false;
    // clang-format on
  }
  void Estimates() {
    QFETCH(QString, units);
    QFETCH(QString, stock);
    QFETCH(QString, status);
    QFETCH(QString, registered);
    QFETCH(QString, answers);
    QFETCH(QString, check);
    QFETCH(QString, visit);
    QFETCH(QString, today);
    QFETCH(bool, estimated);
    QFETCH(double, left);
    QFETCH(int, days);
    QFETCH(bool, short_of_visit);
    const std::vector<MedicineRecord> list{Medicine(QStringLiteral("ﾑｺｽﾀ錠100mg"), units, stock, status, registered)};
    const std::vector<RefillEstimate> got =
        EstimateRefills(list, Answers(answers), RefillDates{Maybe(check), Maybe(visit)}, D(today));
    // A medicine left out gives no entry at all, rather than an estimate of zero.
    QCOMPARE(got.size(), size_t(estimated ? 1 : 0));
    if (!estimated) return;
    // record is the medicine's 1-based place in the list passed in.
    QCOMPARE(got[0].record, 1);
    QCOMPARE(got[0].units, left);
    // Days are rounded down: in "only taken doses count", 19 units at two a day give 9 days, not
    // 9.5.
    QCOMPARE(got[0].days, days);
    QCOMPARE(got[0].short_of_visit, short_of_visit);
  }

  // An answer changed on the record screen afterwards changes the estimate
  // the next time it is made: nothing is kept between estimates.
  void AnswersChangedLaterCount() {
    // One unit in the morning and one in the evening, with 8 counted on the check day 5/10.
    const std::vector<MedicineRecord> list{Medicine(QStringLiteral("薬"), "1,,1,", "8")};
    const RefillDates dates{D("2024/05/10"), D("2024/05/14")};
    // Four taken doses over 5/10 and 5/11 leave 4. With two of them changed to code 2, only two
    // are taken and 6 are left, so the estimate follows the answers as they stand.
    QCOMPARE(EstimateRefills(list, Answers("2024/05/10:3030 3030"), dates, D("2024/05/11"))[0].units, 4.0);
    QCOMPARE(EstimateRefills(list, Answers("2024/05/10:3020 2030"), dates, D("2024/05/11"))[0].units, 6.0);
  }

  void WarningTexts() {
    RefillEstimate e;
    e.name = QStringLiteral("ﾑｺｽﾀ錠100mg");
    e.days = 3;
    // With a visit date the text names it as month and day. Without one, it asks for a visit
    // before the medicine runs out.
    QCOMPARE(RefillWarningText(e, RefillDates{D("2024/05/10"), D("2024/05/21")}, D("2024/05/15")),
             QStringLiteral("ﾑｺｽﾀ錠100mg はあと約3日分です。次回の受診日（5月21日）まで足りません。"));
    QCOMPARE(RefillWarningText(e, RefillDates{D("2024/05/10"), std::nullopt}, D("2024/05/15")),
             QStringLiteral("ﾑｺｽﾀ錠100mg はあと約3日分です。なくなる前に受診してください。"));
  }

  // The answers come from the day file, only the days it holds.
  void AnswersReadFromTheDayFile() {
    QTemporaryDir dir;
    HolidayTable holidays;
    DayFile file(dir.path());
    QVERIFY(!file.OpenDayFile());
    std::vector<DayRecord> days;
    for (int n = 1; n <= 10; ++n) {
      // Day n is 5/01 plus n − 1 and is record n. Odd days have the morning taken and even days
      // forgotten.
      DayRecord r = NewDayRecord(D("2024/05/01").addDays(n - 1), n, holidays);
      r.SetStatus(kMorning, n % 2 ? SlotStatus::kTaken : SlotStatus::kForgotten);
      days.push_back(r);
    }
    QVERIFY(!file.WriteMany(1, days));
    file.Close();
    DayAnswers a;
    // The range starts before the file's first day, so a.first becomes 5/01 and only 5/01 to 5/04
    // come back: four days.
    QVERIFY(!ReadDayAnswers(dir.path(), D("2024/04/28"), D("2024/05/04"), &a));
    QCOMPARE(a.first, D("2024/05/01"));
    QCOMPARE(a.days.size(), size_t(4));
    QCOMPARE((*a.On(D("2024/05/03")))[kMorning], SlotStatus::kTaken);
    QCOMPARE((*a.On(D("2024/05/04")))[kMorning], SlotStatus::kForgotten);
    // A day outside the range that was read has no entry and gives a null pointer.
    QVERIFY(a.On(D("2024/05/05")) == nullptr);
    // A range wholly past the file's days is a success with no days.
    QVERIFY(!ReadDayAnswers(dir.path(), D("2024/06/01"), D("2024/06/04"), &a));
    QVERIFY(a.days.empty());
    // No day file: the failure, never an empty run taken for "no answers".
    QVERIFY(ReadDayAnswers(dir.filePath("elsewhere"), D("2024/05/01"), D("2024/05/04"), &a));
  }
};

QTEST_MAIN(RefillTest)
#include "test_refill.moc"
