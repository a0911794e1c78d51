/*
 * Builds the panel where dose counts and standard dose times are entered: two label grids, each
 * beside a list of choices. The time grid and time list work as a pair. Moving to a row of the
 * time grid selects that slot and highlights its value cell. Clicking, activating or
 * keyboard-walking a time list entry writes it, trimmed, into the selected slot's cell. Times go
 * in through ShowStandardTimes and come back through TimeCells, with grid rows 1..4 holding slots
 * 1..4; the count grid and units list get no signals here.
 */
#include "schedule/time_entry_panel.h"

#include <QHBoxLayout>
#include <QListWidget>

#include "ui/colours.h"
#include "ui/grid.h"
#include "ui/twips.h"

namespace {

constexpr int kRowTwips = 400;

// A small two-column grid: a hidden fixed row 0, labels right-aligned in
// column 0, values centred in column 1, nothing typed in.
void LayOutLabelGrid(Grid* grid, const QStringList& labels, int label_twips, int value_twips) {
  // The guard lives for the whole function, so it covers every change to the grid below.
  GridUpdateGuard batch(*grid);
  grid->SetCols(2);
  // One row more than the labels, because row 0 is the hidden fixed row: label r-1 lands in row r,
  // which makes a time grid row equal to its slot number.
  grid->SetRows(static_cast<int>(labels.size()) + 1);
  grid->SetFixedRows(1);
  grid->SetRowHidden(0, true);
  grid->SetColWidthTwips(0, label_twips);
  grid->SetColWidthTwips(1, value_twips);
  grid->SetColAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
  grid->SetColAlignment(1, Qt::AlignCenter);
  // Starting at 0 gives the hidden row a height too.
  for (int r = 0; r <= labels.size(); ++r) grid->SetRowHeightTwips(r, kRowTwips);
  for (int r = 1; r <= labels.size(); ++r) {
    grid->SetText(r, 0, labels[r - 1]);
    grid->SetAlignment(r, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->SetAlignment(r, 1, Qt::AlignCenter);
  }
  grid->SetEditable(false);
  // The labels name the values' rows for a screen reader.
  grid->SetRowLabelCol(0);
  // Room for every row and both columns without scroll bars.
  const int frame = 4;
  // Only the visible rows count towards the height: the five count labels give 5 × 400 twips, plus
  // the frame.
  grid->setFixedSize(Twips(label_twips + value_twips) + frame,
                     Twips(kRowTwips * static_cast<int>(labels.size())) + frame);
}

QListWidget* MakeList(const QStringList& entries, const QString& name, const QString& caption, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setAccessibleName(caption);
  list->addItems(entries);
  return list;
}

}  // namespace

TimeEntryPanel::TimeEntryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(TimeEntryNames::kPanel);

  count_grid_ = new Grid(this);
  count_grid_->setObjectName(TimeEntryNames::kCountGrid);
  count_grid_->SetAccessibleCaption(QStringLiteral("服薬数"));
  LayOutLabelGrid(count_grid_,
                  {QStringLiteral("朝数"), QStringLiteral("昼数"), QStringLiteral("夜数"), QStringLiteral("自由数"),
                   QStringLiteral("薬価")},
                  800, 400);
  units_list_ = MakeList(UnitsListEntries(), TimeEntryNames::kUnitsList, QStringLiteral("服薬数の選択"), this);
  units_list_->setFixedWidth(Twips(1000));

  time_grid_ = new Grid(this);
  time_grid_->setObjectName(TimeEntryNames::kTimeGrid);
  time_grid_->SetAccessibleCaption(QStringLiteral("服薬時間"));
  LayOutLabelGrid(
      time_grid_,
      {QStringLiteral("朝時間"), QStringLiteral("昼時間"), QStringLiteral("夜時間"), QStringLiteral("自由設定")}, 900,
      800);
  time_list_ = MakeList(TimeListEntries(), TimeEntryNames::kTimeList, QStringLiteral("服薬時間の選択"), this);
  time_list_->setFixedWidth(Twips(1100));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(count_grid_, 0, Qt::AlignTop);
  row->addWidget(units_list_);
  row->addSpacing(Twips(200));
  row->addWidget(time_grid_, 0, Qt::AlignTop);
  row->addWidget(time_list_);
  // Five rows and a small margin cap the panel, matching the taller count grid.
  setMaximumHeight(Twips(kRowTwips * 5) + 8);

  // A click and a keyboard move of the current cell both end in the same slot selection.
  connect(time_grid_, &Grid::Clicked, this, &TimeEntryPanel::OnTimeGridMoved);
  connect(time_grid_, &Grid::CurrentCellChanged, this, &TimeEntryPanel::OnTimeGridMoved);
  connect(time_list_, &QListWidget::itemClicked, this, &TimeEntryPanel::OnTimeListClicked);
  // From the keyboard: the arrows walk the list and set the time as they go,
  // Return sets the highlighted one.
  connect(time_list_, &QListWidget::itemActivated, this, &TimeEntryPanel::OnTimeListClicked);
  // A change while the list lacks focus, such as one made from code, leaves the grid alone.
  connect(time_list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (time_list_->hasFocus()) OnTimeListClicked(item);
  });
}

QStringList TimeEntryPanel::TimeListEntries() {
  // The leading empty entry lets a pick clear a slot's time, since it is written trimmed as empty
  // text.
  QStringList entries{QString()};
  for (int h = 0; h < 24; ++h) {
    const QString hour = QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    // Two entries per hour give 48 times, 00:00 to 23:30; the leading spaces are trimmed off when
    // picked.
    entries << QStringLiteral("  ") + hour + QStringLiteral(":00")
            << QStringLiteral("  ") + hour + QStringLiteral(":30");
  }
  return entries;
}

QStringList TimeEntryPanel::UnitsListEntries() {
  // Empty first, then 0 to 9, 10 and 適量, padded so they line up in the list.
  QStringList entries{QString()};
  for (int n = 0; n <= 9; ++n) entries << QStringLiteral("   %1").arg(n);
  entries << QStringLiteral("  10") << QStringLiteral(" 適量");
  return entries;
}

void TimeEntryPanel::ShowStandardTimes(const PerSlot<QString>& times) {
  // Row s is slot s; column 1 holds the value.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) time_grid_->SetText(s, 1, times[s]);
}

PerSlot<QString> TimeEntryPanel::TimeCells() const {
  PerSlot<QString> cells;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) cells[s] = time_grid_->Text(s, 1);
  return cells;
}

void TimeEntryPanel::SelectSlot(int slot) {
  // An out-of-range slot changes neither the selection nor the colours.
  if (slot < kFirstSlot || slot > kLastSlot) return;
  selected_slot_ = slot;
  // Every slot's value cell is reset first, so only the chosen slot stays light cyan.
  time_grid_->SetBackColor(kFirstSlot, 1, kLastSlot, 1, kRowHighlightColour);
  time_grid_->SetBackColor(slot, 1, kLightCyan);
}

void TimeEntryPanel::PickTime(const QString& entry) {
  // Before a slot has been chosen a pick has nowhere to go.
  if (selected_slot_ < kFirstSlot) return;
  time_grid_->SetText(selected_slot_, 1, entry.trimmed());
}

void TimeEntryPanel::OnTimeGridMoved() {
  const int row = time_grid_->CurrentRow();
  // Any row outside 1..4 keeps the previous selection.
  if (row >= kFirstSlot && row <= kLastSlot) SelectSlot(row);
}

void TimeEntryPanel::OnTimeListClicked(QListWidgetItem* item) {
  if (item != nullptr) PickTime(item->text());
}
