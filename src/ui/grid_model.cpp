/*
 * Implements GridModel, which keeps all cells in one row-major vector in data coordinates and
 * shows Qt only the body rows and columns that are not hidden, through mapping vectors rebuilt by
 * RebuildMapping. Shape setters reset the model at once through Reshape. Cell, format, size and
 * hidden setters only record bits through Mark, and Flush later turns those bits into one reset or
 * one dataChanged. Getters resolve defaults (invalid colour, zero size, empty alignment) when
 * read, so a stored cell holds only what a screen set. Blocks gives merged header blocks for
 * painting, and headerData gives the same fixed texts to assistive technology.
 */
#include "ui/grid_model.h"

#include <QBrush>
#include <QStringList>

#include "ui/twips.h"

namespace {

const QColor kBodyBack(255, 255, 255);
const QColor kFixedBack(224, 224, 224);
const QColor kDefaultFore(0, 0, 0);

// Adds only the axis an alignment lacks: AlignRight becomes AlignRight|AlignVCenter, and an empty
// alignment with an AlignLeft default becomes AlignLeft|AlignVCenter.
Qt::Alignment Complete(Qt::Alignment align, Qt::Alignment horizontal_default) {
  if (!(align & Qt::AlignHorizontal_Mask)) align |= horizontal_default;
  if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
  return align;
}

// Texts come in with CR or CR LF line ends from the record files and the
// screens; Qt breaks lines only at LF.
QString ForDisplay(const QString& text) {
  // Texts without CR are returned as they are, with no replace passes; CR LF is replaced first so
  // the pair becomes one LF, not two ("a\r\nb" and "a\rb" both give "a\nb").
  if (!text.contains(QLatin1Char('\r'))) return text;
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// Sets a cell's property; true when that changed it.
template <typename T>
bool Replace(T& stored, const T& value) {
  // The comparison lets ForRange learn whether any cell really changed, so unchanged formatting
  // marks nothing.
  if (stored == value) return false;
  stored = value;
  return true;
}

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// ---------------------------------------------------------------- shape

template <typename F>
void GridModel::Reshape(F change) {
  // The change runs between begin and end so the view never sees counts that disagree with the
  // mapping, which is rebuilt before endResetModel because the view reads rowCount right after it.
  beginResetModel();
  change();
  RebuildMapping();
  endResetModel();
  // A reset throws away the view's row heights and column widths.
  Mark(kSizes);
}

void GridModel::RebuildMapping() {
  // Fixed and hidden rows get -1 in view_row_of_, and visible_rows_ stays ascending, which
  // FirstViewRowFrom relies on; with 5 rows, 1 fixed and row 2 hidden, visible_rows_ is {1,3,4}
  // and view_row_of_ is {-1,0,-1,1,2}.
  const int first = FixedRowsInTable();
  visible_rows_.clear();
  // rows_ - first is never negative, since first is min(fixed_rows_, rows_).
  visible_rows_.reserve(static_cast<size_t>(rows_ - first));
  view_row_of_.assign(static_cast<size_t>(rows_), -1);
  for (int r = first; r < rows_; ++r) {
    if (row_hidden_[r]) continue;
    view_row_of_[r] = static_cast<int>(visible_rows_.size());
    visible_rows_.push_back(r);
  }
  body_col_offset_ = FixedColsInTable();
  visible_cols_.clear();
  view_col_of_.assign(static_cast<size_t>(cols_), -1);
  for (int c = body_col_offset_; c < cols_; ++c) {
    if (col_hidden_[c]) continue;
    view_col_of_[static_cast<size_t>(c)] = static_cast<int>(visible_cols_.size());
    visible_cols_.push_back(c);
  }
  body_cols_ = static_cast<int>(visible_cols_.size());
}

void GridModel::SetRows(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  Reshape([&] {
    rows_ = rows;
    // Row-major storage lets whole rows be added or cut at the end without moving earlier cells;
    // new rows are shown, default-sized and empty.
    cells_.resize(static_cast<size_t>(rows_) * cols_);
    row_hidden_.resize(rows_, 0);
    row_height_twips_.resize(rows_, -1);
  });
  // The reset in Reshape already used the current hidden flags, so a pending kRowsShown would only
  // reset again; kContent and kSizes stay pending.
  pending_ &= ~kRowsShown;  // the reset has just shown the current state
}

void GridModel::SetCols(int cols) {
  cols = std::max(cols, 0);
  if (cols == cols_) return;
  Reshape([&] {
    // A new column count changes the row stride, so cells are copied: (r,c) moves from r*old+c to
    // r*cols+c. At() still uses the old cols_ here, because cols_ is set only after the copy; with
    // 3 columns cut to 2, old index 3 (row 1, col 0) goes to 2.
    std::vector<GridCell> cells(static_cast<size_t>(rows_) * cols);
    const int keep = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < keep; ++c) {
        cells[static_cast<size_t>(r) * cols + c] = std::move(At(r, c));
      }
    }
    cells_ = std::move(cells);
    cols_ = cols;
    col_hidden_.resize(cols_, 0);
    col_width_twips_.resize(cols_, -1);
    col_align_.resize(cols_, Qt::Alignment());
  });
  pending_ &= ~kRowsShown;
}

