#include "ui/grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <unordered_map>

#include "ui/twips.h"

namespace {

const QColor kFixedLine(160, 160, 160);

// A row or a column as laid out on screen: data index, start and size in pixels.
struct Band {
  int index;
  int pos;
  int size;
};

QString ForPainting(const QString& text) {
  if (!text.contains(QLatin1Char('\r'))) return text;
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// Paints fixed cells (and merged blocks of them) the way the body paints its
// cells, so header and body read as one table.
void PaintCells(QPainter& p, const GridModel& model, const std::vector<Band>& rows, const std::vector<Band>& cols,
                const QRect& clip) {
  if (rows.empty() || cols.empty()) return;
  std::vector<int> row_index, col_index;
  for (const Band& b : rows) row_index.push_back(b.index);
  for (const Band& b : cols) col_index.push_back(b.index);
  for (const GridMergedRange& block : model.Blocks(row_index, col_index)) {
    const Band& left = cols[block.col1];
    const Band& right = cols[block.col2];
    const Band& top = rows[block.row1];
    const Band& bottom = rows[block.row2];
    const QRect rect(left.pos, top.pos, right.pos + right.size - left.pos, bottom.pos + bottom.size - top.pos);
    if (rect.width() <= 0 || rect.height() <= 0 || !rect.intersects(clip)) continue;
    const int r = top.index;
    const int c = left.index;
    p.fillRect(rect, model.BackColor(r, c));
    p.setPen(kFixedLine);
    p.drawLine(rect.topRight(), rect.bottomRight());
    p.drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString text = ForPainting(model.Text(r, c));
    if (text.isEmpty()) continue;
    const Qt::Alignment align = model.Alignment(r, c);
    int flags = static_cast<int>(align);
    if ((align & Qt::AlignTop) || text.contains(QLatin1Char('\n'))) flags |= Qt::TextWordWrap;
    p.setFont(model.CellFont(r, c));
    p.setPen(model.ForeColor(r, c));
    p.drawText(rect.adjusted(3, 1, -3, -1), flags, text);
  }
}

}  // namespace

namespace grid_internal {

class View : public QTableView {
 public:
  explicit View(Grid* grid) : QTableView(grid), grid_(grid) {}

  void ExecuteLayout() { executeDelayedItemsLayout(); }
  void UpdateGeometriesNow() { updateGeometries(); }
  void NoteEditor(QWidget* editor) { editor_ = editor; }
  void CommitOpenEditor() {
    if (state() == EditingState && editor_) {
      QWidget* editor = editor_;
      commitData(editor);
      closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
  }

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    // Moves made by the program itself do not scroll; the user's do.
    const bool scroll = hasAutoScroll();
    if (grid_->syncing_current_) setAutoScroll(false);
    QTableView::currentChanged(current, previous);
    setAutoScroll(scroll);
    if (!grid_->syncing_current_) grid_->OnViewCurrentChanged(current);
  }

  // Typing in a read-only grid must not jump to a row starting with that letter.
  void keyboardSearch(const QString&) override {}

  // The base class makes the first cell current on focus; the current cell
  // here only moves when the user or the program moves it.
  void focusInEvent(QFocusEvent* event) override {
    QAbstractScrollArea::focusInEvent(event);
    setAttribute(Qt::WA_InputMethodEnabled, currentIndex().isValid() && (currentIndex().flags() & Qt::ItemIsEditable));
    viewport()->update();
  }

  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && currentIndex().isValid() && (currentIndex().flags() & Qt::ItemIsEditable)) {
      edit(currentIndex());
      return;
    }
    QTableView::keyPressEvent(event);
  }

  void updateGeometries() override;

 private:
  Grid* grid_;
  QPointer<QWidget> editor_;
};

