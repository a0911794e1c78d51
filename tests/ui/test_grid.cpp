// The Grid as the screens use it: filling, formatting, shape changes, fixed
// header rows that stay put, hidden rows during searches, editing, the current
// cell and its signals, key codes, the cell under the mouse and the snapshot
// the spreadsheet export reads.

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include <memory>

#include "ui/grid.h"
#include "ui/twips.h"

namespace {

const QColor kRed(200, 0, 0);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 220);

QString Label(int r, int c) { return QStringLiteral("%1,%2").arg(r).arg(c); }

// A shown grid whose every cell holds "row,col".
std::unique_ptr<Grid> MakeGrid(int rows, int cols, int fixed_rows = 1) {
  auto grid = std::make_unique<Grid>();
  grid->SetCols(cols);
  grid->SetRows(rows);
  grid->SetFixedRows(fixed_rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) grid->SetText(r, c, Label(r, c));
  }
  grid->resize(640, 480);
  grid->show();
  if (!QTest::qWaitForWindowExposed(grid.get())) qWarning("grid window not exposed");
  QCoreApplication::processEvents();
  return grid;
}

// Cells drawn by the style alone, every text laid out afresh; like the
// grid, it lets top-aligned cells wrap.
class StyleDrawnCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->displayAlignment & Qt::AlignTop) option->features |= QStyleOptionViewItem::WrapText;
  }
};

QTableView* ViewOf(Grid& grid) { return grid.findChild<QTableView*>(QStringLiteral("gridView")); }

QPoint BodyPoint(Grid& grid, int row, int col) {
  QTableView* view = ViewOf(grid);
  return view->viewport()->mapFrom(&grid, grid.CellRect(row, col).center());
}

}  // namespace

class GridTest : public QObject {
  Q_OBJECT

 private slots:
  void FillReadAndClear();
  void FillColumnTakesTheRoomLeft();
  void RangesOfFormatting_data();
  void RangesOfFormatting();
  void ShapeChangesKeepCells_data();
  void ShapeChangesKeepCells();
  void FixedRowsStayWhileBodyScrolls();
  void FixedColumnStaysWhileBodyScrollsSideways();
  void HiddenRowsAndColumns();
  void HidingManyRowsIsOneReset();
  void FilledWhileHiddenShowsItsTopRow();
  void Editing_data();
  void Editing();
  void CurrentCellSignals();
  void KeyCodes_data();
  void KeyCodes();
  void MouseRowAndCol();
  void MergedHeaderLeavesHiddenColumnsOut();
  void CellsLookAsTheStyleDrawsThem();
};

void GridTest::FillReadAndClear() {
  auto grid = MakeGrid(6, 4);
  grid->SetBackColor(2, 1, kRed);
  grid->SetForeColor(2, 1, kBlue);
  grid->SetFontSize(2, 1, 7);
  grid->SetBold(2, 1, true);
  grid->SetAlignment(2, 1, Qt::AlignRight);
  grid->SetColWidthTwips(1, 1800);
  grid->SetColAlignment(3, Qt::AlignRight);
  grid->SetRowHidden(4, true);

  QCOMPARE(grid->Text(2, 1), Label(2, 1));
  QCOMPARE(grid->BackColor(2, 1), kRed);
  QCOMPARE(grid->ForeColor(2, 1), kBlue);
  QCOMPARE(grid->FontSize(2, 1), 7);
  QVERIFY(grid->Bold(2, 1));
  QCOMPARE(grid->Alignment(2, 1), Qt::AlignRight | Qt::AlignVCenter);
  QCOMPARE(grid->Alignment(2, 3), Qt::AlignRight | Qt::AlignVCenter);
  // Fixed cells look like headers until a screen says otherwise.
  QCOMPARE(grid->Alignment(0, 3), Qt::AlignHCenter | Qt::AlignVCenter);
  QVERIFY(grid->BackColor(0, 0) != grid->BackColor(1, 0));
  // Outside the table reads as empty and writes go nowhere.
  grid->SetText(6, 0, QStringLiteral("x"));
  grid->SetText(-1, 0, QStringLiteral("x"));
  QCOMPARE(grid->Text(6, 0), QString());
  QCOMPARE(grid->Rows(), 6);

  const QColor body_default = grid->BackColor(1, 0);
  const int base_size = grid->FontSize(1, 0);
  grid->Clear();
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 4; ++c) QCOMPARE(grid->Text(r, c), QString());
  }
  QCOMPARE(grid->BackColor(2, 1), body_default);
  QCOMPARE(grid->ForeColor(2, 1), QColor(Qt::black));
  QCOMPARE(grid->FontSize(2, 1), base_size);
  QVERIFY(!grid->Bold(2, 1));
  QVERIFY(!grid->RowHidden(4));
  // Column layout survives: screens clear and refill over the columns a view hid.
  QCOMPARE(grid->ColWidthTwips(1), 1800);
  QCOMPARE(grid->Alignment(2, 3), Qt::AlignRight | Qt::AlignVCenter);
  QCOMPARE(grid->Rows(), 6);
  QCOMPARE(grid->Cols(), 4);

  // The grid's own font is every cell's default size.
  QFont nine = grid->font();
  nine.setPointSize(9);
  grid->setFont(nine);
  QCOMPARE(grid->FontSize(3, 0), 9);
}

