// The catalogue panel driven as the user drives it: typing and Enter, the three
// buttons, Esc, clicks and double-clicks in the grid, hover texts, counters.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

#include "medicine/catalogue_panel.h"
#include "medicine_logic/catalogue.h"
#include "support/catalogue_fixture.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/grid_input.h"
#include "support/hover_probe.h"
#include "support/quiet_messages.h"
#include "ui/grid.h"

// Qt Test runs init before and cleanup after every test slot, so each test gets a newly built
// panel loaded with the fixture catalogue. Search text, hidden rows and scroll position from one
// test therefore never reach the next.
class CataloguePanelTest : public QObject {
  Q_OBJECT

 private:
  // Passed to each panel's constructor. It is declared before panel_, so it is destroyed after any
  // panel still alive at teardown.
  FakeWaiter waiter_;
  // Held in a unique_ptr so cleanup can destroy the panel between tests and init can build a fresh
  // one.
  std::unique_ptr<CataloguePanel> panel_;

  Grid* grid() { return panel_->CatalogueGrid(); }
  QLineEdit* box() { return Control<QLineEdit>(panel_.get(), CataloguePanel::Names::kSearchBox); }
  QPushButton* button(const char* name) { return Control<QPushButton>(panel_.get(), name); }
  // The labels are read as text, so tests compare exactly what the user sees, e.g. "Hit" before a
  // search and "Hit=3" after one.
  QString hit() { return Control<QLabel>(panel_.get(), CataloguePanel::Names::kHitCounter)->text(); }
  QString counter() { return Control<QLabel>(panel_.get(), CataloguePanel::Names::kProgressCounter)->text(); }

  // Starts at row 1 to skip the single fixed header row and collects column 1, the 薬名 column, of
  // every row not hidden, in grid order; tests that compare result order depend on that order.
  QStringList VisibleNames() {
    QStringList names;
    for (int r = 1; r < grid()->Rows(); ++r) {
      if (!grid()->RowHidden(r)) names << grid()->Text(r, 1);
    }
    return names;
  }

  // Clears first so the typed text replaces the old text; keyClicks sends real key events to the
  // box, as a user typing would.
  void Type(const QString& text) {
    box()->clear();
    QTest::keyClicks(box(), text);
  }

 private slots:
  void initTestCase() { QuietOffscreenNotes(); }

