/*
 * Runs the remaining-medicine screen. It shows a table of the medicines read from the medicine
 * file, the date fields (check day, next visit, visit after next, weeks between), a floating date
 * list for picking those dates, a calculation that fills each row's zero day and prescription
 * figures, a hospital filter and a spreadsheet report. Opening goes through OpenRemainingScreen to
 * FillRemainingTable, which reads the records, loads or first saves the consultation dates, and
 * marks the medicines that run short. Table row r shows rows_[r - 1], and hidden_ runs in parallel
 * with rows_. figures_fields_ holds the dates the current figures came from, and any other set of
 * dates clears the figures.
 */
#include "remaining/remaining_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "core/date_text.h"
#include "core/medicine_file.h"
#include "core/messages.h"
#include "core/refill.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/waiter.h"
#include "remaining/date_list_panel.h"
#include "remaining_logic/date_list.h"
#include "remaining_logic/prescription.h"
#include "remaining_logic/remaining_report.h"
#include "remaining_logic/remaining_table.h"
#include "report_logic/spreadsheet_export.h"
#include "ui/colours.h"
#include "ui/desktop.h"
#include "ui/flow.h"
#include "ui/fonts.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

const QString RemainingScreen::kShowListCaption = QStringLiteral("日付入力リスト表示");
const QString RemainingScreen::kHideListCaption = QStringLiteral("入力リスト非表示");
const QString RemainingScreen::kListButtonHelp = QStringLiteral("カレンダーの表示／非表示を切り換えます。");
const QString RemainingScreen::kCalculateHelp = QStringLiteral(
    "入力された残薬数と日付から　残薬がゼロ日,必要数および残薬を引いた処方依頼数を計算します。（Alt+K）");
const QString RemainingScreen::kHospitalHelp = QStringLiteral("処方した病院名を選択");
const QString RemainingScreen::kReportHelp = QStringLiteral(
    "処方病院ごとにエクセル形式で表示画面を出力します。印刷時の装飾はエクセル側で対応してください。（Alt+P）");

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
// A medicine that will run out before the next consultation.
const QColor kShortColour(255, 200, 200);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
// The stock column's ground, which ColourCell restores after an edit flash.
const QColor kStockColour(192, 255, 255);
// The ground of the name column and of the columns from kRemHospital onward.
const QColor kReadOnlyColour(245, 245, 245);
const QColor kIntervalColour(239, 255, 255);
const QColor kPromptColour(255, 255, 225);

// Layout of the table, in twips.
constexpr int kTableRowTwips = 550;
constexpr int kTableHeaderTwips = 350;
constexpr int kTableColTwips = 1100;
// Layout of the date list.
constexpr int kListRowTwips = 500;
constexpr int kListHeaderTwips = 350;
// Placement on the screen, in twips.
constexpr int kMargin = 240;
constexpr int kLabelTop = 120;
constexpr int kFieldTop = 640;
constexpr int kFieldHeight = 460;
// Where the table begins below a single row of fields.
constexpr int kTableTop = 1250;
// The panel holds the whole width of the list (5300) with its scroll bar.
constexpr int kPanelWidth = 6100;
constexpr int kPanelHeight = 6600;
// The row under the table that holds 受診用レポート.
constexpr int kBottomRow = 620;
// The table's least height beside the date list: its header and three rows.
constexpr int kMinTableTwips = 2000;

// kNone gives a default-constructed QColor. BuildDateList checks for kNone before it calls this.
QColor TintColour(DateTint tint) {
  switch (tint) {
    case DateTint::kCheck: return QColor(192, 192, 255);
    case DateTint::kNext: return QColor(255, 224, 192);
    case DateTint::kAfterNext: return QColor(255, 255, 128);
    case DateTint::kCheckAndNext: return QColor(255, 192, 255);
    case DateTint::kNone: break;
  }
  return QColor();
}

// Only the Base role is changed, which is the line edit's text ground; the rest of the palette
// stays.
void SetBase(QLineEdit* box, const QColor& colour) {
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, colour);
  box->setPalette(pal);
}

// QLabel draws its text in the WindowText role.
void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
}

// The report button's picture: a small sheet with its header row.
QIcon SheetIcon() {
  // 32 by 32 pixels, matching the icon size given to report_.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 110, 60), 1.5));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 2, 2);
  p.fillRect(QRectF(4.5, 4.5, 23, 6), QColor(60, 150, 90));
  p.setPen(QPen(QColor(120, 170, 130), 1));
  // Three horizontal rules, at y 16, 20 and 24, below the header band.
  for (int y = 16; y <= 24; y += 4) p.drawLine(QPointF(5, y), QPointF(27, y));
  // Two vertical rules, at x 12 and 20, which split the sheet into three columns.
  for (int x = 12; x <= 20; x += 8) p.drawLine(QPointF(x, 11), QPointF(x, 27));
  return QIcon(pixmap);
}

// The label text shown on the screen: CR as a line break.
QString Shown(const QString& text) {
  // The field labels carry CR as their line break. The captions show it as a new line, while the
  // accessible names drop it.
  QString out = text;
  out.replace(u'\r', u'\n');
  return out;
}

}  // namespace

// The three date fields take the same tints their dates get in the date list, so a field and its
// list rows match in colour. The weeks field has its own colour, and any other value gives a
// default QColor.
QColor RemainingScreen::FieldColour(int field) {
  switch (field) {
    case kCheckDay: return TintColour(DateTint::kCheck);
    case kNextVisit: return TintColour(DateTint::kNext);
    case kVisitAfterNext: return TintColour(DateTint::kAfterNext);
    case kIntervalWeeks: return kIntervalColour;
  }
  return QColor();
}

QString RemainingScreen::FieldHelp(int field) {
  switch (field) {
    case kCheckDay: return QStringLiteral("残薬数を数えた日を入力します。");
    case kNextVisit: return QStringLiteral("次回診察する日を入力します。");
    case kVisitAfterNext:
      return QStringLiteral("次々回診察する日を入力します。次回との日付差で処方依頼数を計算します。");
    case kIntervalWeeks:
      return QStringLiteral("次回と次々回の日付差を週で表示します。入力すると次々回診察日を再計算します。");
  }
  return QString();
}

