/*
 * Runs the medicine list screen in three views chosen by the view buttons: registering (catalogue,
 * typed name, QR code), the details of one medicine, and the whole list. The records are read into
 * listed_ and drawn into list_grid_ below two header rows. current_row_ is the grid row of the
 * medicine shown, and ListedAt turns it back into a record for the detail panel. building_ is
 * raised around every cursor move the code makes itself, and tracking_ is switched on in
 * LoadMedicineList, so OnListCellChanged reacts only to the user. Every registration or removal
 * checks first, settles unsaved detail edits through CheckUnsavedEdits, writes through the
 * registry functions and ends by rereading the list.
 */
#include "medicine/medicine_screen.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>

#include "core/backup.h"
#include "core/date_text.h"
#include "core/messages.h"
#include "core/sjis.h"
#include "core/text_rules.h"
#include "medicine/catalogue_panel.h"
#include "medicine/detail_panel.h"
#include "medicine/jahis_review_dialog.h"
#include "medicine/medicine_pictures.h"
#include "medicine/picture_area.h"
#include "medicine/qr_camera.h"
#include "medicine/qr_source_dialog.h"
#include "medicine/web_search_panel.h"
#include "medicine_logic/catalogue.h"
#include "medicine_logic/jahis_import.h"
#include "medicine_logic/medicine_list.h"
#include "medicine_logic/medicine_registry.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/waiter.h"
#include "schedule/time_entry_panel.h"
#include "schedule_logic/dose_schedule.h"
#include "ui/colours.h"
#include "ui/fonts.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

const QString MedicineListScreen::kListGridHelp = QStringLiteral(
    "おくすりデータベースを表示します。データの削除が出来ます。修正や新規保存機能は「おくすり詳細登録」画面で操作します。");
const QString MedicineListScreen::kTypedNameHelp =
    QStringLiteral("おくすりリストに処方された薬が無い場合はここに入力します。");
const QString MedicineListScreen::kRegisterButtonHelp =
    QStringLiteral("入力されたおくすりを「おくすりリスト」へ登録します。");
const QString MedicineListScreen::kQrButtonHelp =
    QStringLiteral("薬局でもらった薬の説明書（お薬手帳）のQRコードを読み取って、薬をまとめて登録します。");

namespace {

// The colour of the pressed view button, of the other view buttons, of a row flashed as a
// duplicate, and of a row marked for removal.
const QColor kPressedViewColour(225, 198, 183);
const QColor kViewColour(132, 193, 193);
const QColor kDuplicateColour(255, 0, 255);
const QColor kRemoveColour(255, 0, 0);

// Positions and sizes of the screen, in twips.
constexpr int kMargin = 240;
constexpr int kPanelTop = 960;
constexpr int kDetailTop = 240;
constexpr int kCatalogueWidth = 8900;
constexpr int kListLeftView1 = 9300;
constexpr int kListWidth = 5200;
constexpr int kListHeight = 7700;
constexpr int kListGridLeft = 120;
constexpr int kListGridTop = 360;
constexpr int kListGridWidth = 4600;
constexpr int kListGridHeight = 7000;
constexpr int kDetailLeft = 5500;
constexpr int kRemoveLeftView1 = 11300;
constexpr int kRemoveLeftView3 = 15500;
// Narrower or lower than the design (large text), the lists shrink to these.
constexpr int kLeastListLeftView1 = 8450;
constexpr int kLeastListHeight = 2500;

constexpr int kHeaderRow0Twips = 300;
constexpr int kHeaderRow1Twips = 350;
constexpr int kListRowTwips = 550;

// Column widths: what every layout of the list sets, and what view 3 sets.
constexpr std::array<int, kMedicineListCols> kLayoutWidths{700, 3500, 5800, 900,  700, 900, 700, 900, 700, 900,
                                                           700, 1500, 1300, 1300, 900, 900, 900, 900, 900, 50};
constexpr std::array<int, kMedicineListCols> kView3Widths{700, 1500, 1500, 600,  400, 600, 400,  600, 400,  600,
                                                          400, 700,  1200, 1200, 900, 900, 1200, 900, 1000, 50};

// Row 0 names each time slot over both of its columns. Row 1 replaces those two with 時間 and 数 for
// every slot from kFirstSlot to kLastSlot. The other columns carry the same caption in both rows,
// and "\r" splits a caption over two lines.
QStringList HeaderTexts(int row) {
  const QString cr = QStringLiteral("\r");
  QStringList texts{QStringLiteral("No"),
                    QStringLiteral("薬名"),
                    QStringLiteral("コメント"),
                    QStringLiteral("朝"),
                    QStringLiteral("朝"),
                    QStringLiteral("昼"),
                    QStringLiteral("昼"),
                    QStringLiteral("夜"),
                    QStringLiteral("夜"),
                    QStringLiteral("その他"),
                    QStringLiteral("その他"),
                    QStringLiteral("薬価"),
                    QStringLiteral("備考"),
                    QStringLiteral("登録日"),
                    QStringLiteral("画像") + cr + QStringLiteral("ファイル名"),
                    QStringLiteral("URL"),
                    QStringLiteral("処方病院名"),
                    QStringLiteral("服薬中止") + cr + QStringLiteral("Flg"),
                    QStringLiteral("残薬数"),
                    QStringLiteral("自分") + cr + QStringLiteral("Rec")};
  // TimeColumn and CountColumn give the grid column of a slot's time and of its count.
  if (row == 1) {
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      texts[TimeColumn(s)] = QStringLiteral("時間");
      texts[CountColumn(s)] = QStringLiteral("数");
    }
  }
  return texts;
}

}  // namespace

