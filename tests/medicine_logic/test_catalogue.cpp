// Rules of the drug catalogue on a small fixture: reading the file, which
// entries the grid shows and how, what a query matches, and the counters.
#include <QTest>

#include "core/text_rules.h"
#include "medicine_logic/catalogue.h"
#include "medicine_logic/romaji_spelling.h"
#include "support/catalogue_fixture.h"

namespace {

// Parses the fixture anew on each call, so no test can change the table another test sees; the
// grid tests expect eight rows from it once two entries are skipped.
CatalogueTable Fixture() { return ParseCatalogue(kCatalogueFixture); }

// Keeps table order and duplicates, so a QCOMPARE on the result checks both which entries survived
// and their order.
QStringList Names(const CatalogueTable& table) {
  QStringList names;
  for (const CatalogueEntry& entry : table) names << entry.name;
  return names;
}

// Display numbers of the rows a search left visible.
QStringList VisibleNumbers(const std::vector<CatalogueRow>& rows, const std::vector<bool>& hidden) {
  QStringList numbers;
  // Indexes hidden by row position, so hidden must be at least as long as rows; the search
  // outcomes used here have one flag per row.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!hidden[i]) numbers << rows[i].number;
  }
  return numbers;
}

}  // namespace

class CatalogueTest : public QObject {
  Q_OBJECT

 private slots:
  // Of the eleven input lines only four survive: lines with no tab or two tabs, an empty name, a
  // name that is only a byte-order mark and invalid UTF-8 are all dropped.
  void ParseSkipsMalformedLines() {
    QByteArray text =
        "# header\r\n"
        "\r\n"
        "good one\tkey1\r\n"  // CR LF is fine
        "no tab here\n"
        "two\ttabs\there\n"
        "\tempty name\n"
        "\xEF\xBB\xBF\tname of a byte-order mark only\n"
        "bad \xFF\xFE utf8\tkey\n"
        "trailing space \tkey2\n"
        "empty key\t\n"
        "last without newline\tkey3";
    const CatalogueTable table = ParseCatalogue(text);
    // The CR of the CR LF line is gone from key1, and the trailing space of "trailing space " is
    // kept in the name.
    QCOMPARE(Names(table), (QStringList{"good one", "trailing space ", "empty key", "last without newline"}));
    QCOMPARE(table[0].key, QString("key1"));
    // An empty key after the tab is accepted and gives an empty QString, not a dropped line.
    QCOMPARE(table[2].key, QString());
    QCOMPARE(table[3].key, QString("key3"));

    // Empty input gives an empty table rather than an error.
    QVERIFY(ParseCatalogue("").empty());
    // A byte-order mark at the very start of the file is dropped before the name, so the name is
    // exactly "name".
    QVERIFY(ParseCatalogue("\xEF\xBB\xBFname\tkey\n").size() == 1);  // BOM ignored
    QCOMPARE(ParseCatalogue("\xEF\xBB\xBFname\tkey\n")[0].name, QString("name"));
  }

  void LoadShippedAndMissingFile() {
    const CatalogueTable table = LoadCatalogue();
    // The shipped catalogue has 14822 entries; its first name is shown in full-width form here,
    // while the grid turns it into half-width.
    QCOMPARE(table.size(), size_t{14822});
    QCOMPARE(table.front().name, QString("「山善」第二リン灰"));
    QCOMPARE(CatalogueGridRows(table).size(), size_t{14821});  // only 5-FU注 is skipped

    // A resource path that does not exist gives an empty table, the same result as an empty file.
    QVERIFY(LoadCatalogue(QStringLiteral(":/no/such/catalogue.tsv")).empty());
  }

