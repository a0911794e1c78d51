/*
 * Builds and runs the medicine detail panel: a two-column detail grid with its "URL起動" button, the
 * picture area, the continued/stopped options, a hospital box with a fold-out list, the memo box,
 * the dose-time entry with its count grid, and the web search panel. ShowMedicine fills every
 * control from a record with filling_ set, so the change handlers it triggers mark nothing; user
 * edits instead set one of three modified-area flags (texts, picture, units). Details() reads back
 * shown_ plus the hospital, status and memo taken from their controls. ShowSavedNotices flashes
 * one notice per modified area and then clears the flags. The hospital frame sits outside the
 * layout and follows a placeholder slot through the event filter, while transfer, save and remove
 * are only passed on as signals.
 */
#include "medicine/detail_panel.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/messages.h"
#include "core/text_rules.h"
#include "medicine/picture_area.h"
#include "medicine/web_search_panel.h"
#include "medicine_logic/web_search.h"
#include "platform/dialogs.h"
#include "platform/waiter.h"
#include "schedule/time_entry_panel.h"
#include "ui/colours.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

namespace {

// Grey marks the read-only value cells (name, image file, own rec) and the unit cells of a stopped
// medicine.
const QColor kGrey(240, 240, 240);
const QColor kNameBlue(0, 0, 255);
const QColor kOwnRecRed(255, 0, 0);

// All sizes are in twips and become pixels through Twips(); the value column width is also the
// wrap width FitCommentRow measures the comment against.
constexpr int kLabelColTwips = 1350;
constexpr int kValueColTwips = 3300;
constexpr int kRowTwips = 450;
constexpr int kCommentRowTwips = 1200;
constexpr int kUrlButtonTwips = 1000;
constexpr int kHospitalFoldedTwips = 700;
constexpr int kHospitalOpenTwips = 2235;
constexpr int kNoticeTwips = 2295;
constexpr int kNoticeWideTwips = 4295;
// The last row of the count grid, below the unit rows ColourUnitCells paints (1 to 4); selecting
// it asks for a price instead of taking units.
constexpr int kPriceRow = 5;
constexpr int kCountLabelTwips = 800;
constexpr int kCountValueTwips = 750;

// The memo keeps its line breaks as the file has always held them (CR LF);
// the editor works with LF.
QString MemoToStore(const QString& shown) {
  QString text = shown;
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text;
}
// CR LF is replaced before lone CRs, so "a\r\nb" becomes "a\nb"; in the other order it would
// become "a\n\nb".
QString MemoFromStore(const QString& stored) {
  QString text = stored;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// Builds a hidden, boxed notice of fixed width; keeping its size while hidden stops the
// neighbouring controls from shifting each time it is shown or hidden.
QLabel* MakeNotice(const QString& text, const char* name, QWidget* parent) {
  auto* notice = new QLabel(text, parent);
  notice->setObjectName(name);
  notice->setFrameShape(QFrame::Box);
  notice->setAlignment(Qt::AlignCenter);
  notice->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,192); color: rgb(0,0,160); }"));
  notice->setFixedWidth(Twips(kNoticeTwips));
  QSizePolicy policy = notice->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  notice->setSizePolicy(policy);
  notice->setVisible(false);
  return notice;
}

}  // namespace

// Any row without its own text, including 0, which the hover callback passes when the pointer is
// over no row, gets the general text.
QString DetailPanel::DetailGridHelp(int row) {
  switch (row) {
    case kDetailName: return QStringLiteral("「おくすりリスト」から選択した薬名を表示します。入力文字数は50文字です。");
    case kDetailComment:
      return QStringLiteral("コメントは検索サイトからコピー貼り付けしたり手入力します。入力文字数は約200文字です。");
    case kDetailImageFile: return QStringLiteral("画像ファイル名は自動付与されます。");
    case kDetailSiteUrl: return QStringLiteral("検索サイトのURLを貼り付けると　URL起動ボタンで起動します。");
    default:
      return QStringLiteral(
          "「おくすりリスト」から選択したデータを表示します。ｺﾒﾝﾄは検索したサイトからコピー貼り付けします。検索サイトのURLを貼り付けると　URL起動ボタンで起動します。");
  }
}