void GridTest::RangesOfFormatting_data() {
  QTest::addColumn<int>("r1");
  QTest::addColumn<int>("c1");
  QTest::addColumn<int>("r2");
  QTest::addColumn<int>("c2");
  QTest::addColumn<QRect>("covered");  // cells expected coloured, as x=col, y=row
  QTest::addRow("single cell") << 3 << 2 << 3 << 2 << QRect(QPoint(2, 3), QPoint(2, 3));
  QTest::addRow("row from column 1 to the last") << 4 << 1 << 4 << 5 << QRect(QPoint(1, 4), QPoint(5, 4));
  QTest::addRow("given backwards") << 5 << 4 << 2 << 1 << QRect(QPoint(1, 2), QPoint(4, 5));
  QTest::addRow("cut at the edges") << 6 << 3 << 20 << 50 << QRect(QPoint(3, 6), QPoint(5, 7));
  QTest::addRow("fixed row included") << 0 << 0 << 1 << 5 << QRect(QPoint(0, 0), QPoint(5, 1));
  QTest::addRow("wholly outside") << 8 << 0 << 9 << 5 << QRect();
}

void GridTest::RangesOfFormatting() {
  QFETCH(int, r1);
  QFETCH(int, c1);
  QFETCH(int, r2);
  QFETCH(int, c2);
  QFETCH(QRect, covered);
  auto grid = MakeGrid(8, 6);
  Grid plain;
  plain.SetCols(6);
  plain.SetRows(8);
  plain.SetFixedRows(1);

  grid->SetBackColor(r1, c1, r2, c2, kGreen);
  grid->SetForeColor(r1, c1, r2, c2, kRed);
  grid->SetBold(r1, c1, r2, c2, true);
  grid->SetFontSize(r1, c1, r2, c2, 14);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 6; ++c) {
      const bool in = covered.contains(c, r);
      QCOMPARE(grid->BackColor(r, c), in ? kGreen : plain.BackColor(r, c));
      QCOMPARE(grid->ForeColor(r, c), in ? kRed : QColor(Qt::black));
      QCOMPARE(grid->Bold(r, c), in);
      QCOMPARE(grid->FontSize(r, c), in ? 14 : plain.FontSize(r, c));
      QCOMPARE(grid->Text(r, c), Label(r, c));
    }
  }
  // An invalid colour hands the default look back.
  grid->SetBackColor(r1, c1, r2, c2, QColor());
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 6; ++c) QCOMPARE(grid->BackColor(r, c), plain.BackColor(r, c));
  }
}

void GridTest::ShapeChangesKeepCells_data() {
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("cols");
  QTest::addRow("more rows") << 9 << 4;
  QTest::addRow("fewer rows") << 3 << 4;
  QTest::addRow("more columns") << 5 << 7;
  QTest::addRow("fewer columns") << 5 << 2;
  QTest::addRow("fewer rows, more columns") << 2 << 6;
  QTest::addRow("to nothing") << 0 << 4;
}