QString MedicineListScreen::ViewButtonHelp(MedicineView view) {
  switch (view) {
    case MedicineView::kRegister:
      return QStringLiteral(
          "おくすりのDBから「おくすりリスト」を選択する画面を表示します。セルのダブルクリックで登録できます。");
    case MedicineView::kDetails:
      return QStringLiteral("「おくすりリスト」から選択したくすりの詳細を登録する画面を表示します。");
    case MedicineView::kAll: return QStringLiteral("「おくすりリスト」の全データを表示します。");
  }
  // Reached only for a value outside the three views, which gets no help text.
  return QString();
}

// Construction order matters: the view buttons, catalogue and list panel must exist before the
// connects and tab order refer to them. The list starts with only its header rows until
// LoadMedicineList fills it.
MedicineListScreen::MedicineListScreen(const Services& services, const AppPaths& paths, const ScheduleState& schedule,
                                       QWidget* parent)
    : QWidget(parent),
      dialogs_(services.dialogs),
      waiter_(services.waiter),
      clock_(services.clock),
      paths_(paths),
      schedule_(schedule) {
  setObjectName(Names::kScreen);
  setAccessibleName(QStringLiteral("おくすり登録"));
  setAutoFillBackground(true);
  SetHoverHelp(this, QString());

  BuildViewButtons();
  catalogue_ = new CataloguePanel(services.waiter, this);
  BuildListPanel();

  typed_name_ = new QLineEdit(this);
  typed_name_->setObjectName(Names::kTypedNameBox);
  typed_name_->setAccessibleName(QStringLiteral("登録する薬名"));
  typed_name_->setPlaceholderText(QStringLiteral("リストに無い薬名"));
  SetHoverHelp(typed_name_, kTypedNameHelp);
  register_typed_ = new QPushButton(QStringLiteral("おくすりリストへ登録"), this);
  register_typed_->setObjectName(Names::kRegisterTypedButton);
  SetHoverHelp(register_typed_, kRegisterButtonHelp);
  register_qr_ = new QPushButton(QStringLiteral("QRコードから登録"), this);
  register_qr_->setObjectName(Names::kQrButton);
  SetHoverHelp(register_qr_, kQrButtonHelp);
  remove_ = new QPushButton(QStringLiteral("おくすりリストから削除"), this);
  remove_->setObjectName(Names::kRemoveButton);
  SetHoverHelp(remove_, DetailPanel::kRemoveHelp);

  // The details scroll up and down when the screen is too low for them
  // (large text); never sideways: too narrow, they go in one column.
  detail_scroll_ = new QScrollArea(this);
  detail_scroll_->setObjectName(QStringLiteral("DetailScroll"));
  detail_scroll_->setFrameShape(QFrame::NoFrame);
  detail_scroll_->setFocusPolicy(Qt::NoFocus);
  detail_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  detail_scroll_->setWidgetResizable(true);
  detail_ = new DetailPanel(services, paths);
  detail_scroll_->setWidget(detail_);

  transient_ = new QLabel(QStringLiteral("Information\n"), this);
  transient_->setObjectName(Names::kTransientMessage);
  transient_->setAlignment(Qt::AlignCenter);
  transient_->setFrameShape(QFrame::Box);
  transient_->setStyleSheet(
      QStringLiteral("QLabel { background: rgb(255,255,225); font-size: %1pt; }").arg(ScaledPoints(14)));
  transient_->setVisible(false);

  connect(catalogue_, &CataloguePanel::RegisterRequested, this, &MedicineListScreen::RegisterFromCatalogue);
  connect(register_typed_, &QPushButton::clicked, this, &MedicineListScreen::RegisterTypedName);
  connect(typed_name_, &QLineEdit::returnPressed, this, &MedicineListScreen::RegisterTypedName);
  connect(register_qr_, &QPushButton::clicked, this, &MedicineListScreen::RegisterFromQrCode);
  connect(remove_, &QPushButton::clicked, this, &MedicineListScreen::RemoveMedicine);
  connect(detail_, &DetailPanel::RemoveRequested, this, &MedicineListScreen::RemoveMedicine);
  connect(detail_, &DetailPanel::TransferRequested, this, &MedicineListScreen::TransferRequested);
  connect(detail_, &DetailPanel::SaveRequested, this, &MedicineListScreen::SaveRequested);
  connect(list_grid_, &Grid::CurrentCellChanged, this, &MedicineListScreen::OnListCellChanged);
  connect(list_grid_, &Grid::Clicked, this, &MedicineListScreen::OnListClicked);
  // A press marks the start of a mouse selection, so OnListCellChanged can tell that the row was
  // shown by the press.
  connect(list_grid_, &Grid::MouseDown, this, [this] {
    list_pressed_ = true;
    shown_by_press_ = false;
  });

  setTabOrder(catalogue_, typed_name_);
  setTabOrder(typed_name_, register_typed_);
  setTabOrder(register_typed_, register_qr_);
  setTabOrder(register_qr_, list_grid_);
  setTabOrder(list_grid_, remove_);

  // Two rows means header rows only: there are no records yet, and no current row can be coloured.
  LayOutListGrid(2);
  SetListColumnsForView();
  LayOutView();
}