void GridModel::SetFixedRows(int count) {
  count = std::max(count, 0);
  if (count == fixed_rows_) return;
  // The count is stored as given; the mapping uses FixedRowsInTable, so a count above the row
  // count takes effect once rows exist.
  Reshape([&] { fixed_rows_ = count; });
  pending_ &= ~kRowsShown;
}

void GridModel::SetFixedCols(int count) {
  count = std::max(count, 0);
  if (count == fixed_cols_) return;
  Reshape([&] { fixed_cols_ = count; });
  pending_ &= ~kRowsShown;
}

// ---------------------------------------------------------------- cells

GridModel::Range GridModel::Clip(int row1, int col1, int row2, int col2) const {
  // Clip(5,2,1,0) on a 3x3 table gives rows 1..2 and columns 0..2; a range wholly outside the
  // table comes out empty, and ForRange skips it.
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  return Range{std::max(row1, 0), std::max(col1, 0), std::min(row2, rows_ - 1), std::min(col2, cols_ - 1)};
}

template <typename F>
void GridModel::ForRange(const Range& range, F f) {
  if (range.empty()) return;
  // A cell set to what it already has changes nothing on the screen; the
  // view is only told (and repaints) when a cell did change.
  bool changed = false;
  for (int r = range.row1; r <= range.row2; ++r) {
    // Cells of one row are contiguous, so the pointer steps across the columns without recomputing
    // the index.
    GridCell* cell = &At(r, range.col1);
    for (int c = range.col1; c <= range.col2; ++c, ++cell) changed |= f(*cell);
  }
  if (changed) Mark(kContent);
}

QString GridModel::Text(int row, int col) const { return CellText(row, col); }

const QString& GridModel::CellText(int row, int col) const {
  // A static empty text gives out-of-range reads a reference that outlives the call.
  static const QString kNone;
  return IsCell(row, col) ? At(row, col).text : kNone;
}

void GridModel::SetText(int row, int col, const QString& text) {
  if (!IsCell(row, col)) {
    ++texts_outside_table_;
    Q_EMIT TextOutsideTable(row, col);
    return;
  }
  QString& stored = At(row, col).text;
  if (stored == text) return;
  stored = text;
  Mark(kContent);
}

void GridModel::SetBackColor(int row1, int col1, int row2, int col2, const QColor& colour) {
  ForRange(Clip(row1, col1, row2, col2), [&](GridCell& cell) { return Replace(cell.back, colour); });
}

void GridModel::SetForeColor(int row1, int col1, int row2, int col2, const QColor& colour) {
  ForRange(Clip(row1, col1, row2, col2), [&](GridCell& cell) { return Replace(cell.fore, colour); });
}

void GridModel::SetFontSize(int row1, int col1, int row2, int col2, int point_size) {
  // Negative sizes become 0, which FontSize and CellFont read as the base font's size.
  point_size = std::max(point_size, 0);
  ForRange(Clip(row1, col1, row2, col2), [&](GridCell& cell) { return Replace(cell.point_size, point_size); });
}

void GridModel::SetBold(int row1, int col1, int row2, int col2, bool bold) {
  ForRange(Clip(row1, col1, row2, col2), [&](GridCell& cell) { return Replace(cell.bold, bold); });
}