void GridTest::ShapeChangesKeepCells() {
  QFETCH(int, rows);
  QFETCH(int, cols);
  auto grid = MakeGrid(5, 4);
  for (int r = 0; r < 5; ++r) grid->SetBackColor(r, r % 4, kBlue);
  grid->SetColWidthTwips(1, 2000);
  grid->SetRowHeightTwips(2, 900);

  grid->SetCols(cols);
  grid->SetRows(rows);
  QCoreApplication::processEvents();

  QCOMPARE(grid->Rows(), rows);
  QCOMPARE(grid->Cols(), cols);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const bool old = r < 5 && c < 4;
      QCOMPARE(grid->Text(r, c), old ? Label(r, c) : QString());
      QCOMPARE(grid->BackColor(r, c) == kBlue, old && c == r % 4);
    }
  }
  if (cols > 1) QCOMPARE(grid->ColWidthTwips(1), 2000);
  if (rows > 2) {
    QCOMPARE(grid->RowHeightTwips(2), 900);
    QCOMPARE(grid->CellRect(2, 0).height(), Twips(900));
  }
  // The current cell never points outside the table.
  QVERIFY(grid->CurrentRow() < rows && grid->CurrentCol() < cols);
  if (rows == 0) QCOMPARE(grid->CurrentRow(), -1);
}

void GridTest::FixedRowsStayWhileBodyScrolls() {
  // The medicine list's header: two rows, "No" and "薬名" down both rows,
  // "朝" over its time and count columns.
  auto grid = MakeGrid(1000, 5, 2);
  grid->SetMergeFixedRows(true);
  const QStringList top = {"No", "薬名", "朝", "朝", "備考"};
  const QStringList lower = {"No", "薬名", "時間", "数", "メモ"};
  for (int c = 0; c < 5; ++c) {
    grid->SetText(0, c, top[c]);
    grid->SetText(1, c, lower[c]);
    grid->SetColWidthTwips(c, 1200);
  }
  grid->SetRowHeightTwips(0, 300);
  grid->SetRowHeightTwips(1, 350);
  for (int r = 2; r < 1000; ++r) grid->SetRowHeightTwips(r, 550);
  grid->SetBackColor(0, 0, 1, 4, kRed);
  grid->SetBackColor(500, 0, 500, 4, kGreen);

  grid->SetTopRow(500);
  QCoreApplication::processEvents();
  QCOMPARE(grid->TopRow(), 500);

  const QRect no = grid->CellRect(0, 0);
  const QRect morning = grid->CellRect(0, 2);
  const QRect time = grid->CellRect(1, 2);
  const QRect count = grid->CellRect(1, 3);
  const QRect note = grid->CellRect(0, 4);
  const QRect first_body = grid->CellRect(500, 2);
  // The header is at the top of the grid, not scrolled away with the body.
  QVERIFY2(no.top() >= 0 && no.top() <= 3, qPrintable(QString::number(no.top())));
  QCOMPARE(no, grid->CellRect(1, 0));  // merged down both header rows
  QCOMPARE(no.height(), Twips(300) + Twips(350));
  QCOMPARE(morning, grid->CellRect(0, 3));  // merged across its two columns
  QCOMPARE(morning.width(), 2 * Twips(1200));
  QCOMPARE(morning.height(), Twips(300));
  QCOMPARE(time.top(), morning.bottom() + 1);
  QCOMPARE(count.left(), time.right() + 1);
  QCOMPARE(note.height(), Twips(300));  // different texts above and below: no merge
  QCOMPARE(first_body.top(), no.bottom() + 1);
  QCOMPARE(first_body.height(), Twips(550));
  QVERIFY(grid->CellRect(499, 2).bottom() < first_body.top());

  // What is painted: header colour at the top, body row 500 right below it,
  // and no grid line down the middle of the merged "朝".
  // (Sampled just below the top edge, clear of the centred text.)
  const QImage image = grid->grab().toImage();
  QCOMPARE(image.pixelColor(QPoint(morning.left() + 4, morning.top() + 1)), kRed);
  QCOMPARE(image.pixelColor(QPoint(morning.left() + Twips(1200) - 1, morning.top() + 1)), kRed);
  QCOMPARE(image.pixelColor(QPoint(time.right(), time.center().y())), QColor(160, 160, 160));
  QCOMPARE(image.pixelColor(QPoint(first_body.center().x(), first_body.top() + 4)), kGreen);
  QCOMPARE(grid->MouseRow(), -1);

  // A hidden header row gives its height back to the body.
  grid->SetRowHidden(0, true);
  QCoreApplication::processEvents();
  QVERIFY(grid->CellRect(0, 2).isEmpty());
  QCOMPARE(grid->CellRect(1, 2).top(), no.top());
  QCOMPARE(grid->CellRect(500, 2).top(), no.top() + Twips(350));
}