class Delegate : public QStyledItemDelegate {
 public:
  explicit Delegate(View* view) : QStyledItemDelegate(view), view_(view) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A screen reader names the box by its row and column ("2024/05/15
    // 日記"), as it names the cell.
    if (editor != nullptr) {
      QStringList name;
      for (const QVariant& part : {index.model()->headerData(index.row(), Qt::Vertical, Qt::AccessibleTextRole),
                                   index.model()->headerData(index.column(), Qt::Horizontal, Qt::AccessibleTextRole)})
        if (!part.toString().isEmpty()) name.append(part.toString());
      editor->setAccessibleName(name.join(QLatin1Char(' ')));
    }
    view_->NoteEditor(editor);
    return editor;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    if (!PaintOneLine(painter, plain, index)) QStyledItemDelegate::paint(painter, plain, index);
    // A solid frame instead of the style's faint focus rectangle: cell colours
    // carry meaning here and must stay visible under the current cell.
    if (index == view_->currentIndex()) {
      painter->save();
      QPen pen(option.palette.color(QPalette::Highlight), 2);
      pen.setJoinStyle(Qt::MiterJoin);
      painter->setPen(pen);
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
      painter->restore();
    }
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Top-aligned cells are the tall ones meant for running text.
    if ((option->displayAlignment & Qt::AlignTop) || option->text.contains(QLatin1Char('\n'))) {
      option->features |= QStyleOptionViewItem::WrapText;
    }
  }