void MedicineListScreen::BuildViewButtons() {
  const QString captions[kMedicineViews] = {QStringLiteral("おくすりリスト登録"), QStringLiteral("おくすり詳細登録"),
                                            QStringLiteral("おくすり全表示")};
  for (int i = 0; i < kMedicineViews; ++i) {
    const auto view = static_cast<MedicineView>(i);
    auto* button = new QPushButton(captions[i], this);
    button->setObjectName(QString::fromUtf8(Names::kViewButtonPattern).arg(i + 1));
    // Three side by side left of the detail panel.
    button->setGeometry(Twips(kMargin + i * 1740), Twips(kDetailTop), Twips(1720), Twips(600));
    SetHoverHelp(button, ViewButtonHelp(view));
    connect(button, &QPushButton::clicked, this, [this, view] { ShowView(view); });
    // view_buttons_ is indexed by the view's enum value, so ViewButton and ShowView find the same
    // button.
    view_buttons_[static_cast<size_t>(i)] = button;
  }
}

void MedicineListScreen::BuildListPanel() {
  list_panel_ = new QGroupBox(QStringLiteral("おくすりリスト"), this);
  list_panel_->setObjectName(Names::kListPanel);
  SetHoverHelp(list_panel_, QString());
  list_grid_ = new Grid(list_panel_);
  list_grid_->setObjectName(Names::kListGrid);
  list_grid_->SetAccessibleCaption(QStringLiteral("おくすりリスト"));
  list_grid_->setFont(Sized(list_grid_->font(), 9));
  SetHoverHelp(list_grid_, kListGridHelp);
}

QPushButton* MedicineListScreen::ViewButton(MedicineView view) const {
  return view_buttons_[static_cast<size_t>(view)];
}

TimeEntryPanel* MedicineListScreen::TimeEntry() const { return detail_->TimeEntry(); }

int MedicineListScreen::LastListRow() const { return list_grid_->Rows() - 1; }

const MedicineRecord* MedicineListScreen::ListedAt(int row) const {
  const int index = row - kFirstMedicineRow;
  // A header row, a row past the list, or a list that failed to read gives nullptr, and callers
  // then show or remove nothing.
  if (index < 0 || index >= static_cast<int>(listed_.size())) return nullptr;
  return &listed_[static_cast<size_t>(index)];
}

QStringList MedicineListScreen::ListedNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(listed_.size()));
  // Names are kept in list order, so an index from FindDuplicate plus kFirstMedicineRow is that
  // medicine's row.
  for (const MedicineRecord& record : listed_) names << record.MedName;
  return names;
}

// ---------------------------------------------------------------- loading

void MedicineListScreen::LoadCatalogue() {
  // The catalogue is read once per screen; later calls, such as from every QR registration, reuse
  // it.
  if (catalogue_loaded_) return;
  catalogue_loaded_ = true;
  catalogue_->SetCatalogue(::LoadCatalogue());
  catalogue_->FillCatalogueGrid();
  // Row 2 is highlighted and scrolled into view only when the catalogue grid has rows beyond it.
  if (Grid* grid = catalogue_->CatalogueGrid(); grid->Rows() > 2) {
    grid->ShowCell(2, 1);
    grid->SetBackColor(2, 1, 2, grid->Cols() - 1, kRowHighlightColour);
  }
}

void MedicineListScreen::LoadMedicineList(qint16 last_row) {
  // current_row_ is set before the refresh so that RefreshMedicineList puts the cursor back on
  // that row.
  current_row_ = last_row;
  RebuildHospitalLists();
  RefreshMedicineList();
  detail_->LayOutDetailGrid();
  BuildSiteButtons();

  // The list as the closed detail panel shows it, at the row confirmed last.
  SetListColumnsForView();
  if (current_row_ >= 1 && current_row_ <= LastListRow()) {
    list_grid_->ShowCell(current_row_, kColName);
    ColourRow(current_row_, kLightCyan);
    // The cursor move is made with building_ raised, so OnListCellChanged does not treat it as the
    // user's choice.
    building_ = true;
    list_grid_->SetCurrentCell(current_row_, kColName);
    building_ = false;
  }
  ShowCurrentMedicine();
  // From here on, cursor moves in the list show their medicine.
  tracking_ = true;
  ShowView(view_);
}

void MedicineListScreen::BuildSiteButtons() {
  // The web search site buttons are built only on the first load.
  if (site_buttons_built_) return;
  site_buttons_built_ = true;
  detail_->WebSearch()->BuildSiteButtons();
}

// ---------------------------------------------------------------- views

void MedicineListScreen::ShowView(MedicineView view) {
  view_ = view;
  for (int i = 0; i < kMedicineViews; ++i) {
    // Only the current view's button gets the pressed colour; the rest are restyled to the plain
    // one each time.
    const QColor colour = static_cast<MedicineView>(i) == view ? kPressedViewColour : kViewColour;
    view_buttons_[static_cast<size_t>(i)]->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; padding: 1px 2px; border: 1px solid rgb(90,120,120); }")
            .arg(colour.name()));
  }
  SetListColumnsForView();
  LayOutView();
  // The details view turns tracking on itself and shows the current medicine at once, subject to
  // CheckUnsavedEdits.
  if (view == MedicineView::kDetails) {
    tracking_ = true;
    ShowCurrentMedicine();
  }
}

