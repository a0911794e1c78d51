#include "settings/settings_screen.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/messages.h"
#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "record/event_editor.h"
#include "report_logic/spreadsheet_export.h"
#include "settings/romaji_panel.h"
#include "settings/settings_texts.h"
#include "settings_logic/all_data.h"
#include "settings_logic/all_data_sheet.h"
#include "ui/desktop.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

const QString SettingsScreen::kAllDataHelp = QStringLiteral("服薬実績、１行日記の全データを表示します。（Alt+D）");
const QString SettingsScreen::kStartupHelp =
    QStringLiteral("このアプリをPC起動時に自動的に実行するように設定および解除します。");
const QString SettingsScreen::kRomajiHelp = QStringLiteral(
    "ヘボン式ローマ字綴方表を表示します。おくすりリストの検索時、濁音、半濁音、吃音に迷ったとき参照してください。");
const QString SettingsScreen::kEditorHelp = QStringLiteral("記念日などのイベントを修正、登録できます。");
const QString SettingsScreen::kExportHelp =
    QStringLiteral("表示されている全データをエクセル形式のファイルに出力して表示します。（Alt+E）");

namespace {

// The buttons on the left, in twips.
constexpr int kButtonLeft = 240;
constexpr int kButtonWidth = 2300;
constexpr int kButtonHeight = 700;
constexpr int kButtonPitch = 840;
constexpr int kButtonsTop = 360;
// Below this room under the export button, the options follow the buttons.
constexpr int kLeastOptionsHeight = 3000;
// A panel narrower than this moves left rather than shrink further.
constexpr int kLeastPanelWidth = 3000;

// The panels, in twips.
constexpr int kRomajiLeft = 6840;
constexpr int kRomajiTop = 240;
constexpr int kRomajiWidth = 10455;
constexpr int kRomajiHeight = 8355;
constexpr int kRomajiShownLeft = 2820;
constexpr int kRomajiBesideLeft = 2700;
constexpr int kEditorLeft = 2880;
constexpr int kEditorTop = 240;
constexpr int kEditorOpenedLeft = 2700;
constexpr int kEditorOpenedTop = 360;
// Beside the romaji table the editor takes the room up to it; alone it is
// wide enough for the longer events.
constexpr int kEditorWidth = 3840;
constexpr int kEditorAloneWidth = 4600;
constexpr int kEditorHeight = 8355;

// The all-data list.
constexpr int kGridLeft = 3000;
constexpr int kGridTop = 180;

// The wait cursor while something takes a moment.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

SettingsScreen::SettingsScreen(const Services& services, AppPaths paths, Autostart& autostart, EventEditor* editor,
                               QWidget* parent)
    : QWidget(parent), s_(services), paths_(std::move(paths)), autostart_(autostart), editor_(editor) {
  setObjectName(Names::kScreen);
  setAccessibleName(QStringLiteral("各種設定"));
  setAutoFillBackground(true);
  SetHoverHelp(this, QString());

  const auto button = [this](const char* name, const QString& caption, const QString& help) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    SetHoverHelp(b, help);
    return b;
  };
  all_data_ = button(Names::kAllDataButton, QStringLiteral("全データ表示"), kAllDataHelp);
  editor_button_ = button(Names::kEditorButton, QStringLiteral("イベント登録・編集"), kEditorHelp);
  romaji_button_ = button(Names::kRomajiButton, QStringLiteral("ヘボン式ローマ字表"), kRomajiHelp);
  startup_ = button(Names::kStartupButton, kRegisterCaption, kStartupHelp);
  // Its caption changes with the entry; a screen reader reads it.
  startup_->setAccessibleDescription(QStringLiteral("スタートアップ登録"));
  export_ = button(Names::kExportButton, QStringLiteral("エクセル出力"), kExportHelp);
  export_->hide();
  connect(all_data_, &QPushButton::clicked, this, &SettingsScreen::ShowAllData);
  connect(editor_button_, &QPushButton::clicked, this, &SettingsScreen::OpenEventEditor);
  connect(romaji_button_, &QPushButton::clicked, this, &SettingsScreen::OnRomajiButton);
  connect(startup_, &QPushButton::clicked, this, &SettingsScreen::OnStartupButton);
  connect(export_, &QPushButton::clicked, this, &SettingsScreen::ExportAllData);
  // Alt+D (data) shows all data and Alt+E (Excel) exports what is shown, from
  // anywhere on the screen; the export only while its button is there.
  AddPressKey(this, all_data_, QKeySequence(Qt::ALT | Qt::Key_D));
  AddPressKey(this, export_, QKeySequence(Qt::ALT | Qt::Key_E));

