#pragma once

// Grid: the one table control of every screen. Rows and columns are numbered
// from 0 with the fixed (header) rows and columns included, exactly as the
// screens fill them; sizes are in twips.
//
// Fixed rows stay on top while the body scrolls (they are painted as the
// view's column header) and can merge equal neighbouring texts; fixed columns
// stay on the left. Neither can become the current cell by mouse or keyboard,
// though a screen may put the current cell there itself to mean "nothing
// selected".
//
// Filling is cheap: setters record the change and the view hears about all of
// them at once, on the next pass of the event loop, when the grid is shown
// again, or at EndUpdate(). A grid hidden while a search walks its rows does no
// view work at all until it is shown.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

#include "ui/grid_model.h"

namespace grid_internal {
class View;
class ColumnHeader;
class RowHeader;
class Corner;
}  // namespace grid_internal

// Windows virtual-key code of a Qt key, as the screens' key handlers expect
// them (F1..F5 = 112..116, Enter 13, Esc 27, arrows 37..40, letters and digits
// as their upper-case ASCII codes); 0 for keys without one.
int VirtualKeyCode(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

class Grid : public QWidget {
  Q_OBJECT

 public:
  explicit Grid(QWidget* parent = nullptr);
  ~Grid() override;

  // Shape. Growing or cutting keeps the cells that remain.
  void SetRows(int rows);
  int Rows() const;
  void SetCols(int cols);
  int Cols() const;
  void SetFixedRows(int count);
  int FixedRows() const;
  void SetFixedCols(int count);
  int FixedCols() const;

  // Cells. Ranges are inclusive and may be given in either order.
  QString Text(int row, int col) const;
  // The text where the cell keeps it, for loops over many cells that only
  // read; valid until the table changes.
  const QString& CellText(int row, int col) const;
  // A text for a cell the grid does not have is not stored; it raises
  // TextOutsideGrid so the screen can say so.
  void SetText(int row, int col, const QString& text);
  int TextsOutsideGrid() const;
  // An invalid colour gives the cell its default look back.
  void SetBackColor(int row1, int col1, int row2, int col2, const QColor& colour);
  void SetBackColor(int row, int col, const QColor& colour) { SetBackColor(row, col, row, col, colour); }
  void SetForeColor(int row1, int col1, int row2, int col2, const QColor& colour);
  void SetForeColor(int row, int col, const QColor& colour) { SetForeColor(row, col, row, col, colour); }
  void SetFontSize(int row1, int col1, int row2, int col2, int point_size);
  void SetFontSize(int row, int col, int point_size) { SetFontSize(row, col, row, col, point_size); }
  void SetBold(int row1, int col1, int row2, int col2, bool bold);
  void SetBold(int row, int col, bool bold) { SetBold(row, col, row, col, bold); }
  void SetAlignment(int row1, int col1, int row2, int col2, Qt::Alignment align);
  void SetAlignment(int row, int col, Qt::Alignment align) { SetAlignment(row, col, row, col, align); }
  QColor BackColor(int row, int col) const;
  QColor ForeColor(int row, int col) const;
  int FontSize(int row, int col) const;
  bool Bold(int row, int col) const;
  Qt::Alignment Alignment(int row, int col) const;
  // Empties every cell and drops its formatting; hidden rows are shown again.
  // Column widths, alignments, hidden columns and row heights stay.
  void Clear();

  // Columns and rows.
  void SetColWidthTwips(int col, int twips);
  int ColWidthTwips(int col) const;
  void SetColAlignment(int col, Qt::Alignment align);  // body cells of the column
  Qt::Alignment ColAlignment(int col) const;
  // The body column that takes the room left over on the right, so a narrow
  // last column is not cut beside an empty area; it is never made narrower
  // than its own width. -1 (the default): none.
  void SetFillCol(int col);
  void SetColHidden(int col, bool hidden);
  bool ColHidden(int col) const;
  void SetRowHeightTwips(int row, int twips);
  int RowHeightTwips(int row) const;
  void SetRowHidden(int row, bool hidden);
  void SetRowsHidden(int from_row, int to_row, bool hidden);
  bool RowHidden(int row) const;

  // Adjacent fixed cells with equal text shown as one cell, across columns
  // and down the fixed rows.
  void SetMergeFixedRows(bool merge);
  bool MergeFixedRows() const;

  // Editing by keyboard (typing, Enter) and mouse (double-click) of the body.
  void SetEditable(bool editable);
  bool Editable() const;

  // The current cell, -1 when the grid has no cells; the first body cell
  // until it is placed. Setting it raises the same signals as a move by the
  // user but does not scroll.
  void SetCurrentCell(int row, int col);
  int CurrentRow() const { return current_row_; }
  int CurrentCol() const { return current_col_; }

  // The first body row shown at the top; setting a hidden row shows the next
  // shown one below it.
  void SetTopRow(int row);
  int TopRow() const;
  void ShowCell(int row, int col);

  // The cell under the mouse pointer, -1 when the pointer is not over a cell.
  int MouseRow() const;
  int MouseCol() const;
  // Where a cell is drawn, in this widget's coordinates (a merged fixed cell
  // gives the whole merged block); empty when the row or column is hidden.
  // The rectangle is not clipped: scrolled-away cells lie outside the widget.
  QRect CellRect(int row, int col) const;

  // Batches: the view hears about the changes at the outermost EndUpdate().
  void BeginUpdate();
  void EndUpdate();

  // The name assistive technology reads for the grid.
  void SetAccessibleCaption(const QString& caption);
  // A body column whose texts name their rows for assistive technology (a
  // screen reader says "朝数 1", not "1"); -1 (the default): none.
  void SetRowLabelCol(int col);

  const GridModel* Model() const { return model_; }

 Q_SIGNALS:
  // The cell under the pointer (-1, -1 outside the cells).
  void Clicked(int row, int col);
  void DoubleClicked(int row, int col);
  // Position in this widget's coordinates (pixels).
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
  void MouseMoved(QPoint position);
  void KeyDown(int key_code, Qt::KeyboardModifiers modifiers);
  // Raised before CurrentRow()/CurrentCol() change.
  void BeforeCurrentCellChange(int old_row, int old_col, int new_row, int new_col);
  void CurrentCellChanged();
  void CellEditCommitted(int row, int col);
  void TextOutsideGrid(int row, int col);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class grid_internal::View;
  friend class grid_internal::ColumnHeader;
  friend class grid_internal::RowHeader;
  friend class grid_internal::Corner;

  struct CellPos {
    int row = -1;
    int col = -1;
  };

  void ScheduleSync();
  // Brings the view up to date with the model now.
  void Sync();
  // The first row from `row` on that is a shown body row; -1 when none.
  int FirstShownRowFrom(int row) const;
  void SyncNow();
  void ApplySizes();
  void ApplyFillCol();
  void RestoreViewCurrent();
  void ApplyTopRow(int row);
  void OnViewCurrentChanged(const QModelIndex& current);
  void MoveCurrent(int row, int col);
  void ClampCurrent();
  CellPos CellAt(QPoint position) const;
  // Heights of the shown fixed rows and widths of the shown fixed columns, in pixels.
  int FixedRowsHeight() const;
  int FixedColsWidth() const;
  std::vector<int> ShownFixedRows() const;
  std::vector<int> ShownFixedCols() const;
  std::vector<int> ShownBodyCols() const;
  void UpdateFixedAreas();

  GridModel* model_;
  grid_internal::View* view_;
  grid_internal::ColumnHeader* column_header_;
  grid_internal::RowHeader* row_header_;
  grid_internal::Corner* corner_;

  int current_row_ = -1;
  int current_col_ = -1;
  bool current_placed_ = false;   // by the user or the program, not by default
  bool syncing_current_ = false;  // the view's current index is being set from here
  int update_depth_ = 0;
  bool sync_planned_ = false;
  bool sizes_stale_ = true;
  int fill_col_ = -1;
  bool reset_seen_ = false;
  int top_before_reset_ = -1;
  int pending_top_row_ = -1;  // asked for while the view could not scroll yet
  CellPos pending_show_cell_;
  bool mouse_inside_ = false;
  QPoint mouse_pos_;
  bool pressed_ = false;
};

// Holds a Grid in BeginUpdate() for a scope.
class GridUpdateGuard {
 public:
  explicit GridUpdateGuard(Grid& grid) : grid_(grid) { grid_.BeginUpdate(); }
  ~GridUpdateGuard() { grid_.EndUpdate(); }
  GridUpdateGuard(const GridUpdateGuard&) = delete;
  GridUpdateGuard& operator=(const GridUpdateGuard&) = delete;

 private:
  Grid& grid_;
};