 private:
  // A cell whose text fits on one line, drawn as the style draws it but from
  // a text layout kept from an earlier paint: shaping the text is most of a
  // paint's cost, and a grid shows the same texts (statuses, weekdays, units)
  // over and over. A wrapping cell whose text fits is drawn the same way, as
  // one line is all the style would make of it. Anything else (several lines,
  // cut-off text, icons, check boxes, an open editor) goes the style's way.
  bool PaintOneLine(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    constexpr auto kOwnWay = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    if ((opt.features & kOwnWay) || (opt.state & QStyle::State_Editing) || opt.text.contains(QChar::LineSeparator)) {
      return false;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // With no check box and no icon the style gives the text the whole cell;
    // asking it would lay the text out once more just to measure it.
    const QRect text_rect = opt.rect.adjusted(margin, 0, -margin, 0);
    const QTextLayout* layout = nullptr;
    if (!opt.text.isEmpty()) {
      layout = Layout(opt, text_rect.width(), widget ? widget->logicalDpiY() : 0);
      if (layout->lineAt(0).naturalTextWidth() > text_rect.width()) return false;
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (layout) {
      QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
      if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
      painter->setPen(
          opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
      const QRect placed =
          QStyle::alignedRect(opt.direction, opt.displayAlignment, layout->boundingRect().size().toSize(), text_rect);
      const QTextLine line = layout->lineAt(0);
      if (line.height() + placed.top() > text_rect.top()) line.draw(painter, placed.topLeft());
    }
    painter->restore();
    return true;
  }

  // What a kept layout depends on. The font is compared as a font: building
  // its description text for every cell would cost more than it saves.
  struct LayoutKey {
    QString text;
    QFont font;
    int width;
    int alignment;
    int direction;
    int dpi;
    bool operator==(const LayoutKey&) const = default;
  };
  struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const {
      return qHashMulti(0, k.text, k.font, k.width, k.alignment, k.direction, k.dpi);
    }
  };

  const QTextLayout* Layout(const QStyleOptionViewItem& opt, int width, int dpi) const {
    LayoutKey key{opt.text, opt.font, width, int(opt.displayAlignment), int(opt.direction), dpi};
    auto it = layouts_.find(key);
    if (it != layouts_.end()) return it->second.get();
    // A screenful of cells is a few hundred layouts; starting afresh now and
    // then keeps the memory small without tracking use.
    if (layouts_.size() >= kMaxLayouts) layouts_.clear();
    auto layout = std::make_unique<QTextLayout>(opt.text, opt.font);
    QTextOption text_option;
    text_option.setWrapMode(QTextOption::ManualWrap);
    text_option.setTextDirection(opt.direction);
    text_option.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    layout->setTextOption(text_option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layouts_.emplace(std::move(key), std::move(layout)).first->second.get();
  }

  static constexpr size_t kMaxLayouts = 4000;
  View* view_;
  mutable std::unordered_map<LayoutKey, std::unique_ptr<QTextLayout>, LayoutKeyHash> layouts_;
};

// The fixed rows, painted as the column header so they scroll sideways with
// the body and never up and down.
class ColumnHeader : public QHeaderView {
 public:
  ColumnHeader(Grid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(grid) {}

  QSize sizeHint() const override { return QSize(length(), grid_->FixedRowsHeight()); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().window());
    std::vector<Band> rows, cols;
    int y = 0;
    for (int r : grid_->ShownFixedRows()) {
      const int h = Twips(grid_->model_->RowHeightTwips(r));
      rows.push_back({r, y, h});
      y += h;
    }
    for (int c : grid_->ShownBodyCols()) {
      const int vc = grid_->model_->ViewCol(c);
      cols.push_back({c, sectionViewportPosition(vc), sectionSize(vc)});
    }
    PaintCells(p, *grid_->model_, rows, cols, event->rect());
  }

 private:
  Grid* grid_;
};

// The fixed columns, painted as the row header beside the body rows.
class RowHeader : public QHeaderView {
 public:
  RowHeader(Grid* grid, QWidget* parent) : QHeaderView(Qt::Vertical, parent), grid_(grid) {}

  QSize sizeHint() const override { return QSize(grid_->FixedColsWidth(), length()); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().window());
    const GridModel& model = *grid_->model_;
    std::vector<Band> rows, cols;
    int first = visualIndexAt(event->rect().top());
    int last = visualIndexAt(event->rect().bottom());
    if (first < 0) first = 0;
    if (last < 0) last = count() - 1;
    for (int vr = first; vr <= last; ++vr) {
      const int r = model.DataRow(vr);
      if (r >= 0) rows.push_back({r, sectionViewportPosition(vr), sectionSize(vr)});
    }
    int x = 0;
    for (int c : grid_->ShownFixedCols()) {
      const int w = Twips(model.ColWidthTwips(c));
      cols.push_back({c, x, w});
      x += w;
    }
    PaintCells(p, model, rows, cols, event->rect());
  }

 private:
  Grid* grid_;
};

// Where the fixed rows meet the fixed columns.
class Corner : public QWidget {
 public:
  Corner(Grid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    std::vector<Band> rows, cols;
    int y = 0;
    for (int r : grid_->ShownFixedRows()) {
      const int h = Twips(grid_->model_->RowHeightTwips(r));
      rows.push_back({r, y, h});
      y += h;
    }
    int x = 0;
    for (int c : grid_->ShownFixedCols()) {
      const int w = Twips(grid_->model_->ColWidthTwips(c));
      cols.push_back({c, x, w});
      x += w;
    }
    PaintCells(p, *grid_->model_, rows, cols, event->rect());
  }

 private:
  Grid* grid_;
};

void View::updateGeometries() {
  QTableView::updateGeometries();
  Corner* corner = grid_->corner_;
  if (!corner) return;
  const bool shown = !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
  corner->setVisible(shown);
  if (shown) {
    corner->setGeometry(verticalHeader()->x(), horizontalHeader()->y(), verticalHeader()->width(),
                        horizontalHeader()->height());
    corner->raise();
  }
}

}  // namespace grid_internal

using grid_internal::ColumnHeader;
using grid_internal::Corner;
using grid_internal::RowHeader;
using grid_internal::View;

int VirtualKeyCode(int qt_key, Qt::KeyboardModifiers modifiers) {
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return 112 + (qt_key - Qt::Key_F1);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    return (modifiers & Qt::KeypadModifier) ? 96 + (qt_key - Qt::Key_0) : qt_key;
  }
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return qt_key;  // Qt uses the upper-case ASCII codes too
  switch (qt_key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// ================================================================ Grid

Grid::Grid(QWidget* parent) : QWidget(parent), corner_(nullptr) {
  model_ = new GridModel(this);
  model_->SetBaseFont(font());

  view_ = new View(this);
  column_header_ = new ColumnHeader(this, view_);
  row_header_ = new RowHeader(this, view_);
  for (QHeaderView* header : {static_cast<QHeaderView*>(column_header_), static_cast<QHeaderView*>(row_header_)}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(0);
  }
  column_header_->setDefaultSectionSize(Twips(kGridDefaultColWidthTwips));
  row_header_->setDefaultSectionSize(Twips(kGridDefaultRowHeightTwips));
  view_->setHorizontalHeader(column_header_);
  view_->setVerticalHeader(row_header_);
  view_->setModel(model_);
  view_->setItemDelegate(new grid_internal::Delegate(view_));
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setTabKeyNavigation(false);  // Tab leaves the grid, as keyboard users expect
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideNone);
  view_->setCornerButtonEnabled(false);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setObjectName(QStringLiteral("gridView"));
  corner_ = new Corner(this, view_);
  corner_->hide();
  row_header_->hide();
  column_header_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  setFocusProxy(view_);

  view_->installEventFilter(this);
  // Mouse moves without a button pressed feed MouseRow/MouseCol and the hover help.
  for (QWidget* w :
       {view_->viewport(), column_header_->viewport(), row_header_->viewport(), static_cast<QWidget*>(corner_)}) {
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  connect(model_, &GridModel::ChangesPending, this, &Grid::ScheduleSync);
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    if (top_before_reset_ < 0 && model_->rowCount() > 0) top_before_reset_ = model_->DataRow(view_->rowAt(0));
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    sizes_stale_ = true;
    reset_seen_ = true;
  });
  connect(model_, &GridModel::CellEdited, this, &Grid::CellEditCommitted);
  connect(model_, &GridModel::TextOutsideTable, this, &Grid::TextOutsideGrid);
}