  // The options scroll up and down where the screen is too low for them
  // (large text on a small screen); Tab brings the control it reaches into view.
  options_scroll_ = new QScrollArea(this);
  options_scroll_->setFrameShape(QFrame::NoFrame);
  options_scroll_->setFocusPolicy(Qt::NoFocus);
  options_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  options_scroll_->setWidgetResizable(true);
  options_scroll_->hide();
  options_ = new QWidget;
  options_->setObjectName(Names::kOptions);
  options_->setAccessibleName(QStringLiteral("オプション"));
  SetAccessibleRole(options_, QAccessible::Grouping);
  options_layout_ = new QVBoxLayout(options_);
  options_layout_->setContentsMargins(0, 0, 0, 0);
  options_layout_->addStretch(1);
  SetHoverHelp(options_, QString());
  options_scroll_->setWidget(options_);

  grid_ = new Grid(this);
  grid_->setObjectName(Names::kAllDataGrid);
  grid_->SetAccessibleCaption(QStringLiteral("全データ"));
  grid_->SetEditable(false);
  grid_->SetCols(kAllDataColumns);
  grid_->SetFixedRows(1);
  grid_->SetRows(1);
  for (int c = 0; c < kAllDataColumns; ++c) {
    grid_->SetColWidthTwips(c, kAllDataColumnLooks[c].width_twips);
    grid_->SetColAlignment(c, kAllDataColumnLooks[c].align);
  }
  SetHoverHelp(grid_, QString());
  grid_->hide();

  romaji_ = new RomajiPanel(this);
  // Esc leaves the table; the keyboard goes back to the button that shows it.
  connect(romaji_, &RomajiPanel::Dismissed, this, [this] {
    romaji_->hide();
    romaji_button_->setFocus(Qt::OtherFocusReason);
  });
  PlacePanel(romaji_, kRomajiLeft, kRomajiTop);

  if (editor_ != nullptr) {
    editor_->setParent(this);
    // The kind picker comes up beside the panel, over the romaji table.
    editor_->SetPickerOutside(this);
    editor_size_ = QSize(kEditorWidth, kEditorHeight);
    PlacePanel(editor_, kEditorLeft, kEditorTop);
    SetHoverHelp(editor_, QString());
    editor_->show();
    HideKindPicker();
    // The picker stands over the romaji table; it goes once the user works
    // anywhere else than in the editor.
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      QWidget* picker = editor_->KindPicker();
      if (now == nullptr || !picker->isVisible()) return;
      if (now != picker && !picker->isAncestorOf(now) && !editor_->isAncestorOf(now)) picker->hide();
    });
  }

  // Tab goes down the buttons as they stand, then into the panels.
  setTabOrder(all_data_, editor_button_);
  setTabOrder(editor_button_, romaji_button_);
  setTabOrder(romaji_button_, startup_);
  setTabOrder(startup_, export_);
  PlaceButtons();
}

SettingsScreen::~SettingsScreen() { disconnect(focus_watch_); }

void SettingsScreen::PlaceButtons() {
  int top = kButtonsTop;
  for (QPushButton* b : {all_data_, editor_button_, romaji_button_, startup_}) {
    b->setGeometry(Twips(kButtonLeft), Twips(top), Twips(kButtonWidth), Twips(kButtonHeight));
    top += kButtonPitch;
  }
  top += kButtonPitch / 2;
  export_->setGeometry(Twips(kButtonLeft), Twips(top), Twips(kButtonWidth), Twips(kButtonHeight));
  top += kButtonPitch + kButtonPitch / 2;
  // A low screen: the options follow the buttons closely.
  if (height() < Twips(top + kLeastOptionsHeight)) {
    top =
        export_->isVisibleTo(this) ? PixelsToTwips(export_->geometry().bottom()) + 120 : kButtonsTop + 4 * kButtonPitch;
  }
  options_scroll_->setGeometry(Twips(kButtonLeft), Twips(top), Twips(kButtonWidth),
                               std::max(0, height() - Twips(top + 240)));
}