DetailPanel::DetailPanel(const Services& services, const AppPaths& paths, QWidget* parent)
    : QGroupBox(QStringLiteral("おくすり詳細登録"), parent),
      dialogs_(services.dialogs),
      waiter_(services.waiter),
      paths_(paths) {
  setObjectName(Names::kPanel);
  SetHoverHelp(this, QString());

  // The detail grid, with "URL起動" beside the web address row.
  auto* detail_box = new QWidget(this);
  detail_box_ = detail_box;
  detail_box->setObjectName(Names::kDetailGridBox);
  detail_grid_ = new Grid(detail_box);
  detail_grid_->setObjectName(Names::kDetailGrid);
  detail_grid_->SetAccessibleCaption(QStringLiteral("おくすり詳細"));
  // Both cells of each row from the name to own rec are tested; hidden rows give empty rectangles,
  // which the isEmpty checks skip.
  SetHoverHelp(detail_grid_, [this](QPoint at) {
    for (int row = kDetailName; row <= kDetailOwnRec; ++row) {
      const QRect label = detail_grid_->CellRect(row, 0);
      const QRect value = detail_grid_->CellRect(row, 1);
      if ((!label.isEmpty() && label.contains(at)) || (!value.isEmpty() && value.contains(at))) {
        return DetailGridHelp(row);
      }
    }
    return DetailGridHelp(0);
  });
  open_url_ = new QPushButton(QStringLiteral("URL起動"), detail_box);
  open_url_->setObjectName(Names::kOpenUrlButton);
  SetHoverHelp(open_url_, kOpenUrlHelp);
  // FitCommentRow also sets the grid's geometry and the box's size and places open_url_, so it
  // must run after the button exists.
  LayOutDetailGrid();
  FitCommentRow();

  // Notices are indexed by ModifiedArea; the texts and units areas share kSavedText, while the
  // picture has its own text.
  notices_[static_cast<size_t>(ModifiedArea::kTexts)] = MakeNotice(kSavedText, Names::kTextsSavedNotice, this);
  notices_[static_cast<size_t>(ModifiedArea::kPicture)] =
      MakeNotice(kPictureSavedText, Names::kPictureSavedNotice, this);
  notices_[static_cast<size_t>(ModifiedArea::kUnits)] = MakeNotice(kSavedText, Names::kUnitsSavedNotice, this);

  picture_ = new PictureArea(services.dialogs, paths.settings_dir, paths.program_dir, this);

  continued_ = new QRadioButton(QStringLiteral("服薬 継続"), this);
  continued_->setObjectName(Names::kContinuedOption);
  stopped_ = new QRadioButton(QStringLiteral("服薬 中止"), this);
  stopped_->setObjectName(Names::kStoppedOption);
  auto* status_group = new QButtonGroup(this);
  status_group->addButton(continued_);
  status_group->addButton(stopped_);
  continued_->setChecked(true);

  // The hospital frame folds over what lies below it when its list opens;
  // it lives over a slot of its folded height in the layout.
  hospital_slot_ = new QWidget(this);
  hospital_slot_->setObjectName(Names::kHospitalSlot);
  // The slot is fixed at the folded height, so the layout never reserves room for the open list;
  // the frame itself is a child of the panel outside any layout, and PlaceHospitalFrame positions
  // it.
  hospital_slot_->setFixedHeight(Twips(kHospitalFoldedTwips));
  hospital_slot_->installEventFilter(this);
  hospital_frame_ = new QFrame(this);
  hospital_frame_->setObjectName(Names::kHospitalFrame);
  hospital_frame_->setFrameShape(QFrame::StyledPanel);
  hospital_frame_->setAutoFillBackground(true);
  auto* hospital_caption = new QLabel(QStringLiteral("処方病院名"), hospital_frame_);
  hospital_caption->setObjectName(Names::kHospitalCaption);
  // The box starts out showing the prompt; while hospital_prompt_ is set, Details() reports an
  // empty hospital instead of this text.
  hospital_ = new QLineEdit(kHospitalPrompt, hospital_frame_);
  hospital_->setObjectName(Names::kHospitalBox);
  hospital_->setAccessibleName(QStringLiteral("処方病院名"));
  hospital_caption->setBuddy(hospital_);
  hospital_->installEventFilter(this);
  SetHoverHelp(hospital_, kHospitalBoxHelp);
  hospital_list_ = new QListWidget(hospital_frame_);
  hospital_list_->setObjectName(Names::kHospitalList);
  hospital_list_->setAccessibleName(QStringLiteral("処方病院名の一覧"));
  hospital_list_->setVisible(false);
  hospital_list_->installEventFilter(this);
  SetHoverHelp(hospital_list_, kHospitalListHelp);
  SetHoverHelp(hospital_frame_, QString());
  auto* hospital_row = new QHBoxLayout;
  hospital_row->addWidget(hospital_caption);
  hospital_row->addWidget(hospital_, 1);
  auto* hospital_layout = new QVBoxLayout(hospital_frame_);
  hospital_layout->setContentsMargins(Twips(60), Twips(60), Twips(60), Twips(60));
  hospital_layout->addLayout(hospital_row);
  hospital_layout->addWidget(hospital_list_, 1);

  auto* memo_caption = new QLabel(QStringLiteral("おくすり備考 入力欄"), this);
  memo_caption->setObjectName(Names::kMemoCaption);
  memo_ = new QPlainTextEdit(kMemoInitial, this);
  memo_->setObjectName(Names::kMemoBox);
  memo_->setAccessibleName(QStringLiteral("おくすり備考 入力欄"));
  // Tab moves focus on, keeping the memo from taking tab characters and the keyboard inside it.
  memo_->setTabChangesFocus(true);
  memo_->setFixedHeight(Twips(1000));
  // Mouse presses reach the viewport rather than the edit itself, so the filter watches the
  // viewport.
  memo_->viewport()->installEventFilter(this);
  memo_caption->setBuddy(memo_);
  SetHoverHelp(memo_, kMemoHelp);

  time_entry_ = new TimeEntryPanel(this);
  SetHoverHelp(time_entry_->CountGrid(), kCountGridHelp);
  // A price such as 1,500.0 needs more room than a count; at the count's
  // width it would be shown cut.
  time_entry_->CountGrid()->SetColWidthTwips(1, kCountValueTwips);
  // The grid's width is fixed to the sum of its two columns, so the wider price column is not
  // squeezed back.
  time_entry_->CountGrid()->setFixedWidth(Twips(kCountLabelTwips + kCountValueTwips) + 4);
  transfer_ = new QPushButton(QStringLiteral("標準時間の転送"), this);
  transfer_->setObjectName(Names::kTransferButton);
  SetHoverHelp(transfer_, TimeEntryPanel::kTransferHoverText);
  save_ = new QPushButton(QStringLiteral("保存"), this);
  save_->setObjectName(Names::kSaveButton);
  SetHoverHelp(save_, TimeEntryPanel::kSaveHoverText);
  remove_ = new QPushButton(QStringLiteral("おくすりリストから削除"), this);
  remove_->setObjectName(Names::kRemoveButton);
  SetHoverHelp(remove_, kRemoveHelp);

  // The name is supplied by a callback, so the web search always uses the medicine shown at the
  // moment it runs.
  web_search_ = new WebSearchPanel(
      services.shell, [this] { return ShownName(); }, this);

  // Left: the medicine itself. Right: its doses, the dose times, the web.
  auto* left = new QVBoxLayout;
  left->addWidget(detail_box);
  auto* notice_row = new QHBoxLayout;
  notice_row->addWidget(notices_[static_cast<size_t>(ModifiedArea::kTexts)]);
  notice_row->addStretch(1);
  left->addLayout(notice_row);
  auto* picture_row = new QHBoxLayout;
  picture_row->addWidget(picture_);
  picture_row->addWidget(notices_[static_cast<size_t>(ModifiedArea::kPicture)], 0, Qt::AlignBottom);
  picture_row->addStretch(1);
  left->addLayout(picture_row);
  auto* status_row = new QHBoxLayout;
  status_row->addWidget(continued_);
  status_row->addWidget(stopped_);
  status_row->addStretch(1);
  left->addLayout(status_row);
  left->addWidget(hospital_slot_);
  left->addWidget(memo_caption);
  left->addWidget(memo_);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(time_entry_);
  auto* command_row = new QHBoxLayout;
  command_row->addWidget(transfer_);
  command_row->addWidget(save_);
  command_row->addWidget(notices_[static_cast<size_t>(ModifiedArea::kUnits)]);
  command_row->addStretch(1);
  right->addLayout(command_row);
  right->addSpacing(Twips(120));
  right->addWidget(web_search_);
  auto* remove_row = new QHBoxLayout;
  remove_row->addStretch(1);
  remove_row->addWidget(remove_);
  right->addLayout(remove_row);
  right->addStretch(1);

  // FitWidth switches this layout between side-by-side and stacked columns.
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  columns_->addLayout(left);
  columns_->addSpacing(Twips(200));
  columns_->addLayout(right, 1);

  // The keyboard goes through the medicine first, then its doses.
  setTabOrder(detail_grid_, open_url_);
  setTabOrder(open_url_, picture_->PictureLabel());
  setTabOrder(memo_, time_entry_->CountGrid());

  connect(detail_grid_, &Grid::CurrentCellChanged, this, &DetailPanel::OnDetailCurrentCellChanged);
  connect(detail_grid_, &Grid::CellEditCommitted, this, &DetailPanel::OnDetailCellEdited);
  connect(open_url_, &QPushButton::clicked, this, &DetailPanel::OpenSavedAddress);
  connect(picture_, &PictureArea::Modified, this, [this] { SetModified(ModifiedArea::kPicture, 1); });

  Grid* counts = time_entry_->CountGrid();
  // The press only sets count_pressing_, so OnCountGridMoved ignores the cursor move the press
  // causes; the click that follows clears it and selects.
  connect(counts, &Grid::MouseDown, this, [this] { count_pressing_ = true; });
  connect(counts, &Grid::CurrentCellChanged, this, &DetailPanel::OnCountGridMoved);
  connect(counts, &Grid::Clicked, this, &DetailPanel::OnCountGridClicked);
  QListWidget* units = time_entry_->UnitsList();
  // Both a click and activation (Enter or double-click) put the entry into the selected unit row.
  connect(units, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { PickUnits(item->text()); });
  connect(units, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { PickUnits(item->text()); });

  // Choosing a status recolours the unit cells to match it and counts as a units edit.
  connect(continued_, &QRadioButton::clicked, this, [this] {
    ColourUnitCells(kRowHighlightColour);
    SetModified(ModifiedArea::kUnits, 1);
  });
  connect(stopped_, &QRadioButton::clicked, this, [this] {
    ColourUnitCells(kGrey);
    SetModified(ModifiedArea::kUnits, 1);
  });
  connect(hospital_, &QLineEdit::textEdited, this, &DetailPanel::OnHospitalEdited);
  connect(hospital_list_, &QListWidget::itemClicked, this, &DetailPanel::OnHospitalChosen);
  connect(hospital_list_, &QListWidget::itemActivated, this, &DetailPanel::OnHospitalChosen);
  connect(memo_, &QPlainTextEdit::textChanged, this, &DetailPanel::OnMemoChanged);

  connect(transfer_, &QPushButton::clicked, this, &DetailPanel::TransferRequested);
  connect(save_, &QPushButton::clicked, this, &DetailPanel::SaveRequested);
  connect(remove_, &QPushButton::clicked, this, &DetailPanel::RemoveRequested);
}