// The view and its headers call back into the grid while they are torn down,
// so they go first, while the grid is still whole.
Grid::~Grid() {
  for (QObject* o : {static_cast<QObject*>(view_), static_cast<QObject*>(view_->viewport()),
                     static_cast<QObject*>(column_header_->viewport()), static_cast<QObject*>(row_header_->viewport()),
                     static_cast<QObject*>(corner_)}) {
    o->removeEventFilter(this);
  }
  delete view_;
}

// ---------------------------------------------------------------- synchronising the view

void Grid::ScheduleSync() {
  if (sync_planned_) return;
  sync_planned_ = true;
  QTimer::singleShot(0, this, [this] {
    sync_planned_ = false;
    // A hidden grid catches up when it is shown again.
    if (update_depth_ == 0 && isVisible()) SyncNow();
  });
}

void Grid::Sync() {
  if (model_->PendingChanges() != GridModel::kNothing || sizes_stale_ || reset_seen_) SyncNow();
}

void Grid::SyncNow() {
  const unsigned what = model_->Flush();
  if (sizes_stale_ || (what & GridModel::kSizes)) ApplySizes();
  if (what & (GridModel::kContent | GridModel::kSizes)) UpdateFixedAreas();
  if (reset_seen_) {
    reset_seen_ = false;
    RestoreViewCurrent();
    const int top = top_before_reset_;
    top_before_reset_ = -1;
    if (top >= 0) ApplyTopRow(top);
  }
}

void Grid::SetFillCol(int col) {
  fill_col_ = col;
  sizes_stale_ = true;
  ApplyFillCol();
}

void Grid::ApplyFillCol() {
  const int vc = fill_col_ >= 0 ? model_->ViewCol(fill_col_) : -1;
  if (vc < 0) return;  // hidden, or a fixed column
  int others = 0;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (c != vc) others += column_header_->sectionSize(c);
  const int width = std::max(Twips(model_->ColWidthTwips(fill_col_)), view_->viewport()->width() - others);
  if (column_header_->sectionSize(vc) != width) column_header_->resizeSection(vc, width);
}

void Grid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyFillCol();
}

void Grid::ApplySizes() {
  sizes_stale_ = false;
  // Twips() asks the screen for its DPI; a table of fifteen thousand rows has
  // only a handful of distinct heights.
  std::map<int, int> pixels;
  auto px = [&](int twips) {
    auto it = pixels.find(twips);
    if (it == pixels.end()) it = pixels.emplace(twips, Twips(twips)).first;
    return it->second;
  };

  const int body_cols = model_->columnCount();
  for (int vc = 0; vc < body_cols; ++vc) {
    // Hidden columns are no columns of the model: every section is shown.
    const int width = px(model_->ColWidthTwips(model_->DataCol(vc)));
    if (column_header_->sectionSize(vc) != width) column_header_->resizeSection(vc, width);
  }

  const int body_rows = model_->rowCount();
  if (body_rows > 0) {
    // The commonest height becomes the default so a uniform table needs no
    // per-row resizing; resizing rows one by one with updates on is quadratic
    // in the header.
    std::map<int, int> count;
    for (int vr = 0; vr < body_rows; ++vr) ++count[model_->RowHeightTwips(model_->DataRow(vr))];
    int common = kGridDefaultRowHeightTwips;
    int best = -1;
    for (const auto& [twips, n] : count) {
      if (n > best) {
        best = n;
        common = twips;
      }
    }
    row_header_->setUpdatesEnabled(false);
    if (row_header_->defaultSectionSize() != px(common)) row_header_->setDefaultSectionSize(px(common));
    if (count.size() > 1 || row_header_->sectionSize(0) != px(common)) {
      for (int vr = 0; vr < body_rows; ++vr) {
        const int height = px(model_->RowHeightTwips(model_->DataRow(vr)));
        if (row_header_->sectionSize(vr) != height) row_header_->resizeSection(vr, height);
      }
    }
    row_header_->setUpdatesEnabled(true);
  }

  column_header_->setVisible(FixedRowsHeight() > 0);
  row_header_->setVisible(FixedColsWidth() > 0);
  ApplyFillCol();
  view_->UpdateGeometriesNow();
  view_->viewport()->update();
}

