#pragma once

// The data behind every table on the screens: a rectangle of text cells with
// their formatting, fixed (header) rows and columns, per-row and per-column
// sizes in twips and hidden flags. Cells live in one flat row-major vector so a
// grid of fifteen thousand rows costs one allocation, not fifteen thousand.
//
// Rows and columns are always addressed as the screens number them (data
// coordinates, fixed rows included). As a Qt model the class shows only the
// scrolling part — the rows below the fixed rows that are not hidden, and the
// columns right of the fixed columns — because hiding rows through the view
// one by one is far too slow for a search over the whole drug catalogue. The
// fixed cells are painted by the Grid's headers straight from this model.
//
// Setters do not signal per cell. Content and hidden-row changes are only
// recorded; Flush() turns everything recorded since the last flush into one
// model reset (rows shown or hidden) or one dataChanged over the whole table.
// Changes of the shape (row, column and fixed counts) reset the model at once.

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

struct GridCell {
  QString text;
  QColor back;         // invalid: the default look (white, grey for fixed cells)
  QColor fore;         // invalid: black
  int point_size = 0;  // 0: the grid's font size
  bool bold = false;
  Qt::Alignment align{};  // empty: the column's alignment (centred for fixed cells)
};

// A block of fixed cells shown as one merged cell, inclusive bounds.
struct GridMergedRange {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  bool operator==(const GridMergedRange&) const = default;
};