void SettingsScreen::PlacePanel(QWidget* panel, int left, int top) {
  if (panel == romaji_) {
    romaji_size_ = QSize(kRomajiWidth, kRomajiHeight);
    romaji_at_ = QPoint(left, top);
  } else {
    editor_at_ = QPoint(left, top);
  }
  FitPanels();
}

void SettingsScreen::FitPanels() {
  // Each panel at its designed size where the screen has room for it;
  // otherwise as large as fits right of the buttons and within the screen.
  const auto fit = [this](QWidget* panel, QSize twips, QPoint at) {
    if (!twips.isValid()) return;
    const QSize wanted(Twips(twips.width()), Twips(twips.height()));
    const int least = Twips(kLeastPanelWidth);
    // Where it belongs unless too little of it would be left there.
    const int x = std::max(Twips(kRomajiBesideLeft), std::min(Twips(at.x()), width() - Twips(240) - least));
    panel->move(x, Twips(at.y()));
    panel->resize(std::max(least, std::min(wanted.width(), width() - Twips(240) - x)),
                  std::max(Twips(2000), std::min(wanted.height(), height() - Twips(240) - panel->y())));
  };
  fit(romaji_, romaji_size_, romaji_at_);
  if (editor_ != nullptr) fit(editor_, editor_size_, editor_at_);
}

void SettingsScreen::HideKindPicker() {
  if (editor_ != nullptr) editor_->KindPicker()->hide();
}

void SettingsScreen::AddOption(QWidget* option) {
  option->setParent(options_);
  options_layout_->insertWidget(options_layout_->count() - 1, option);
  options_scroll_->show();
}

void SettingsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceButtons();
  FitPanels();
  if (grid_->isVisible()) FitAllDataGrid(false);
}

// ------------------------------------------------------------ start with the computer

QString SettingsScreen::StartupShortcut(const QString& mode) {
  if (mode == kStartupCheck) {
    ShowStartup(autostart_.IsRegistered());
    return mode;
  }
  if (mode == kStartupRemove) {
    if (!autostart_.IsRegistered()) {
      Show(s_.dialogs, NotRegisteredNotice());
      return mode;
    }
    const Notice question = RemoveQuestion();
    if (!s_.dialogs.AskYesNo(question.text, question.icon)) return kStartupCancelled;
    if (const int err = autostart_.Unregister()) {
      ReportError(s_.dialogs, kStartupRemovePlace, FileErrorFromErrno(err, autostart_.EntryPath()));
      // The caption tells what is there now.
      ShowStartup(autostart_.IsRegistered());
      return kStartupCancelled;
    }
    Show(s_.dialogs, RemovedNotice());
    return mode;
  }
  if (mode == kStartupRegister) {
    const Notice question = RegisterQuestion();
    if (!s_.dialogs.AskYesNo(question.text, question.icon)) return kStartupCancelled;
    if (const int err = autostart_.Register()) {
      ReportError(s_.dialogs, kStartupRegisterPlace, FileErrorFromErrno(err, autostart_.EntryPath()));
      ShowStartup(autostart_.IsRegistered());
      return kStartupCancelled;
    }
    Show(s_.dialogs, RegisteredNotice());
    return mode;
  }
  return mode;
}

void SettingsScreen::OnStartupButton() {
  romaji_->hide();
  if (editor_ != nullptr) editor_->hide();
  export_->hide();
  PlaceButtons();
  grid_->hide();
  HideKindPicker();
  if (startup_on_) {
    if (StartupShortcut(kStartupRemove) != kStartupCancelled) ShowStartup(false);
  } else {
    if (StartupShortcut(kStartupRegister) != kStartupCancelled) ShowStartup(true);
  }
}

void SettingsScreen::ShowStartup(bool on) {
  startup_on_ = on;
  startup_->setText(StartupCaption(on));
}

// ------------------------------------------------------------ the panels