void Grid::UpdateFixedAreas() {
  column_header_->viewport()->update();
  row_header_->viewport()->update();
  corner_->update();
}

void Grid::RestoreViewCurrent() {
  QModelIndex index;
  const int vr = model_->ViewRow(current_row_);
  const int vc = model_->ViewCol(current_col_);
  if (vr >= 0 && vc >= 0) index = model_->index(vr, vc);
  if (view_->currentIndex() == index) return;
  syncing_current_ = true;
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  syncing_current_ = false;
}

void Grid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  SyncNow();
  if (pending_top_row_ >= 0 || pending_show_cell_.row >= 0) {
    view_->ExecuteLayout();
    const int top = pending_top_row_;
    const CellPos cell = pending_show_cell_;
    pending_top_row_ = -1;
    pending_show_cell_ = CellPos();
    if (top >= 0) ApplyTopRow(top);
    if (cell.row >= 0) ShowCell(cell.row, cell.col);
  }
}

void Grid::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) model_->SetBaseFont(font());
}

// ---------------------------------------------------------------- shape

void Grid::SetRows(int rows) {
  model_->SetRows(rows);
  ClampCurrent();
}
int Grid::Rows() const { return model_->Rows(); }

void Grid::SetCols(int cols) {
  model_->SetCols(cols);
  ClampCurrent();
}
int Grid::Cols() const { return model_->Cols(); }

void Grid::SetFixedRows(int count) {
  model_->SetFixedRows(count);
  ClampCurrent();
}
int Grid::FixedRows() const { return model_->FixedRows(); }
void Grid::SetFixedCols(int count) {
  model_->SetFixedCols(count);
  ClampCurrent();
}
int Grid::FixedCols() const { return model_->FixedCols(); }

// Until someone places the current cell it sits on the first body cell, wherever
// the fixed rows end up. Cutting the table under a placed current cell moves it
// without the change signals: a screen rebuilding its grid must not see a
// cursor move it did not make.
void Grid::ClampCurrent() {
  const int rows = model_->Rows();
  const int cols = model_->Cols();
  if (rows == 0 || cols == 0) {
    current_row_ = current_col_ = -1;
    return;
  }
  if (!current_placed_ || current_row_ < 0) current_row_ = std::min(model_->FixedRowsInTable(), rows - 1);
  if (!current_placed_ || current_col_ < 0) current_col_ = std::min(model_->FixedColsInTable(), cols - 1);
  current_row_ = std::min(current_row_, rows - 1);
  current_col_ = std::min(current_col_, cols - 1);
}

// ---------------------------------------------------------------- cells

QString Grid::Text(int row, int col) const { return model_->Text(row, col); }
const QString& Grid::CellText(int row, int col) const { return model_->CellText(row, col); }
void Grid::SetText(int row, int col, const QString& text) { model_->SetText(row, col, text); }
int Grid::TextsOutsideGrid() const { return model_->TextsOutsideTable(); }
void Grid::SetBackColor(int row1, int col1, int row2, int col2, const QColor& colour) {
  model_->SetBackColor(row1, col1, row2, col2, colour);
}
void Grid::SetForeColor(int row1, int col1, int row2, int col2, const QColor& colour) {
  model_->SetForeColor(row1, col1, row2, col2, colour);
}
void Grid::SetFontSize(int row1, int col1, int row2, int col2, int point_size) {
  model_->SetFontSize(row1, col1, row2, col2, point_size);
}
void Grid::SetBold(int row1, int col1, int row2, int col2, bool bold) { model_->SetBold(row1, col1, row2, col2, bold); }
void Grid::SetAlignment(int row1, int col1, int row2, int col2, Qt::Alignment align) {
  model_->SetAlignment(row1, col1, row2, col2, align);
}
QColor Grid::BackColor(int row, int col) const { return model_->BackColor(row, col); }
QColor Grid::ForeColor(int row, int col) const { return model_->ForeColor(row, col); }
int Grid::FontSize(int row, int col) const { return model_->FontSize(row, col); }
bool Grid::Bold(int row, int col) const { return model_->Bold(row, col); }
Qt::Alignment Grid::Alignment(int row, int col) const { return model_->Alignment(row, col); }
void Grid::Clear() { model_->Clear(); }