  // Numeric keys may carry a sign, one decimal point, thousands commas, full-width digits and
  // spaces at the ends; a bare or leading comma, two points, letters or unit text make the key
  // non-numeric.
  void NumericKeys_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("numeric");
    QTest::addRow("digit") << "5" << true;
    QTest::addRow("decimal") << "0.025" << true;
    QTest::addRow("two digits") << "20" << true;
    QTest::addRow("signed") << "-1" << true;
    QTest::addRow("thousands") << "1,500" << true;
    QTest::addRow("full-width digits") << "２０" << true;
    QTest::addRow("spaces around") << " 7 " << true;
    QTest::addRow("empty") << "" << false;
    QTest::addRow("romaji") << "rekitpujou" << false;
    QTest::addRow("strength text") << "５ＭＧ" << false;
    QTest::addRow("two points") << "1.2.3" << false;
    QTest::addRow("comma only") << "," << false;
    QTest::addRow("leading comma") << ",5" << false;
  }
  void NumericKeys() {
    QFETCH(QString, key);
    QFETCH(bool, numeric);
    QCOMPARE(IsNumericKey(key), numeric);
  }

  // The grid drops entries whose key is numeric and shows names in half-width form and keys in
  // upper case.
  void GridRowsSkipNumericKeysAndShowNormalisedTexts() {
    const std::vector<CatalogueRow> rows = CatalogueGridRows(Fixture());
    QCOMPARE(rows.size(), size_t{8});
    QStringList numbers;
    for (const CatalogueRow& row : rows) numbers << row.number;
    // Skipped entries take no number: no gap where 5-FU注 and the 0.025 key were.
    QCOMPARE(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // Full-width katakana and the corner brackets both come out in their half-width forms in the
    // grid name.
    QCOMPARE(rows[0].name, QString("｢山善｣第二ﾘﾝ灰"));
    QCOMPARE(rows[1].key, QString("AZERASUCHINENSANENJOU0.5"));
    QCOMPARE(rows[2].name, QString("ｼｬｸﾔｸ末N"));
    QCOMPARE(rows[2].key, QString("SHAKUYAKUMATSUN"));
    QCOMPARE(rows[3].name, QString("ﾚｷｯﾌﾟ錠"));
    // The grid name keeps its trailing space; the search relies on substring matching to still
    // find it.
    QCOMPARE(rows[7].name, QString("膵外分泌機能検査用PFD内服液 "));  // not trimmed
    for (const CatalogueRow& row : rows) QVERIFY(!row.name.startsWith("5-FU"));
  }

  // A query is upper-cased, full-width letters and katakana become half-width, hiragana is left as
  // typed, and ASCII and ideographic spaces are trimmed only at the ends.
  void QueryIsNormalisedAndTrimmed_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("query");
    QTest::addRow("lower case") << "reki"
                                << "REKI";
    QTest::addRow("full-width letters") << "ＲＥＫＩ"
                                        << "REKI";
    QTest::addRow("full-width katakana") << "レキップ"
                                         << "ﾚｷｯﾌﾟ";
    QTest::addRow("hiragana stays") << "れきっぷ"
                                    << "れきっぷ";
    QTest::addRow("spaces at the ends") << "  reki "
                                        << "REKI";
    QTest::addRow("full-width spaces") << "\u3000ＲＥＫＩ\u3000"
                                       << "REKI";
    QTest::addRow("inner space kept") << "PFD 内服"
                                      << "PFD 内服";
    // A query of spaces alone trims down to the empty query, which hides nothing.
    QTest::addRow("only spaces") << " \u3000 "
                                 << "";
  }
  void QueryIsNormalisedAndTrimmed() {
    QFETCH(QString, typed);
    QFETCH(QString, query);
    QCOMPARE(NormaliseQuery(typed), query);
  }

  void SearchAllMatchesNameOrKey_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("visible");
    // Visible display numbers keep their gaps.
    QTest::addRow("key part") << "reki" << QStringList{"4", "5", "6"};
    QTest::addRow("full-width letters") << "ＲＥＫＩ" << QStringList{"4", "5", "6"};
    QTest::addRow("full-width katakana name") << "レキップ" << QStringList{"4", "5"};
    QTest::addRow("half-width katakana name") << "ﾚｷｯﾌﾟ" << QStringList{"4", "5"};
    // Hiragana is not turned into katakana, so it matches neither the half-width names nor the
    // romaji keys.
    QTest::addRow("hiragana finds nothing") << "れきっぷ" << QStringList{};
    // A row is a hit when either its name or its key contains the query.
    QTest::addRow("name or key") << "OD" << QStringList{"6", "7"};
    QTest::addRow("numeric-key entry is not there") << "5-FU" << QStringList{};
    // The trailing space is trimmed off the query, and the rest is still a substring of row 8's
    // name, which ends in a space.
    QTest::addRow("trailing space in query") << "PFD内服液 " << QStringList{"8"};
    // "０．５" normalises to "0.5", which appears at the end of row 2's key.
    QTest::addRow("full-width sign in key") << "０．５" << QStringList{"2"};
    QTest::addRow("no hit") << "ZZZ" << QStringList{};
    // The empty query matches every row, so all eight stay visible.
    QTest::addRow("empty") << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
  }
  // hits must equal the number of visible rows, and total is always the row count, eight, whatever
  // the query.
  void SearchAllMatchesNameOrKey() {
    QFETCH(QString, typed);
    QFETCH(QStringList, visible);
    const std::vector<CatalogueRow> rows = CatalogueGridRows(Fixture());
    const SearchOutcome outcome = SearchAllRows(rows, NormaliseQuery(typed));
    QCOMPARE(VisibleNumbers(rows, outcome.hidden), visible);
    QCOMPARE(outcome.hits, int(visible.size()));
    QCOMPARE(outcome.total, 8);
  }

  // Each SearchAllRows starts from all rows; the earlier "OD" outcome has no effect on the "REKI"
  // one.
  void SearchAllStartsFromEverything() {
    const std::vector<CatalogueRow> rows = CatalogueGridRows(Fixture());
    const SearchOutcome narrow = SearchAllRows(rows, "OD");
    const SearchOutcome again = SearchAllRows(rows, "REKI");
    QCOMPARE(VisibleNumbers(rows, again.hidden), (QStringList{"4", "5", "6"}));
    QVERIFY(narrow.hidden != again.hidden);
  }

  // SearchWithinRows only tests rows that are still visible, so two searches in a row act as an
  // AND: REKI leaves 4, 5 and 6, and OD then keeps only 6.
  void SearchWithinNarrowsTheVisibleRows() {
    const std::vector<CatalogueRow> rows = CatalogueGridRows(Fixture());
    const SearchOutcome reki = SearchAllRows(rows, "REKI");
    const SearchOutcome both = SearchWithinRows(rows, reki.hidden, "OD");
    QCOMPARE(VisibleNumbers(rows, both.hidden), QStringList{"6"});
    QCOMPARE(both.hits, 1);
    QCOMPARE(both.total, 8);

    // A hidden row stays hidden even when it matches; the empty query only
    // recounts what is visible.
    const SearchOutcome hidden_match = SearchWithinRows(rows, both.hidden, "ﾘﾘｶ");
    QCOMPARE(hidden_match.hits, 0);
    QCOMPARE(VisibleNumbers(rows, hidden_match.hidden), QStringList{});
    // An empty query inside a search keeps the incoming hidden flags as they are and counts the
    // visible rows as hits.
    const SearchOutcome recount = SearchWithinRows(rows, reki.hidden, "");
    QCOMPARE(recount.hits, 3);
    QCOMPARE(recount.hidden, reki.hidden);
  }

  // A report comes each time the rows done reach a multiple of 64 and right after each hit; there
  // is none at the end of the rows.
  void ProgressEvery64RowsAndOnHits() {
    // 200 rows; rows 10 and 128 match.
    std::vector<CatalogueRow> rows;
    for (int i = 1; i <= 200; ++i) {
      // Each row is built as number, name and key; every name is ROW until two are set to HIT
      // below.
      rows.push_back({QString::number(i), QStringLiteral("ROW"), QStringLiteral("K")});
    }
    rows[9].name = QStringLiteral("HIT");
    rows[127].name = QStringLiteral("HIT");
    std::vector<SearchProgress> seen;
    SearchAllRows(rows, "HIT", [&](const SearchProgress& p) { seen.push_back(p); });
    QList<QPair<int, int>> got;  // (rows done, hits)
    for (const SearchProgress& p : seen) {
      got.append({p.rows_done, p.hits});
      QCOMPARE(p.total, 200);
    }
    // Traced: the hit at row 10 gives (10,1); row 64 gives (64,1); at row 128 the multiple-of-64
    // report (128,1) comes before the hit is counted, then the hit gives (128,2); 192 gives
    // (192,2); the 200 rows end without a report.
    QCOMPARE(got, (QList<QPair<int, int>>{{10, 1}, {64, 1}, {128, 1}, {128, 2}, {192, 2}}));

    // Within: hidden rows are passed over without a report, even at a multiple of 64.
    std::vector<bool> hidden(200, false);
    // Index 63 is the 64th row, so hiding it removes the 64 report; with no hits only 128 and 192
    // are reported.
    hidden[63] = true;
    seen.clear();
    SearchWithinRows(rows, hidden, "NOTHING", [&](const SearchProgress& p) { seen.push_back(p); });
    QCOMPARE(seen.size(), size_t{2});
    QCOMPARE(seen[0].rows_done, 128);
  }

  // The spellings people type for common drugs, Hepburn or kunrei, the
  // small tsu doubled, as "t" or left out, long vowels as "-", doubled or
  // left out: each finds its drug among the first five hits of the
  // shipped catalogue.
  void SpellingsFindTheirDrug_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("drug");  // what the hit's name begins with
    const QList<std::pair<const char*, const char*>> cases{
        {"reki", "ﾚｷｯﾌﾟ"},          {"rekippu", "ﾚｷｯﾌﾟ"},         {"rekipu", "ﾚｷｯﾌﾟ"},
        {"rekitpu", "ﾚｷｯﾌﾟ"},       {"amuro", "ｱﾑﾛｼﾞﾝ"},          {"amurozin", "ｱﾑﾛｼﾞﾝ"},
        {"mukosuta", "ﾑｺｽﾀ"},       {"gasutaa", "ｶﾞｽﾀｰ"},         {"gasuta-", "ｶﾞｽﾀｰ"},
        {"mechikobaru", "ﾒﾁｺﾊﾞｰﾙ"}, {"metikoba-ru", "ﾒﾁｺﾊﾞｰﾙ"},   {"magumito", "ﾏｸﾞﾐｯﾄ"},
        {"magumitto", "ﾏｸﾞﾐｯﾄ"},    {"ripitooru", "ﾘﾋﾟﾄｰﾙ"},      {"ripitoru", "ﾘﾋﾟﾄｰﾙ"},
        {"kuresutooru", "ｸﾚｽﾄｰﾙ"},  {"baiasupirin", "ﾊﾞｲｱｽﾋﾟﾘﾝ"}, {"takekyabu", "ﾀｹｷｬﾌﾞ"},
        {"nekisiumu", "ﾈｷｼｳﾑ"},     {"janubia", "ｼﾞｬﾇﾋﾞｱ"},       {"zyanubia", "ｼﾞｬﾇﾋﾞｱ"},
        {"maisurii", "ﾏｲｽﾘｰ"},      {"rendorumin", "ﾚﾝﾄﾞﾙﾐﾝ"},    {"kuraritin", "ｸﾗﾘﾁﾝ"},
        {"singurea", "ｼﾝｸﾞﾚｱ"},     {"karonaaru", "ｶﾛﾅｰﾙ"},       {"karonaru", "ｶﾛﾅｰﾙ"},
        {"serekokkusu", "ｾﾚｺｯｸｽ"},  {"wafarin", "ﾜｰﾌｧﾘﾝ"},        {"waafarin", "ﾜｰﾌｧﾘﾝ"},
        {"erikyuusu", "ｴﾘｷｭｰｽ"},    {"aachisuto", "ｱｰﾁｽﾄ"},       {"orumetekku", "ｵﾙﾒﾃｯｸ"},
        {"jeninakku", "ｼﾞｪﾆﾅｯｸ"},   {"furomokkusu", "ﾌﾛﾓｯｸｽ"},    {"furomokusu", "ﾌﾛﾓｯｸｽ"},
        {"tumura", "ﾂﾑﾗ"},          {"zihurukan", "ｼﾞﾌﾙｶﾝ"},      {"famotijin", "ﾌｧﾓﾁｼﾞﾝ"},
        {"toramusetto", "ﾄﾗﾑｾｯﾄ"},  {"zyadiansu", "ｼﾞｬﾃﾞｨｱﾝｽ"},   {"moorasu", "ﾓｰﾗｽ"},
        {"syuaposuto", "ｼｭｱﾎﾟｽﾄ"},  {"rokisonin", "ﾛｷｿﾆﾝ"},
    };
    for (const auto& [query, drug] : cases)
      QTest::addRow("%s", query) << QString::fromUtf8(query) << QString::fromUtf8(drug);
  }
  void SpellingsFindTheirDrug() {
    QFETCH(QString, query);
    QFETCH(QString, drug);
    // Static, so the shipped catalogue is loaded and turned into grid rows once for all the data
    // rows.
    static const std::vector<CatalogueRow> rows = CatalogueGridRows(LoadCatalogue());
    const QString q = NormaliseQuery(query);
    const SearchOutcome outcome = SearchAllRows(rows, q);
    // RankedOrder gives row indices with the hits first, so the first outcome.hits entries are the
    // hits in rank order.
    const std::vector<int> order = RankedOrder(rows, outcome.hidden, q);
    QStringList first;
    // Looks at no more than five hits, and at fewer when the query matched fewer rows.
    for (int i = 0; i < std::min(5, outcome.hits); ++i)
      first << rows[static_cast<size_t>(order[static_cast<size_t>(i)])].name;
    bool found = false;
    // The expected drug is passed through NormaliseText so that it is compared in the same display
    // form the grid names use.
    for (const QString& name : first) found = found || name.startsWith(NormaliseText(drug));
    QVERIFY2(found, qPrintable(QStringLiteral("%1 hits, first: %2").arg(outcome.hits).arg(first.join(u' '))));
  }

  // The character summaries only spare the search rows that cannot match:
  // on the whole catalogue every query hides exactly the rows a search
  // without them hides.
  void CharacterSummariesLoseNoHit_data() {
    QTest::addColumn<QString>("query");
    for (const char* query : {"REKI", "rekitpu", "ﾚｷｯﾌﾟ", "レキップ", "錠", "ｰ", "shi", "tsumura", "0.5", "mg",
                              "ZZZZZZ", "ﾏｲｽﾘｰ5", "カプセル", "(", "ｱ ｲ"})
      QTest::addRow("%s", query) << QString::fromUtf8(query);
  }
  void CharacterSummariesLoseNoHit() {
    QFETCH(QString, query);
    static const std::vector<CatalogueRow> summarised = CatalogueGridRows(LoadCatalogue());
    static const std::vector<CatalogueRow> plain = [] {
      std::vector<CatalogueRow> rows = summarised;
      // Zeroing both summary fields gives a copy that the search scans without the summaries'
      // shortcut, so it serves as the reference.
      for (CatalogueRow& row : rows) row.name_key_chars = row.spelling_free_chars = 0;
      return rows;
    }();
    const QString q = NormaliseQuery(query);
    const SearchOutcome fast = SearchAllRows(summarised, q);
    const SearchOutcome full = SearchAllRows(plain, q);
    QCOMPARE(fast.hits, full.hits);
    // Compares the whole hidden vectors, not just the counts, so no row may move between hit and
    // miss.
    QVERIFY(fast.hidden == full.hidden);
  }

  void SpellingFreeForms_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addRow("shi/si") << "SHINGUREA"
                            << "SINGUREA";
    QTest::addRow("chi/ti") << "CHIKURO"
                            << "TIKURO";
    QTest::addRow("tsu/tu") << "TSUMURA"
                            << "TUMURA";
    QTest::addRow("fu/hu") << "FUROMO"
                           << "HUROMO";
    QTest::addRow("ji/zi") << "JIFURU"
                           << "ZIFURU";
    QTest::addRow("ja/zya") << "JANUBIA"
                            << "ZYANUBIA";
    QTest::addRow("sha/sya") << "SHAKUYAKU"
                             << "SYAKUYAKU";
    QTest::addRow("doubled consonant/t") << "REKIPPU"
                                         << "REKITPU";
    QTest::addRow("xtu/ltu") << "REKIXTUPU"
                             << "REKILTUPU";
    QTest::addRow("long mark/doubled") << "GASUTA-"
                                       << "GASUTAA";
    QTest::addRow("ou/o") << "HAIGOUJOU"
                          << "HAIGOJO";
    QTest::addRow("m before p") << "AMPURU"
                                << "ANPURU";
  }
  // Two spellings count as the same only when both reduce to one canonical romaji string.
  void SpellingFreeForms() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QCOMPARE(CanonicalRomaji(a), CanonicalRomaji(b));
  }

  // Hits that begin with the query come first, then the others, each in
  // catalogue order; rows that did not match last.
  void RankingPutsBeginningsFirst() {
    // The fourth field is the key's canonical romaji, given here the same way the grid rows carry
    // it.
    const std::vector<CatalogueRow> rows{{"1", "ｱﾚﾝﾄﾞﾛﾝ", "ARENDORON", CanonicalRomaji("ARENDORON")},
                                         {"2", "ﾚﾝﾄﾞﾙﾐﾝ", "RENDORUMIN", CanonicalRomaji("RENDORUMIN")},
                                         {"3", "ｶﾛﾅｰﾙ", "KARONA-RU", CanonicalRomaji("KARONA-RU")},
                                         {"4", "ﾚﾝﾄﾞﾙﾐﾝD", "RENDORUMIND", CanonicalRomaji("RENDORUMIND")}};
    const SearchOutcome outcome = SearchAllRows(rows, QStringLiteral("RENDO"));
    QCOMPARE(outcome.hits, 3);
    // Traced: RENDO begins rows 2 and 4 (indices 1 and 3), lies inside row 1's key (index 0), and
    // is absent from row 3 (index 2), so the order is 1, 3, 0, 2.
    QCOMPARE(RankedOrder(rows, outcome.hidden, QStringLiteral("RENDO")), (std::vector<int>{1, 3, 0, 2}));
  }

  void CounterTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("hits zero") << HitCounterText(0) << "Hit=0";
    // Counts are grouped in threes with commas, so 14771 shows as 14,771.
    QTest::addRow("hits") << HitCounterText(14771) << "Hit=14,771";
    QTest::addRow("start") << ProgressStartText(14771) << "0/14,771";
    QTest::addRow("running zero") << ProgressRunningText(0, 14771) << "0/14,771";
    // Running progress is the rows done over the total, both grouped in the same way.
    QTest::addRow("running") << ProgressRunningText(1024, 14771) << "1,024/14,771";
    QTest::addRow("done") << ProgressDoneText(14771) << "14,771/14,771";
    QTest::addRow("small total") << ProgressDoneText(64) << "64/64";
    // The total picture has no mandatory digit: an empty grid shows no numbers.
    QTest::addRow("start, empty grid") << ProgressStartText(0) << "0/";
    QTest::addRow("done, empty grid") << ProgressDoneText(0) << "/";
  }
  void CounterTexts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }
};

// Runs the tests with a core application and no GUI, which the catalogue logic does not need.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "test_catalogue.moc"