// The order matters. The fields and buttons must exist before the tab order is set, and panel_ and
// table_ must exist before LayOutScreen, which places both.
RemainingScreen::RemainingScreen(const Services& services, AppPaths paths, QWidget* parent)
    : QWidget(parent), s_(services), paths_(std::move(paths)) {
  setObjectName(Names::kScreen);
  setAccessibleName(QStringLiteral("残薬管理"));
  setAutoFillBackground(true);
  SetHoverHelp(this, QString());

  BuildDateFields();
  BuildButtons();

  table_ = new Grid(this);
  table_->setObjectName(Names::kTable);
  table_->SetAccessibleCaption(QStringLiteral("残薬一覧"));
  table_->setFont(Sized(table_->font(), 10));
  SetHoverHelp(table_, QString());

  // The report is laid out on a grid of its own that is never shown.

  message_ = new QLabel(this);
  message_->setObjectName(Names::kPrompt);
  message_->setAccessibleDescription(QStringLiteral("お知らせ"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setFrameShape(QFrame::Box);
  message_->setAutoFillBackground(true);
  QPalette mp = message_->palette();
  mp.setColor(QPalette::Window, kPromptColour);
  mp.setColor(QPalette::WindowText, kRed);
  message_->setPalette(mp);
  message_->setFont(Sized(message_->font(), 12, true));
  SetHoverHelp(message_, QString());
  message_->hide();

  // The panel stays hidden until a date field is clicked or the list button is pressed.
  panel_ = new DateListPanel(this);
  SetHoverHelp(panel_->CalculateButton(), kCalculateHelp);
  SetHoverHelp(panel_->Instruction(), QString());
  SetTextColour(panel_->Instruction(), kRed);
  panel_->hide();

  // Each move of the current cell decides again whether that cell may be edited.
  connect(table_, &Grid::CurrentCellChanged, this, &RemainingScreen::OnTableCellChanged);
  // The write-back pauses and may read the table anew: it runs once the
  // editor has closed, not inside its commit.
  connect(table_, &Grid::CellEditCommitted, this, &RemainingScreen::WriteBackRow, Qt::QueuedConnection);
  // A click picks a date from its row; the column is ignored.
  connect(panel_->List(), &Grid::Clicked, this, [this](int row, int) { PickDate(row); });
  connect(panel_->List(), &Grid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
    // Return or Space picks the current row, as a click does.
    if (key == 13 || key == 32) PickDate(panel_->List()->CurrentRow());
  });
  connect(panel_->CalculateButton(), &QPushButton::clicked, this, &RemainingScreen::CalculatePrescription);
  // Closing goes through ShowDateListPanel, so the button caption and the table height follow.
  connect(panel_, &DateListPanel::CloseRequested, this, [this] { ShowDateListPanel(false); });
  // Dragging the panel lays the screen out again, so the table shortens or lengthens around the
  // panel's new place.
  connect(panel_, &FloatingPanel::Moved, this, &RemainingScreen::LayOutScreen);

  // Tab runs through the date fields, the buttons, the table, and then into the panel.
  setTabOrder(fields_[kCheckDay], fields_[kNextVisit]);
  setTabOrder(fields_[kNextVisit], fields_[kVisitAfterNext]);
  setTabOrder(fields_[kVisitAfterNext], fields_[kIntervalWeeks]);
  setTabOrder(fields_[kIntervalWeeks], list_button_);
  setTabOrder(list_button_, calculate_);
  setTabOrder(calculate_, hospital_);
  setTabOrder(hospital_, report_);
  setTabOrder(report_, table_);
  setTabOrder(table_, panel_->List());
  setTabOrder(panel_->List(), panel_->CalculateButton());

  // Until the screen is opened there is a header with one empty body row, and a list with only its
  // header.
  LayOutTable(2);
  LayOutDateList(1);
  PaintDateFields();
  // PaintDateFields colours only the three date fields, so the weeks field gets its ground here.
  SetBase(fields_[kIntervalWeeks], kIntervalColour);
  LayOutScreen();
}

// labels_ and fields_ are indexed by the field constant k. Each box is filtered by eventFilter for
// clicks, keyboard focus, Return and Escape.
void RemainingScreen::BuildDateFields() {
  for (int k = kCheckDay; k <= kIntervalWeeks; ++k) {
    auto* label = new QLabel(Shown(DateFieldLabel(k)), this);
    label->setObjectName(Names::DateCaption(k));
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    SetHoverHelp(label, QString());
    auto* box = new QLineEdit(this);
    box->setObjectName(Names::DateField(k));
    QString name = DateFieldLabel(k);
    // The accessible name drops the CR so it reads as one phrase.
    name.remove(u'\r');
    box->setAccessibleName(name);
    box->setFont(Sized(box->font(), 11));
    box->setAlignment(Qt::AlignCenter);
    box->installEventFilter(this);
    // Every change of text reaches OnDateFieldChanged, which clears the figures once the dates
    // differ from those they were worked out from.
    connect(box, &QLineEdit::textChanged, this, &RemainingScreen::OnDateFieldChanged);
    label->setBuddy(box);
    SetHoverHelp(box, FieldHelp(k));
    labels_[k] = label;
    fields_[k] = box;
  }
}

void RemainingScreen::BuildButtons() {
  list_button_ = new QPushButton(kShowListCaption, this);
  list_button_->setObjectName(Names::kDateListButton);
  SetHoverHelp(list_button_, kListButtonHelp);
  connect(list_button_, &QPushButton::clicked, this, &RemainingScreen::ToggleDateList);

  calculate_ = new QPushButton(QStringLiteral("処方数計算"), this);
  calculate_->setObjectName(Names::kCalculateButton);
  SetHoverHelp(calculate_, kCalculateHelp);
  // Alt+K (計算, けいさん) calculates from anywhere on the screen.
  AddPressKey(this, calculate_, QKeySequence(Qt::ALT | Qt::Key_K));
  connect(calculate_, &QPushButton::clicked, this, &RemainingScreen::CalculatePrescription);

  hospital_label_ = new QLabel(QStringLiteral("処方病院名"), this);
  hospital_label_->setObjectName(Names::kHospitalCaption);
  hospital_label_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  SetHoverHelp(hospital_label_, kHospitalHelp);
  hospital_ = new QComboBox(this);
  hospital_->setObjectName(Names::kHospitalSelector);
  hospital_->setAccessibleName(QStringLiteral("処方病院名"));
  hospital_->setPlaceholderText(kHospitalPlaceholder);
  hospital_->addItem(kAllHospitals);
  // With index -1 the combo box shows the placeholder until a hospital is picked.
  hospital_->setCurrentIndex(-1);
  hospital_->setFont(Sized(hospital_->font(), 11));
  hospital_label_->setBuddy(hospital_);
  SetHoverHelp(hospital_, kHospitalHelp);
  // activated fires only on a user's choice, not on setCurrentIndex. The index is looked up in
  // hospital_entries_, which holds the same items in the same order; an index out of range is
  // ignored.
  connect(hospital_, &QComboBox::activated, this, [this](int index) {
    if (index >= 0 && index < hospital_entries_.size()) FilterByHospital(hospital_entries_[index]);
  });

  report_ = new QPushButton(SheetIcon(), QStringLiteral("帳票出力"), this);
  report_->setObjectName(Names::kReportButton);
  report_->setIconSize(QSize(32, 32));
  SetHoverHelp(report_, kReportHelp);
  connect(report_, &QPushButton::clicked, this, &RemainingScreen::WriteReport);
  // Alt+P (print) writes the report from anywhere on the screen.
  AddPressKey(this, report_, QKeySequence(Qt::ALT | Qt::Key_P));

  visit_report_ = new QPushButton(QStringLiteral("受診用レポート"), this);
  visit_report_->setObjectName(Names::kVisitReportButton);
  SetHoverHelp(visit_report_,
               QStringLiteral("受診のときに医師や薬剤師に見せるレポートを作ります（PDFで保存・印刷）。（Alt+J）"));
  connect(visit_report_, &QPushButton::clicked, this, &RemainingScreen::VisitReportRequested);
  // Alt+J (受診, じゅしん) makes the visit report.
  AddPressKey(this, visit_report_, QKeySequence(Qt::ALT | Qt::Key_J));
}

// ---------------------------------------------------------------- layout

void RemainingScreen::LayOutScreen() {
  // Every size is worked out in twips. Widths and heights below zero become 0, so a very small
  // window never gives a negative geometry.
  const auto place = [](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Twips(left), Twips(top), Twips(std::max(0, width)), Twips(std::max(0, height)));
  };
  const int width = PixelsToTwips(this->width());
  const int height = PixelsToTwips(this->height());
  // The fields and buttons in one row that wraps when the screen is narrow
  // (large text): each field under its caption, the buttons level with the
  // fields.
  TwipFlow flow(kMargin, kLabelTop, width - kMargin);
  // Caption height is 640 - 120 - 20 = 500 twips, leaving 20 twips above the box. A group is 640 +
  // 460 - 120 = 980 twips tall.
  const int caption_height = kFieldTop - kLabelTop - 20;
  const int group_height = kFieldTop + kFieldHeight - kLabelTop;
  const auto field = [&](QWidget* caption, QWidget* box, int w, int gap) {
    // The flow gives each group its top-left corner, w wide and gap after the previous item. The
    // box goes 520 twips (kFieldTop - kLabelTop) below the caption.
    const QPoint at = flow.Next(w, group_height, gap);
    place(caption, at.x(), at.y(), w, caption_height);
    place(box, at.x(), at.y() + kFieldTop - kLabelTop, w, kFieldHeight);
  };
  const auto button = [&](QWidget* b, int w, int gap, int top, int h) {
    // The slot height runs from the group's top to the button's bottom. For the list button, top
    // is 620 and h is 500, so the slot is 1000 tall and the button sits 500 down. It starts 20
    // twips above the field boxes and ends 20 twips below them.
    const QPoint at = flow.Next(w, top - kLabelTop + h, gap);
    place(b, at.x(), at.y() + top - kLabelTop, w, h);
  };
  for (int k = kCheckDay; k <= kIntervalWeeks; ++k) {
    // The weeks field is 1300 twips wide; the dates are 1800.
    field(labels_[k], fields_[k], k == kIntervalWeeks ? 1300 : 1800, 150);
  }
  button(list_button_, 2300, 300, kFieldTop - 20, kFieldHeight + 40);
  button(calculate_, 1800, 150, kFieldTop - 20, kFieldHeight + 40);
  field(hospital_label_, hospital_, 2800, 300);
  // The report button starts 320 twips above the field top and is 800 tall, leaving room for its
  // 32-pixel icon.
  button(report_, 1900, 200, kFieldTop - 320, kFieldHeight + 340);
  // The table stays as far below the last row of groups as kTableTop sets below a single row: 1250
  // - (640 + 460) = 150 twips.
  table_top_ = flow.Bottom() + kTableTop - (kFieldTop + kFieldHeight);
  // The report for the doctor below the table, at its right: the row above
  // has no room left on a small screen.
  place(table_, kMargin, table_top_, width - 2 * kMargin, height - table_top_ - 150 - kBottomRow);
  // The button fills the bottom row from 100 twips below the table's room, 520 twips tall, at the
  // right margin.
  place(visit_report_, width - kMargin - 2600, height - 150 - kBottomRow + 100, 2600, kBottomRow - 100);
  // The message is laid over the top of the table, at most 7700 twips wide, and raised so the
  // table cannot cover it.
  place(message_, kMargin, table_top_ + 60, std::min(7700, width - 2 * kMargin), 520);
  message_->raise();
  // This must come after table_top_ is set, because the panel's size and first place depend on it.
  PlacePanel();
  // The date list never covers the results: while it is shown over the
  // table, the table ends above it and scrolls (keeping at least its header
  // and a few rows).
  if (list_shown_ && panel_->x() < table_->geometry().right()) {
    const int least = Twips(kMinTableTwips);
    // The table is only ever shortened, never lengthened, and never below its top plus 2000 twips.
    // It ends 60 twips above the panel's top.
    const int bottom = std::max(table_->y() + least, panel_->y() - Twips(60));
    if (bottom < table_->geometry().bottom()) table_->resize(table_->width(), bottom - table_->y());
  }
}