Grid* DetailPanel::CountGrid() const { return time_entry_->CountGrid(); }

void DetailPanel::LayOutDetailGrid() {
  GridUpdateGuard batch(*detail_grid_);
  Grid& g = *detail_grid_;
  g.Clear();
  g.SetCols(2);
  g.SetRows(kDetailOwnRec + 1);
  g.SetFixedRows(1);
  g.SetFixedCols(1);
  g.SetColWidthTwips(0, kLabelColTwips);
  g.SetColWidthTwips(1, kValueColTwips);
  g.SetColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
  // One label per row from 0 to kDetailOwnRec, in row order; a new row needs its label added here.
  const QStringList labels{QStringLiteral("No"),     QStringLiteral("薬名"),           QStringLiteral("コメント"),
                           QStringLiteral("登録日"), QStringLiteral("画像ファイル名"), QStringLiteral("検索サイトURL"),
                           QStringLiteral("自分Rec")};
  for (int r = 0; r <= kDetailOwnRec; ++r) {
    g.SetText(r, 0, labels[r]);
    g.SetAlignment(r, 0, Qt::AlignRight | Qt::AlignVCenter);
    g.SetRowHeightTwips(r, r == kDetailComment ? kCommentRowTwips : kRowTwips);
  }
  g.SetAlignment(kDetailComment, 1, Qt::AlignLeft | Qt::AlignTop);
  g.SetFontSize(kDetailName, 1, 14);
  g.SetForeColor(kDetailName, 1, kNameBlue);
  g.SetBackColor(kDetailName, 1, kGrey);
  g.SetBackColor(kDetailImageFile, 1, kGrey);
  g.SetForeColor(kDetailOwnRec, 1, kOwnRecRed);
  g.SetBackColor(kDetailOwnRec, 1, kGrey);
  g.SetRowHidden(kDetailNumberHeader, true);
  g.SetRowHidden(kDetailRegDate, true);
  g.SetRowHidden(kDetailOwnRec, true);
  // Editing starts switched off; OnDetailCurrentCellChanged allows it only on the comment and URL
  // rows.
  g.SetEditable(false);
}