// ---------------------------------------------------------------- rows and columns

void Grid::SetColWidthTwips(int col, int twips) { model_->SetColWidthTwips(col, twips); }
int Grid::ColWidthTwips(int col) const { return model_->ColWidthTwips(col); }
void Grid::SetColAlignment(int col, Qt::Alignment align) { model_->SetColAlignment(col, align); }
Qt::Alignment Grid::ColAlignment(int col) const { return model_->ColAlignment(col); }
void Grid::SetColHidden(int col, bool hidden) { model_->SetColHidden(col, hidden); }
bool Grid::ColHidden(int col) const { return model_->ColHidden(col); }
void Grid::SetRowHeightTwips(int row, int twips) { model_->SetRowHeightTwips(row, twips); }
int Grid::RowHeightTwips(int row) const { return model_->RowHeightTwips(row); }
void Grid::SetRowHidden(int row, bool hidden) { model_->SetRowHidden(row, hidden); }
void Grid::SetRowsHidden(int from_row, int to_row, bool hidden) { model_->SetRowsHidden(from_row, to_row, hidden); }
bool Grid::RowHidden(int row) const { return model_->RowHidden(row); }
void Grid::SetMergeFixedRows(bool merge) { model_->SetMergeFixedRows(merge); }
bool Grid::MergeFixedRows() const { return model_->MergeFixedRows(); }

std::vector<int> Grid::ShownFixedRows() const {
  std::vector<int> rows;
  for (int r = 0; r < model_->FixedRowsInTable(); ++r) {
    if (!model_->RowHidden(r)) rows.push_back(r);
  }
  return rows;
}

std::vector<int> Grid::ShownFixedCols() const {
  std::vector<int> cols;
  for (int c = 0; c < model_->FixedColsInTable(); ++c) {
    if (!model_->ColHidden(c)) cols.push_back(c);
  }
  return cols;
}

// Body columns as the view has them, which is what the header must line up with.
std::vector<int> Grid::ShownBodyCols() const {
  std::vector<int> cols;
  for (int vc = 0; vc < model_->columnCount(); ++vc) cols.push_back(model_->DataCol(vc));
  return cols;
}

int Grid::FixedRowsHeight() const {
  int height = 0;
  for (int r : ShownFixedRows()) height += Twips(model_->RowHeightTwips(r));
  return height;
}

int Grid::FixedColsWidth() const {
  int width = 0;
  for (int c : ShownFixedCols()) width += Twips(model_->ColWidthTwips(c));
  return width;
}

// ---------------------------------------------------------------- editing

void Grid::SetEditable(bool editable) {
  model_->SetEditable(editable);
  view_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
  if (!editable) view_->CommitOpenEditor();
}

bool Grid::Editable() const { return model_->Editable(); }

// ---------------------------------------------------------------- current cell

void Grid::SetCurrentCell(int row, int col) {
  if (!model_->IsCell(row, col)) return;
  current_placed_ = true;
  if (row != current_row_ || col != current_col_) {
    Q_EMIT BeforeCurrentCellChange(current_row_, current_col_, row, col);
    current_row_ = row;
    current_col_ = col;
    // With rows waiting to be shown or hidden, the coming reset places the
    // view's cursor; the mapping is stale until then.
    if (!(model_->PendingChanges() & GridModel::kRowsShown)) RestoreViewCurrent();
    Q_EMIT CurrentCellChanged();
  } else if (!(model_->PendingChanges() & GridModel::kRowsShown)) {
    RestoreViewCurrent();
  }
}

void Grid::OnViewCurrentChanged(const QModelIndex& current) {
  if (!current.isValid()) return;
  const int row = model_->DataRow(current.row());
  const int col = model_->DataCol(current.column());
  current_placed_ = true;
  if (row == current_row_ && col == current_col_) return;
  Q_EMIT BeforeCurrentCellChange(current_row_, current_col_, row, col);
  current_row_ = row;
  current_col_ = col;
  Q_EMIT CurrentCellChanged();
}

// ---------------------------------------------------------------- scrolling

