// The day grid's search: the key a typed text becomes and the rows it finds.
#include <QTest>

#include "record_logic/day_search.h"

namespace {

// Today is fixed so that date keys come out the same on every run.
const QDate kToday(2024, 5, 15);

// Each row holds a date text, then the diary, anniversary and garbage texts, in the column order
// the Hits cases rely on.
std::vector<DaySearchRow> Rows() {
  return {
      {"2023年03月15日", "ｒｅｋｉ散歩", "", ""}, {"2024年03月14日", "", "誕生日", ""},
      {"2024年03月15日", "", "", "可燃ゴミ"},     {"2024年05月15日", "Reki の日", "", ""},
      {"2024年05月16日", "病院", "", "紙類"},
  };
}

// Turns hidden flags into the 1-based numbers of the rows still shown.
QList<int> Shown(const std::vector<bool>& hidden) {
  QList<int> shown;
  for (size_t i = 0; i < hidden.size(); ++i)
    if (!hidden[i]) shown << static_cast<int>(i + 1);
  return shown;
}

}  // namespace

class DaySearchTest : public QObject {
  Q_OBJECT

 private slots:
  void Keys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    // Any valid date becomes "MM月DD日" without its year, so it matches that day in every year.
    // Other text is trimmed and upper-cased, and full-width katakana becomes half-width. An
    // impossible date like 2/30 stays as typed, and blanks, including the ideographic space, give
    // an empty key.
    QTest::addRow("a date without year") << "3/15"
                                         << "03月15日";
    QTest::addRow("a full date") << "2022/3/15"
                                 << "03月15日";
    QTest::addRow("a date in full-width") << "３／１５"
                                          << "03月15日";
    QTest::addRow("a Japanese date") << "2024年5月6日"
                                     << "05月06日";
    QTest::addRow("lower-case letters") << " reki "
                                        << "REKI";
    QTest::addRow("full-width katakana") << "ゴミ"
                                         << "ｺﾞﾐ";
    QTest::addRow("not a date") << "2/30"
                                << "2/30";
    QTest::addRow("only spaces") << " \u3000 "
                                 << "";
  }
  void Keys() {
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QCOMPARE(DaySearchKey(typed, kToday), key);
  }

  void Hits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("shown");
    QTest::addRow("a day in every year") << "3/15" << QList<int>{1, 3};
    // "reki" finds full-width "ｒｅｋｉ" and "Reki", so row texts are folded the same way as the key.
    QTest::addRow("letters in any width and case") << "reki" << QList<int>{1, 4};
    QTest::addRow("anniversary column") << "誕生" << QList<int>{2};
    QTest::addRow("garbage column, typed full-width") << "ゴミ" << QList<int>{3};
    // Not a date, so it matches the date column's own text in rows 4 and 5.
    QTest::addRow("date text itself") << "2024年05月" << QList<int>{4, 5};
    QTest::addRow("nothing") << "薬局" << QList<int>{};
  }
  void Hits() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, shown);
    // An empty previous state with narrow false is a fresh search over every row.
    QCOMPARE(Shown(SearchDayRows(Rows(), {}, DaySearchKey(typed, kToday), false)), shown);
  }

  void NarrowOnlyHidesMore() {
    const std::vector<bool> after_full = SearchDayRows(Rows(), {}, DaySearchKey("2024", kToday), false);
    QCOMPARE(Shown(after_full), (QList<int>{2, 3, 4, 5}));
    // Row 1 matches "3/15" but stays hidden; row 3 is kept.
    const std::vector<bool> narrowed = SearchDayRows(Rows(), after_full, DaySearchKey("3/15", kToday), true);
    QCOMPARE(Shown(narrowed), (QList<int>{3}));
    // A full search starts from every row again.
    QCOMPARE(Shown(SearchDayRows(Rows(), narrowed, DaySearchKey("3/15", kToday), false)), (QList<int>{1, 3}));
  }
};

QTEST_GUILESS_MAIN(DaySearchTest)
#include "test_day_search.moc"
