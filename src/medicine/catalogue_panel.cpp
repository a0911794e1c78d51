#include "medicine/catalogue_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/waiter.h"
#include "ui/desktop.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

const QString CataloguePanel::kSearchAllHelp =
    QStringLiteral("おくすりリストの全データを対象に検索します。　再表示ボタンを押した状態で検索を開始します。");
const QString CataloguePanel::kSearchWithinHelp = QStringLiteral("現在表示のデータからさらに絞り込んで検索します。");
const QString CataloguePanel::kRedisplayHelp = QStringLiteral("検索結果を破棄して全データを表示します。");
const QString CataloguePanel::kGridHelp = QStringLiteral("ダブルクリックでおくすりリストへ登録します。");

namespace {

constexpr int kNumberCol = 0;
constexpr int kNameCol = 1;
constexpr int kKeyCol = 2;
constexpr int kHeaderHeightTwips = 350;
constexpr int kRowHeightTwips = 450;
constexpr int kNamePoints = 11;
constexpr int kKeyPoints = 8;
constexpr int kNumberWidthTwips = 800;
constexpr int kNameWidthTwips = 4500;
// Barely wide enough to see a key: the column is there to be searched, and
// clicked to copy a key into the search box, rather than read.
constexpr int kKeyWidthTwips = 500;
// A search repaints its counters at most this often (about one frame), however
// many rows and hits go by in between.
constexpr qint64 kRepaintIntervalMs = 16;

}  // namespace