void MedicineListScreen::SetListColumnsForView() {
  // The guard batches every column change into one update of the grid.
  GridUpdateGuard batch(*list_grid_);
  if (view_ == MedicineView::kAll) {
    // Every field but the record number, which only the program uses (it
    // was a sliver of a column nobody could read); the last column takes
    // whatever room is left.
    for (int c = 0; c < kMedicineListCols; ++c) {
      list_grid_->SetColHidden(c, c == kColOwnRec);
      list_grid_->SetColWidthTwips(c, kView3Widths[static_cast<size_t>(c)]);
    }
    list_grid_->SetFillCol(kColRemainCount);
    return;
  }
  // Outside the whole-list view no column stretches; only the number and name columns show, at
  // their fixed widths.
  list_grid_->SetFillCol(-1);
  list_grid_->SetColWidthTwips(kColNumber, 700);
  list_grid_->SetColWidthTwips(kColName, 3500);
  for (int c = 0; c < kMedicineListCols; ++c) list_grid_->SetColHidden(c, c > kColName);
}

void MedicineListScreen::LayOutView() {
  const int width = PixelsToTwips(this->width());
  const int height = PixelsToTwips(this->height());
  // Negative sizes from a very small screen are drawn as zero instead of reaching setGeometry.
  const auto place = [](QWidget* w, int left, int top, int w_twips, int h_twips) {
    w->setGeometry(Twips(left), Twips(top), Twips(std::max(0, w_twips)), Twips(std::max(0, h_twips)));
  };
  const MedicineView view = view_;

  catalogue_->setVisible(view == MedicineView::kRegister);
  typed_name_->setVisible(view == MedicineView::kRegister);
  register_typed_->setVisible(view == MedicineView::kRegister);
  register_qr_->setVisible(view == MedicineView::kRegister);
  detail_scroll_->setVisible(view == MedicineView::kDetails);
  remove_->setVisible(view != MedicineView::kDetails);

  int list_left = kMargin;
  int list_width = kListWidth;
  // A low screen (large text) gets shorter lists; the remove button stays
  // below them.
  int list_height = std::clamp(height - kPanelTop - 600, kLeastListHeight, kListHeight);
  int grid_width = kListGridWidth;
  int grid_height = list_height - (kListHeight - kListGridHeight);
  int remove_left = kRemoveLeftView1;
  if (view == MedicineView::kRegister) {
    // The list keeps its width at the right end; the catalogue gives up
    // what a narrow screen lacks. The typed name's row starts right of
    // the QR button whatever happens.
    list_left = std::clamp(width - kMargin - kListWidth, kLeastListLeftView1, kListLeftView1);
    list_width = std::min(kListWidth, width - kMargin - list_left);
    grid_width = list_width - (kListWidth - kListGridWidth);
    place(catalogue_, kMargin, kPanelTop, std::min(kCatalogueWidth, list_left - 160 - kMargin), list_height);
    // The register button is 5200 − 3150 = 2050 twips wide; the typed name fills the list's width
    // left of it, less a 50-twip gap.
    const int button_width = kListWidth - 3150;
    place(typed_name_, list_left, kDetailTop + 60, list_width - button_width - 50, 480);
    place(register_typed_, list_left + list_width - button_width, kDetailTop + 60, button_width, 480);
    place(register_qr_, kMargin + 3 * 1740 + 240, kDetailTop, 2600, 600);
    // The remove button keeps its design offset from the list, so it moves left as far as the list
    // does.
    remove_left = list_left + kRemoveLeftView1 - kListLeftView1;
  } else if (view == MedicineView::kDetails) {
    place(detail_scroll_, kDetailLeft, kDetailTop, width - kDetailLeft - 120, height - kDetailTop - 120);
    // FitWidth gets the viewport's width less the vertical scroll bar, so the details never need a
    // horizontal scroll.
    detail_->FitWidth(Twips(width - kDetailLeft - 120) - detail_scroll_->verticalScrollBar()->sizeHint().width());
  } else {
    list_width = width - list_left - 350;
    grid_width = list_width - kListGridLeft - 350;
    // When the screen is narrower than the list's margins, the heights from the clamp above are
    // kept.
    if (list_width >= 0) {
      // The whole list fills the screen's height, but never gets shorter than its grid's top plus
      // 600 twips.
      list_height = std::max(kListGridTop + 600, height - kPanelTop - 570);
      grid_height = list_height - kListGridTop - 300;
    }
    remove_left = std::min(kRemoveLeftView3, width - 2600 - kMargin);
  }
  place(list_panel_, list_left, kPanelTop, list_width, list_height);
  place(list_grid_, kListGridLeft, kListGridTop, grid_width, grid_height);
  // The remove button is between 2400 and 2600 twips wide, whatever room is left beside it.
  place(remove_, remove_left, kPanelTop + list_height + 60, std::min(2600, std::max(2400, width - remove_left - 60)),
        480);
  // The message is centred, never starts left of the margin, and is raised above the panels.
  place(transient_, std::max(kMargin, width / 2 - 2200), 2400, 4400, 1000);
  transient_->raise();
}

void MedicineListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutView();
}

// ---------------------------------------------------------------- the list