inline constexpr int kGridDefaultRowHeightTwips = 300;
inline constexpr int kGridDefaultColWidthTwips = 1200;

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // What Flush() found pending.
  enum Pending : unsigned {
    kNothing = 0,
    kContent = 1,    // texts or formatting changed
    kRowsShown = 2,  // rows or body columns hidden or shown: the model was reset
    kSizes = 4,      // row heights, column widths or hidden fixed columns changed
  };

  explicit GridModel(QObject* parent = nullptr);

  // Shape. Growing keeps every existing cell; cutting drops the cells beyond.
  void SetRows(int rows);
  int Rows() const { return rows_; }
  void SetCols(int cols);
  int Cols() const { return cols_; }
  // The counts as set; they may exceed the table while it is being built.
  void SetFixedRows(int count);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedCols(int count);
  int FixedCols() const { return fixed_cols_; }
  // The fixed rows and columns that exist in the table now.
  int FixedRowsInTable() const { return std::min(fixed_rows_, rows_); }
  int FixedColsInTable() const { return std::min(fixed_cols_, cols_); }
  // A body column whose text names its row for assistive technology, as a
  // fixed column would (a label column drawn like the values); -1: none.
  void SetRowLabelCol(int col) { row_label_col_ = col; }
  bool IsCell(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
  bool IsFixed(int row, int col) const { return row < FixedRowsInTable() || col < FixedColsInTable(); }

  // Cells. Out-of-range coordinates read as empty defaults. A text written
  // outside the table is not stored: it is counted and signalled
  // (TextOutsideTable), never lost unseen. Ranges may be given in either
  // order and are cut to the table.
  QString Text(int row, int col) const;
  // The text where the cell keeps it, for loops over many cells that only
  // read; valid until the table changes. Outside the table: an empty text.
  const QString& CellText(int row, int col) const;
  void SetText(int row, int col, const QString& text);
  // Texts written outside the table since the model was made.
  int TextsOutsideTable() const { return texts_outside_table_; }
  void SetBackColor(int row1, int col1, int row2, int col2, const QColor& colour);
  void SetForeColor(int row1, int col1, int row2, int col2, const QColor& colour);
  void SetFontSize(int row1, int col1, int row2, int col2, int point_size);
  void SetBold(int row1, int col1, int row2, int col2, bool bold);
  void SetAlignment(int row1, int col1, int row2, int col2, Qt::Alignment align);
  // Effective values, defaults resolved.
  QColor BackColor(int row, int col) const;
  QColor ForeColor(int row, int col) const;
  int FontSize(int row, int col) const;
  bool Bold(int row, int col) const;
  Qt::Alignment Alignment(int row, int col) const;
  QFont CellFont(int row, int col) const;
  // Texts emptied and formatting dropped in every cell, hidden rows shown
  // again. Column widths, alignments and hidden columns and row heights stay:
  // screens lay a grid out afresh over the columns a view has hidden.
  void Clear();

  // Rows and columns.
  void SetRowHidden(int row, bool hidden);
  void SetRowsHidden(int from_row, int to_row, bool hidden);
  bool RowHidden(int row) const;
  void SetColHidden(int col, bool hidden);
  bool ColHidden(int col) const;
  void SetRowHeightTwips(int row, int twips);  // negative: back to the default
  int RowHeightTwips(int row) const;
  void SetColWidthTwips(int col, int twips);  // negative: back to the default
  int ColWidthTwips(int col) const;
  void SetColAlignment(int col, Qt::Alignment align);
  Qt::Alignment ColAlignment(int col) const;

  void SetMergeFixedRows(bool merge);
  bool MergeFixedRows() const { return merge_fixed_rows_; }
  void SetEditable(bool editable);
  bool Editable() const { return editable_; }
  void SetBaseFont(const QFont& font);
  const QFont& BaseFont() const { return base_font_; }

  // Merged blocks among the given rows and columns (data indices in screen
  // order, hidden ones left out). Results index into the two lists; every
  // position is covered by exactly one block, unmerged cells by 1x1 blocks.
  // Only fixed rows merge: runs of equal, non-empty text side by side, and a
  // run directly below one with the same columns and text.
  std::vector<GridMergedRange> Blocks(const std::vector<int>& rows, const std::vector<int>& cols) const;

  // The scrolling part as the view sees it. Valid as of the last reset.
  int DataRow(int view_row) const;
  int ViewRow(int data_row) const;  // -1: fixed, hidden, or not yet flushed
  // The first view row showing this data row or one below it; -1 when none.
  int FirstViewRowFrom(int data_row) const;
  // Hidden columns are no columns of the model: assistive technology is not
  // told of what nobody sees.
  int DataCol(int view_col) const {
    return view_col >= 0 && view_col < body_cols_ ? visible_cols_[static_cast<size_t>(view_col)] : -1;
  }
  int ViewCol(int data_col) const;  // -1 for fixed columns

  unsigned PendingChanges() const { return pending_; }
  // Signals everything recorded since the last flush; returns what it was.
  unsigned Flush();

  // QAbstractItemModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 Q_SIGNALS:
  // Something was recorded while nothing was pending: time to plan a flush.
  void ChangesPending();
  // The user committed an edit of this cell (data coordinates).
  void CellEdited(int row, int col);
  // A text was written to a cell the table does not have; it was not stored.
  void TextOutsideTable(int row, int col);

 private:
  struct Range {
    int row1, col1, row2, col2;
    bool empty() const { return row1 > row2 || col1 > col2; }
  };
  Range Clip(int row1, int col1, int row2, int col2) const;
  template <typename F>
  void ForRange(const Range& range, F f);
  GridCell& At(int row, int col) { return cells_[static_cast<size_t>(row) * cols_ + col]; }
  const GridCell& At(int row, int col) const { return cells_[static_cast<size_t>(row) * cols_ + col]; }
  void Mark(unsigned what);
  // Rebuilds the view mapping inside a model reset; `change` runs first.
  template <typename F>
  void Reshape(F change);
  void RebuildMapping();

  int rows_ = 0;
  int cols_ = 0;
  int fixed_rows_ = 0;
  int fixed_cols_ = 0;
  int row_label_col_ = -1;
  std::vector<GridCell> cells_;
  std::vector<uint8_t> row_hidden_;
  std::vector<int> row_height_twips_;  // -1: default
  std::vector<uint8_t> col_hidden_;
  std::vector<int> col_width_twips_;  // -1: default
  std::vector<Qt::Alignment> col_align_;
  bool merge_fixed_rows_ = false;
  bool editable_ = false;
  QFont base_font_;
  unsigned pending_ = kNothing;
  int texts_outside_table_ = 0;

  // View mapping, rebuilt on every reset.
  std::vector<int> visible_rows_;  // view row -> data row
  std::vector<int> view_row_of_;   // data row -> view row or -1
  std::vector<int> visible_cols_;  // view column -> data column
  std::vector<int> view_col_of_;   // data column -> view column or -1
  int body_col_offset_ = 0;
  int body_cols_ = 0;
};