void Grid::ApplyTopRow(int row) {
  const int body_rows = model_->rowCount();
  if (body_rows == 0) return;
  view_->ExecuteLayout();
  int vr = model_->FirstViewRowFrom(row);
  if (vr < 0) vr = body_rows - 1;
  view_->verticalScrollBar()->setValue(vr);
}

void Grid::SetTopRow(int row) {
  Sync();
  ApplyTopRow(row);
  // Before the grid has been laid out on screen its scroll range is a guess.
  if (!view_->isVisible()) pending_top_row_ = row;
}

int Grid::FirstShownRowFrom(int row) const {
  for (int r = std::max(row, model_->FixedRowsInTable()); r < model_->Rows(); ++r) {
    if (!model_->RowHidden(r)) return r;
  }
  return -1;
}

int Grid::TopRow() const {
  // Read from what the model holds now, without bringing the view up to
  // date: a read must not rebuild anything (it may come from a paint).
  if (pending_top_row_ >= 0 && !view_->isVisible()) return FirstShownRowFrom(pending_top_row_);
  const int shown = model_->DataRow(view_->rowAt(0));
  if (model_->PendingChanges() & GridModel::kRowsShown) {
    // Rows were hidden or shown since the view last caught up: the row at
    // the top may be hidden by now; the next one still shown takes its place.
    return FirstShownRowFrom(shown >= 0 ? shown : 0);
  }
  return shown;
}

void Grid::ShowCell(int row, int col) {
  Sync();
  if (!model_->IsCell(row, col)) return;
  if (!view_->isVisible()) {
    // A hidden view has no real size yet: scrolling now would move rows that
    // will turn out to be in view. Do it when the grid is shown.
    pending_show_cell_ = {row, col};
    return;
  }
  view_->ExecuteLayout();
  int vr = model_->ViewRow(row);
  const int vc = model_->ViewCol(col);
  if (vr < 0 && row < model_->FixedRowsInTable()) vr = std::max(view_->rowAt(0), 0);  // fixed rows are always in view
  if (vr < 0 || vr >= model_->rowCount()) return;
  if (vc >= 0) {
    view_->scrollTo(model_->index(vr, vc), QAbstractItemView::EnsureVisible);
  } else if (model_->columnCount() > 0) {
    // A fixed column is always in view; only the row may need scrolling.
    view_->scrollTo(model_->index(vr, std::max(view_->columnAt(0), 0)), QAbstractItemView::EnsureVisible);
  }
}

// ---------------------------------------------------------------- geometry and mouse

QRect Grid::CellRect(int row, int col) const {
  // Where the cell is drawn now: rows shown since the view last caught up
  // have no place on the screen yet.
  if (!model_->IsCell(row, col) || model_->RowHidden(row) || model_->ColHidden(col)) return QRect();
  const QPoint body = view_->viewport()->mapTo(this, QPoint(0, 0));
  const QPoint top_area = column_header_->viewport()->mapTo(this, QPoint(0, 0));
  const QPoint left_area = row_header_->viewport()->mapTo(this, QPoint(0, 0));

  auto plain = [&](int r, int c) {
    int x, w, y, h;
    if (c < model_->FixedColsInTable()) {
      x = left_area.x();
      for (int f : ShownFixedCols()) {
        if (f == c) break;
        x += Twips(model_->ColWidthTwips(f));
      }
      w = Twips(model_->ColWidthTwips(c));
    } else {
      const int vc = model_->ViewCol(c);
      x = body.x() + column_header_->sectionViewportPosition(vc);
      w = column_header_->sectionSize(vc);
    }
    if (r < model_->FixedRowsInTable()) {
      y = top_area.y();
      for (int f : ShownFixedRows()) {
        if (f == r) break;
        y += Twips(model_->RowHeightTwips(f));
      }
      h = Twips(model_->RowHeightTwips(r));
    } else {
      const int vr = model_->ViewRow(r);
      if (vr < 0) return QRect();
      y = body.y() + row_header_->sectionViewportPosition(vr);
      h = row_header_->sectionSize(vr);
    }
    return QRect(x, y, w, h);
  };

  if (row < model_->FixedRowsInTable() && model_->MergeFixedRows()) {
    const std::vector<int> rows = ShownFixedRows();
    const std::vector<int> cols = col < model_->FixedColsInTable() ? ShownFixedCols() : ShownBodyCols();
    for (const GridMergedRange& b : model_->Blocks(rows, cols)) {
      if (rows[b.row1] <= row && row <= rows[b.row2] && cols[b.col1] <= col && col <= cols[b.col2]) {
        return plain(rows[b.row1], cols[b.col1]).united(plain(rows[b.row2], cols[b.col2]));
      }
    }
  }
  return plain(row, col);
}