void MedicineListScreen::LayOutListGrid(int rows) {
  Grid& g = *list_grid_;
  // Clear wipes texts and colours, so everything below is set again on every rebuild.
  g.Clear();
  g.SetCols(kMedicineListCols);
  g.SetFixedCols(0);
  // The grid never has fewer rows than the header needs, even for an empty list.
  g.SetRows(std::max(rows, kFirstMedicineRow));
  g.SetFixedRows(kFirstMedicineRow);
  g.SetMergeFixedRows(true);
  g.SetEditable(false);
  for (int header = 0; header < kFirstMedicineRow; ++header) {
    const QStringList texts = HeaderTexts(header);
    for (int c = 0; c < kMedicineListCols; ++c) g.SetText(header, c, texts[c]);
  }
  g.SetAlignment(0, 0, kFirstMedicineRow - 1, kMedicineListCols - 1, Qt::AlignCenter);
  // Two-line captions in narrow columns fit their two header rows in smaller type.
  for (int c : {kColImageFile, kColStatus, kColOwnRec}) g.SetFontSize(0, c, kFirstMedicineRow - 1, c, 7);
  // The widths are always reset to the layout widths here; SetListColumnsForView then applies the
  // current view's widths.
  for (int c = 0; c < kMedicineListCols; ++c) g.SetColWidthTwips(c, kLayoutWidths[static_cast<size_t>(c)]);
  g.SetColHidden(kColOwnRec, true);
  g.SetColAlignment(kColNumber, Qt::AlignRight | Qt::AlignVCenter);
  for (int c = kColName; c < kMedicineListCols; ++c) g.SetColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
  g.SetRowHeightTwips(0, kHeaderRow0Twips);
  g.SetRowHeightTwips(1, kHeaderRow1Twips);
  const int last = g.Rows() - 1;
  for (int r = kFirstMedicineRow; r <= last; ++r) g.SetRowHeightTwips(r, kListRowTwips);
  if (last >= kFirstMedicineRow) {
    g.SetFontSize(kFirstMedicineRow, kColName, last, kColName, 10);
    g.SetBackColor(kFirstMedicineRow, 0, last, kMedicineListCols - 1, kRowHighlightColour);
  }
  // Clear removed the current row's colour, so it is painted again.
  if (current_row_ >= 1 && current_row_ <= last) ColourRow(current_row_, kLightCyan);
}

void MedicineListScreen::RefreshMedicineList() {
  std::vector<MedicineRecord> records;
  // listed_ takes whatever ReadAllMedicines filled in; the error is reported only after the grid
  // is rebuilt, so the screen is consistent when the dialog shows.
  const FileError read_error = ReadAllMedicines(paths_.data_dir, &records);
  listed_ = std::move(records);
  const int count = static_cast<int>(listed_.size());

  // Cursor moves during the rebuild are the code's own, so building_ keeps OnListCellChanged out
  // of them.
  building_ = true;
  {
    GridUpdateGuard batch(*list_grid_);
    LayOutListGrid(count + kFirstMedicineRow);
    for (int m = 1; m <= count; ++m) {
      // Medicine m goes in grid row m + 1, with its time columns filled from the standard times.
      const QStringList texts = MedicineListRowTexts(m, listed_[static_cast<size_t>(m - 1)], schedule_.standard_times);
      for (int c = 0; c < kMedicineListCols; ++c) list_grid_->SetText(m + 1, c, texts[c]);
    }
    if (current_row_ >= 1 && current_row_ <= LastListRow()) {
      // The cursor stays where it was, on a column the view shows.
      int col = std::clamp(remembered_col_, 0, kMedicineListCols - 1);
      // A remembered column that the current view hides is replaced by the name column.
      if (list_grid_->ColHidden(col)) col = kColName;
      list_grid_->SetCurrentCell(current_row_, col);
    }
  }
  building_ = false;

  if (read_error) ReportError(dialogs_, kReadListPlace, read_error);
}

void MedicineListScreen::ShowStandardTimes() {
  GridUpdateGuard batch(*list_grid_);
  for (int r = kFirstMedicineRow; r <= LastListRow(); ++r) {
    // Only the time columns are rewritten; the rest of each row keeps its text.
    for (int s = kFirstSlot; s <= kLastSlot; ++s) list_grid_->SetText(r, TimeColumn(s), schedule_.standard_times[s]);
  }
}

void MedicineListScreen::ColourRow(int row, const QColor& colour) {
  if (row < 0 || row > LastListRow()) return;
  // The number column keeps its colour; colouring starts at the name column. Rows outside the grid
  // are ignored.
  list_grid_->SetBackColor(row, kColName, row, kMedicineListCols - 1, colour);
}

void MedicineListScreen::SetCurrentRow(int row) {
  current_row_ = static_cast<qint16>(row);
  // Every change of current row is announced, including the reset to row 1 in EndChange.
  Q_EMIT CurrentRowChanged(current_row_);
}

void MedicineListScreen::OnListCellChanged() {
  // Moves made before tracking starts, or while the code itself rebuilds or moves the cursor, are
  // ignored.
  if (!tracking_ || building_) return;
  const int row = list_grid_->CurrentRow();
  const int col = list_grid_->CurrentCol();
  const int old_row = current_row_;
  const int last = LastListRow();
  // A move within the same row only records the column for the next rebuild.
  if (row == old_row) {
    remembered_col_ = col;
    return;
  }
  // A move from or to a row outside 1..last changes nothing; current_row_ stays.
  if (old_row < 1 || old_row > last || row < 1 || row > last) return;
  SetCurrentRow(row);
  remembered_col_ = col;
  ColourRow(old_row, kRowHighlightColour);
  ColourRow(row, kLightCyan);
  // A press on another row shows it now; the click that ends the press does
  // not show it (and tell what is wrong with it) a second time.
  shown_by_press_ = list_pressed_;
  ShowCurrentMedicine();
}