void GridTest::FixedColumnStaysWhileBodyScrollsSideways() {
  auto grid = MakeGrid(40, 12, 1);
  grid->SetFixedCols(1);
  grid->SetBackColor(0, 0, 39, 0, kBlue);
  QCoreApplication::processEvents();
  const QRect corner = grid->CellRect(0, 0);
  const QRect side = grid->CellRect(5, 0);
  QCOMPARE(grid->CellRect(5, 1).left(), side.right() + 1);

  grid->ShowCell(5, 11);
  grid->SetTopRow(20);
  QCoreApplication::processEvents();
  QCOMPARE(grid->CellRect(0, 0), corner);
  QCOMPARE(grid->CellRect(25, 0).left(), side.left());
  QCOMPARE(grid->CellRect(20, 0).top(), grid->CellRect(20, 5).top());
  QVERIFY(grid->CellRect(25, 1).right() < side.right());  // scrolled away under it
  const QImage image = grid->grab().toImage();
  QCOMPARE(image.pixelColor(grid->CellRect(25, 0).topLeft() + QPoint(2, 1)), kBlue);
  QCOMPARE(image.pixelColor(corner.topLeft() + QPoint(2, 1)), kBlue);

  // Clicking the fixed column reports the cell but does not make it current.
  QWidget* side_area = ViewOf(*grid)->verticalHeader()->viewport();
  const QPoint at = grid->CellRect(25, 0).center();
  QTest::mouseMove(side_area, side_area->mapFrom(grid.get(), at));
  QCOMPARE(grid->MouseRow(), 25);
  QCOMPARE(grid->MouseCol(), 0);
  const int current = grid->CurrentCol();
  QTest::mouseClick(side_area, Qt::LeftButton, {}, side_area->mapFrom(grid.get(), at));
  QCOMPARE(grid->CurrentCol(), current);
}