void GridModel::SetAlignment(int row1, int col1, int row2, int col2, Qt::Alignment align) {
  ForRange(Clip(row1, col1, row2, col2), [&](GridCell& cell) { return Replace(cell.align, align); });
}

QColor GridModel::BackColor(int row, int col) const {
  if (!IsCell(row, col)) return QColor();
  const QColor& own = At(row, col).back;
  if (own.isValid()) return own;
  // The default depends on whether the row or the column is fixed.
  return IsFixed(row, col) ? kFixedBack : kBodyBack;
}

QColor GridModel::ForeColor(int row, int col) const {
  if (!IsCell(row, col)) return QColor();
  const QColor& own = At(row, col).fore;
  return own.isValid() ? own : kDefaultFore;
}

int GridModel::FontSize(int row, int col) const {
  if (IsCell(row, col) && At(row, col).point_size > 0) return At(row, col).point_size;
  // Returns the stored size as set, while CellFont passes it through ScaledPoints.
  return base_font_.pointSize();
}

bool GridModel::Bold(int row, int col) const { return IsCell(row, col) && At(row, col).bold; }

Qt::Alignment GridModel::Alignment(int row, int col) const {
  if (!IsCell(row, col)) return Qt::Alignment();
  const Qt::Alignment own = At(row, col).align;
  // Fixed cells ignore the column alignment. In body cells any alignment of the cell's own
  // replaces the column's, even one with only a vertical flag; with an empty cell and a column of
  // AlignRight the result is AlignRight|AlignVCenter.
  if (IsFixed(row, col)) return Complete(own, Qt::AlignHCenter);
  return Complete(own ? own : col_align_[col], Qt::AlignLeft);
}

QFont GridModel::CellFont(int row, int col) const {
  QFont font = base_font_;
  if (!IsCell(row, col)) return font;
  const GridCell& cell = At(row, col);
  if (cell.point_size > 0) font.setPointSizeF(ScaledPoints(cell.point_size));
  // Bold is only ever added, so a bold base font stays bold in every cell.
  if (cell.bold) font.setBold(true);
  return font;
}

void GridModel::Clear() {
  for (GridCell& cell : cells_) cell = GridCell();
  Mark(kContent);
  // kRowsShown is marked only when some row was hidden, so clearing a grid with none costs one
  // dataChanged, not a reset.
  if (std::find(row_hidden_.begin(), row_hidden_.end(), 1) != row_hidden_.end()) {
    std::fill(row_hidden_.begin(), row_hidden_.end(), 0);
    Mark(kRowsShown | kSizes);
  }
}

// ---------------------------------------------------------------- rows and columns

void GridModel::SetRowHidden(int row, bool hidden) {
  // Flags are stored as bytes; comparing as bool keeps a repeated call from marking anything.
  if (row < 0 || row >= rows_ || bool(row_hidden_[row]) == hidden) return;
  row_hidden_[row] = hidden;
  // A hidden fixed row only changes the header's height.
  Mark(row < FixedRowsInTable() ? kSizes : kRowsShown | kSizes);
}

void GridModel::SetRowsHidden(int from_row, int to_row, bool hidden) {
  if (from_row > to_row) std::swap(from_row, to_row);
  from_row = std::max(from_row, 0);
  to_row = std::min(to_row, rows_ - 1);
  // Each row goes through SetRowHidden, so rows already in the wanted state mark nothing, and Mark
  // signals at most once however many rows change.
  for (int r = from_row; r <= to_row; ++r) SetRowHidden(r, hidden);
}

bool GridModel::RowHidden(int row) const { return row >= 0 && row < rows_ && row_hidden_[row]; }

void GridModel::SetColHidden(int col, bool hidden) {
  if (col < 0 || col >= cols_ || bool(col_hidden_[col]) == hidden) return;
  col_hidden_[col] = hidden;
  // A body column comes or goes in the model; a fixed one only changes the
  // row header's width.
  Mark(col < FixedColsInTable() ? kSizes : kRowsShown | kSizes);
}

bool GridModel::ColHidden(int col) const { return col >= 0 && col < cols_ && col_hidden_[col]; }