void MedicineListScreen::OnListClicked() {
  const bool shown = shown_by_press_;
  list_pressed_ = shown_by_press_ = false;
  // The flags are cleared before the checks, so the next press starts fresh even when this click
  // is ignored.
  if (!tracking_ || building_ || shown) return;
  ShowCurrentMedicine();
}

// ---------------------------------------------------------------- the details

void MedicineListScreen::ShowCurrentMedicine() {
  // If the user refuses to let unsaved edits go, the panel keeps them and the new row is not
  // shown.
  if (!CheckUnsavedEdits()) return;
  const MedicineRecord* medicine = ListedAt(current_row_);
  if (medicine == nullptr) return;
  if (FileError e = detail_->ShowMedicine(*medicine)) ReportError(dialogs_, kShowMedicinePlace, e);
}

// Returns false only when a save is refused or ShowSavedNotices returns false; a save that fails
// with kNG still lets the new medicine be shown.
bool MedicineListScreen::CheckUnsavedEdits() {
  if (!detail_->HasUnsavedEdits()) return true;
  const Notice question =
      LinesNotice({QStringLiteral("現在の表示データは修正されています。"),
                   QStringLiteral("保存してから新しいデータを読み込みますか？"), QStringLiteral("はい　保存する　　　"),
                   QStringLiteral("いいえ　修正を破棄して新しいデータを読み込む")},
                  Dialogs::Icon::kWarning);
  if (dialogs_.AskYesNo(question.text, question.icon)) {
    return SaveMedicineDetails() != SaveResult::kRefused;
  }
  detail_->ClearModified();
  if (!ShowSavedNotices()) return false;
  // Shown afresh, the panel holds what is stored again.
  ShowCurrentMedicine();
  return true;
}

// The steps run in order: number check, storage limits, reading the stored record, the picture,
// today's registration date, then the record. A refusal or failure at any step stops before the
// record is written.
MedicineListScreen::SaveResult MedicineListScreen::SaveMedicineDetails() {
  const int number = detail_->RecordNumber();
  if (number <= 0) {
    dialogs_.Tell(QStringLiteral("レコード番号が異常です。表示する薬を選択してください。処理を中止します。"),
                  Dialogs::Icon::kNone);
    return SaveResult::kNG;
  }
  MedicineDetails details = detail_->Details();
  if (const Notice problem = DetailsStorageProblem(details); !problem.IsEmpty()) {
    Show(dialogs_, problem);
    return SaveResult::kRefused;
  }
  // The record is read first: a medicine that is no longer in the file gets
  // no picture written for it.
  MedicineRecord stored;
  if (FileError e = ReadMedicine(paths_.data_dir, number, &stored)) {
    ReportError(dialogs_, kSaveMedicinePlace, e);
    return SaveResult::kNG;
  }

  bool picture_failed = false;
  if (detail_->Picture()->ShowsPlaceholder()) {
    // With the placeholder showing, the record gets the no-picture name, and no file is written or
    // deleted.
    details.image_file = kNoPictureName;
  } else {
    const QString name = PictureName(number);
    const FileError e = SavePictureJpeg(detail_->Picture()->Picture(), paths_.image_dir + name, kPictureJpegQuality);
    if (e) {
      // The former picture file is untouched, and so is the record's name
      // for it: the user is told, and the new picture is still on screen.
      ReportError(dialogs_, kPictureSavePlace, e);
      picture_failed = true;
      details.image_file = stored.ImageFile;
    } else {
      details.image_file = name;
    }
  }
  // The panel shows the same picture name and date that are about to be written.
  detail_->SetImageFileName(details.image_file);
  details.reg_date = FormatDate(clock_.Today(), QStringLiteral("yyyy/mm/dd"));
  detail_->SetRegDate(details.reg_date);

  QString old_hospital;
  if (FileError e = WriteMedicineDetails(paths_.data_dir, number, details, &old_hospital)) {
    ReportError(dialogs_, kSaveMedicinePlace, e);
    return SaveResult::kNG;
  }
  // If the picture failed, its modified flag is cleared while the saved notices show, then set
  // back to at least 1, so the picture still counts as unsaved afterwards.
  const qint16 picture_flag = detail_->Modified(ModifiedArea::kPicture);
  if (picture_failed) detail_->SetModified(ModifiedArea::kPicture, 0);
  if (!ShowSavedNotices()) return SaveResult::kSaved;
  if (picture_failed) detail_->SetModified(ModifiedArea::kPicture, std::max<qint16>(picture_flag, 1));
  // The hospital lists are rebuilt only when the stored hospital text, cut to its field as in the
  // record, differs from the one before.
  if (ReadFixedText(FixedField(details.hospital, MedicineRecord::kHospital)) != old_hospital) RebuildHospitalLists();
  RefreshMedicineList();
  Q_EMIT MedicinesChanged();
  return SaveResult::kSaved;
}

bool MedicineListScreen::ShowSavedNotices() { return detail_->ShowSavedNotices(); }

void MedicineListScreen::ClearDetailPanel() { detail_->Clear(); }

void MedicineListScreen::HideHospitalList() { detail_->HideHospitalList(); }