void GridTest::HiddenRowsAndColumns() {
  auto grid = MakeGrid(60, 5);
  const QRect row4 = grid->CellRect(4, 0);
  const QRect col2 = grid->CellRect(1, 2);
  grid->SetRowHidden(3, true);
  grid->SetRowsHidden(5, 7, true);
  grid->SetColHidden(1, true);
  QCoreApplication::processEvents();

  QVERIFY(grid->RowHidden(3) && grid->RowHidden(6) && !grid->RowHidden(4) && !grid->RowHidden(8));
  QVERIFY(grid->CellRect(3, 0).isEmpty());
  QVERIFY(grid->CellRect(1, 1).isEmpty());
  QCOMPARE(grid->CellRect(4, 0).top(), row4.top() - row4.height());  // row 3 gone above it
  QCOMPARE(grid->CellRect(8, 0).top(), grid->CellRect(4, 0).bottom() + 1);
  QCOMPARE(grid->CellRect(1, 2).left(), col2.left() - col2.width());  // column 1 gone
  // Hidden cells keep their contents.
  QCOMPARE(grid->Text(6, 1), Label(6, 1));
  // A screen reader is told of the columns shown only, by their headers.
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(ViewOf(*grid))->tableInterface();
  QVERIFY(table != nullptr);
  QCOMPARE(table->columnCount(), 4);
  QStringList headers;
  for (int c = 0; c < table->columnCount(); ++c) headers << table->columnDescription(c);
  QCOMPARE(headers, (QStringList{Label(0, 0), Label(0, 2), Label(0, 3), Label(0, 4)}));
  QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), Label(1, 2));
  // A label column drawn like the values names their rows all the same.
  const auto row_header = [&](int row) {
    QStringList texts;
    // The header cells are made afresh for the caller, who lets them go.
    for (QAccessibleInterface* h : table->cellAt(row, 1)->tableCellInterface()->rowHeaderCells()) {
      const QAccessible::Id id = QAccessible::registerAccessibleInterface(h);
      texts << h->text(QAccessible::Name);
      QAccessible::deleteAccessibleInterface(id);
    }
    return texts.join(QLatin1Char('|'));
  };
  QCOMPARE(row_header(0), QString());
  grid->SetRowLabelCol(0);
  QCOMPARE(row_header(0), Label(1, 0));

  // Top row skips hidden rows; a click lands on the data row, not the view row.
  grid->SetTopRow(5);
  QCOMPARE(grid->TopRow(), 8);
  QTest::mouseClick(ViewOf(*grid)->viewport(), Qt::LeftButton, {}, BodyPoint(*grid, 9, 2));
  QCOMPARE(grid->CurrentRow(), 9);
  QCOMPARE(grid->CurrentCol(), 2);

  grid->SetRowsHidden(0, 59, false);
  grid->SetColHidden(1, false);
  QCoreApplication::processEvents();
  QCOMPARE(grid->CellRect(1, 2).left(), col2.left());
  QVERIFY(!grid->CellRect(6, 1).isEmpty());
  // Showing rows again moves neither the cursor nor the top row.
  QCOMPARE(grid->CurrentRow(), 9);
  QCOMPARE(grid->TopRow(), 8);
}

void GridTest::HidingManyRowsIsOneReset() {
  // A catalogue search: hide every row, then show the hits one by one.
  auto grid = MakeGrid(14772, 3);
  QSignalSpy resets(grid->Model(), &QAbstractItemModel::modelReset);
  QSignalSpy changes(grid->Model(), &QAbstractItemModel::dataChanged);
  for (int r = 1; r < 14772; ++r) grid->SetRowHidden(r, true);
  for (int r = 3; r < 14772; r += 3) grid->SetRowHidden(r, false);
  for (int r = 1; r < 14772; ++r) grid->SetText(r, 0, QString::number(r));
  QCoreApplication::processEvents();
  QCOMPARE(resets.count(), 1);
  QCOMPARE(changes.count(), 0);  // the reset already repainted everything
  QCOMPARE(grid->Model()->rowCount(), 14771 / 3);
  QCOMPARE(grid->TopRow(), 3);
  QCOMPARE(grid->CellRect(6, 0).top(), grid->CellRect(3, 0).bottom() + 1);

  // A hidden grid does no view work until it is shown again.
  grid->hide();
  grid->SetRowsHidden(1, 14771, false);
  QCoreApplication::processEvents();
  QCOMPARE(resets.count(), 1);
  grid->show();
  QCOMPARE(resets.count(), 2);
  QCOMPARE(grid->Model()->rowCount(), 14771);
}

void GridTest::FilledWhileHiddenShowsItsTopRow() {
  // The day grid's fill: laid out too long while hidden, scrolled, cut, shown.
  Grid grid;
  grid.resize(640, 480);
  grid.SetCols(12);
  grid.SetFixedRows(1);
  grid.SetRows(6401);
  for (int r = 1; r < 6401; ++r) {
    grid.SetText(r, 0, QString::number(r));
    grid.SetRowHeightTwips(r, 550);
  }
  grid.SetTopRow(4000);
  grid.SetRows(4200);
  QCOMPARE(grid.TopRow(), 4000);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  QCoreApplication::processEvents();
  QCOMPARE(grid.TopRow(), 4000);
  QCOMPARE(grid.CellRect(4000, 0).top(), grid.CellRect(0, 0).bottom() + 1);
  QCOMPARE(grid.CellRect(4000, 0).height(), Twips(550));
}