void RemainingScreen::PlacePanel() {
  // For example, a height of 9000 twips with table_top_ at 1250 gives (9000 - 1250 - 150 - 620) /
  // 2 = 3490, inside the clamp of 3000..6600.
  const int height = PixelsToTwips(this->height());
  // Half of the room below the date fields, so the table keeps the other half.
  const QSize size(Twips(kPanelWidth),
                   Twips(std::clamp((height - table_top_ - 150 - kBottomRow) / 2, 3000, kPanelHeight)));
  panel_->resize(size);
  // The first time in the bottom right corner, below the first rows of the
  // table; then where the user left it.
  if (!panel_placed_) {
    // The right edge sits a margin in from the screen's edge, never at a negative x. The top sits
    // no higher than 100 twips above the table's top.
    panel_->move(std::max(0, this->width() - size.width() - Twips(kMargin)),
                 std::max(Twips(table_top_ - 100), this->height() - size.height() - Twips(150 + kBottomRow)));
    // A layout done while the panel is hidden leaves panel_placed_ false, so the panel keeps going
    // back to the corner until it is first laid out while shown.
    if (panel_->isVisible()) panel_placed_ = true;
  } else {
    panel_->move(panel_->WithinReach(panel_->pos()));
  }
}

void RemainingScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutScreen();
}