void SettingsScreen::OnRomajiButton() {
  const bool editor_shown = editor_ != nullptr && editor_->isVisible();
  if (romaji_->isVisible() && editor_shown) {
    editor_->hide();
    editor_at_.setX(kRomajiBesideLeft);
    romaji_at_.setX(kRomajiBesideLeft);
    FitPanels();
    HideKindPicker();
    return;
  }
  if (editor_ != nullptr) editor_->hide();
  grid_->hide();
  export_->hide();
  PlaceButtons();
  HideKindPicker();
  if (romaji_->isVisible()) {
    romaji_->hide();
  } else {
    PlacePanel(romaji_, kRomajiShownLeft, kRomajiTop);
    romaji_->show();
  }
}

void SettingsScreen::OpenEventEditor() {
  if (editor_ == nullptr) return;
  editor_size_ = QSize(romaji_->isVisible() ? kEditorWidth : kEditorAloneWidth, kEditorHeight);
  PlacePanel(editor_, kEditorOpenedLeft, kEditorOpenedTop);
  editor_->show();
  grid_->hide();
  export_->hide();
  PlaceButtons();
  HideKindPicker();
  editor_->EditorGrid()->SetTopRow(1);
  // The table stays in view beside the editor instead of under it.
  if (romaji_->isVisible()) PlacePanel(romaji_, kRomajiLeft, kRomajiTop);
}

// ------------------------------------------------------------ all data

void SettingsScreen::ShowAllData() {
  romaji_->hide();
  if (editor_ != nullptr) editor_->hide();
  grid_->show();
  export_->show();
  PlaceButtons();
  HideKindPicker();
  FitAllDataGrid(true);
  FillAllDataGrid();
}

void SettingsScreen::FitAllDataGrid(bool first_placing) {
  const int screen_width = PixelsToTwips(width());
  const int screen_height = PixelsToTwips(height());
  if (first_placing) {
    grid_->setGeometry(Twips(kGridLeft), Twips(kGridTop), Twips(std::max(0, screen_width - kGridLeft - 700)),
                       Twips(std::max(0, screen_height - kGridTop - 700)));
    return;
  }
  // A screen made very small keeps the list at its last size.
  const int new_width = screen_width - PixelsToTwips(grid_->x()) - 350;
  const int new_height = screen_height - PixelsToTwips(grid_->y()) - 700;
  QRect g = grid_->geometry();
  if (new_width > 10000) g.setWidth(Twips(new_width));
  if (new_height > 5000) g.setHeight(Twips(new_height));
  grid_->setGeometry(g);
}

void SettingsScreen::FillAllDataGrid() {
  BusyCursor busy;
  const FileError e = ReadAllData(paths_.data_dir, s_.clock.Today(), &list_);
  {
    GridUpdateGuard batch(*grid_);
    grid_->Clear();
    grid_->SetRows(1 + list_.rows);
    const QStringList headers = AllDataHeaders();
    for (int c = 0; c < kAllDataColumns; ++c) grid_->SetText(0, c, headers[c]);
    for (int r = 1; r <= list_.rows; ++r)
      for (int c = 0; c < kAllDataColumns; ++c) grid_->SetText(r, c, list_.Cell(r, c));
    const int t = list_.today_row;
    if (t >= 1) grid_->SetBackColor(t, kAllDate, t, kAllDataColumns - 1, QColor::fromRgb(kAllDataTodayBack));
    grid_->SetTopRow(std::max(1, t - 3));
  }
  if (e) ReportError(s_.dialogs, kAllDataPlace, e);
}

void SettingsScreen::ExportAllData() {
  const Notice question = AllDataExportQuestion(QFileInfo::exists(paths_.ExportDir() + kAllDataExportName));
  if (!s_.dialogs.AskYesNo(question.text, question.icon)) return;
  if (FileError e = MakeExportDirectory(paths_)) {
    ReportError(s_.dialogs, kExportErrorPlace, e);
    return;
  }
  const QString path = paths_.ExportDir() + kAllDataExportName;
  {
    BusyCursor busy;
    // Written from the list's values, in the list's font size.
    if (FileError e = SaveSheet(AllDataSheet(list_, grid_->font().pointSize()), path)) {
      ReportError(s_.dialogs, kExportErrorPlace, e);
      return;
    }
  }
  OpenInSpreadsheet(s_.dialogs, s_.shell, s_.waiter, path);
}