// A narrow last column is not cut beside an empty area: it takes the room
// left, and never less than its own width.
void GridTest::FillColumnTakesTheRoomLeft() {
  auto grid = MakeGrid(5, 3);
  grid->SetFixedCols(0);
  for (int c = 0; c < 3; ++c) grid->SetColWidthTwips(c, 1500);
  grid->SetFillCol(2);
  QCoreApplication::processEvents();
  QHeaderView* header = ViewOf(*grid)->horizontalHeader();
  const int viewport = ViewOf(*grid)->viewport()->width();
  QCOMPARE(header->sectionSize(2), viewport - header->sectionSize(0) - header->sectionSize(1));
  grid->resize(120, 300);  // narrower than the columns: the column keeps its width
  QCoreApplication::processEvents();
  QCOMPARE(header->sectionSize(2), Twips(1500));
}

void GridTest::Editing_data() {
  QTest::addColumn<bool>("editable");
  QTest::addRow("editable") << true;
  QTest::addRow("read-only") << false;
}

void GridTest::Editing() {
  QFETCH(bool, editable);
  auto grid = MakeGrid(10, 4);
  grid->SetRowHidden(2, true);  // data row 4 is the view's third row
  grid->SetEditable(editable);
  QSignalSpy commits(grid.get(), &Grid::CellEditCommitted);
  grid->SetCurrentCell(4, 2);
  grid->setFocus();
  QCoreApplication::processEvents();

  // The first key opens the editor; the rest go where the focus now is.
  QTest::keyClick(ViewOf(*grid), Qt::Key_M);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("emo"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();

  if (editable) {
    QCOMPARE(commits.count(), 1);
    QCOMPARE(commits.at(0).at(0).toInt(), 4);
    QCOMPARE(commits.at(0).at(1).toInt(), 2);
    QCOMPARE(grid->Text(4, 2), QStringLiteral("memo"));
  } else {
    QCOMPARE(commits.count(), 0);
    QCOMPARE(grid->Text(4, 2), Label(4, 2));
  }
  QCOMPARE(grid->CurrentRow(), 4);  // typing a letter does not jump to another row

  // Switching editing off in the middle of an edit keeps what was typed.
  grid->SetEditable(true);
  grid->SetFixedCols(1);
  grid->SetCurrentCell(5, 1);
  QTest::keyClicks(ViewOf(*grid), QStringLiteral("x"));
  QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
  // The editor is announced by its row and column.
  QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("5,0 0,1"));
  grid->SetEditable(false);
  QCOMPARE(grid->Text(5, 1), QStringLiteral("x"));
  QCOMPARE(commits.last().at(0).toInt(), 5);
}

