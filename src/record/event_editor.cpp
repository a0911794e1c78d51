/*
 * Edits the event list: a grid of content and kind rows, a list of kinds that sets a row's kind,
 * and a save button. LoadEventList fills the grid from the settings file and resets the picker.
 * Clicks and cell moves in the grid place or hide the picker and record the current row, and
 * PickKind writes the chosen kind into that row. SaveEventList checks the rows, asks the user,
 * writes the file, reloads it and emits EventListSaved. After SetPickerOutside the picker lives in
 * a host widget, and the layout leaves no room for it.
 */
#include "record/event_editor.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "core/messages.h"
#include "platform/dialogs.h"
#include "record/event_grid.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

namespace {

constexpr int kRowTwips = 450;
constexpr int kKindCol = 2;
constexpr int kContentTwips = 2000;
constexpr int kKindTwips = 300;
constexpr int kMarginTwips = 150;
// Low enough for a small screen with large text; the list scrolls.
constexpr int kLeastHeightTwips = 3000;
constexpr int kPickerWidthTwips = 1500;

// The picker's kinds, in its order; the first empties the kind.
QStringList PickerKinds() { return {QString(), kAnniversaryKind, kGarbageKind, kOtherKind}; }

// The kind column is never narrower than the longest kind the picker
// offers: a kind cut to its first characters cannot be told apart.
int KindMinTwips(const Grid& grid) {
  // The width is taken of kGarbageKind plus 12 pixels of padding, with kKindTwips as the floor.
  return std::max(kKindTwips, PixelsToTwips(QFontMetrics(grid.font()).horizontalAdvance(kGarbageKind) + 12));
}

}  // namespace

EventEditor::EventEditor(Dialogs& dialogs, const QString& settings_dir, QWidget* parent)
    : QGroupBox(QStringLiteral("イベント内容登録"), parent), dialogs_(dialogs), settings_dir_(settings_dir) {
  setObjectName(EventEditorNames::kEditor);
  SetHoverHelp(this, QString());

  grid_ = new Grid(this);
  grid_->setObjectName(EventEditorNames::kGrid);
  grid_->SetAccessibleCaption(QStringLiteral("イベント内容"));
  connect(grid_, &Grid::MouseDown, this, &EventEditor::OnMouseDown);
  connect(grid_, &Grid::CurrentCellChanged, this, &EventEditor::OnCurrentCellChanged);

  picker_ = new QListWidget(this);
  picker_->setObjectName(EventEditorNames::kKindPicker);
  picker_->setAccessibleName(QStringLiteral("区分の選択"));
  picker_->hide();
  connect(picker_, &QListWidget::itemClicked, this, &EventEditor::PickKind);
  connect(picker_, &QListWidget::itemActivated, this, &EventEditor::PickKind);

  save_ = new QPushButton(QStringLiteral("修正・保存"), this);
  save_->setObjectName(EventEditorNames::kSave);
  connect(save_, &QPushButton::clicked, this, &EventEditor::SaveEventList);

  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The minimum width fits the grid's 2300 twips, the picker, three margins and the scroll bar.
  setMinimumSize(Twips(2300 + kPickerWidthTwips + 3 * kMarginTwips) + scroll_bar, Twips(kLeastHeightTwips));
}

void EventEditor::SetPickerOutside(QWidget* host) {
  picker_outside_ = true;
  picker_->hide();
  picker_->setParent(host);
  // From the grid the keyboard goes on to the picker, then to the save.
  setTabOrder(grid_, picker_);
  setTabOrder(picker_, save_);
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Without the picker inside, the minimum holds only the grid, two margins and the scroll bar.
  setMinimumSize(Twips(2300 + 2 * kMarginTwips) + scroll_bar + 4, Twips(kLeastHeightTwips));
  // The layout is redone at once with a null event, which resizeEvent takes as a call not to pass
  // on to QGroupBox.
  if (isVisible()) resizeEvent(nullptr);
}

void EventEditor::resizeEvent(QResizeEvent* event) {
  if (event != nullptr) QGroupBox::resizeEvent(event);
  const int margin = Twips(kMarginTwips);
  const int top = Twips(400);
  const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The grid takes the panel's width, beside the kind picker when it is inside.
  const int beside = picker_outside_ ? margin : Twips(kPickerWidthTwips) + 2 * margin;
  // The grid never gets narrower than 2300 twips plus the scroll bar, even when the panel is
  // narrower.
  const int grid_width = std::max(Twips(2300) + scroll_bar + 4, width() - beside - margin);
  save_->adjustSize();
  const int button_height = std::max(save_->height(), Twips(450));
  const int grid_height = std::max(Twips(1000), height() - top - button_height - 2 * margin);
  grid_->setGeometry(margin, top, grid_width, grid_height);
  save_->setGeometry(margin, top + grid_height + margin / 2, grid_width, button_height);
  // Columns are fitted after the geometry is set, because FitEventColumns reads the grid's width.
  FitEventColumns(*grid_, kContentTwips, KindMinTwips(*grid_));
}