// filling_ holds for the whole fill, so the memo's textChanged and the count grid's cursor move
// below neither mark an edit nor open the price prompt.
FileError DetailPanel::ShowMedicine(const MedicineRecord& r) {
  filling_ = true;
  shown_.name = r.MedName;
  shown_.comment = ListedComment(r);
  shown_.reg_date = r.RegDate;
  shown_.image_file = r.ImageFile;
  shown_.site_url = r.SiteUrl;
  shown_.counts = RecordCounts(r);
  shown_.price = PriceDisplayText(r.Price);
  record_number_ = r.OwnRec;
  Grid& g = *detail_grid_;
  g.SetText(kDetailName, 1, shown_.name);
  g.SetText(kDetailComment, 1, shown_.comment);
  FitCommentRow();
  g.SetText(kDetailRegDate, 1, shown_.reg_date);
  g.SetText(kDetailImageFile, 1, shown_.image_file);
  g.SetText(kDetailSiteUrl, 1, shown_.site_url);
  g.SetText(kDetailOwnRec, 1, QString::number(record_number_));

  // A picture that cannot be read must not keep the rest of this medicine
  // from being shown: a save would otherwise store the previous medicine's
  // units under this one's name.
  const FileError picture_error = picture_->ShowMedicinePicture(paths_.image_dir, shown_.image_file);

  Grid* counts = CountGrid();
  for (int s = kFirstSlot; s <= kLastSlot; ++s) counts->SetText(s, 1, shown_.counts[s]);
  counts->SetText(kPriceRow, 1, shown_.price);
  memo_->setPlainText(MemoFromStore(r.Remarks));
  hospital_->setText(r.Hospital);
  // The box now holds record data, even when it is empty, so Details() must report it rather than
  // treat it as the prompt.
  hospital_prompt_ = false;
  hospital_->setCursorPosition(0);
  // Any status other than kStatusContinued is shown as stopped, with grey unit cells.
  if (r.Status == kStatusContinued) {
    continued_->setChecked(true);
    ColourUnitCells(kRowHighlightColour);
  } else {
    stopped_->setChecked(true);
    ColourUnitCells(kGrey);
  }
  // Moving to the header cell while filling_ is still set keeps OnCountGridMoved from selecting a
  // row.
  counts->SetCurrentCell(0, 1);
  filling_ = false;
  return picture_error;
}