void GridTest::CurrentCellSignals() {
  auto grid = MakeGrid(40, 4, 2);
  // Before anyone places it, the current cell is the first body cell.
  QCOMPARE(grid->CurrentRow(), 2);
  QCOMPARE(grid->CurrentCol(), 0);
  grid->SetCurrentCell(2, 0);
  QList<QList<int>> seen;  // old row, old col, new row, new col, row while raised
  connect(grid.get(), &Grid::BeforeCurrentCellChange, grid.get(), [&](int orow, int ocol, int nrow, int ncol) {
    seen.append({orow, ocol, nrow, ncol, grid->CurrentRow(), grid->CurrentCol()});
  });
  QSignalSpy changed(grid.get(), &Grid::CurrentCellChanged);
  QSignalSpy clicked(grid.get(), &Grid::Clicked);
  QSignalSpy downs(grid.get(), &Grid::MouseDown);

  // By mouse: the old cell is still current while "before" is raised.
  QTest::mouseClick(ViewOf(*grid)->viewport(), Qt::LeftButton, Qt::ShiftModifier, BodyPoint(*grid, 5, 3));
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0], (QList<int>{2, 0, 5, 3, 2, 0}));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(downs.count(), 1);
  QCOMPARE(downs[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
  QCOMPARE(downs[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  QCOMPARE(grid->CurrentRow(), 5);
  QCOMPARE(grid->CurrentCol(), 3);

  // By keyboard.
  QTest::keyClick(ViewOf(*grid), Qt::Key_Down);
  QCOMPARE(seen.last(), (QList<int>{5, 3, 6, 3, 5, 3}));
  QCOMPARE(grid->CurrentRow(), 6);

  // A click on a header row reports the click but does not move the cursor.
  QWidget* header = ViewOf(*grid)->horizontalHeader()->viewport();
  QTest::mouseClick(header, Qt::LeftButton, {}, header->mapFrom(grid.get(), grid->CellRect(1, 1).center()));
  QCOMPARE(clicked.count(), 2);
  QCOMPARE(grid->CurrentRow(), 6);
  QCOMPARE(seen.size(), 2);

  // By the program: same signals, also onto a fixed row ("nothing selected"),
  // and no scrolling.
  const int top = grid->TopRow();
  grid->SetCurrentCell(35, 1);
  QCOMPARE(seen.last(), (QList<int>{6, 3, 35, 1, 6, 3}));
  QCOMPARE(grid->TopRow(), top);
  grid->SetCurrentCell(1, 1);
  QCOMPARE(grid->CurrentRow(), 1);
  QCOMPARE(changed.count(), 4);
  grid->SetCurrentCell(1, 1);  // no move, no signal
  QCOMPARE(changed.count(), 4);
}

void GridTest::KeyCodes_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("code");
  QTest::addRow("F1") << int(Qt::Key_F1) << 112;
  QTest::addRow("F2") << int(Qt::Key_F2) << 113;
  QTest::addRow("F3") << int(Qt::Key_F3) << 114;
  QTest::addRow("F4") << int(Qt::Key_F4) << 115;
  QTest::addRow("F5") << int(Qt::Key_F5) << 116;
  QTest::addRow("Enter") << int(Qt::Key_Return) << 13;
  QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << 13;
  QTest::addRow("Esc") << int(Qt::Key_Escape) << 27;
  QTest::addRow("Delete") << int(Qt::Key_Delete) << 46;
  QTest::addRow("Left") << int(Qt::Key_Left) << 37;
  QTest::addRow("Up") << int(Qt::Key_Up) << 38;
  QTest::addRow("Right") << int(Qt::Key_Right) << 39;
  QTest::addRow("Down") << int(Qt::Key_Down) << 40;
  QTest::addRow("letter") << int(Qt::Key_Q) << int('Q');
  QTest::addRow("digit") << int(Qt::Key_7) << int('7');
}

void GridTest::KeyCodes() {
  QFETCH(int, key);
  QFETCH(int, code);
  auto grid = MakeGrid(10, 3);
  grid->SetCurrentCell(3, 1);
  QSignalSpy keys(grid.get(), &Grid::KeyDown);
  QTest::keyClick(ViewOf(*grid), static_cast<Qt::Key>(key), Qt::ControlModifier);
  // The Ctrl key itself comes first, as its own key-down.
  QCOMPARE(keys.count(), 2);
  QCOMPARE(keys[0][0].toInt(), 17);
  QCOMPARE(keys[1][0].toInt(), code);
  QCOMPARE(keys[1][1].value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
}

void GridTest::MouseRowAndCol() {
  auto grid = MakeGrid(6, 3);
  grid->SetTopRow(2);
  QSignalSpy moves(grid.get(), &Grid::MouseMoved);
  QTableView* view = ViewOf(*grid);
  QHeaderView* header = view->horizontalHeader();

  struct Case {
    QWidget* target;
    QPoint at;  // in grid coordinates
    int row, col;
  };
  const QRect below_last = grid->CellRect(5, 1).translated(0, grid->CellRect(5, 1).height());
  const Case cases[] = {
      {view->viewport(), grid->CellRect(4, 2).center(), 4, 2},
      {header->viewport(), grid->CellRect(0, 1).center(), 0, 1},
      {view->viewport(), below_last.center(), -1, -1},
  };
  for (const Case& c : cases) {
    QTest::mouseMove(c.target, c.target->mapFrom(grid.get(), c.at));
    QCOMPARE(grid->MouseRow(), c.row);
    QCOMPARE(grid->MouseCol(), c.col);
    QCOMPARE(moves.last().at(0).toPoint(), c.at);
  }
  // The pointer leaving the grid leaves no cell under it.
  QTest::mouseMove(view->viewport(), BodyPoint(*grid, 3, 0));
  QCOMPARE(grid->MouseRow(), 3);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(view->viewport(), &leave);
  QCOMPARE(grid->MouseRow(), -1);
  QCOMPARE(grid->MouseCol(), -1);
}

// A hidden column takes no part in a merged header: a text shown once is
// one cell, and merges with its twin again when the column is shown.
void GridTest::MergedHeaderLeavesHiddenColumnsOut() {
  auto grid = MakeGrid(5, 4, 2);
  grid->SetMergeFixedRows(true);
  grid->SetText(0, 1, QStringLiteral("朝"));
  grid->SetText(0, 2, QStringLiteral("朝"));
  grid->SetColHidden(1, true);
  QCoreApplication::processEvents();
  QCOMPARE(grid->CellRect(0, 2).width(), grid->CellRect(1, 2).width());
  grid->SetColHidden(1, false);
  QCoreApplication::processEvents();
  QCOMPARE(grid->CellRect(0, 1), grid->CellRect(0, 2));
  QCOMPARE(grid->CellRect(0, 2).width(), grid->CellRect(1, 1).width() + grid->CellRect(1, 2).width());
}

// The grid draws one-line cells from text layouts it keeps between paints;
// they must come out pixel for pixel as the style's own drawing, on the first
// paint and on later ones, whatever the alignment, font or colour.
void GridTest::CellsLookAsTheStyleDrawsThem() {
  auto grid = MakeGrid(12, 5);
  const QStringList texts = {QStringLiteral("2024年05月15日"),
                             QStringLiteral("飲んだ"),
                             QStringLiteral("ﾚｷｯﾌﾟ錠 0.25MG"),
                             QStringLiteral("1,234"),
                             QString(),
                             QStringLiteral("今日は晴れ。血圧125/80"),
                             QStringLiteral("Abc xyz"),
                             QStringLiteral("ゴミ収集日")};
  const Qt::Alignment aligns[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignHCenter | Qt::AlignVCenter,
                                  Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignTop,
                                  Qt::AlignRight | Qt::AlignBottom};
  for (int c = 0; c < 5; ++c) grid->SetColWidthTwips(c, c == 4 ? 600 : 1800);  // the last one cuts texts off
  for (int r = 1; r < 12; ++r) {
    grid->SetRowHeightTwips(r, r % 3 == 0 ? 600 : 300);
    for (int c = 0; c < 5; ++c) {
      grid->SetText(r, c, texts[(r * 5 + c) % texts.size()]);
      grid->SetAlignment(r, c, aligns[(r + c) % 5]);
    }
  }
  grid->SetBold(2, 0, 3, 4, true);
  grid->SetFontSize(4, 0, 5, 4, 7);
  grid->SetBackColor(6, 0, 7, 4, kRed);
  grid->SetForeColor(7, 0, 8, 4, kBlue);
  grid->SetCurrentCell(11, 4);
  QCoreApplication::processEvents();

  const QRect current = grid->CellRect(11, 4);
  auto body = [&] {
    QImage image = grid->grab().toImage();
    // The current cell carries its own frame in the grid; leave it out.
    for (int y = current.top(); y <= current.bottom(); ++y) {
      for (int x = current.left(); x <= current.right(); ++x) {
        if (image.rect().contains(x, y)) image.setPixel(x, y, 0);
      }
    }
    return image;
  };
  const QImage first = body();
  const QImage again = body();
  QTableView* view = ViewOf(*grid);
  view->setItemDelegate(new StyleDrawnCells(view));
  const QImage style = body();
  QVERIFY(!first.isNull());
  QCOMPARE(first, style);
  QCOMPARE(again, style);
}

QTEST_MAIN(GridTest)
#include "test_grid.moc"