CataloguePanel::CataloguePanel(Waiter& waiter, QWidget* parent)
    : QGroupBox(QStringLiteral("おくすりデータベース"), parent), waiter_(waiter) {
  setObjectName(Names::kPanel);
  SetHoverHelp(this, QString());

  search_box_ = new QLineEdit(this);
  search_box_->setObjectName(Names::kSearchBox);
  search_box_->setAccessibleName(QStringLiteral("検索箱1"));
  AddFindShortcut(this, search_box_);
  search_all_button_ = new QPushButton(QStringLiteral("全検索"), this);
  search_all_button_->setObjectName(Names::kSearchAllButton);
  search_within_button_ = new QPushButton(QStringLiteral("絞込検索"), this);
  search_within_button_->setObjectName(Names::kSearchWithinButton);
  redisplay_button_ = new QPushButton(QStringLiteral("再表示"), this);
  redisplay_button_->setObjectName(Names::kRedisplayButton);

  // The counters are read out by their text; what they are is their description.
  hit_label_ = new QLabel(QString::fromLatin1(kHitCounterIdle), this);
  hit_label_->setObjectName(Names::kHitCounter);
  hit_label_->setAccessibleDescription(QStringLiteral("ヒット数"));
  counter_label_ = new QLabel(QString::fromLatin1(kProgressCounterIdle), this);
  counter_label_->setObjectName(Names::kProgressCounter);
  counter_label_->setAccessibleDescription(QStringLiteral("検索済み行数"));
  notice_ = new QLabel(QStringLiteral("検索中です"), this);
  notice_->setObjectName(Names::kSearchingNotice);
  notice_->setFrameShape(QFrame::Box);
  notice_->setVisible(false);

  grid_ = new Grid(this);
  grid_->setObjectName(Names::kGrid);
  grid_->SetAccessibleCaption(QStringLiteral("おくすりデータベース"));
  // The grid is hidden while it is filled or searched; its place must not
  // collapse meanwhile, or the whole panel would jump.
  QSizePolicy policy = grid_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  grid_->setSizePolicy(policy);
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  grid_->setMinimumWidth(Twips(kNumberWidthTwips + kNameWidthTwips + kKeyWidthTwips) + scroll_bar + 4);

  auto* search_row = new QHBoxLayout;
  search_row->addWidget(search_box_, 1);
  search_row->addWidget(search_all_button_);
  search_row->addWidget(search_within_button_);
  search_row->addWidget(redisplay_button_);
  auto* counter_row = new QHBoxLayout;
  counter_row->addWidget(hit_label_);
  counter_row->addSpacing(Twips(300));
  counter_row->addWidget(counter_label_);
  counter_row->addStretch(1);
  counter_row->addWidget(notice_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(search_row);
  layout->addLayout(counter_row);
  layout->addWidget(grid_, 1);

  search_box_->installEventFilter(this);
  SetHoverHelp(search_all_button_, kSearchAllHelp);
  SetHoverHelp(search_within_button_, kSearchWithinHelp);
  SetHoverHelp(redisplay_button_, kRedisplayHelp);
  SetHoverHelp(grid_, kGridHelp);

  connect(search_all_button_, &QPushButton::clicked, this, &CataloguePanel::SearchAll);
  connect(search_within_button_, &QPushButton::clicked, this, &CataloguePanel::SearchWithin);
  connect(redisplay_button_, &QPushButton::clicked, this, &CataloguePanel::Redisplay);
  connect(search_box_, &QLineEdit::returnPressed, this, &CataloguePanel::SearchAll);
  connect(grid_, &Grid::Clicked, this, &CataloguePanel::OnGridClicked);
  connect(grid_, &Grid::DoubleClicked, this, &CataloguePanel::OnGridDoubleClicked);
  // Return on a row registers it, as a double-click does.
  connect(grid_, &Grid::KeyDown, this, [this](int key) {
    if (key != 13) return;
    const int row = grid_->CurrentRow();
    if (RowShown(row)) Q_EMIT RegisterRequested(RowText(row, kNameCol));
  });
}

CataloguePanel::~CataloguePanel() = default;

void CataloguePanel::SetCatalogue(CatalogueTable table) { table_ = std::move(table); }

void CataloguePanel::FillCatalogueGrid() {
  // The grid's texts change only here; the searches scan this copy of them,
  // already normalised, instead of reading and normalising every cell again.
  rows_ = CatalogueGridRows(table_);
  const std::vector<CatalogueRow>& rows = rows_;
  const int last = static_cast<int>(rows.size());
  order_.resize(rows.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
  hidden_.assign(rows_.size(), false);

  grid_->setVisible(false);
  {
    GridUpdateGuard batch(*grid_);
    grid_->Clear();
    grid_->SetCols(3);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(0);
    grid_->SetRows(last + 1);
    grid_->SetEditable(false);
    grid_->SetText(0, kNumberCol, QStringLiteral("No"));
    grid_->SetText(0, kNameCol, QStringLiteral("薬名"));
    grid_->SetText(0, kKeyCol, QStringLiteral("薬検索キーワード"));
    grid_->SetAlignment(0, kNumberCol, 0, kKeyCol, Qt::AlignCenter);
    grid_->SetColWidthTwips(kNumberCol, kNumberWidthTwips);
    grid_->SetColWidthTwips(kNameCol, kNameWidthTwips);
    grid_->SetColWidthTwips(kKeyCol, kKeyWidthTwips);
    grid_->SetFillCol(kKeyCol);
    grid_->SetColAlignment(kNumberCol, Qt::AlignRight | Qt::AlignVCenter);
    grid_->SetColAlignment(kNameCol, Qt::AlignLeft | Qt::AlignVCenter);
    grid_->SetColAlignment(kKeyCol, Qt::AlignLeft | Qt::AlignVCenter);
    grid_->SetRowHeightTwips(0, kHeaderHeightTwips);
    for (int r = 1; r <= last; ++r) grid_->SetRowHeightTwips(r, kRowHeightTwips);
  }
  waiter_.ProcessEvents();

  {
    GridUpdateGuard batch(*grid_);
    for (int r = 1; r <= last; ++r) {
      const CatalogueRow& row = rows[static_cast<size_t>(r - 1)];
      grid_->SetText(r, kNumberCol, row.number);
      grid_->SetText(r, kNameCol, row.name);
      grid_->SetText(r, kKeyCol, row.key);
    }
    if (last > 0) {
      grid_->SetFontSize(1, kNameCol, last, kNameCol, kNamePoints);
      grid_->SetFontSize(1, kKeyCol, last, kKeyCol, kKeyPoints);
    }
    grid_->SetFontSize(0, kNameCol, 0, kKeyCol, kNamePoints);
  }
  grid_->setVisible(true);
}

bool CataloguePanel::InCatalogueOrder() const {
  for (size_t i = 0; i < order_.size(); ++i)
    if (order_[i] != static_cast<int>(i)) return false;
  return true;
}

void CataloguePanel::ShowInOrder(const std::vector<int>& order, const std::vector<bool>& hidden) {
  GridUpdateGuard batch(*grid_);
  const int last = std::min(static_cast<int>(order.size()), grid_->Rows() - 1);
  for (int r = 1; r <= last; ++r) {
    const size_t i = static_cast<size_t>(order[static_cast<size_t>(r - 1)]);
    if (order_[static_cast<size_t>(r - 1)] != order[static_cast<size_t>(r - 1)]) {
      grid_->SetText(r, kNumberCol, rows_[i].number);
      grid_->SetText(r, kNameCol, rows_[i].name);
      grid_->SetText(r, kKeyCol, rows_[i].key);
    }
    grid_->SetRowHidden(r, i < hidden.size() && hidden[i]);
    hidden_[static_cast<size_t>(r - 1)] = i < hidden.size() && hidden[i];
  }
  order_ = order;
}

void CataloguePanel::ShowAllRows() {
  if (!InCatalogueOrder()) {
    std::vector<int> identity(rows_.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int>(i);
    ShowInOrder(identity, {});
  }
  hidden_.assign(rows_.size(), false);
  if (grid_->Rows() > 1) grid_->SetRowsHidden(1, grid_->Rows() - 1, false);
}

void CataloguePanel::ClearSearch() {
  ShowAllRows();
  search_box_->clear();
  search_text_.clear();
  hit_label_->setText(HitCounterText(static_cast<int>(rows_.size())));
  counter_label_->setText(QString::fromLatin1(kProgressCounterReset));
  if (grid_->Rows() > 1) grid_->SetTopRow(1);
}

void CataloguePanel::Redisplay() {
  if (searching_) return;
  hit_label_->setText(QString::fromLatin1(kHitCounterIdle));
  counter_label_->setText(QString::fromLatin1(kProgressCounterReset));
  FillCatalogueGrid();
}

void CataloguePanel::SearchAll() { RunSearch(/*within=*/false); }

void CataloguePanel::SearchWithin() { RunSearch(/*within=*/true); }

QString CataloguePanel::RowText(int row, int col) const {
  if (row < 1 || row > static_cast<int>(order_.size())) return QString();
  const CatalogueRow& shown = rows_[static_cast<size_t>(order_[static_cast<size_t>(row - 1)])];
  switch (col) {
    case kNumberCol: return shown.number;
    case kNameCol: return shown.name;
    case kKeyCol: return shown.key;
    default: return QString();
  }
}

bool CataloguePanel::RowShown(int row) const {
  return row >= 1 && row <= static_cast<int>(hidden_.size()) && !hidden_[static_cast<size_t>(row - 1)];
}

void CataloguePanel::RunSearch(bool within) {
  // The event processing during a search could start another one from a
  // button or the Enter key; the running search would then apply a stale
  // result over it, so the second request is dropped.
  if (searching_) return;
  search_text_ = NormaliseQuery(search_box_->text());
  if (!within) {
    search_box_->setText(search_text_);
    if (search_text_.isEmpty()) {
      ShowAllRows();
      grid_->SetTopRow(1);
      hit_label_->setText(HitCounterText(std::max(0, grid_->Rows() - 1)));
      return;
    }
  }

  BeginSearch(static_cast<int>(rows_.size()));
  const auto progress = [this](const SearchProgress& p) { ReportProgress(p); };
  if (within) {
    // The rows as the grid shows them now, best hits of the last search first.
    std::vector<CatalogueRow> shown;
    shown.reserve(order_.size());
    for (int i : order_) shown.push_back(rows_[static_cast<size_t>(i)]);
    EndSearch(SearchWithinRows(shown, hidden_, search_text_, progress));
    return;
  }
  SearchOutcome outcome = SearchAllRows(rows_, search_text_, progress);
  // Names and keys that begin with what was typed come first.
  const std::vector<int> order = RankedOrder(rows_, outcome.hidden, search_text_);
  std::vector<bool> hidden_in_grid(order.size());
  for (size_t r = 0; r < order.size(); ++r) hidden_in_grid[r] = outcome.hidden[static_cast<size_t>(order[r])];
  ShowInOrder(order, outcome.hidden);
  outcome.hidden = std::move(hidden_in_grid);
  EndSearch(outcome);
}

void CataloguePanel::BeginSearch(int total) {
  searching_ = true;
  // The grid goes first, so the events let through for the notice do not
  // repaint fifteen thousand rows that are about to change.
  grid_->setVisible(false);
  notice_->setVisible(true);
  Q_EMIT SearchingChanged(true);
  waiter_.ProcessEvents();
  hit_label_->setText(HitCounterText(0));
  counter_label_->setText(ProgressStartText(total));
  last_repaint_.start();
}

void CataloguePanel::ReportProgress(const SearchProgress& p) {
  // The loop reports every 64th row and every hit; the labels only show the
  // latest state once per frame, so a search with thousands of hits does not
  // spend its time repainting.
  if (last_repaint_.elapsed() < kRepaintIntervalMs) return;
  hit_label_->setText(HitCounterText(p.hits));
  const int step_row = p.rows_done - p.rows_done % 64;
  counter_label_->setText(step_row > 0 ? ProgressRunningText(step_row, p.total) : ProgressStartText(p.total));
  waiter_.ProcessEvents();
  last_repaint_.restart();
}

void CataloguePanel::EndSearch(const SearchOutcome& outcome) {
  {
    GridUpdateGuard batch(*grid_);
    for (int r = 1; r <= outcome.total; ++r) {
      grid_->SetRowHidden(r, outcome.hidden[static_cast<size_t>(r - 1)]);
    }
  }
  hidden_ = outcome.hidden;
  hidden_.resize(rows_.size(), false);
  hit_label_->setText(HitCounterText(outcome.hits));
  counter_label_->setText(ProgressDoneText(outcome.total));
  grid_->setVisible(true);
  // The first hit at the top, not wherever the rows before the search were.
  if (outcome.hits > 0) grid_->SetTopRow(1);
  notice_->setVisible(false);
  searching_ = false;
  Q_EMIT SearchingChanged(false);
}

void CataloguePanel::OnGridClicked() {
  const int row = grid_->MouseRow();
  const int col = grid_->MouseCol();
  if (row < 1 || col < 0) return;  // the header row, or outside the cells
  search_box_->setText(RowText(row, col));
}

void CataloguePanel::OnGridDoubleClicked() {
  const int row = grid_->MouseRow();
  if (row < 1) return;
  Q_EMIT RegisterRequested(RowText(row, kNameCol));
}

bool CataloguePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_box_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    search_box_->clear();
    return true;
  }
  // Down from the search box goes to the first hit, where Return registers it.
  if (watched == search_box_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
    const int first = grid_->TopRow();
    if (!RowShown(first)) return true;
    grid_->SetCurrentCell(first, kNameCol);
    grid_->setFocus(Qt::TabFocusReason);
    return true;
  }
  return QGroupBox::eventFilter(watched, event);
}