// Rebuilds the table from nothing. At least 2 rows are kept, so an empty medicine file still shows
// one blank row under the header. Editing starts off, and OnTableCellChanged turns it on cell by
// cell.
void RemainingScreen::LayOutTable(int rows) {
  Grid& g = *table_;
  g.Clear();
  g.SetCols(kRemainingCols);
  g.SetFixedCols(0);
  g.SetRows(std::max(rows, 2));
  g.SetFixedRows(1);
  g.SetEditable(false);
  const QStringList header = RemainingHeaderTexts();
  for (int c = 0; c < kRemainingCols; ++c) g.SetText(0, c, header[c]);
  g.SetAlignment(0, 0, 0, kRemainingCols - 1, Qt::AlignCenter);
  g.SetFontSize(0, 0, 0, kRemainingCols - 1, 9);
  // Every column first gets the common width; the lines after this override the columns that
  // differ.
  for (int c = 0; c < kRemainingCols; ++c) g.SetColWidthTwips(c, kTableColTwips);
  g.SetColWidthTwips(kRemNumber, 700);
  for (int c = kRemMorning; c <= kRemStock; ++c) g.SetColWidthTwips(c, 700);
  g.SetColWidthTwips(kRemName, 2300);
  g.SetColWidthTwips(kRemHospital, 1900);
  g.SetColWidthTwips(kRemZeroDay, 1300);
  g.SetColWidthTwips(kRemRecord, 50);
  // The record column is kept at a narrow width and hidden.
  g.SetColHidden(kRemRecord, true);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  const Qt::Alignment centre = Qt::AlignCenter;
  for (int c = 0; c < kRemainingCols; ++c) g.SetColAlignment(c, right);
  for (int c : {kRemName, kRemHospital}) g.SetColAlignment(c, left);
  for (int c : {kRemStatus, kRemZeroDay}) g.SetColAlignment(c, centre);
  g.SetRowHeightTwips(0, kTableHeaderTwips);
  const int last = g.Rows() - 1;
  for (int r = 1; r <= last; ++r) g.SetRowHeightTwips(r, kTableRowTwips);
  // These grounds are the ones ColourCell gives back after the yellow edit flash. The range from
  // kRemHospital through kRemRecord matches its col >= kRemHospital test.
  g.SetBackColor(1, kRemStock, last, kRemStock, kStockColour);
  g.SetBackColor(1, kRemName, last, kRemName, kReadOnlyColour);
  g.SetBackColor(1, kRemHospital, last, kRemRecord, kReadOnlyColour);
}

// Gives a cell back the ground LayOutTable gave its column. Columns other than stock, name and
// hospital onward get a default-constructed QColor.
void RemainingScreen::ColourCell(int row, int col) {
  QColor colour;
  if (col == kRemStock) {
    colour = kStockColour;
  } else if (col == kRemName || col >= kRemHospital) {
    colour = kReadOnlyColour;
  }
  table_->SetBackColor(row, col, colour);
}

// At least the header row is kept. The header repeats one text over columns 0–1 and another over
// columns 3–5 for the merged fixed row.
void RemainingScreen::LayOutDateList(int rows) {
  Grid& g = *panel_->List();
  g.Clear();
  g.SetCols(kDateListCols);
  g.SetFixedCols(0);
  g.SetRows(std::max(rows, 1));
  g.SetFixedRows(1);
  g.SetMergeFixedRows(true);
  g.SetEditable(false);
  const QString date_header = QStringLiteral("診察日　日付");
  const QString interval_header = QStringLiteral("日付間隔");
  const QString header[kDateListCols] = {date_header,     date_header,     QStringLiteral("曜日"),
                                         interval_header, interval_header, interval_header};
  for (int c = 0; c < kDateListCols; ++c) g.SetText(0, c, header[c]);
  g.SetColWidthTwips(kListLabel, 1400);
  g.SetColWidthTwips(kListDate, 1500);
  for (int c = kListWeekday; c < kDateListCols; ++c) g.SetColWidthTwips(c, 600);
  g.SetColAlignment(kListLabel, Qt::AlignLeft | Qt::AlignVCenter);
  for (int c = kListDate; c < kDateListCols; ++c) g.SetColAlignment(c, Qt::AlignCenter);
  g.SetRowHeightTwips(0, kListHeaderTwips);
  const int last = g.Rows() - 1;
  for (int r = 1; r <= last; ++r) g.SetRowHeightTwips(r, kListRowTwips);
  // Skipped when the list has only its header, since there is no body row to size.
  if (last >= 1) g.SetFontSize(1, kListLabel, last, kListLabel, 9);
}

// ---------------------------------------------------------------- opening and the table

void RemainingScreen::OpenRemainingScreen() {
  labels_[kIntervalWeeks]->setText(Shown(DateFieldLabel(kIntervalWeeks)));
  active_ = kNoField;
  ShowDateListPanel(false);
  panel_->Instruction()->setText(DateListPanel::kInitialInstruction);
  // The table is shown whole again, so the selector says so.
  hospital_->setCurrentIndex(-1);
  chosen_hospital_.reset();
  for (int k = kCheckDay; k <= kVisitAfterNext; ++k) SetTextColour(labels_[k], kBlack);
  SetBase(fields_[kIntervalWeeks], kIntervalColour);
  FillRemainingTable();
}

