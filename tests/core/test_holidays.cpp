/*
 * Tests HolidayTable, which after Load gives the holiday name for a year, month and day, or an
 * empty string. Most slots share one table that initTestCase loads once and the slots only read.
 * They check single dates, including moved, substitute and in-between days, whole years day by
 * day, counts per year, the total and the set of names over 2016 to 2039, years beyond with the
 * same rules, and arguments out of range. One slot builds its own table to check the answers
 * before Load and after a second Load.
 */
#include <QSet>
#include <QTest>

#include <climits>
#include <memory>

#include "core/holidays.h"

namespace {

// One expected holiday for WholeYears. The name points at a UTF-16 literal with static storage,
// and the struct is registered as a metatype below so a QList of it can be a test column.
struct Entry {
  int month;
  int day;
  const char16_t* name;
};

// Asks for every month 1 to 12 and every day 1 to 31, including days such as February 31. The
// count is the number of real holidays only because days that do not exist answer empty, as
// OutsideTable checks.
int CountEntries(const HolidayTable& table, int year) {
  int count = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= 31; ++day) {
      if (!table.HolidayName(year, month, day).isEmpty()) ++count;
    }
  }
  return count;
}

}  // namespace

Q_DECLARE_METATYPE(Entry)

class HolidaysTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before every other slot, so each slot that uses table_ sees the same loaded table.
  void initTestCase() {
    table_ = std::make_unique<HolidayTable>();
    table_->Load();
  }

  void KnownDates_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("name");

    QTest::addRow("first entry") << 2016 << 1 << 1 << u"元日"_qs;
    QTest::addRow("last year new year") << 2039 << 1 << 1 << u"元日"_qs;
    // Past 2039 the same rules go on: the days a growing file adds get names.
    QTest::addRow("2040 new year") << 2040 << 1 << 1 << u"元日"_qs;
    QTest::addRow("2040 coming of age") << 2040 << 1 << 9 << u"成人の日"_qs;
    QTest::addRow("2040 vernal equinox") << 2040 << 3 << 20 << u"春分の日"_qs;
    // 2042-05-04 is a Sunday, and the next day, 5/5, is itself a holiday, so the substitute moves
    // on to the first following day that is not a holiday, 5/6.
    QTest::addRow("2042 substitute for greenery day on a Sunday") << 2042 << 5 << 6 << u"振替休日"_qs;
    QTest::addRow("2099 autumnal equinox") << 2099 << 9 << 23 << u"秋分の日"_qs;
    QTest::addRow("coming of age 2022") << 2022 << 1 << 10 << u"成人の日"_qs;
    // 2022-01-03 is the first Monday of January; the holiday falls on the second Monday, 1/10.
    QTest::addRow("second monday, not first") << 2022 << 1 << 3 << QString();
    // These rows cover the birthday's change of date: 12/23 up to 2018, neither date in 2019, and
    // 2/23 from 2020.
    QTest::addRow("emperor before 2019") << 2018 << 12 << 23 << u"天皇誕生日"_qs;
    QTest::addRow("no emperor's birthday 2019") << 2019 << 12 << 23 << QString();
    QTest::addRow("emperor's birthday 2019 in feb") << 2019 << 2 << 23 << QString();
    QTest::addRow("emperor from 2020") << 2020 << 2 << 23 << u"天皇誕生日"_qs;
    QTest::addRow("old emperor date 2020") << 2020 << 12 << 23 << QString();
    QTest::addRow("enthronement") << 2019 << 5 << 1 << u"即位の日"_qs;
    QTest::addRow("enthronement rite") << 2019 << 10 << 22 << u"即位礼正殿の儀"_qs;
    QTest::addRow("no enthronement rite 2020") << 2020 << 10 << 22 << QString();
    // A weekday lying between two holidays is named 国民の休日: 2019-04-30 falls between 4/29 and the
    // 5/1 holiday from the rows above.
    QTest::addRow("citizens 2019-04-30") << 2019 << 4 << 30 << u"国民の休日"_qs;
    QTest::addRow("citizens 2019-05-02") << 2019 << 5 << 2 << u"国民の休日"_qs;
    QTest::addRow("citizens 2026") << 2026 << 9 << 22 << u"国民の休日"_qs;
    QTest::addRow("citizens 2032") << 2032 << 9 << 21 << u"国民の休日"_qs;
    QTest::addRow("citizens 2037") << 2037 << 9 << 22 << u"国民の休日"_qs;
    QTest::addRow("respect for aged 2026") << 2026 << 9 << 21 << u"敬老の日"_qs;
    // The equinox days move between years, 20 or 21 in March and 22 or 23 in September, so each
    // year's day must come from that year and not from a fixed date.
    QTest::addRow("vernal equinox 2016") << 2016 << 3 << 20 << u"春分の日"_qs;
    QTest::addRow("vernal equinox 2023") << 2023 << 3 << 21 << u"春分の日"_qs;
    QTest::addRow("vernal equinox 2024") << 2024 << 3 << 20 << u"春分の日"_qs;
    QTest::addRow("vernal equinox 2039") << 2039 << 3 << 21 << u"春分の日"_qs;
    QTest::addRow("autumnal equinox 2016") << 2016 << 9 << 22 << u"秋分の日"_qs;
    QTest::addRow("autumnal equinox 2024") << 2024 << 9 << 22 << u"秋分の日"_qs;
    QTest::addRow("autumnal equinox 2032") << 2032 << 9 << 22 << u"秋分の日"_qs;
    QTest::addRow("autumnal equinox 2039") << 2039 << 9 << 23 << u"秋分の日"_qs;
    // In 2020 and 2021 the summer holidays sit on other dates, and the usual days, such as 7/20
    // and 8/11 in 2020 and the October Monday, are not holidays.
    QTest::addRow("marine 2020 moved") << 2020 << 7 << 23 << u"海の日"_qs;
    QTest::addRow("marine 2020 usual monday") << 2020 << 7 << 20 << QString();
    QTest::addRow("sports 2020 moved") << 2020 << 7 << 24 << u"スポーツの日"_qs;
    QTest::addRow("mountain 2020 moved") << 2020 << 8 << 10 << u"山の日"_qs;
    QTest::addRow("mountain 2020 usual day") << 2020 << 8 << 11 << QString();
    QTest::addRow("no october holiday 2020") << 2020 << 10 << 12 << QString();
    QTest::addRow("marine 2021 moved") << 2021 << 7 << 22 << u"海の日"_qs;
    QTest::addRow("sports 2021 moved") << 2021 << 7 << 23 << u"スポーツの日"_qs;
    QTest::addRow("mountain 2021 moved") << 2021 << 8 << 8 << u"山の日"_qs;
    QTest::addRow("no october holiday 2021") << 2021 << 10 << 11 << QString();
    // The October holiday is named 体育の日 in 2019 and スポーツの日 from 2020.
    QTest::addRow("health-sports 2019") << 2019 << 10 << 14 << u"体育の日"_qs;
    QTest::addRow("sports 2022") << 2022 << 10 << 10 << u"スポーツの日"_qs;
    QTest::addRow("marine 2022") << 2022 << 7 << 18 << u"海の日"_qs;
    // Substitute holidays, including one pushed past a run of holidays.
    QTest::addRow("substitute new year 2017") << 2017 << 1 << 2 << u"振替休日"_qs;
    QTest::addRow("substitute emperor 2020") << 2020 << 2 << 24 << u"振替休日"_qs;
    QTest::addRow("substitute mountain 2021") << 2021 << 8 << 9 << u"振替休日"_qs;
    // 2024-09-22 is a Sunday, so Monday 9/23 is the substitute.
    QTest::addRow("substitute after equinox 2024") << 2024 << 9 << 23 << u"振替休日"_qs;
    QTest::addRow("substitute after golden week 2019") << 2019 << 5 << 6 << u"振替休日"_qs;
    QTest::addRow("substitute after golden week 2026") << 2026 << 5 << 6 << u"振替休日"_qs;
    QTest::addRow("substitute golden week 2025") << 2025 << 5 << 6 << u"振替休日"_qs;
    QTest::addRow("substitute emperor 2018") << 2018 << 12 << 24 << u"振替休日"_qs;
    QTest::addRow("no substitute for saturday") << 2026 << 1 << 2 << QString();
    QTest::addRow("ordinary day") << 2024 << 6 << 12 << QString();
  }

  void KnownDates() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, name);
    QCOMPARE(table_->HolidayName(year, month, day), name);
  }

  // Two whole years compared day by day: nothing missing, nothing extra.
  void WholeYears_data() {
    QTest::addColumn<int>("year");
    // A QList<Entry> column requires Entry to be a registered metatype.
    QTest::addColumn<QList<Entry>>("entries");

    QTest::addRow("2018") << 2018
                          << QList<Entry>{{1, 1, u"元日"},         {1, 8, u"成人の日"},   {2, 11, u"建国記念の日"},
                                          {2, 12, u"振替休日"},    {3, 21, u"春分の日"},  {4, 29, u"昭和の日"},
                                          {4, 30, u"振替休日"},    {5, 3, u"憲法記念日"}, {5, 4, u"みどりの日"},
                                          {5, 5, u"こどもの日"},   {7, 16, u"海の日"},    {8, 11, u"山の日"},
                                          {9, 17, u"敬老の日"},    {9, 23, u"秋分の日"},  {9, 24, u"振替休日"},
                                          {10, 8, u"体育の日"},    {11, 3, u"文化の日"},  {11, 23, u"勤労感謝の日"},
                                          {12, 23, u"天皇誕生日"}, {12, 24, u"振替休日"}};
    QTest::addRow("2019")
        << 2019
        << QList<Entry>{
               {1, 1, u"元日"},       {1, 14, u"成人の日"},     {2, 11, u"建国記念の日"},    {3, 21, u"春分の日"},
               {4, 29, u"昭和の日"},  {4, 30, u"国民の休日"},   {5, 1, u"即位の日"},         {5, 2, u"国民の休日"},
               {5, 3, u"憲法記念日"}, {5, 4, u"みどりの日"},    {5, 5, u"こどもの日"},       {5, 6, u"振替休日"},
               {7, 15, u"海の日"},    {8, 11, u"山の日"},       {8, 12, u"振替休日"},        {9, 16, u"敬老の日"},
               {9, 23, u"秋分の日"},  {10, 14, u"体育の日"},    {10, 22, u"即位礼正殿の儀"}, {11, 3, u"文化の日"},
               {11, 4, u"振替休日"},  {11, 23, u"勤労感謝の日"}};
    QTest::addRow("2020") << 2020
                          << QList<Entry>{{1, 1, u"元日"},          {1, 13, u"成人の日"},  {2, 11, u"建国記念の日"},
                                          {2, 23, u"天皇誕生日"},   {2, 24, u"振替休日"},  {3, 20, u"春分の日"},
                                          {4, 29, u"昭和の日"},     {5, 3, u"憲法記念日"}, {5, 4, u"みどりの日"},
                                          {5, 5, u"こどもの日"},    {5, 6, u"振替休日"},   {7, 23, u"海の日"},
                                          {7, 24, u"スポーツの日"}, {8, 10, u"山の日"},    {9, 21, u"敬老の日"},
                                          {9, 22, u"秋分の日"},     {11, 3, u"文化の日"},  {11, 23, u"勤労感謝の日"}};
  }

  void WholeYears() {
    QFETCH(int, year);
    QFETCH(QList<Entry>, entries);
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        // expected stays empty unless an entry has this month and day.
        QString expected;
        for (const Entry& e : entries) {
          if (e.month == month && e.day == day) expected = QString::fromUtf16(e.name);
        }
        const QString actual = table_->HolidayName(year, month, day);
        // QFAIL stops the row at the first day that differs and names that day, rather than
        // reporting the whole year at once.
        if (actual != expected) {
          QFAIL(qPrintable(QStringLiteral("%1/%2/%3: got \"%4\", expected \"%5\"")
                               .arg(year)
                               .arg(month)
                               .arg(day)
                               .arg(actual, expected)));
        }
      }
    }
  }

  void CountsPerYear_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("count");
    // counts[i] is the number of named days in year 2016+i; the 24 values cover 2016 to 2039 and
    // add up to 430, the total checked in TotalAndNames.
    const int counts[] = {17, 17, 20, 22, 18, 17, 16, 17, 21, 19, 18, 17,
                          16, 19, 19, 19, 17, 17, 17, 19, 18, 18, 16, 16};
    for (int i = 0; i < 24; ++i) QTest::addRow("%d", 2016 + i) << 2016 + i << counts[i];
    // 2007 to 2015 have no holidays, so the table's days begin in 2016.
    for (int year = 2007; year <= 2015; ++year) QTest::addRow("%d", year) << year << 0;
  }

  void CountsPerYear() {
    QFETCH(int, year);
    QFETCH(int, count);
    QCOMPARE(CountEntries(*table_, year), count);
  }

  void TotalAndNames() {
    int total = 0;
    QSet<QString> names;
    // Starting from 2000 takes in years before the table, which add nothing, so the total is still
    // that of 2016 to 2039.
    for (int year = 2000; year <= 2039; ++year) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
          const QString name = table_->HolidayName(year, month, day);
          if (name.isEmpty()) continue;
          ++total;
          names.insert(name);
        }
      }
    }
    QCOMPARE(total, 430);
    const QSet<QString> expected = {
        u"元日"_qs,       u"成人の日"_qs,   u"建国記念の日"_qs,  u"天皇誕生日"_qs, u"春分の日"_qs,     u"昭和の日"_qs,
        u"憲法記念日"_qs, u"みどりの日"_qs, u"こどもの日"_qs,    u"海の日"_qs,     u"山の日"_qs,       u"敬老の日"_qs,
        u"秋分の日"_qs,   u"体育の日"_qs,   u"スポーツの日"_qs,  u"文化の日"_qs,   u"勤労感謝の日"_qs, u"振替休日"_qs,
        u"国民の休日"_qs, u"即位の日"_qs,   u"即位礼正殿の儀"_qs};
    // Comparing as sets checks that exactly these 21 names appear, regardless of order or how
    // often each appears.
    QCOMPARE(names, expected);
  }

  // Lookups beyond the table must answer "no holiday" rather than read past
  // it: a day file keeps growing past any year.
  void OutsideTable_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addRow("before table") << 2006 << 1 << 1;
    QTest::addRow("empty early year") << 2015 << 1 << 1;
    QTest::addRow("after table") << 2100 << 1 << 1;
    QTest::addRow("far after table") << 2145 << 5 << 3;
    // The extreme ints check that the index arithmetic neither overflows nor goes negative.
    QTest::addRow("year zero") << 0 << 1 << 1;
    QTest::addRow("int min year") << INT_MIN << 1 << 1;
    QTest::addRow("int max year") << INT_MAX << 1 << 1;
    QTest::addRow("month zero") << 2024 << 0 << 1;
    QTest::addRow("month 13") << 2024 << 13 << 1;
    QTest::addRow("negative month") << 2024 << -1 << 1;
    QTest::addRow("int max month") << 2024 << INT_MAX << 1;
    QTest::addRow("day zero") << 2024 << 1 << 0;
    QTest::addRow("day 32") << 2024 << 1 << 32;
    QTest::addRow("negative day") << 2024 << 1 << -1;
    QTest::addRow("int min day") << 2024 << 1 << INT_MIN;
    // Days that do not exist in their month must answer empty, not the holiday of a neighbouring
    // day.
    QTest::addRow("april 31") << 2022 << 4 << 31;
    QTest::addRow("february 30") << 2020 << 2 << 30;
    QTest::addRow("february 29 in common year") << 2023 << 2 << 29;
    // Index arithmetic that wrapped would land on 2039-12-31 or 2016-01-01.
    QTest::addRow("month 13 of last year") << 2099 << 13 << 1;
    QTest::addRow("day 32 of december 2015") << 2015 << 12 << 32;
  }

  void OutsideTable() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QCOMPARE(table_->HolidayName(year, month, day), QString());
  }

  // A table without Load answers empty. Loading twice must not add entries twice: the 2016 to 2039
  // total stays 430.
  void EmptyUntilLoadedAndReloadIsStable() {
    HolidayTable table;
    QCOMPARE(table.HolidayName(2024, 1, 1), QString());
    table.Load();
    table.Load();
    QCOMPARE(table.HolidayName(2024, 1, 1), u"元日"_qs);
    int total = 0;
    for (int year = 2016; year <= 2039; ++year) total += CountEntries(table, year);
    QCOMPARE(total, 430);
  }

 private:
  // Held in a unique_ptr so that initTestCase creates and loads the table, rather than the test
  // object's constructor.
  std::unique_ptr<HolidayTable> table_;
};

QTEST_GUILESS_MAIN(HolidaysTest)
#include "test_holidays.moc"