Grid::CellPos Grid::CellAt(QPoint position) const {
  // The cell drawn under the position, as the view shows it now.
  auto inside = [&](QWidget* w, QPoint* local) {
    *local = w->mapFrom(this, position);
    return w->isVisible() && w->rect().contains(*local);
  };
  auto fixed_row_at = [&](int y) {
    for (int r : ShownFixedRows()) {
      const int h = Twips(model_->RowHeightTwips(r));
      if (y < h) return r;
      y -= h;
    }
    return -1;
  };
  auto fixed_col_at = [&](int x) {
    for (int c : ShownFixedCols()) {
      const int w = Twips(model_->ColWidthTwips(c));
      if (x < w) return c;
      x -= w;
    }
    return -1;
  };
  CellPos cell;
  QPoint local;
  if (inside(view_->viewport(), &local)) {
    const QModelIndex index = view_->indexAt(local);
    if (index.isValid()) cell = {model_->DataRow(index.row()), model_->DataCol(index.column())};
  } else if (inside(corner_, &local)) {
    cell = {fixed_row_at(local.y()), fixed_col_at(local.x())};
  } else if (inside(column_header_->viewport(), &local)) {
    const int vc = column_header_->logicalIndexAt(local.x());
    cell = {fixed_row_at(local.y()), vc >= 0 ? model_->DataCol(vc) : -1};
  } else if (inside(row_header_->viewport(), &local)) {
    const int vr = row_header_->logicalIndexAt(local.y());
    cell = {vr >= 0 ? model_->DataRow(vr) : -1, fixed_col_at(local.x())};
  }
  if (cell.row < 0 || cell.col < 0) return CellPos();
  return cell;
}

int Grid::MouseRow() const { return mouse_inside_ ? CellAt(mouse_pos_).row : -1; }
int Grid::MouseCol() const { return mouse_inside_ ? CellAt(mouse_pos_).col : -1; }

bool Grid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      Q_EMIT KeyDown(VirtualKeyCode(key->key(), key->modifiers()), key->modifiers() & ~Qt::KeypadModifier);
    }
    return false;
  }
  const bool body = watched == view_->viewport();
  // The room a filling column takes changes with the body's width, which a
  // scroll bar coming or going changes without the grid being resized.
  if (body && event->type() == QEvent::Resize) ApplyFillCol();
  const bool fixed = watched == column_header_->viewport() || watched == row_header_->viewport() || watched == corner_;
  if (!body && !fixed) return QWidget::eventFilter(watched, event);

  // The fixed areas take no part in the views' own mouse handling (no
  // selecting or resizing columns from the header): they only report.
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      mouse_inside_ = true;
      mouse_pos_ = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
      Q_EMIT MouseMoved(mouse_pos_);
      return fixed;
    }
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      mouse_inside_ = true;
      mouse_pos_ = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
      pressed_ = mouse->button() == Qt::LeftButton;
      Q_EMIT MouseDown(mouse->button(), mouse->modifiers(), mouse_pos_);
      if (fixed) view_->setFocus(Qt::MouseFocusReason);
      return fixed;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (pressed_ && mouse->button() == Qt::LeftButton) {
        pressed_ = false;
        const CellPos cell = CellAt(mouse_pos_);
        Q_EMIT Clicked(cell.row, cell.col);
      }
      return fixed;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      mouse_inside_ = true;
      mouse_pos_ = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
      pressed_ = false;  // the release that follows is not another click
      const CellPos cell = CellAt(mouse_pos_);
      Q_EMIT DoubleClicked(cell.row, cell.col);
      return fixed;
    }
    case QEvent::Leave: mouse_inside_ = false; return false;
    default: return false;
  }
}

// ---------------------------------------------------------------- batches and the rest

void Grid::BeginUpdate() { ++update_depth_; }

void Grid::EndUpdate() {
  if (update_depth_ == 0) return;
  if (--update_depth_ == 0 && isVisible()) SyncNow();
}

void Grid::SetAccessibleCaption(const QString& caption) {
  setAccessibleName(caption);
  view_->setAccessibleName(caption);
}

void Grid::SetRowLabelCol(int col) { model_->SetRowLabelCol(col); }