// The records are turned into rows before the table is touched. A read error is reported only
// after the table is filled with whatever was read.
void RemainingScreen::FillRemainingTable() {
  std::vector<MedicineRecord> records;
  const FileError read_error = ReadAllMedicines(paths_.data_dir, &records);
  const int count = static_cast<int>(records.size());
  std::vector<RemainingRow> rows;
  rows.reserve(records.size());
  for (const MedicineRecord& record : records) rows.push_back(RemainingRowOf(record));
  // While filling_ is set, WriteBackRow ignores any commit that reaches it.
  filling_ = true;
  {
    GridUpdateGuard batch(*table_);
    rows_.clear();
    LayOutTable(count + 1);
    for (int n = 1; n <= count; ++n) {
      const QStringList texts = RemainingRowTexts(n, rows[static_cast<size_t>(n - 1)]);
      for (int c = 0; c < kRemainingCols; ++c) table_->SetText(n, c, texts[c]);
    }
    rows_ = std::move(rows);
    // Laid out afresh, the table shows every row.
    hidden_.assign(rows_.size(), false);
  }
  filling_ = false;
  // The current cell may now lie on a different kind of row, so its editability is decided again.
  OnTableCellChanged();
  if (read_error) ReportError(s_.dialogs, kRemainingReadPlace, read_error);

  // On the first opening, with no dates file, the fields get defaults worked out from today and
  // the current weeks text, and are saved. If that save fails, loading and marking are skipped.
  if (!ConsultationDatesExist(paths_.settings_dir)) {
    SetFields(DefaultDateFields(s_.clock.Today(), fields_[kIntervalWeeks]->text()));
    // Without the file the fields keep their defaults for this opening.
    if (!SaveConsultationDates()) return;
  }
  // The dates must be loaded before marking, because the short check reads the check day and next
  // visit fields.
  LoadConsultationDates();
  MarkShortMedicines(records);
}

void RemainingScreen::MarkShortMedicines(const std::vector<MedicineRecord>& records) {
  const QDate today = s_.clock.Today();
  const RefillDates dates{FieldDate(fields_[kCheckDay]->text(), today), FieldDate(fields_[kNextVisit]->text(), today)};
  DayAnswers answers;
  // If the day answers cannot be read, the function returns with no marks and no message.
  if (ReadDayAnswers(paths_.data_dir, FirstCountDay(records, dates), today, &answers)) return;
  for (const RefillEstimate& e : EstimateRefills(records, answers, dates, today)) {
    // e.record is a table row number; estimates outside the medicine rows, or not short of the
    // visit, are skipped.
    if (!e.short_of_visit || e.record < 1 || e.record > MedicineRows()) continue;
    table_->SetBackColor(e.record, kRemName, kShortColour);
    table_->SetBold(e.record, kRemName, true);
  }
}

// Editing is allowed only on medicine rows and in count columns. The header, the blank row and the
// calculated columns stay read-only.
void RemainingScreen::OnTableCellChanged() {
  const int row = table_->CurrentRow();
  const int col = table_->CurrentCol();
  table_->SetEditable(row >= 1 && row <= MedicineRows() && IsEditableColumn(col));
}

// Puts back the text that rows_ gives for the cell, undoing a typed value.
void RemainingScreen::RestoreCell(int row, int col) {
  table_->SetText(row, col, RemainingRowTexts(row, rows_[static_cast<size_t>(row - 1)])[col]);
}

// Runs after the cell editor has closed. A typed value that cannot be read is refused. Otherwise
// the cell shows the stored form, flashes yellow for 0.2 s and is written to the medicine file.
// After that, a changed value also updates the units per day and clears the row's figures.
void RemainingScreen::WriteBackRow(int row, int col) {
  // The row check leaves out the header and any blank row under the medicines.
  if (filling_ || row < 1 || row > MedicineRows() || !IsEditableColumn(col)) return;
  // What the user typed, as the cell editor left it.
  const QString typed = table_->Text(row, col);
  const std::optional<double> value = ReadCountEntry(typed);
  if (!value) {
    RestoreCell(row, col);
    Show(s_.dialogs, CountEntryRefusal(RemainingHeaderTexts()[col], typed));
    return;
  }
  // The cell shows what is stored.
  const QString shown = PlainNumber(*value);
  // The comparison uses the text rows_ would show. A value retyped in the same form is still
  // written, but it keeps the figures.
  const bool changed = shown != RemainingRowTexts(row, rows_[static_cast<size_t>(row - 1)])[col];
  table_->SetText(row, col, shown);
  table_->SetBackColor(row, col, kYellow);
  WaitWithEvents(s_.waiter, 0.2);
  // When the waits have ended, nothing is written and the cell keeps its yellow ground.
  if (s_.waiter.WaitsEnded()) return;
  // The pause let events through: the table may have been read anew.
  if (row > MedicineRows()) return;

  RemainingRow edited = rows_[static_cast<size_t>(row - 1)];
  if (col == kRemStock) {
    edited.stock = AsShown(*value);
  } else {
    // Column offsets map onto slot indices: kRemMorning is kFirstSlot, the next column is the next
    // slot, and so on.
    edited.counts[static_cast<size_t>(kFirstSlot + col - kRemMorning)] = AsShown(*value);
  }
  RemainingRowValues values;
  values.name = edited.name;
  values.counts = edited.counts;
  values.hospital = edited.hospital;
  values.stock = edited.stock;
  bool moved = false;
  // Only name, counts, hospital and stock are passed; per_day and the figures stay on the screen.
  const FileError e = WriteRemainingRow(paths_.data_dir, row, values, &moved);
  // The flash is ended before the result is checked, so every path after the write leaves the
  // normal ground.
  ColourCell(row, col);
  if (e) {
    RestoreCell(row, col);
    ReportError(s_.dialogs, kRemainingWritePlace, e);
    return;
  }
  // When WriteRemainingRow sets moved, the typed value is dropped. The user is told the medicine
  // list has changed, and the table is read again.
  if (moved) {
    RestoreCell(row, col);
    Show(s_.dialogs, LinesNotice({QStringLiteral("おくすりリストが変更されています。"),
                                  QStringLiteral("表を読み直しますので、もう一度入力してください。")},
                                 Dialogs::Icon::kWarning));
    FillRemainingTable();
    return;
  }
  if (changed) {
    // The units per day follow the units per slot at once: the calculation
    // works from them.
    if (col != kRemStock) {
      double per_day = 0;
      // The per-day total sums every slot from kFirstSlot to kLastSlot. For example, counts of 1,
      // 0, 1 and 0.5 give 2.5.
      for (int s = kFirstSlot; s <= kLastSlot; ++s) per_day += edited.counts[static_cast<size_t>(s)];
      edited.per_day = AsShown(per_day);
    }
    // Figures calculated from the former values would mislead, on the
    // screen and in a report: they wait for the next calculation.
    edited.figures = RemainingFigures{};
  }
  // The row is stored even when unchanged, so rows_ holds the values as AsShown gives them.
  rows_[static_cast<size_t>(row - 1)] = edited;
  if (changed) {
    GridUpdateGuard batch(*table_);
    if (col != kRemStock) table_->SetText(row, kRemPerDay, PlainNumber(edited.per_day));
    ShowFigures(row);
  }
  // This is emitted after every successful write, whether or not the value changed.
  Q_EMIT MedicinesChanged();
}