void DetailPanel::Clear() {
  filling_ = true;
  // The hospital and the status are read from their controls, which keep them.
  shown_ = MedicineDetails{};
  record_number_ = 0;
  for (int r = kDetailName; r <= kDetailOwnRec; ++r) detail_grid_->SetText(r, 1, QString());
  // Empties the unit rows and the price row; the colours and the selected row stay as they were.
  for (int r = 1; r <= kPriceRow; ++r) CountGrid()->SetText(r, 1, QString());
  memo_->clear();
  picture_->ShowSquarePlaceholder();
  filling_ = false;
}

// A copy of shown_, completed from the controls; the memo goes back into its stored CR LF form.
MedicineDetails DetailPanel::Details() const {
  MedicineDetails d = shown_;
  d.hospital = hospital_prompt_ ? QString() : hospital_->text();
  d.status = continued_->isChecked() ? kStatusContinued : kStatusStopped;
  d.remarks = MemoToStore(memo_->toPlainText());
  return d;
}

void DetailPanel::SetRegDate(const QString& date) {
  shown_.reg_date = date;
  detail_grid_->SetText(kDetailRegDate, 1, date);
}

void DetailPanel::SetImageFileName(const QString& name) {
  shown_.image_file = name;
  detail_grid_->SetText(kDetailImageFile, 1, name);
}