void GridModel::SetRowHeightTwips(int row, int twips) {
  if (row < 0 || row >= rows_) return;
  // Anything below -1 collapses to the -1 default marker: -50 is stored as -1 and read back as
  // 300.
  twips = std::max(twips, -1);
  if (row_height_twips_[row] == twips) return;
  row_height_twips_[row] = twips;
  Mark(kSizes);
}

int GridModel::RowHeightTwips(int row) const {
  if (row < 0 || row >= rows_) return 0;
  return row_height_twips_[row] >= 0 ? row_height_twips_[row] : kGridDefaultRowHeightTwips;
}

void GridModel::SetColWidthTwips(int col, int twips) {
  if (col < 0 || col >= cols_) return;
  twips = std::max(twips, -1);
  if (col_width_twips_[col] == twips) return;
  col_width_twips_[col] = twips;
  Mark(kSizes);
}

int GridModel::ColWidthTwips(int col) const {
  if (col < 0 || col >= cols_) return 0;
  return col_width_twips_[col] >= 0 ? col_width_twips_[col] : kGridDefaultColWidthTwips;
}

void GridModel::SetColAlignment(int col, Qt::Alignment align) {
  if (col < 0 || col >= cols_) return;
  // Marks content even when the alignment is unchanged.
  col_align_[col] = align;
  Mark(kContent);
}

Qt::Alignment GridModel::ColAlignment(int col) const {
  return col >= 0 && col < cols_ ? col_align_[col] : Qt::Alignment();
}

void GridModel::SetMergeFixedRows(bool merge) {
  if (merge == merge_fixed_rows_) return;
  merge_fixed_rows_ = merge;
  Mark(kContent);
}

// Nothing is marked; flags() reads editable_ at each call.
void GridModel::SetEditable(bool editable) { editable_ = editable; }

void GridModel::SetBaseFont(const QFont& font) {
  base_font_ = font;
  Mark(kContent);
}

// ---------------------------------------------------------------- merging

std::vector<GridMergedRange> GridModel::Blocks(const std::vector<int>& rows, const std::vector<int>& cols) const {
  // Works row by row: in a merging row it extends a run of equal non-empty texts to the right,
  // then joins the block above when that block began at the same column, ended at the same column
  // and has the same text. With fixed rows "A","A","B" over "A","A","C" this gives {0,0,1,1},
  // {0,2,0,2} and {1,2,1,2}.
  std::vector<GridMergedRange> blocks;
  const int fixed = FixedRowsInTable();
  auto text_at = [&](int ri, int ci) -> const QString& { return At(rows[ri], cols[ci]).text; };
  // Merging needs both the model's merge flag and a row that lies inside the fixed rows.
  auto merges = [&](int ri) { return merge_fixed_rows_ && rows[ri] >= 0 && rows[ri] < fixed; };
  // Index of the block that ended in the previous row, per starting column.
  std::vector<int> above(cols.size(), -1);
  for (int ri = 0; ri < static_cast<int>(rows.size()); ++ri) {
    std::vector<int> here(cols.size(), -1);
    for (int ci = 0; ci < static_cast<int>(cols.size()); ++ci) {
      const int start = ci;
      if (merges(ri) && !text_at(ri, ci).isEmpty()) {
        while (ci + 1 < static_cast<int>(cols.size()) && text_at(ri, ci + 1) == text_at(ri, start)) ++ci;
      }
      // Only a block that began at the same column can go on downward; b >= 0 is tested first, so
      // merges(ri - 1) is never reached for the first row.
      const int b = above[start];
      if (b >= 0 && merges(ri) && merges(ri - 1) && blocks[b].col2 == ci && !text_at(ri, start).isEmpty() &&
          text_at(ri, start) == text_at(blocks[b].row1, start)) {
        blocks[b].row2 = ri;
        here[start] = b;
      } else {
        here[start] = static_cast<int>(blocks.size());
        blocks.push_back({ri, start, ri, ci});
      }
    }
    above = std::move(here);
  }
  return blocks;
}

// ---------------------------------------------------------------- view side

int GridModel::DataRow(int view_row) const {
  if (view_row < 0 || view_row >= static_cast<int>(visible_rows_.size())) return -1;
  return visible_rows_[view_row];
}

int GridModel::ViewRow(int data_row) const {
  if (data_row < 0 || data_row >= static_cast<int>(view_row_of_.size())) return -1;
  return view_row_of_[data_row];
}