// ---------------------------------------------------------------- the date fields

DateFields RemainingScreen::Fields() const {
  DateFields fields;
  for (int k = kCheckDay; k <= kIntervalWeeks; ++k) fields[k] = fields_[k]->text();
  return fields;
}

// Each setText fires textChanged, so OnDateFieldChanged runs once for every field that changes.
void RemainingScreen::SetFields(const DateFields& fields) {
  for (int k = kCheckDay; k <= kIntervalWeeks; ++k) fields_[k]->setText(fields[k]);
}

// The weeks field is left alone here. Its ground goes yellow after a weeks entry and back on
// opening.
void RemainingScreen::PaintDateFields() {
  for (int k = kCheckDay; k <= kVisitAfterNext; ++k) SetBase(fields_[k], FieldColour(k));
}

bool RemainingScreen::SaveConsultationDates() {
  // The leading :: calls the free function of the same name, not this member.
  if (FileError e = ::SaveConsultationDates(paths_.settings_dir, Fields())) {
    ReportError(s_.dialogs, kDatesSavePlace, e);
    return false;
  }
  return true;
}

void RemainingScreen::LoadConsultationDates() {
  // The fields start from their current texts, so any field the file lacks keeps what it showed.
  DateFields fields = Fields();
  int read = 0;
  if (FileError e = ::LoadConsultationDates(paths_.settings_dir, &fields, &read)) {
    ReportError(s_.dialogs, kDatesReadPlace, e);
    return;
  }
  SetFields(fields);
  // A file cut short: the first field it lacks is asked for.
  if (read < kDateFieldCount) ShowMessage(DateFieldPrompt(read + 1), 1.0);
}

void RemainingScreen::ShowMessage(const QString& text, double seconds) {
  message_->setText(text);
  ShowNoticeFor(s_.waiter, message_, seconds);
}