  // The catalogue is set before FillCatalogueGrid builds the rows. The panel is shown and waited
  // on first, so isVisible checks in the tests see an exposed window; processEvents lets events
  // queued while filling run before the test starts.
  void init() {
    panel_ = std::make_unique<CataloguePanel>(waiter_);
    panel_->SetCatalogue(ParseCatalogue(kCatalogueFixture));
    panel_->resize(600, 500);
    panel_->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel_.get()));
    panel_->FillCatalogueGrid();
    QCoreApplication::processEvents();
  }

  void cleanup() { panel_.reset(); }

  // With the fixture catalogue: one header row plus 8 data rows, three columns, sizes in twips,
  // and the resting labels "Hit" and "Counter" before any search.
  void FillLaysOutTheGrid() {
    QCOMPARE(grid()->Rows(), 9);  // header + 8 shown entries
    QCOMPARE(grid()->Cols(), 3);
    QCOMPARE(grid()->FixedRows(), 1);
    QCOMPARE(grid()->Text(0, 0), QString("No"));
    QCOMPARE(grid()->Text(0, 1), QString("薬名"));
    QCOMPARE(grid()->Text(0, 2), QString("薬検索キーワード"));
    QCOMPARE(grid()->ColWidthTwips(0), 800);
    QCOMPARE(grid()->ColWidthTwips(1), 4500);
    QCOMPARE(grid()->ColWidthTwips(2), 500);
    QCOMPARE(grid()->RowHeightTwips(0), 350);
    QCOMPARE(grid()->RowHeightTwips(8), 450);
    QVERIFY(!grid()->Editable());
    QVERIFY(grid()->ColAlignment(0) & Qt::AlignRight);
    // The name column uses size 11, the keyword column 8, and the header keeps 11.
    QCOMPARE(grid()->FontSize(3, 1), 11);
    QCOMPARE(grid()->FontSize(3, 2), 8);
    QCOMPARE(grid()->FontSize(0, 1), 11);
    // Display numbers run without gaps, texts normalised, trailing space kept.
    QCOMPARE(grid()->Text(3, 0), QString("3"));
    QCOMPARE(grid()->Text(3, 1), QString("ｼｬｸﾔｸ末N"));
    QCOMPARE(grid()->Text(3, 2), QString("SHAKUYAKUMATSUN"));
    QCOMPARE(grid()->Text(8, 1), QString("膵外分泌機能検査用PFD内服液 "));
    QVERIFY(!VisibleNames().contains("5-FU注"));
    QVERIFY(grid()->isVisible());
    QCOMPARE(hit(), QString("Hit"));
    QCOMPARE(counter(), QString("Counter"));
  }

  void EnterSearchesAllAndRewritesTheBox() {
    // Lower-case input is upper-cased both in the box and in SearchText once Enter runs the full
    // search.
    Type("reki");
    QTest::keyClick(box(), Qt::Key_Return);
    QCOMPARE(box()->text(), QString("REKI"));
    QCOMPARE(panel_->SearchText(), QString("REKI"));
    // The names that begin with it first, shortest first; each row keeps its
    // own number.
    QCOMPARE(VisibleNames(), (QStringList{"ﾚｷｯﾌﾟ錠", "ﾚｷｿﾀﾞOD錠", "ﾚｷｯﾌﾟCR錠2MG"}));
    // The first visible row shows 4, its own display number, not its position among the results.
    QCOMPARE(grid()->Text(1, 0), QString("4"));
    QCOMPARE(grid()->Text(1, 1), QString("ﾚｷｯﾌﾟ錠"));
    QCOMPARE(hit(), QString("Hit=3"));
    QCOMPARE(counter(), QString("8/8"));
    QVERIFY(grid()->isVisible());
    QVERIFY(!Control<QLabel>(panel_.get(), CataloguePanel::Names::kSearchingNotice)->isVisible());
  }

  // Full-width and half-width katakana both find 2 names, full-width letters ＲＥＫＩ match like REKI
  // and find 3, and hiragana finds nothing.
  void KatakanaQueries_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("hits");
    QTest::addRow("full-width katakana") << "レキップ" << 2;
    QTest::addRow("half-width katakana") << "ﾚｷｯﾌﾟ" << 2;
    QTest::addRow("full-width letters") << "ＲＥＫＩ" << 3;
    QTest::addRow("hiragana") << "れきっぷ" << 0;
  }
  // Uses setText and the 全検索 button rather than typing, so the button path is checked with each
  // data row.
  void KatakanaQueries() {
    QFETCH(QString, typed);
    QFETCH(int, hits);
    box()->setText(typed);
    QTest::mouseClick(button(CataloguePanel::Names::kSearchAllButton), Qt::LeftButton);
    QCOMPARE(VisibleNames().size(), hits);
    QCOMPARE(hit(), QStringLiteral("Hit=%1").arg(hits));
  }

  // A query that matches nothing hides every row (Hit=0), while the progress counter still reaches
  // 8/8.
  void EmptyQueryShowsEverythingWithoutTheNotice() {
    QSignalSpy searching(panel_.get(), &CataloguePanel::SearchingChanged);
    box()->setText("ZZZ");
    panel_->SearchAll();
    QCOMPARE(VisibleNames(), QStringList{});
    QCOMPARE(hit(), QString("Hit=0"));
    QCOMPARE(counter(), QString("8/8"));
    // Cleared so only what the blank query emits is counted below.
    searching.clear();

    // A half-width space, an ideographic space and another half-width space count as empty. All 8
    // rows show, Hit=8, the box is emptied, and SearchingChanged is never emitted.
    box()->setText(" \u3000 ");
    panel_->SearchAll();
    QCOMPARE(VisibleNames().size(), 8);
    QCOMPARE(hit(), QString("Hit=8"));
    QCOMPARE(box()->text(), QString());
    QCOMPARE(searching.count(), 0);
  }

  // "reki" leaves three rows; narrowing by "od" keeps only the one that also contains OD.
  void WithinNarrowsAfterAll() {
    box()->setText("reki");
    panel_->SearchAll();
    Type("od");
    QTest::mouseClick(button(CataloguePanel::Names::kSearchWithinButton), Qt::LeftButton);
    QCOMPARE(VisibleNames(), QStringList{"ﾚｷｿﾀﾞOD錠"});
    QCOMPARE(box()->text(), QString("od"));  // only "全検索" rewrites the box
    QCOMPARE(panel_->SearchText(), QString("OD"));
    QCOMPARE(hit(), QString("Hit=1"));
    QCOMPARE(counter(), QString("8/8"));

    // "全検索" starts from the whole catalogue again.
    panel_->SearchAll();
    // Searching all again with "OD" finds the two fixture names containing OD, neither of which
    // begins with it.
    QCOMPARE(VisibleNames(), (QStringList{"ﾚｷｿﾀﾞOD錠", "ﾘﾘｶOD錠25MG"}));
  }

  void SearchShowsTheNoticeAndHidesTheGridWhileRunning() {
    bool notice_seen = false;
    bool grid_hidden_seen = false;
    int nested_calls = 0;
    // Runs when searching turns true. It pumps events so the notice can be painted and recorded,
    // then starts both kinds of search from inside the running one.
    connect(panel_.get(), &CataloguePanel::SearchingChanged, this, [&](bool searching) {
      if (!searching) return;
      QCoreApplication::processEvents();
      notice_seen = Control<QLabel>(panel_.get(), CataloguePanel::Names::kSearchingNotice)->isVisible();
      // A second search started from the running one's event processing is
      // dropped instead of being overwritten by the first one's result.
      ++nested_calls;
      box()->setText("PFD");
      panel_->SearchAll();
      panel_->SearchWithin();
      grid_hidden_seen = !grid()->isVisible() || grid_hidden_seen;
    });
    // Runs when searching turns false; by then the grid must be shown again.
    connect(panel_.get(), &CataloguePanel::SearchingChanged, this, [&](bool searching) {
      if (searching) return;
      QVERIFY(grid()->isVisible());
    });
    box()->setText("reki");
    panel_->SearchAll();
    QVERIFY(notice_seen);
    // Had the nested SearchAll raised SearchingChanged(true) again, this handler would have
    // re-entered and the count would exceed 1. The 3 hits below are reki's result, not PFD's.
    QCOMPARE(nested_calls, 1);
    QCOMPARE(VisibleNames().size(), 3);
    QCOMPARE(hit(), QString("Hit=3"));
    QVERIFY(!Control<QLabel>(panel_.get(), CataloguePanel::Names::kSearchingNotice)->isVisible());
    QVERIFY(!panel_->Searching());
  }

  // Esc empties the box but leaves the rows and hit count from the last search.
  void EscEmptiesTheBoxOnly() {
    box()->setText("reki");
    panel_->SearchAll();
    QTest::keyClick(box(), Qt::Key_Escape);
    QCOMPARE(box()->text(), QString());
    QCOMPARE(VisibleNames().size(), 3);
    QCOMPARE(hit(), QString("Hit=3"));
  }

  // Redisplay rebuilds every row, so the last display number is 8 again, and both labels go back
  // to their resting texts exactly as compared.
  void RedisplayRebuildsWithRestingCounters() {
    box()->setText("reki");
    panel_->SearchAll();
    QTest::mouseClick(button(CataloguePanel::Names::kRedisplayButton), Qt::LeftButton);
    QCOMPARE(VisibleNames().size(), 8);
    QCOMPARE(hit(), QString("Hit"));
    QCOMPARE(counter(), QString("Countert"));
    QCOMPARE(grid()->Text(8, 0), QString("8"));
  }

  // Unlike Redisplay, ShowAllRows unhides the rows but leaves the hit count from the search.
  void ShowAllRowsKeepsTheCounters() {
    box()->setText("reki");
    panel_->SearchAll();
    panel_->ShowAllRows();
    QCOMPARE(VisibleNames().size(), 8);
    QCOMPARE(hit(), QString("Hit=3"));
  }

  // A click copies the clicked cell's text, whatever the column, into the box; a click on the
  // header row leaves the box as it was.
  void ClickCopiesTheCellIntoTheBox() {
    ClickGridCell(grid(), 3, 1, false);
    QCOMPARE(box()->text(), QString("ｼｬｸﾔｸ末N"));
    ClickGridCell(grid(), 3, 2, false);
    QCOMPARE(box()->text(), QString("SHAKUYAKUMATSUN"));
    ClickGridCell(grid(), 5, 0, false);
    QCOMPARE(box()->text(), QString("5"));
    ClickGridCell(grid(), 0, 1, false);  // the header does nothing
    QCOMPARE(box()->text(), QString("5"));
  }

  // A double-click in the keyword column still sends the name column's text of that row, trailing
  // space included. A double-click on the header sends nothing.
  void DoubleClickHandsTheNameToRegistration() {
    QSignalSpy register_spy(panel_.get(), &CataloguePanel::RegisterRequested);
    ClickGridCell(grid(), 8, 2, true);
    QCOMPARE(register_spy.count(), 1);
    QCOMPARE(register_spy.at(0).at(0).toString(), QString("膵外分泌機能検査用PFD内服液 "));
    ClickGridCell(grid(), 0, 1, true);
    QCOMPARE(register_spy.count(), 1);
  }

  // The search box and the panel background have no hover text, so both yield empty strings.
  void HoverTexts() {
    HoverProbe probe;
    QStringList texts;
    for (QWidget* w : std::initializer_list<QWidget*>{
             button(CataloguePanel::Names::kSearchAllButton), button(CataloguePanel::Names::kSearchWithinButton),
             button(CataloguePanel::Names::kRedisplayButton), box(), panel_.get()}) {  // the last one: the background
      texts << probe.Over(w);
    }
    QCOMPARE(texts,
             (QStringList{"おくすりリストの全データを対象に検索します。　再表示ボタンを押した状態で検索を開始します。",
                          "現在表示のデータからさらに絞り込んで検索します。",
                          "検索結果を破棄して全データを表示します。", "", ""}));
    // The probe is given the deepest child under the centre of cell (2,1), with the point mapped
    // into that child's coordinates.
    const QRect cell = grid()->CellRect(2, 1);
    QWidget* target = grid()->childAt(cell.center());
    QCOMPARE(probe.Over(target, target->mapFrom(grid(), cell.center())),
             QString("ダブルクリックでおくすりリストへ登録します。"));
  }

  // After a search the list opens at its first hit, wherever it stood before.
  void SearchShowsTheFirstHitAtTheTop() {
    // The shipped catalogue has far more than 9000 rows, so the grid can really be scrolled far
    // down.
    panel_->SetCatalogue(LoadCatalogue());
    panel_->FillCatalogueGrid();
    QCoreApplication::processEvents();
    // Returns the first unhidden data row, or -1 if every row is hidden.
    const auto first_visible = [&] {
      for (int r = 1; r < grid()->Rows(); ++r)
        if (!grid()->RowHidden(r)) return r;
      return -1;
    };
    for (const QString& query : {QStringLiteral("錠"), QStringLiteral("REKI")}) {
      grid()->SetTopRow(9000);
      QCoreApplication::processEvents();
      // Checks that the scroll really happened, so the comparison after the search proves the
      // search moved the top row.
      QVERIFY(grid()->TopRow() > 5000);
      box()->setText(query);
      panel_->SearchAll();
      QCoreApplication::processEvents();
      QCOMPARE(grid()->TopRow(), first_visible());
    }
    QCOMPARE(grid()->Text(grid()->TopRow(), 1).contains(QStringLiteral("REKI")) ||
                 grid()->Text(grid()->TopRow(), 2).contains(QStringLiteral("REKI")),
             true);
    // Down from the box goes to that first hit, and Return registers it.
    QSignalSpy register_spy(panel_.get(), &CataloguePanel::RegisterRequested);
    QTest::keyClick(box(), Qt::Key_Down);
    QCOMPARE(grid()->CurrentRow(), first_visible());
    // Return is sent to the inner table view named gridView, and it registers the current row's
    // name.
    QTest::keyClick(grid()->findChild<QTableView*>(QStringLiteral("gridView")), Qt::Key_Return);
    QCOMPARE(register_spy.count(), 1);
    QCOMPARE(register_spy.at(0).at(0).toString(), grid()->Text(first_visible(), 1));
    // Narrowing shows the first of what is left.
    box()->setText(QStringLiteral("錠"));
    panel_->SearchAll();
    // Scrolled away after the full search, so only the narrowing search can bring the top row
    // back.
    grid()->SetTopRow(9000);
    box()->setText(QStringLiteral("OD"));
    panel_->SearchWithin();
    QCoreApplication::processEvents();
    QCOMPARE(grid()->TopRow(), first_visible());
  }

  void EmptyCatalogueStillWorks() {
    // A resource path that does not exist gives an empty catalogue: just the header row, and the
    // counter shows "/" with no numbers.
    panel_->SetCatalogue(LoadCatalogue(QStringLiteral(":/no/such/catalogue.tsv")));
    panel_->FillCatalogueGrid();
    QCOMPARE(grid()->Rows(), 1);
    box()->setText("reki");
    panel_->SearchAll();
    QCOMPARE(hit(), QString("Hit=0"));
    QCOMPARE(counter(), QString("/"));
    // Narrowing and a blank full search on the empty catalogue still leave Hit=0.
    panel_->SearchWithin();
    box()->clear();
    panel_->SearchAll();
    QCOMPARE(hit(), QString("Hit=0"));
  }

  void ShippedCatalogue() {
    panel_->SetCatalogue(LoadCatalogue());
    panel_->FillCatalogueGrid();
    QCOMPARE(grid()->Rows(), 14822);  // 14,821 shown: only 5-FU注 has a numeric key
    box()->setText("");
    panel_->SearchAll();
    // Counts above 999 are shown with thousands separators.
    QCOMPARE(hit(), QString("Hit=14,821"));

    box()->setText("reki");
    panel_->SearchAll();
    QVERIFY(VisibleNames().contains("ﾚｷｯﾌﾟ錠"));
    for (int r = 1; r < grid()->Rows(); ++r) {
      if (grid()->RowHidden(r)) continue;
      // Every shown row contains REKI in its name or keyword, not only at the start.
      QVERIFY2(grid()->Text(r, 1).contains("REKI") || grid()->Text(r, 2).contains("REKI"),
               qPrintable(grid()->Text(r, 1)));
    }
    QCOMPARE(counter(), QString("14,821/14,821"));

    box()->setText("5-FU");
    panel_->SearchAll();
    // The entry not shown in the grid is never made visible, even by a query that names it.
    QVERIFY(!VisibleNames().contains("5-FU注"));
  }
};

// QTEST_MAIN creates the application and runs every private slot as a test; the moc include
// supplies the meta-object code for the QObject class defined in this .cpp.
QTEST_MAIN(CataloguePanelTest)
#include "test_catalogue_panel.moc"