void MedicineListScreen::RebuildHospitalLists() {
  std::vector<MedicineRecord> records;
  const FileError e = ReadAllMedicines(paths_.data_dir, &records);
  // The entries reach the panel and the HospitalsRebuilt listeners even when reading failed; the
  // error is reported after.
  const QStringList entries = HospitalListEntries(records);
  detail_->SetHospitalEntries(entries);
  Q_EMIT HospitalsRebuilt(entries);
  if (e) ReportError(dialogs_, kReadListPlace, e);
}

void MedicineListScreen::ShowTransientMessage(const QString& text, double seconds) {
  // Zero or fewer seconds hides the message at once, without starting a timed notice.
  if (seconds <= 0) {
    transient_->clear();
    transient_->setVisible(false);
    return;
  }
  transient_->setText(text);
  ShowNoticeFor(waiter_, transient_, seconds);
}

// ---------------------------------------------------------------- registering and removing

void MedicineListScreen::EndChange() {
  // After any registration or removal the cursor is put on row 1 and the panel is emptied, with
  // building_ raised so nothing is shown by the move.
  SetCurrentRow(1);
  RefreshMedicineList();
  ClearDetailPanel();
  building_ = true;
  list_grid_->SetCurrentCell(1, kColName);
  building_ = false;
  remembered_col_ = kColName;
}

void MedicineListScreen::RegisterFromCatalogue(const QString& name) {
  if (name.isEmpty()) return;
  // The question shows the name in full-width form, but the name registered is the one passed in.
  const Notice question = LinesNotice(
      {FullWidthForm(name), QStringLiteral("が選択されました。"), QStringLiteral("おくすりリストに登録しますか？")},
      Dialogs::Icon::kQuestion);
  if (!dialogs_.AskYesNo(question.text, question.icon)) return;
  RegisterName(name, /*select_continued=*/true);
}

void MedicineListScreen::RegisterTypedName() {
  const QString name = TypedNameToRegister(typed_name_->text());
  if (name.isEmpty()) return;
  // The box is given the normalised, trimmed name, so the user sees exactly what will be stored
  // before confirming.
  typed_name_->setText(name);
  if (const Notice problem = TextStorageProblem(name, kNameField); !problem.IsEmpty()) {
    Show(dialogs_, problem);
    return;
  }
  const Notice question = LinesNotice({QStringLiteral("現在表示されている"), name + QStringLiteral(" を"),
                                       QStringLiteral("おくすりリストに登録します。"), QStringLiteral("実行しますか?")},
                                      Dialogs::Icon::kQuestion);
  if (!dialogs_.AskYesNo(question.text, question.icon)) return;
  RegisterName(name, /*select_continued=*/false);
}

bool MedicineListScreen::NameRegistrable(const QString& name) {
  if (const Notice problem = TextStorageProblem(name, kNameField); !problem.IsEmpty()) {
    Show(dialogs_, problem);
    return false;
  }
  // Only names already in the list count; trailing spaces are ignored in the comparison.
  const int duplicate = FindDuplicate(ListedNames(), name);
  if (duplicate >= 0) {
    const int row = duplicate + kFirstMedicineRow;
    ColourRow(row, kDuplicateColour);
    Show(dialogs_,
         LinesNotice({name, QStringLiteral("はすでに登録されています。"), QStringLiteral("処理を中止します。")},
                     Dialogs::Icon::kError));
    // The magenta row returns to its usual colour 0.2 s after the notice call returns.
    waiter_.After(0.2, this, [this, row] { ColourRow(row, kRowHighlightColour); });
    return false;
  }
  return true;
}

void MedicineListScreen::EndRegistration(bool select_continued) {
  if (select_continued) detail_->SelectContinued();
  ShowTransientMessage(QStringLiteral("登録しました。"), 0.5);
  // The search's rows stay while the message stands, so the user sees what
  // was registered from where.
  WaitWithEvents(waiter_, 0.5);
  // Once the waiter reports that its waits have ended, the catalogue search and the list are left
  // as they are.
  if (waiter_.WaitsEnded()) return;
  // The whole catalogue again, and the box and the counter say so: the
  // next search starts from all of it.
  catalogue_->ClearSearch();
  EndChange();
}

int MedicineListScreen::RegisterName(const QString& name, bool select_continued) {
  // The duplicate check comes before the unsaved-edits question, so a duplicate never prompts a
  // save.
  if (!NameRegistrable(name)) return 0;
  // Registering empties the panel: edits still in it are saved or let go
  // first, as when another medicine is chosen.
  if (!CheckUnsavedEdits()) return 0;

  // A picture file under the new record's name belongs to no medicine of
  // the list (it was left by a removal that never finished); it must not
  // turn up as the new medicine's picture.
  const Registration added = AppendMedicine(paths_.data_dir, paths_.image_dir, name, clock_.Today(),
                                            /*remove_leftover_picture=*/true);
  if (added.error) {
    ReportError(dialogs_, kRegisterPlace, added.error);
    return 0;
  }
  EndRegistration(select_continued);
  // The new record's number is returned, or 0 when nothing was registered.
  return added.number;
}