bool RemainingScreen::eventFilter(QObject* watched, QEvent* event) {
  // Only the date boxes are handled here; any other watched object goes straight to the base
  // filter.
  int field = kNoField;
  for (int k = kCheckDay; k <= kIntervalWeeks; ++k)
    if (watched == fields_[k]) field = k;
  if (field == kNoField) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // After the field has taken its press: the click may end in a message
      // box, which must not leave the field selecting text with no button down.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(
            this, [this, field] { ClickDateField(field); }, Qt::QueuedConnection);
      break;
    case QEvent::FocusIn: {
      // Reaching a field from the keyboard is the keyboard user's click.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        ClickDateField(field);
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Return and Enter are consumed, so the line edit does not also act on them. Escape clears
      // the field and is consumed as well.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ApplyDateEntry(field);
        return true;
      }
      if (key == Qt::Key_Escape) {
        fields_[field]->clear();
        return true;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

// Any field becomes active, and every caption turns black. Only the three date fields then open
// the panel, turn their caption red and build the list for that field.
void RemainingScreen::ClickDateField(int field) {
  if (field < kCheckDay || field > kIntervalWeeks) return;
  active_ = field;
  for (int k = kCheckDay; k <= kVisitAfterNext; ++k) SetTextColour(labels_[k], kBlack);
  if (field == kIntervalWeeks) return;
  ShowDateListPanel(true);
  panel_->Instruction()->setText(DateFieldLabel(field) + QStringLiteral("のセルをクリックしてください。"));
  SetTextColour(labels_[field], kRed);
  BuildDateList();
}

// A refused entry only prompts for the field it names; nothing is set or saved. An accepted one
// sets the fields, moves the active field, rebuilds the list, saves the dates and pauses 0.2 s.
void RemainingScreen::ApplyDateEntry(int field) {
  const DateEntry entry = ::ApplyDateEntry(Fields(), field, s_.clock.Today());
  if (!entry.accepted) {
    if (entry.prompt_field != kNoField) ShowMessage(DateFieldPrompt(entry.prompt_field), 1.0);
    return;
  }
  SetFields(entry.fields);
  active_ = entry.active;
  // The yellow ground marks a weeks value the user typed. It stays until the next opening.
  if (entry.weeks_entered) SetBase(fields_[kIntervalWeeks], kYellow);
  BuildDateList();
  SaveConsultationDates();
  WaitWithEvents(s_.waiter, 0.2);
}

void RemainingScreen::BuildDateList() {
  PaintDateFields();
  DateList list;
  // date_list_ is kept because PickDate looks up the picked row's date in it.
  const FileError error = ::BuildDateList(Fields(), active_, s_.clock.Today(), &list);
  date_list_ = list;
  Grid& g = *panel_->List();
  {
    GridUpdateGuard batch(g);
    // The list is laid out even when building failed. The error is reported afterwards, and the
    // top row is then not set.
    LayOutDateList(static_cast<int>(list.rows.size()) + 1);
    for (int r = 1; r <= static_cast<int>(list.rows.size()); ++r) {
      const DateListRow& row = list.rows[static_cast<size_t>(r - 1)];
      for (int c = 0; c < kDateListCols; ++c) {
        g.SetText(r, c, row.texts[static_cast<size_t>(c)]);
        // Cells tinted kNone keep the grid's own ground.
        if (row.tints[static_cast<size_t>(c)] != DateTint::kNone)
          g.SetBackColor(r, c, TintColour(row.tints[static_cast<size_t>(c)]));
      }
      // Today's row is shown in bold blue across every column.
      if (row.today) {
        g.SetForeColor(r, 0, r, kDateListCols - 1, kBlue);
        g.SetBold(r, 0, r, kDateListCols - 1, true);
      }
    }
  }
  if (error) {
    ReportError(s_.dialogs, kDateListPlace, error);
    return;
  }
  if (list.top_row > 0) g.SetTopRow(list.top_row);
  PaintDateFields();
}

// The list row matches date_list_.rows[row - 1]. With no active field, the check day takes the
// pick. The weeks field never does, and rows without a date text are ignored. Each pause is
// followed by a check of WaitsEnded, and the method stops once the waits have ended.
void RemainingScreen::PickDate(int row) {
  Grid& g = *panel_->List();
  if (row < 1 || row > static_cast<int>(date_list_.rows.size())) return;
  const int field = active_ == kNoField ? kCheckDay : active_;
  if (field == kIntervalWeeks) return;
  const QString date = date_list_.rows[static_cast<size_t>(row - 1)].texts[kListDate];
  if (date.isEmpty()) return;
  QLineEdit* box = fields_[field];
  box->setText(date);
  // The light cyan ground shows the picked value for 0.5 s before the entry is applied.
  SetBase(box, kLightCyan);
  WaitWithEvents(s_.waiter, 0.5);
  if (s_.waiter.WaitsEnded()) return;
  BuildDateList();
  // ApplyDateEntry may change the field's text or refuse it. The search below therefore looks for
  // the field's text as it now stands, not for the picked row.
  ApplyDateEntry(field);
  if (s_.waiter.WaitsEnded()) return;
  SetBase(box, FieldColour(field));
  WaitWithEvents(s_.waiter, 1.0);
  if (s_.waiter.WaitsEnded()) return;
  // The search runs over the rebuilt list, whose rows may differ from those that were clicked.
  for (int r = 1; r <= static_cast<int>(date_list_.rows.size()); ++r) {
    if (date_list_.rows[static_cast<size_t>(r - 1)].texts[kListDate] == box->text()) {
      g.SetCurrentCell(r, kListDate);
      g.SetTopRow(r);
      break;
    }
  }
}

void RemainingScreen::ToggleDateList() {
  if (!list_shown_) {
    ShowDateListPanel(true);
    // Opening from the button builds the list for whichever field is active.
    BuildDateList();
  } else {
    ShowDateListPanel(false);
  }
}

void RemainingScreen::ShowDateListPanel(bool shown) {
  list_shown_ = shown;
  // The button caption always names what the next press will do.
  list_button_->setText(shown ? kHideListCaption : kShowListCaption);
  if (!shown) {
    // The focus leaves the panel first: hiding it with the focus inside
    // would pass the focus on as a Tab does, into a date field, which
    // opens the panel again.
    if (panel_->isAncestorOf(QApplication::focusWidget())) list_button_->setFocus(Qt::OtherFocusReason);
    panel_->hide();
    LayOutScreen();
    return;
  }
  panel_->show();
  // The screen is laid out after showing, so the table shortens beside the panel. The panel is
  // raised afterwards so it stays above the table.
  LayOutScreen();
  panel_->raise();
}

// ---------------------------------------------------------------- the calculation

void RemainingScreen::CalculatePrescription() {
  // The stock rows are built in rows_ order, so result.rows[i] belongs to rows_[i]. A prompt or a
  // refusal leaves every figure as it was.
  PaintDateFields();
  std::vector<StockRow> stock;
  stock.reserve(rows_.size());
  for (const RemainingRow& row : rows_) stock.push_back({row.per_day, row.stock, row.Stopped()});
  const Prescription result = ::CalculatePrescription(Fields(), stock, s_.clock.Today());
  if (result.prompt_field != kNoField) {
    ShowMessage(DateFieldPrompt(result.prompt_field), 1.0);
    return;
  }
  if (!result.refusal.IsEmpty()) {
    Show(s_.dialogs, result.refusal);
    return;
  }
  // The interval first: the figures belong to the fields as they now stand.
  fields_[kIntervalWeeks]->setText(result.interval);
  // setText above runs OnDateFieldChanged against the previous snapshot and may clear the figures.
  // They are filled again below, and the snapshot now matches the fields.
  figures_fields_ = Fields();
  // The loop stops at the shorter of the two lists.
  for (size_t i = 0; i < rows_.size() && i < result.rows.size(); ++i) {
    const PrescriptionRow& figured = result.rows[i];
    RemainingFigures& figures = rows_[i].figures;
    if (figured.excluded) {
      // Left out: the other figures stay as they were.
      figures.zero_day = kExcludedText;
      figures.mark = ZeroDayMark::kNone;
      continue;
    }
    figures.zero_day = figured.zero_day;
    // The mark decides the zero-day colour in ShowFigures: black when in time, red when the
    // medicine runs out first.
    figures.mark = figured.runs_out_before_next ? ZeroDayMark::kRunsOut : ZeroDayMark::kInTime;
    figures.needed = figured.needed;
    figures.request = figured.request;
    figures.days = figured.days;
    figures.weeks = figured.weeks;
  }
  {
    GridUpdateGuard batch(*table_);
    for (int r = 1; r <= MedicineRows(); ++r) {
      // The number column is written again as 1..n for every medicine row.
      table_->SetText(r, kRemNumber, QString::number(r));
      ShowFigures(r);
    }
  }
  WaitWithEvents(s_.waiter, 0.5);
  if (s_.waiter.WaitsEnded()) return;
  // The panel closes after a 0.5 s pause, unless the waits have ended.
  ShowDateListPanel(false);
}

void RemainingScreen::ShowFigures(int row) {
  const RemainingFigures& figures = rows_[static_cast<size_t>(row - 1)].figures;
  table_->SetText(row, kRemZeroDay, figures.zero_day);
  table_->SetText(row, kRemNeeded, figures.needed);
  table_->SetText(row, kRemRequest, figures.request);
  table_->SetText(row, kRemDays, figures.days);
  table_->SetText(row, kRemWeeks, figures.weeks);
  QColor colour;
  // A mark of kNone leaves a default-constructed QColor.
  if (figures.mark == ZeroDayMark::kInTime) colour = kBlack;
  if (figures.mark == ZeroDayMark::kRunsOut) colour = kRed;
  table_->SetForeColor(row, kRemZeroDay, colour);
}

void RemainingScreen::ClearFigures(int row) {
  // An empty zero_day is what FiguresMissing treats as a row without figures.
  rows_[static_cast<size_t>(row - 1)].figures = RemainingFigures{};
  ShowFigures(row);
}

void RemainingScreen::OnDateFieldChanged() {
  // Figures are only ever as good as the dates they were worked out from; a
  // report would print the new dates under the old figures.
  if (Fields() == figures_fields_) return;
  GridUpdateGuard batch(*table_);
  for (int r = 1; r <= MedicineRows(); ++r) ClearFigures(r);
}

bool RemainingScreen::FiguresMissing() const {
  // Only shown rows count. Excluded rows carry kExcludedText, so they are not missing.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!hidden_[i] && rows_[i].figures.zero_day.isEmpty()) return true;
  return false;
}

// ---------------------------------------------------------------- the hospital filter

void RemainingScreen::SetHospitalEntries(const QStringList& hospitals) {
  // The medicine list's own list begins with an empty entry of its own.
  hospital_entries_ = QStringList{kAllHospitals} + hospitals.mid(1);
  hospital_->clear();
  hospital_->addItems(hospital_entries_);
  hospital_->setCurrentIndex(-1);
  chosen_hospital_.reset();
}

// Until a hospital is chosen, the placeholder text is returned.
QString RemainingScreen::HospitalText() const { return chosen_hospital_.value_or(kHospitalPlaceholder); }

void RemainingScreen::FilterByHospital(const QString& hospital) {
  chosen_hospital_ = hospital;
  // All hospitals: every row, stopped ones too. A hospital: its medicines
  // still taken.
  for (size_t i = 0; i < rows_.size(); ++i)
    hidden_[i] = hospital != kAllHospitals && (rows_[i].hospital != hospital || rows_[i].Stopped());
  const int last = table_->Rows() - 1;
  GridUpdateGuard batch(*table_);
  // Every row is shown first, the blank row included, and then the filtered rows are hidden, so a
  // hospital chosen earlier leaves nothing hidden.
  table_->SetRowsHidden(1, last, false);
  for (int r = 1; r <= MedicineRows(); ++r)
    if (hidden_[static_cast<size_t>(r - 1)]) table_->SetRowHidden(r, true);
}

// ---------------------------------------------------------------- the report

void RemainingScreen::WriteReport() {
  // A report is made only when every shown row has figures.
  if (FiguresMissing()) {
    Show(s_.dialogs, LinesNotice({QStringLiteral("残薬ゼロ日などの計算結果がまだありません。"),
                                  QStringLiteral("「処方数計算」を押してから、もう一度「帳票出力」を押してください。"),
                                  QStringLiteral("帳票は出力していません。")},
                                 Dialogs::Icon::kWarning));
    return;
  }
  const QString hospital = ReportHospital(chosen_hospital_);
  const QDateTime now = s_.clock.Now();
  // The file name depends on the hospital and today's date. A failure carries either a FileError
  // to report or a notice to show.
  const ExportPath next = NextExportFileName(paths_, hospital, now.date());
  if (!next.ok()) {
    if (next.error) {
      ReportError(s_.dialogs, kExportErrorPlace, next.error);
    } else {
      Show(s_.dialogs, next.notice);
    }
    return;
  }
  // rows and shown run in parallel: the header first, then each medicine row with its filter
  // state.
  std::vector<QStringList> rows{RemainingHeaderTexts()};
  std::vector<bool> shown{true};
  for (int r = 1; r <= MedicineRows(); ++r) {
    rows.push_back(RemainingRowTexts(r, rows_[static_cast<size_t>(r - 1)]));
    shown.push_back(!hidden_[static_cast<size_t>(r - 1)]);
  }
  // An empty table still shows one empty row under its header.
  for (int r = MedicineRows() + 1; r < table_->Rows(); ++r) {
    rows.emplace_back(kRemainingCols, QString());
    shown.push_back(true);
  }
  const ReportSheet sheet = BuildReportSheet(rows, shown, hospital, Fields(), now, SplitPath(next.path).name);

  // The sheet is made as plain values: the texts, the widths, and the
  // table's own alignment for the copied rows, in the screen's font.
  Sheet out;
  out.rows = sheet.rows;
  out.cols = sheet.cols;
  out.colWidthTwips = sheet.col_twips;
  out.rowHeightTwips.assign(static_cast<size_t>(sheet.rows), kReportRowTwips);
  out.colHidden.assign(static_cast<size_t>(sheet.cols), false);
  out.rowHidden.assign(static_cast<size_t>(sheet.rows), false);
  // The application's Base colour, reduced to 24-bit RGB, is the ground of every cell.
  const quint32 ground = QApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
  out.cells.assign(
      static_cast<size_t>(sheet.rows) * static_cast<size_t>(sheet.cols),
      SheetCell{QString(), ground, 0x000000u, table_->font().pointSize(), false, Qt::AlignLeft | Qt::AlignVCenter});
  auto cell = [&](int row, int col) -> SheetCell& {
    // The cells are stored row by row. With 8 columns, row 2 column 3 is index 2 * 8 + 3 = 19.
    return out.cells[static_cast<size_t>(row) * static_cast<size_t>(sheet.cols) + static_cast<size_t>(col)];
  };
  for (size_t i = 0; i < sheet.copied_rows.size(); ++i) {
    // copied_rows[i] is the table row copied to sheet row kReportHeaderRow + i.
    const int to = kReportHeaderRow + static_cast<int>(i);
    const int from = sheet.copied_rows[i];
    // Table column kRemName becomes sheet column 0, so columns kRemName..kRemWeeks keep the
    // table's alignment.
    for (int c = kRemName; c <= kRemWeeks; ++c) cell(to, c - kRemName).align = table_->Alignment(from, c);
  }
  // Centring the header row here overrides the alignment copied for it above.
  for (int c = 0; c < sheet.cols; ++c) cell(kReportHeaderRow, c).align = Qt::AlignCenter;
  for (const ReportCell& c : sheet.cells) cell(c.row, c.col).text = c.text;
  if (FileError e = SaveSheet(out, next.path)) {
    ReportError(s_.dialogs, kExportErrorPlace, e);
    return;
  }
  // The spreadsheet is opened only after a successful save.
  OpenInSpreadsheet(s_.dialogs, s_.shell, s_.waiter, next.path);
}