int GridModel::FirstViewRowFrom(int data_row) const {
  // Relies on visible_rows_ being ascending: with {1,3,4}, data row 2 gives view row 1 (data row
  // 3), and data row 5 gives -1.
  const auto it = std::lower_bound(visible_rows_.begin(), visible_rows_.end(), data_row);
  return it == visible_rows_.end() ? -1 : static_cast<int>(it - visible_rows_.begin());
}

int GridModel::ViewCol(int data_col) const {
  if (data_col < 0 || data_col >= static_cast<int>(view_col_of_.size())) return -1;
  return view_col_of_[static_cast<size_t>(data_col)];
}

void GridModel::Mark(unsigned what) {
  // ChangesPending is raised only on the step from nothing pending to something, so many setters
  // in a row plan one sync.
  const bool was_clean = pending_ == kNothing;
  pending_ |= what;
  if (was_clean) Q_EMIT ChangesPending();
}

unsigned GridModel::Flush() {
  const unsigned what = pending_;
  // pending_ is cleared before signalling, so anything marked by slots that react to the reset
  // raises a fresh ChangesPending.
  pending_ = kNothing;
  // A reset repaints everything, so kContent then needs no dataChanged; kSizes alone signals
  // nothing and is only returned for the caller to apply.
  if (what & kRowsShown) {
    beginResetModel();
    RebuildMapping();
    endResetModel();
  } else if ((what & kContent) && !visible_rows_.empty() && body_cols_ > 0) {
    Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(visible_rows_.size()) - 1, body_cols_ - 1));
  }
  return what;
}

int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(visible_rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : body_cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  // Out-of-range view indices map to -1, which IsCell rejects.
  const int row = DataRow(index.row());
  const int col = DataCol(index.column());
  if (!IsCell(row, col)) return QVariant();
  switch (role) {
    // The display text has its line ends turned into LF, while the edit role gives the stored text
    // so an editor starts from it unchanged.
    case Qt::DisplayRole: return ForDisplay(At(row, col).text);
    case Qt::EditRole: return At(row, col).text;
    case Qt::BackgroundRole: return QBrush(BackColor(row, col));
    case Qt::ForegroundRole: return QBrush(ForeColor(row, col));
    case Qt::FontRole: return CellFont(row, col);
    case Qt::TextAlignmentRole: return static_cast<int>(Alignment(row, col));
    default: return QVariant();
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole) return false;
  const int row = DataRow(index.row());
  const int col = DataCol(index.column());
  if (!IsCell(row, col)) return false;
  At(row, col).text = value.toString();
  // An edit is signalled here at once rather than through Mark, and CellEdited carries data
  // coordinates, not view ones.
  Q_EMIT dataChanged(index, index);
  Q_EMIT CellEdited(row, col);
  return true;
}

// The fixed cells (and a row label column) as header texts, for assistive
// technology; the screen shows them through the Grid's own painting.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A horizontal section collects its column's texts in the shown fixed rows, a vertical one its
  // row's texts in the shown fixed columns and the label column; merged cells repeat a text, so
  // duplicates are dropped before joining with spaces.
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return QVariant();
  QStringList parts;
  if (orientation == Qt::Horizontal) {
    const int col = DataCol(section);
    for (int r = 0; r < FixedRowsInTable(); ++r) {
      if (!RowHidden(r) && IsCell(r, col) && !At(r, col).text.isEmpty()) parts.append(ForDisplay(At(r, col).text));
    }
  } else {
    const int row = DataRow(section);
    const auto add = [&](int c) {
      if (!ColHidden(c) && IsCell(row, c) && !At(row, c).text.isEmpty()) parts.append(ForDisplay(At(row, c).text));
    };
    for (int c = 0; c < FixedColsInTable(); ++c) add(c);
    // Only a label column right of the fixed columns is added, so no fixed column is read twice
    // and -1 is skipped.
    if (row_label_col_ >= FixedColsInTable()) add(row_label_col_);
  }
  parts.removeDuplicates();  // merged header cells repeat their text
  return parts.join(QLatin1Char(' '));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The same flags hold for every valid index, fixed rows being outside the model.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable_) f |= Qt::ItemIsEditable;
  return f;
}