bool DetailPanel::HasUnsavedEdits() const {
  for (qint16 flag : modified_)
    if (flag > 0) return true;
  return false;
}

void DetailPanel::ClearModified() { modified_.fill(0); }

// Shows the notice of each modified area 0.1 s apart, clears every flag, holds for 0.5 s, then
// hides all three notices 0.1 s apart. It returns false as soon as the waiter reports that waits
// have ended, leaving the notices as they stand and, before the clear, the flags unchanged.
bool DetailPanel::ShowSavedNotices() {
  for (ModifiedArea area : kModifiedAreas) {
    if (Modified(area) <= 0) continue;
    notices_[static_cast<size_t>(area)]->setVisible(true);
    WaitWithEvents(waiter_, 0.1);
    if (waiter_.WaitsEnded()) return false;
  }
  ClearModified();
  WaitWithEvents(waiter_, 0.5);
  if (waiter_.WaitsEnded()) return false;
  for (ModifiedArea area : kModifiedAreas) {
    notices_[static_cast<size_t>(area)]->setVisible(false);
    WaitWithEvents(waiter_, 0.1);
    if (waiter_.WaitsEnded()) return false;
  }
  return true;
}

void DetailPanel::SelectContinued() { continued_->setChecked(true); }

bool DetailPanel::HospitalListOpen() const { return hospital_list_->isVisible(); }

void DetailPanel::HideHospitalList() {
  hospital_list_->setVisible(false);
  PlaceHospitalFrame();
}

void DetailPanel::OpenHospitalList() {
  hospital_list_->setVisible(true);
  PlaceHospitalFrame();
}

void DetailPanel::SetHospitalEntries(const QStringList& entries) {
  hospital_list_->clear();
  hospital_list_->addItems(entries);
}

// The frame takes the slot's origin mapped into the panel and the slot's width; raising it lets an
// open list cover the controls laid out below the slot.
void DetailPanel::PlaceHospitalFrame() {
  const QPoint at = hospital_slot_->mapTo(this, QPoint(0, 0));
  // isVisibleTo(frame) reads the list's own shown state, which holds even while the panel itself
  // is hidden.
  const int height = Twips(hospital_list_->isVisibleTo(hospital_frame_) ? kHospitalOpenTwips : kHospitalFoldedTwips);
  hospital_frame_->setGeometry(at.x(), at.y(), hospital_slot_->width(), height);
  hospital_frame_->raise();
}

void DetailPanel::OnHospitalChosen(QListWidgetItem* item) {
  if (item == nullptr) return;
  hospital_->setText(item->text());
  hospital_prompt_ = false;
  hospital_->setCursorPosition(0);
  // The list stays open for a moment with the choice visible; if waits end meanwhile, it returns
  // without folding or marking an edit.
  WaitWithEvents(waiter_, 0.2);
  if (waiter_.WaitsEnded()) return;
  HideHospitalList();
  SetModified(ModifiedArea::kUnits, 1);
  hospital_->setFocus(Qt::OtherFocusReason);
}

// textEdited fires only for user edits, not for setText, so writing the shortened text back does
// not re-enter this handler.
void DetailPanel::OnHospitalEdited(const QString& text) {
  // Typing is an edit as much as clicking the box is.
  hospital_prompt_ = false;
  SetModified(ModifiedArea::kUnits, 1);
  const FittedFieldText fitted = FitTextToField(text, kHospitalField);
  if (fitted.notice.IsEmpty()) return;
  hospital_->setText(fitted.text);
  Show(dialogs_, fitted.notice);
}

// textChanged also fires for setPlainText, which is why the refit below runs with filling_ set.
void DetailPanel::OnMemoChanged() {
  if (filling_) return;
  SetModified(ModifiedArea::kUnits, 1);
  // The length is checked on the stored CR LF form, the form the field keeps.
  const FittedFieldText fitted = FitTextToField(MemoToStore(memo_->toPlainText()), kRemarksField);
  if (fitted.notice.IsEmpty()) return;
  filling_ = true;
  memo_->setPlainText(MemoFromStore(fitted.text));
  memo_->moveCursor(QTextCursor::End);
  filling_ = false;
  Show(dialogs_, fitted.notice);
}