void EventEditor::LoadEventList() {
  std::vector<EventEntry> events;
  const FileError e = LoadEventFile(settings_dir_, &events);
  // The grid is filled even when loading fails, with whatever events were read; the error is
  // reported afterwards.
  FillEventGrid(*grid_, events, kContentTwips, kKindTwips, kRowTwips);
  grid_->SetEditable(true);
  FitEventColumns(*grid_, kContentTwips, KindMinTwips(*grid_));
  picker_->clear();
  picker_->addItems(PickerKinds());
  picker_->hide();
  grid_->SetTopRow(1);
  if (e) ReportError(dialogs_, kEventLoadPlace, e);
}

std::vector<EventEntry> EventEditor::Rows() const {
  std::vector<EventEntry> rows;
  // Row 0 is the header, so rows are read from 1.
  for (int r = 1; r < grid_->Rows(); ++r) rows.push_back({grid_->Text(r, 1), grid_->Text(r, 2)});
  return rows;
}

void EventEditor::SaveEventList() {
  const std::vector<EventEntry> rows = Rows();
  const Notice problem = EventRowsProblem(rows);
  if (!problem.IsEmpty()) {
    Show(dialogs_, problem);
    return;
  }
  const Notice question =
      LinesNotice({QStringLiteral("現在表示されているイベントデータを保存します。"), QStringLiteral("実行しますか?")},
                  Dialogs::Icon::kQuestion);
  // Answering no leaves the file unwritten and the grid as edited.
  if (!dialogs_.AskYesNo(question.text, question.icon)) return;
  if (FileError e = SaveEventFile(settings_dir_, rows)) {
    ReportError(dialogs_, kEventSavePlace, e);
    return;
  }
  Show(dialogs_, LinesNotice({QStringLiteral("保存が完了しました。")}, Dialogs::Icon::kInformation));
  // Reloading makes the grid show what was written.
  LoadEventList();
  Q_EMIT EventListSaved();
}

void EventEditor::OnMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint position) {
  // The picker is shown at the click's height only for a click in the kind column; any other click
  // hides it.
  PlacePicker(grid_->y() + position.y(), grid_->MouseCol() == kKindCol);
}

void EventEditor::OnCurrentCellChanged() {
  const int row = grid_->CurrentRow();
  // kind_row_ follows every cell change, so a later pick goes to the current row whether the
  // picker was opened by mouse or keyboard.
  kind_row_ = row;
  const QRect cell = grid_->CellRect(row, kKindCol);
  // An empty cell rectangle, such as one for a row scrolled out of view, leaves the picker as it
  // is.
  if (grid_->CurrentCol() == kKindCol && !cell.isEmpty()) {
    PlacePicker(grid_->y() + cell.top(), true);
  } else if (grid_->CurrentCol() != kKindCol) {
    picker_->hide();
  }
}

void EventEditor::PlacePicker(int top, bool shown) {
  int height = 2 * picker_->frameWidth() + 4;
  // Each row adds its size hint or the font height plus 2, whichever is larger, on top of the
  // frame.
  for (int i = 0; i < picker_->count(); ++i) height += std::max(picker_->sizeHintForRow(i), fontMetrics().height() + 2);
  // The top is held between 400 twips and the panel height less the picker height. On a panel too
  // short for the picker, it stays at 400 twips.
  const int clamped = std::clamp(top, Twips(400), std::max(Twips(400), this->height() - height));
  QPoint at(grid_->geometry().right() + Twips(kMarginTwips), clamped);
  // An outside picker is placed just past the editor's right edge in the host's coordinates, but
  // only when the host contains the editor; otherwise it gets the inside position.
  if (picker_outside_ && picker_->parentWidget() != nullptr && picker_->parentWidget()->isAncestorOf(this)) {
    at = mapTo(picker_->parentWidget(), QPoint(width() + Twips(60), clamped));
  }
  picker_->setGeometry(at.x(), at.y(), Twips(kPickerWidthTwips), height);
  picker_->setVisible(shown);
  if (shown) picker_->raise();
}

void EventEditor::PickKind() {
  const int row = kind_row_;
  const QStringList kinds = PickerKinds();
  const int picked = picker_->currentRow();
  // Nothing is written without a data row or a valid pick. The first kind in the list is empty, so
  // picking it clears the cell.
  if (row < 1 || picked < 0 || picked >= kinds.size()) return;
  grid_->SetText(row, kKindCol, kinds[picked]);
}