void MedicineListScreen::RegisterFromQrCode() {
  // The camera option is offered only when a camera can be found.
  QrSourceDialog source(dialogs_, QrCameraReader::CameraAvailable(), this);
  if (source.exec() != QDialog::Accepted) return;
  // The names read are matched against the catalogue.
  LoadCatalogue();
  // The same snapshot of names is used to mark already-listed drugs and, captured by value, for
  // the check the dialog runs on 登録する.
  const QStringList listed = ListedNames();
  std::vector<MedicineRecord> records;
  // A read error is reported, but the review still opens with the hospital entries from whatever
  // was read.
  if (FileError e = ReadAllMedicines(paths_.data_dir, &records)) ReportError(dialogs_, kReadListPlace, e);
  JahisReviewDialog review(
      ImportCandidates(source.Document(), listed, CatalogueNames(catalogue_->Catalogue())),
      HospitalListEntries(records), dialogs_,
      [listed](const std::vector<ImportChoice>& c) { return ImportChoicesProblem(c, listed); }, this);
  if (review.exec() != QDialog::Accepted) return;
  RegisterImported(review.Choices());
}

int MedicineListScreen::RegisterImported(const std::vector<ImportChoice>& choices) {
  if (choices.empty()) return 0;
  // Every check before the first write: nothing is half registered.
  for (const ImportChoice& choice : choices) {
    // Each name is checked against the list as it stood before any import: an imported name that
    // duplicates another is caught by ImportChoicesProblem below.
    if (!NameRegistrable(choice.name)) return 0;
  }
  if (const Notice problem = ImportChoicesProblem(choices, ListedNames()); !problem.IsEmpty()) {
    Show(dialogs_, problem);
    return 0;
  }
  if (!CheckUnsavedEdits()) return 0;
  // The list's end before the first append is what RemoveAppendedMedicines cuts the list back to.
  ListEnd before;
  if (FileError e = ReadListEnd(paths_.data_dir, &before)) {
    ReportError(dialogs_, kRegisterPlace, e);
    return 0;
  }
  for (const ImportChoice& choice : choices) {
    const Registration added = AppendMedicine(paths_.data_dir, paths_.image_dir, choice.name, clock_.Today(),
                                              /*remove_leftover_picture=*/true);
    FileError e = added.error;
    // A drug counts only once both its record and its imported details are written; either failure
    // undoes every drug appended so far.
    if (!e) e = WriteImportedDetails(paths_.data_dir, added.number, choice);
    if (e) {
      // The list goes back to what it was; the one failure is reported.
      const FileError undo = RemoveAppendedMedicines(paths_.data_dir, before);
      ReportError(dialogs_, kRegisterPlace, e);
      if (undo) ReportError(dialogs_, kRegisterPlace, undo);
      // The grid is reread so it matches the list after the undo.
      RefreshMedicineList();
      return 0;
    }
  }
  RebuildHospitalLists();
  EndRegistration(/*select_continued=*/true);
  // Everything was written, so the count is returned either way; the change signals go out only if
  // the waits were not ended.
  if (waiter_.WaitsEnded()) return static_cast<int>(choices.size());
  Q_EMIT MedicinesChanged();
  Q_EMIT MedicinesImported();
  // The result is the number of drugs registered, or 0 when nothing was.
  return static_cast<int>(choices.size());
}

QRect MedicineListScreen::RowOnScreen(int row) const {
  // The row as far as the grid shows it: from its first to its last shown column.
  QRect rect;
  for (int c = 0; c < kMedicineListCols; ++c) rect |= list_grid_->CellRect(row, c);
  // The union of the row's cells is cut to the grid's visible area; a row scrolled out of view
  // gives an empty rectangle.
  rect &= list_grid_->rect();
  if (rect.isEmpty()) return {};
  return QRect(list_grid_->mapToGlobal(rect.topLeft()), rect.size());
}

void MedicineListScreen::RemoveMedicine() {
  const int row = current_row_;
  const MedicineRecord* medicine = ListedAt(row);
  if (medicine == nullptr) return;
  // The record's own number is what gets removed, not the row's position.
  const int number = medicine->OwnRec;
  if (number < 1) return;
  // The row's colour is saved so a "No" or a failed backup can restore it.
  const QColor former = list_grid_->BackColor(row, kColName);
  ColourRow(row, kRemoveColour);
  const Notice question =
      // It names what goes, and what keeps a way back (the backup taken
      // just before); "いいえ" is the answer Enter gives.
      LinesNotice(
          {medicine->MedName.trimmed() + QStringLiteral(" をおくすりリストから削除します。"),
           QStringLiteral("削除の前に、いまの記録をバックアップに残します。"), QStringLiteral("本当に削除しますか?")},
          Dialogs::Icon::kQuestion);
  // The row's place on screen is passed to KeepClear before the question is asked.
  dialogs_.KeepClear(RowOnScreen(row));
  if (!dialogs_.AskYesNo(question.text, question.icon)) {
    ColourRow(row, former);
    return;
  }
  // Edits of another medicine are saved or let go first; those of the
  // medicine being removed go with it.
  if (detail_->RecordNumber() == number) {
    detail_->ClearModified();
  } else if (!CheckUnsavedEdits()) {
    return;
  }
  // The way back: the records as they stand, before the removal.
  if (!BackupBeforeChange(paths_.data_dir, clock_.Now(), dialogs_, QStringLiteral("お薬の削除"))) {
    ColourRow(row, former);
    return;
  }
  // The removal runs only after the backup has succeeded. The list is reread whether or not it
  // worked, but MedicinesChanged is sent only on success.
  const FileError e = ::RemoveMedicine(paths_.data_dir, paths_.image_dir, number);
  if (e) ReportError(dialogs_, kRemovePlace, e);
  EndChange();
  if (!e) Q_EMIT MedicinesChanged();
}