void DetailPanel::OnDetailCurrentCellChanged() {
  const int row = detail_grid_->CurrentRow();
  // Only the comment and URL rows can be edited; the other values come from the record or are
  // assigned.
  detail_grid_->SetEditable(row == kDetailComment || row == kDetailSiteUrl);
}

// shown_ takes the fitted text even when nothing was cut; the grid cell is rewritten and the
// notice shown only when the text was shortened.
void DetailPanel::OnDetailCellEdited(int row, int col) {
  if (col != 1 || (row != kDetailComment && row != kDetailSiteUrl)) return;
  SetModified(ModifiedArea::kTexts, 1);
  // What the user typed, as far as its field can hold it, is the panel's now.
  const FittedFieldText fitted =
      FitTextToField(detail_grid_->Text(row, col), row == kDetailComment ? kCommentField : kSiteUrlField);
  (row == kDetailComment ? shown_.comment : shown_.site_url) = fitted.text;
  if (row == kDetailComment) FitCommentRow();
  if (fitted.notice.IsEmpty()) return;
  detail_grid_->SetText(row, col, fitted.text);
  Show(dialogs_, fitted.notice);
}

// Colours rows 1 to 4 of the value column; the price row keeps its own colour.
void DetailPanel::ColourUnitCells(const QColor& colour) { CountGrid()->SetBackColor(1, 1, 4, 1, colour); }

void DetailPanel::OnCountGridMoved() {
  // A mouse press moves the cursor too; the click that follows selects.
  if (filling_ || count_pressing_) return;
  SelectCountRow(CountGrid()->CurrentRow());
}

void DetailPanel::OnCountGridClicked(int, int) {
  count_pressing_ = false;
  if (filling_) return;
  SelectCountRow(CountGrid()->CurrentRow());
}

// All value cells return to the highlight colour and the chosen row turns light cyan; rows outside
// 1 to kPriceRow are ignored.
void DetailPanel::SelectCountRow(int row) {
  if (row < 1 || row > kPriceRow) return;
  Grid* counts = CountGrid();
  counts->SetBackColor(1, 1, kPriceRow, 1, kRowHighlightColour);
  counts->SetBackColor(row, 1, kLightCyan);
  count_selected_row_ = row;
  if (row != kPriceRow) return;

  QString answer;
  // Cancelling the input box leaves the price as it was.
  if (!dialogs_.InputText(QStringLiteral("薬価を入力してください。"), QString(), &answer)) return;
  const PriceAnswer price = ReadPriceAnswer(answer);
  switch (price.result) {
    case PriceAnswer::kUnchanged: return;
    case PriceAnswer::kNotANumber:
      dialogs_.Tell(QStringLiteral("薬価は数字で入力してください。"), Dialogs::Icon::kWarning);
      return;
    case PriceAnswer::kTooLong:
      dialogs_.Tell(QStringLiteral("薬価が大きすぎます。12桁までの数字で入力してください。"), Dialogs::Icon::kWarning);
      return;
    case PriceAnswer::kSet:
      shown_.price = price.shown;
      counts->SetText(kPriceRow, 1, price.shown);
      SetModified(ModifiedArea::kUnits, 1);
      return;
  }
}

// Marks a units edit even when nothing is written; the entry is stored, trimmed, only when a unit
// slot row is selected, never on the price row.
void DetailPanel::PickUnits(const QString& entry) {
  SetModified(ModifiedArea::kUnits, 1);
  if (count_selected_row_ >= kFirstSlot && count_selected_row_ <= kLastSlot) {
    shown_.counts[count_selected_row_] = entry.trimmed();
    CountGrid()->SetText(count_selected_row_, 1, shown_.counts[count_selected_row_]);
  }
}

void DetailPanel::SetNoticeWidth(int twips) {
  notices_[static_cast<size_t>(ModifiedArea::kTexts)]->setFixedWidth(Twips(twips));
}

// Every opening increments opening_site_shown_, and the five-second callback restores the notice
// only if no later opening came first. For example, openings at 0 s (shown 1) and 3 s (shown 2)
// give a callback at 5 s that sees 1 ≠ 2 and returns, and one at 8 s that restores the text and
// width.
void DetailPanel::OpenSavedAddress() {
  const QString address = shown_.site_url;
  if (!OpensAsWebAddress(address)) return;
  QLabel* notice = notices_[static_cast<size_t>(ModifiedArea::kTexts)];
  // Opened again while the notice stands: the box's own text is the one
  // remembered the first time, and the last opening puts it back.
  if (opening_site_shown_ == 0) text_notice_ = notice->text();
  const int shown = ++opening_site_shown_;
  notice->setText(kOpeningSiteText);
  SetNoticeWidth(kNoticeWideTwips);
  notice->setVisible(true);
  web_search_->OpenAddress(address);
  waiter_.After(5, notice, [this, notice, shown] {
    if (shown != opening_site_shown_) return;
    opening_site_shown_ = 0;
    notice->setVisible(false);
    notice->setText(text_notice_);
    SetNoticeWidth(kNoticeTwips);
  });
}

// Escape and Down in the hospital box and Escape in the list are consumed (true returned); every
// other event carries on to the watched control.
bool DetailPanel::eventFilter(QObject* watched, QEvent* event) {
  // Filters are installed while the panel is still being built.
  if (memo_ == nullptr) return QGroupBox::eventFilter(watched, event);
  // Keeps the floating hospital frame on its slot whenever the layout moves or resizes the slot.
  if (watched == hospital_slot_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
    PlaceHospitalFrame();
  } else if (watched == hospital_) {
    if (event->type() == QEvent::MouseButtonPress) {
      OpenHospitalList();
      SetModified(ModifiedArea::kUnits, 1);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        // Escape empties the box and counts as a units edit; it is not treated as the prompt.
        hospital_->clear();
        hospital_prompt_ = false;
        SetModified(ModifiedArea::kUnits, 1);
        return true;
      }
      // The list opens from the keyboard as a drop-down list does.
      if (key == Qt::Key_Down) {
        OpenHospitalList();
        SetModified(ModifiedArea::kUnits, 1);
        hospital_list_->setFocus(Qt::TabFocusReason);
        // Makes the first entry current when none is, so the arrow keys and Enter work at once.
        if (hospital_list_->currentRow() < 0 && hospital_list_->count() > 0) hospital_list_->setCurrentRow(0);
        return true;
      }
    }
  } else if (watched == hospital_list_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    HideHospitalList();
    hospital_->setFocus(Qt::OtherFocusReason);
    return true;
  } else if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonPress) {
    SetModified(ModifiedArea::kUnits, 1);
  }
  return QGroupBox::eventFilter(watched, event);
}

// Resets to side by side first, so minimumSizeHint measures the wide arrangement; the columns
// stack only if that does not fit in width.
void DetailPanel::FitWidth(int width) {
  columns_->setDirection(QBoxLayout::LeftToRight);
  if (minimumSizeHint().width() > width) columns_->setDirection(QBoxLayout::TopToBottom);
}

void DetailPanel::FitCommentRow() {
  // The comment's row grows with a long comment, up to twice its height,
  // so that what is written is read, not cut.
  const QFontMetrics metrics(detail_grid_->font());
  // The wrap width is the value column less a few pixels of cell margin; the near-unlimited height
  // keeps the measurement from cutting the text.
  const int width = std::max(1, Twips(kValueColTwips) - 8);
  const QRect needed = metrics.boundingRect(QRect(0, 0, width, 1 << 20),
                                            Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown_.comment);
  // For example, a comment that needs 700 twips gets the 1200 minimum and one that needs 3000 gets
  // the 2400 cap; an empty comment always gets 1200.
  const int row_twips = std::clamp(PixelsToTwips(needed.height() + 8), kCommentRowTwips, 2 * kCommentRowTwips);
  detail_grid_->SetRowHeightTwips(kDetailComment, row_twips);
  const int grid_width = Twips(kLabelColTwips + kValueColTwips) + 4;
  // The height covers the three shown plain rows (name, image file, URL) plus the comment row; the
  // button's top sits at two plain rows plus the comment row, which puts it level with the URL
  // row.
  const int grid_height = Twips(3 * kRowTwips + row_twips) + 4;
  detail_grid_->setGeometry(0, 0, grid_width, grid_height);
  open_url_->setGeometry(grid_width + Twips(60), Twips(2 * kRowTwips + row_twips) + 2, Twips(kUrlButtonTwips),
                         Twips(kRowTwips));
  detail_box_->setFixedSize(grid_width + Twips(60 + kUrlButtonTwips), grid_height);
}
