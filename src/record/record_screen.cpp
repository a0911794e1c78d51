/*
 * Builds the record screen: the day grid in its frame, the status and command buttons above it,
 * the search row, and an event frame with the calendar and the event transfer panel, shown only
 * outside the record view. resizeEvent places the top controls and works out frames_top_, which
 * LayOutFrames uses with record_view_ to size the frames. Moving the current cell stores row,
 * column and record in the holder fields. A status key or button reads those holders, writes the
 * status to the record, only then shows it, and passes a status for today to alarms_. Every use of
 * alarms_ first checks that it is set.
 */
#include "record/record_screen.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "core/settings_csv.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/waiter.h"
#include "record/button_look.h"
#include "record/calendar_panel.h"
#include "record/chime_pictures.h"
#include "record/day_grid.h"
#include "record/event_transfer_panel.h"
#include "record_logic/calendar.h"
#include "record_logic/day_cells.h"
#include "record_logic/day_search.h"
#include "record_logic/status_entry.h"
#include "schedule/alarm_controller.h"
#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/today_schedule.h"
#include "ui/desktop.h"
#include "ui/flow.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

namespace {

// Places of the error reports of this screen's file work.
const QString kFillPlace = QStringLiteral("日付一覧表示");
const QString kStatusEntryPlace = QStringLiteral("服薬実績登録");
const QString kSaveCellsPlace = QStringLiteral("１行日記保存");
const QString kMaximsPlace = QStringLiteral("格言転送");
const QString kChimePlace = QStringLiteral("チャイム設定");

// A status button shows this colour while its press is handled, then returns to the colour
// ApplyDisplayYear gave it.
const QColor kPressedButtonColour{255, 255, 0};

// Geometry in twips.
constexpr int kLeft = 470;
// Space kept free right of the grid frame and of the button row.
constexpr int kRightGap = 350;
constexpr int kFramesTop = 2250;  // below one row of buttons
// Where the row of buttons under the next-alarm line ends as designed.
constexpr int kDesignRowRight = 15550;
constexpr int kBottomGap = 120;
constexpr int kFrameInset = 175;  // the grid sits this far inside its frame on each side
// In the event view the grid frame and the grid keep these fixed widths, and the event frame takes
// the width that is left.
constexpr int kEventViewFrameWidth = 10995;
constexpr int kEventViewGridWidth = 10525;
// Every status button is this size; the taller buttons of the row add 240 twips to this height.
constexpr int kStatusButtonWidth = 1500;
constexpr int kStatusButtonHeight = 560;

// Index i is status code i, and button i answers to key F(i+1); the legend uses its own wording
// for code 1.
const char* kStatusCaptions[] = {"飲薬なし", "実績登録待", "飲むのを忘れた", "飲んだ！", "飲むのを中止"};
const char* kLegendTexts[] = {"飲薬なし", "実績登録待ち", "飲むのを忘れた", "飲んだ！", "飲むのを中止"};

// A button with its caption and the object name that tests find it by.
QPushButton* MakeButton(const QString& caption, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// The view button's caption while record_view_ is true; EventViewCaption is shown while it is
// false.
QString RecordScreen::RecordViewCaption() { return QStringLiteral("登録画面\n表示"); }
QString RecordScreen::EventViewCaption() { return QStringLiteral("全列データ\n表示"); }

// Controls are only built here; they get their places in resizeEvent, and the day grid is filled
// by FillDayGrid.
RecordScreen::RecordScreen(const Services& services, const AppPaths& paths, const HolidayTable& holidays,
                           const StatusColourTable& colours, QWidget* parent)
    : QWidget(parent),
      clock_(services.clock),
      waiter_(services.waiter),
      dialogs_(services.dialogs),
      services_(services),
      data_dir_(paths.data_dir),
      settings_dir_(paths.settings_dir),
      holidays_(holidays),
      colours_(colours) {
  setObjectName(RecordScreenNames::kScreen);
  setAccessibleName(QStringLiteral("お知らせタイマー"));
  setAutoFillBackground(true);
  setMouseTracking(true);
  SetHoverHelp(this, QString());

  BuildTopControls();
  BuildFrames();
}

RecordScreen::~RecordScreen() = default;

void RecordScreen::BuildTopControls() {
  next_alarm_ = new QLabel(QStringLiteral("Next Alert"), this);
  next_alarm_->setObjectName(RecordScreenNames::kNextAlarm);
  // The line says what it says; a fixed accessible name would hide it.
  next_alarm_->setAccessibleDescription(QStringLiteral("次のアラーム"));
  const QFont f = Sized(next_alarm_->font(), 12, true);
  next_alarm_->setFont(f);
  next_alarm_->setStyleSheet(QStringLiteral("color: rgb(0,0,160);"));

  message_ = new QLabel(this);
  message_->setObjectName(RecordScreenNames::kMessage);
  message_->setAccessibleDescription(QStringLiteral("お知らせ"));
  message_->setStyleSheet(
      QStringLiteral("background: rgb(255,255,225); border: 1px solid rgb(160,160,120); padding: 4px;"));
  message_->setFont(f);
  message_->hide();

  // Each of the five buttons calls PressStatusButton with its status code, the same code its F key
  // enters.
  for (int i = 0; i <= 4; ++i) {
    QPushButton* b = MakeButton(QString::fromUtf8(kStatusCaptions[i]), RecordScreenNames::StatusButton(i), this);
    b->setAccessibleDescription(QStringLiteral("F%1").arg(i + 1));
    SetHoverHelp(b, QStringLiteral("選択したセルを　「") + QString::fromUtf8(kStatusCaptions[i]) +
                        QStringLiteral("」 に設定します。") + QStringLiteral("F") + QString::number(i + 1) +
                        QStringLiteral(" キーを押すのと同じ機能です。"));
    connect(b, &QPushButton::clicked, this, [this, i] { PressStatusButton(i); });
    status_buttons_[static_cast<size_t>(i)] = b;
  }
  // The legend reads "F1 飲薬なし", then "F2 実績登録待ち" and so on, joined by an ideographic space.
  QString legend;
  for (int i = 0; i <= 4; ++i) {
    if (i > 0) legend += QStringLiteral("　");
    legend += QStringLiteral("F%1 ").arg(i + 1) + QString::fromUtf8(kLegendTexts[i]);
  }
  legend_ = new QLabel(legend, this);
  legend_->setObjectName(RecordScreenNames::kLegend);

  today_button_ = MakeButton(QStringLiteral("本日"), RecordScreenNames::kToday, this);
  SetHoverHelp(today_button_, QStringLiteral("グリッドの行を移動して本日を上から4行目に表示します。（Alt+H）"));
  connect(today_button_, &QPushButton::clicked, this, &RecordScreen::ShowToday);
  // Alt+H (本日, ほんじつ): today's first waiting dose becomes the current
  // cell from anywhere on the screen, so F1..F5 answer it at once.
  AddPressKey(this, today_button_, QKeySequence(Qt::ALT | Qt::Key_H));

  view_button_ = MakeButton(RecordViewCaption(), RecordScreenNames::kViewSwitch, this);
  SetHoverHelp(view_button_, QStringLiteral("服薬実績の登録画面と記念日、ゴミ収集日の登録表示を切り替えます。"));
  connect(view_button_, &QPushButton::clicked, this, &RecordScreen::SwitchRecordView);

  popup_button_ = MakeButton(QStringLiteral("ポップアップ\n表示"), RecordScreenNames::kPopup, this);
  SetHoverHelp(popup_button_, QStringLiteral("服薬タイマーの画面を表示します。"));
  connect(popup_button_, &QPushButton::clicked, this, &RecordScreen::ShowPopup);

  chime_ = new QToolButton(this);
  chime_->setObjectName(RecordScreenNames::kChime);
  chime_->setAccessibleName(QStringLiteral("チャイム"));
  chime_->setCheckable(true);
  chime_->setAutoRaise(true);
  chime_->setFocusPolicy(Qt::StrongFocus);
  SetHoverHelp(chime_, QStringLiteral("実績登録ボタンをクリックしたときのBeep音切替をします。"));
  connect(chime_, &QToolButton::clicked, this, &RecordScreen::ToggleChime);

  const char* maxim_captions[] = {"格言の埋込入替", "格言の埋込追加"};
  const char* maxim_help[] = {
      "本日までの1行日記が空白と格言転送済みの場合にことわざ、サラリーマン川柳、格言などを入れ替えます。",
      "本日までの1行日記が空白の場合にことわざ、サラリーマン川柳、格言などを転送します。"};
  // Button 1 passes MaximMode::kReplace and button 2 kAdd; each is stored at its own number.
  for (int i = 1; i <= 2; ++i) {
    QPushButton* b = MakeButton(QString::fromUtf8(maxim_captions[i - 1]), RecordScreenNames::MaximButton(i), this);
    SetHoverHelp(b, QString::fromUtf8(maxim_help[i - 1]));
    const MaximMode mode = i == 1 ? MaximMode::kReplace : MaximMode::kAdd;
    connect(b, &QPushButton::clicked, this, [this, mode] { TransferMaxims(mode); });
    maxim_buttons_[i] = b;
  }

  range_caption_ = new QLabel(QStringLiteral("表示範囲"), this);
  range_caption_->setObjectName(RecordScreenNames::kRangeCaption);
  // A sample range shown until FillDayGrid writes the grid's real first and last dates.
  range_ = new QLabel(QStringLiteral("2022年1月1日～2022年3月31日"), this);
  range_->setObjectName(RecordScreenNames::kRange);
  range_->setAccessibleDescription(QStringLiteral("表示範囲"));
  range_->setFrameShape(QFrame::Panel);
  range_->setFrameShadow(QFrame::Sunken);
  SetHoverHelp(range_, QStringLiteral("グリッドの日付範を表示します。本日から１ヶ月先まで最大15年分を表示します。"));

  notice_ = new QLabel(this);
  notice_->setObjectName(RecordScreenNames::kNotice);
  notice_->setAccessibleDescription(QStringLiteral("お知らせ"));
  notice_->setStyleSheet(QStringLiteral("color: rgb(200,0,0); font-weight: bold;"));
  notice_->hide();

  search_box_ = new QLineEdit(this);
  search_box_->setObjectName(RecordScreenNames::kSearchBox);
  search_box_->setAccessibleName(QStringLiteral("検索箱"));
  // The filter turns Escape in the search box into clearing it; Return searches all rows.
  search_box_->installEventFilter(this);
  connect(search_box_, &QLineEdit::returnPressed, this, &RecordScreen::SearchAll);
  AddFindShortcut(this, search_box_);
  narrow_button_ = MakeButton(QStringLiteral("絞込検索"), RecordScreenNames::kNarrowSearch, this);
  SetHoverHelp(narrow_button_, QStringLiteral("現在表示のデータからさらに絞り込んで検索します。"));
  // The narrowing search passes true to SearchDayGrid; the full search first shows every row
  // through SearchAll.
  connect(narrow_button_, &QPushButton::clicked, this, [this] { SearchDayGrid(true); });
  full_button_ = MakeButton(QStringLiteral("全検索"), RecordScreenNames::kFullSearch, this);
  SetHoverHelp(full_button_,
               QStringLiteral("全データを対象に検索します。　再表示ボタンを押した状態で検索を開始します。"));
  connect(full_button_, &QPushButton::clicked, this, &RecordScreen::SearchAll);
  redisplay_button_ = MakeButton(QStringLiteral("再表示"), RecordScreenNames::kShowAll, this);
  SetHoverHelp(redisplay_button_, QStringLiteral("検索結果を破棄して全データを表示します。"));
  connect(redisplay_button_, &QPushButton::clicked, this, &RecordScreen::ShowAllRows);
  progress_ = new QLabel(QStringLiteral("検索中です。"), this);
  progress_->setObjectName(RecordScreenNames::kSearchProgress);
  progress_->setAccessibleDescription(QStringLiteral("検索の進み具合"));
  progress_->setFrameShape(QFrame::Box);
  progress_->setStyleSheet(QStringLiteral("background: rgb(255,255,255); padding: 2px 6px;"));
  progress_->hide();
}

// The event frame's panels take the day grid, so it is built first; the event frame stays hidden
// until the view switches.
void RecordScreen::BuildFrames() {
  grid_frame_ = new QFrame(this);
  grid_frame_->setObjectName(RecordScreenNames::kGridFrame);
  grid_frame_->setFrameShape(QFrame::StyledPanel);
  SetHoverHelp(grid_frame_, QString());
  days_ = new DayGrid(colours_, grid_frame_);
  days_->setObjectName(RecordScreenNames::kDays);
  days_->SetAccessibleCaption(QStringLiteral("服薬実績の日付一覧"));
  SetHoverHelp(days_, QString());
  connect(days_, &Grid::CurrentCellChanged, this, &RecordScreen::OnCurrentCellChanged);
  connect(days_, &Grid::CellEditCommitted, this, &RecordScreen::OnCellEdited);
  // The text comes from the grid's current column, not from the clicked column passed in; row 0 is
  // the header and is never copied.
  connect(days_, &Grid::Clicked, this, [this](int row, int col) {
    // A clicked date (or text) is ready to be searched for in every year;
    // the other cells hold nothing a search looks at ("待ち", a row number).
    const int current = days_->CurrentCol();
    const bool searched = current == kColDate || (current >= kColDiary && current <= kColGarbage);
    if (row >= 1 && col >= 0 && searched) search_box_->setText(days_->Text(days_->CurrentRow(), current));
  });
  connect(days_, &Grid::TextOutsideGrid, this, &RecordScreen::TellTextOutsideGrid);
  // Only keys that map to a status code go on; any other key is ignored here.
  connect(days_, &Grid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
    if (StatusCodeOfKey(key) >= 0) EnterSlotStatus(key);
  });

  event_frame_ = new QFrame(this);
  event_frame_->setObjectName(RecordScreenNames::kEventFrame);
  event_frame_->setFrameShape(QFrame::StyledPanel);
  SetHoverHelp(event_frame_, QString());
  calendar_ = new CalendarPanel(clock_, dialogs_, holidays_, event_frame_);
  events_ = new EventTransferPanel(services_, data_dir_, settings_dir_, holidays_, *days_, *calendar_, event_frame_);
  connect(calendar_, &CalendarPanel::DateClicked, this, &RecordScreen::OnCalendarDate);
  // A yearly transfer changes records all over the file, so the whole grid is read again.
  connect(events_, &EventTransferPanel::YearlyTransferDone, this, &RecordScreen::FillDayGrid);
  event_frame_->hide();
}

// outside_told_ is cleared on the next pass of the event loop, so every such report raised in one
// pass shares the one message.
void RecordScreen::TellTextOutsideGrid(int row) {
  // One message for a burst of such writes (a fill writes many cells).
  if (outside_told_) return;
  outside_told_ = true;
  QTimer::singleShot(0, this, [this] { outside_told_ = false; });
  Show(dialogs_, LinesNotice({QStringLiteral("日付一覧の ") + QString::number(row) +
                                  QStringLiteral(" 行目は一覧にないため、表示できませんでした。"),
                              QStringLiteral("ヤクトキを起動し直すと、一覧を作り直します。")},
                             Dialogs::Icon::kError));
}

void RecordScreen::SetNextAlarmLine(const QString& text) { next_alarm_->setText(text); }

void RecordScreen::ShowStatusMessage(const QString& text, double seconds) {
  // Each message owns the box until another one is shown: a message shown by
  // a handler that ran during this one's wait is not hidden when this wait
  // ends, only by its own.
  message_->setText(text);
  message_->adjustSize();
  // The message is placed before it is shown because its left edge depends on narrow_ and on the
  // next-alarm text.
  PlaceMessage();
  ShowNoticeFor(waiter_, message_, seconds);
}

// Wide layout: a fixed 9200 twips right of the left edge. Narrow layout: 240 twips after the end
// of the next-alarm text, since the maxim buttons then share that line.
void RecordScreen::PlaceMessage() {
  int left = kLeft + 9200;
  if (narrow_) left = kLeft + PixelsToTwips(next_alarm_->fontMetrics().horizontalAdvance(next_alarm_->text())) + 240;
  message_->move(Twips(left), Twips(120));
}

void RecordScreen::FlashNotice(const QString& text, double seconds) {
  notice_->setText(text);
  notice_->adjustSize();
  ShowNoticeFor(waiter_, notice_, seconds);
}

// Row 0 means the record has no row in the grid, and nothing is drawn.
void RecordScreen::UpdateTodayRow(int day_index, const PerSlot<SlotStatus>& states) {
  const int row = days_->RowOfRecord(day_index);
  if (row == 0) return;
  GridUpdateGuard batch(*days_);
  for (int s = kFirstSlot; s <= kLastSlot; ++s) days_->ShowStatus(row, s, states[s]);
}

// The calendar grid is hidden while the days are read and laid out, then shown again. What the
// read produced is shown even when it failed; the error is reported after that, and today's states
// are recomputed only after a read without error.
void RecordScreen::FillDayGrid() {
  const QDate today = clock_.Today();
  calendar_->CalendarGrid()->hide();
  calendar_->暦表示();

  DayGridData data;
  const FileError e = ReadDayGrid(data_dir_, today, &data);
  // The calendar's years are the file's, which grows with the calendar.
  calendar_->SetYears(CalendarYearsOf(data.file_first, data.file_days));
  days_->LayOut(record_view_, data.range.rows);
  days_->FillRows(data);
  const int t = data.range.today_row;
  // Today lands on the fourth row shown: today_row 10 puts row 7 on top; today rows 1 to 3 keep
  // row 1 on top.
  days_->SetTopRow(t >= 3 ? std::max(1, t - 3) : 1);
  calendar_->CalendarGrid()->show();
  const int rows = days_->DataRows();
  // With no data rows the range shows kNoDaysRangeText.
  range_->setText(rows > 0 ? RangeLabelText(days_->KeyOf(1).date_text, days_->KeyOf(rows).date_text)
                           : kNoDaysRangeText);
  range_->adjustSize();
  if (e) {
    ReportError(dialogs_, kFillPlace, e);
    return;
  }
  // Today's states follow today's record by the schedule's own rules; the
  // bare stored bytes would silence a due free slot (stored as "none").
  if (alarms_) alarms_->RecomputeTodayStates();
}

// Button 0 gets no colour of its own; buttons 1 to 4 take their status's colour from colours_.
// These are kept in status_button_colours_ so that a pressed button can return to them.
void RecordScreen::ApplyDisplayYear() {
  for (int i = 0; i <= 4; ++i) {
    status_button_colours_[static_cast<size_t>(i)] = i == 0 ? QColor() : colours_[StatusOfCode(i)];
    SetButtonColour(status_buttons_[static_cast<size_t>(i)], status_button_colours_[static_cast<size_t>(i)]);
  }
  const QDate today = clock_.Today();
  calendar_->MarkMonthButton(today.month());
  // The calendar shows the settings' display year with today's month and day.
  calendar_->SetCalendarDate(DisplayYear(settings_dir_, today.year()), today.month(), today.day());
  calendar_->ClearDateFields();
  events_->ClearEventFields();
}

void RecordScreen::LoadEventList() { events_->LoadEventList(); }

// Without alarms_ the chime shows as off.
void RecordScreen::ShowChimeSetting() {
  const bool on = alarms_ && alarms_->ChimeOn();
  chime_->setChecked(on);
  chime_->setIcon(QIcon(ChimePicture(on, 64, devicePixelRatioF())));
  chime_->setIconSize(QSize(Twips(480), Twips(480)));
  chime_->setAccessibleDescription(on ? QStringLiteral("オン") : QStringLiteral("オフ"));
}

// The button is redrawn from ChimeOn after the attempt, before any error is reported.
void RecordScreen::ToggleChime() {
  if (!alarms_) return;
  const FileError e = alarms_->SetChime(!alarms_->ChimeOn());
  ShowChimeSetting();
  if (e) ReportError(dialogs_, kChimePlace, e);
}

// Setting record_view_ false and then switching always ends in the record view, whatever was
// shown; the holders are reset to row, column and record 0.
void RecordScreen::ShowRecordEntryView() {
  record_view_ = false;
  SwitchRecordView();
  SetHolders(0, 0, 0);
}

// Each call flips between the record view and the event view; the grid's columns, the event
// frame's visibility and the frame geometry all follow record_view_.
void RecordScreen::SwitchRecordView() {
  record_view_ = !record_view_;
  view_button_->setText(record_view_ ? RecordViewCaption() : EventViewCaption());
  days_->ApplyView(record_view_);
  event_frame_->setVisible(!record_view_);
  grid_frame_->show();
  LayOutFrames();
}

// Frame height reaches kBottomGap above the bottom, at least 2000 twips. The record view gives the
// grid frame all width up to kRightGap. The event view fixes that width and puts the event frame
// 120 twips to its right, with the calendar 2980 twips wide in it and the event panel in the rest,
// at least 1500 twips.
void RecordScreen::LayOutFrames() {
  const int top = Twips(frames_top_);
  const int height = std::max(Twips(2000), this->height() - top - Twips(kBottomGap));
  const int left = Twips(kLeft);
  int frame_width = record_view_ ? width() - left - Twips(kRightGap) : Twips(kEventViewFrameWidth);
  frame_width = std::max(frame_width, Twips(3000));
  grid_frame_->setGeometry(left, top, frame_width, height);
  const int grid_width = record_view_ ? frame_width - Twips(2 * kFrameInset) : Twips(kEventViewGridWidth);
  days_->setGeometry(Twips(kFrameInset), Twips(kFrameInset), grid_width, height - Twips(2 * kFrameInset));
  if (!record_view_) {
    const int event_left = left + frame_width + Twips(120);
    event_frame_->setGeometry(event_left, top, std::max(Twips(3000), width() - event_left - Twips(150)), height);
    const int inset = Twips(150);
    const int calendar_width = Twips(2880 + 100);
    calendar_->setGeometry(inset, inset, calendar_width, height - 2 * inset);
    const int events_left = inset + calendar_width + Twips(150);
    events_->setGeometry(events_left, inset, std::max(Twips(1500), event_frame_->width() - events_left - inset),
                         height - 2 * inset);
  }
}

// Example: a screen 15000 twips wide gives right 14650, below 15550, so narrow: the maxim buttons
// start at 14650 - 3800 - 60 = 10790, and the next-alarm line is 10790 - 120 - 470 = 10200 twips
// wide.
void RecordScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int row1 = Twips(120);
  const int row2_twips = 620;
  const int row2 = Twips(row2_twips);
  // The status buttons, then the other buttons of the row. A screen too
  // narrow for the row (large text) gets the two maxim buttons side by side
  // at the right end of the next-alarm line, and the status message after
  // that line's text; narrower still, the rest goes on in rows below the
  // legend.
  const int right = PixelsToTwips(width()) - kRightGap;
  const bool narrow = right < kDesignRowRight;
  constexpr int kMaximWidth = 1900;
  if (narrow) {
    const int maxims_left = right - 2 * kMaximWidth - 60;
    next_alarm_->setGeometry(Twips(kLeft), row1, Twips(std::max(3000, maxims_left - 120 - kLeft)), Twips(420));
    for (int i = 1; i <= 2; ++i) {
      maxim_buttons_[i]->setGeometry(Twips(maxims_left + (i - 1) * (kMaximWidth + 60)), row1, Twips(kMaximWidth),
                                     Twips(380));
    }
  } else {
    next_alarm_->setGeometry(Twips(kLeft), row1, Twips(9000), Twips(420));
  }
  // narrow_ is set before PlaceMessage, which reads it.
  narrow_ = narrow;
  PlaceMessage();
  legend_->adjustSize();
  const int legend_bottom = row2_twips + kStatusButtonHeight + 60 + PixelsToTwips(legend_->height());
  constexpr int kTallButton = kStatusButtonHeight + 240;
  // The last argument is how far the legend's bottom plus 120 twips lies below the bottom of a
  // tall button on the first row, at least 120; a legend 240 twips high gives 1600 - 1420 = 180.
  TwipFlow flow(kLeft, row2_twips, right, std::max(120, legend_bottom + 120 - (row2_twips + kTallButton)));
  const auto place = [&](QWidget* w, int width, int height, int gap) {
    const QPoint at = flow.Next(width, height, gap);
    w->setGeometry(Twips(at.x()), Twips(at.y()), Twips(width), Twips(height));
    return at;
  };
  // Buttons take their places in the order of these calls.
  for (QPushButton* b : status_buttons_) place(b, kStatusButtonWidth, kStatusButtonHeight, 60);
  legend_->move(Twips(kLeft), row2 + Twips(kStatusButtonHeight + 60));
  place(today_button_, 1000, kStatusButtonHeight, 240);
  place(view_button_, 1300, kTallButton, 120);
  place(popup_button_, 1400, kTallButton, narrow ? 60 : 120);
  place(chime_, 800, kTallButton, narrow ? 60 : 160);
  // In the wide layout the maxim buttons share one tall slot of the flow, the second 420 twips
  // below the first.
  if (!narrow) {
    const QPoint maxims = flow.Next(kMaximWidth, kTallButton, 240);
    for (int i = 1; i <= 2; ++i) {
      maxim_buttons_[i]->setGeometry(Twips(maxims.x()), Twips(maxims.y() + (i - 1) * 420), Twips(kMaximWidth),
                                     Twips(380));
    }
  }
  // Without a wrap the search row stays at 1700 twips; otherwise it starts 120 twips below the
  // flow's lowest button.
  const int row3_twips = flow.Wraps() == 0 ? 1700 : flow.Bottom() + 120;
  const int row3 = Twips(row3_twips);

  range_caption_->adjustSize();
  range_caption_->move(Twips(kLeft), row3 + Twips(60));
  range_->adjustSize();
  range_->move(Twips(kLeft + 900), row3 + Twips(20));
  int x = Twips(kLeft + 5200);
  search_box_->setGeometry(x, row3, Twips(2600), Twips(400));
  x += Twips(2600 + 100);
  for (QPushButton* b : {narrow_button_, full_button_, redisplay_button_}) {
    b->setGeometry(x, row3, Twips(1100), Twips(400));
    x += Twips(1100 + 60);
  }
  progress_->adjustSize();
  progress_->move(x + Twips(120), row3 + Twips(20));
  // The row under the status buttons is the legend's; the notice gets the
  // free end of the search row, where it hides nothing.
  notice_->move(progress_->geometry().right() + Twips(240), row3 + Twips(60));
  // The frames keep their 2250-twip top while the search row is at 1700 and move down as far as it
  // does: a search row at 2000 gives 2550.
  frames_top_ = row3_twips + kFramesTop - 1700;
  LayOutFrames();
}

// Every mouse move the screen itself receives is passed on as BackgroundHovered.
void RecordScreen::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  Q_EMIT BackgroundHovered();
}

// Escape in the search box clears it and is consumed; every other event goes on as usual.
bool RecordScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_box_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    search_box_->clear();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void RecordScreen::SetHolders(int row, int col, int rec) {
  holder_row_ = row;
  holder_col_ = col;
  holder_rec_ = rec;
}

// The holders record where a later status key goes: the row, the column and the row's record
// number. Editing is turned on for the diary to garbage columns and off for the columns before
// them.
void RecordScreen::OnCurrentCellChanged() {
  const int row = days_->CurrentRow();
  const int col = days_->CurrentCol();
  // Only the diary, anniversary and garbage cells take typing; the row
  // number, the date, the weekday and the slot cells never do.
  if (col >= 0 && col <= kColGarbage) days_->SetEditable(col >= kColDiary);
  SetHolders(row, col, days_->RecordOf(row));
}

// Works on the holders, not on the grid's current cell at the time of the key. The chime comes
// first; a cell that is not a slot gets a notice and a day after today a short flash, and neither
// writes anything.
void RecordScreen::EnterSlotStatus(int key_code) {
  const int row = holder_row_;
  const int col = holder_col_;
  const int rec = holder_rec_;
  const int code = StatusCodeOfKey(key_code);
  if (code < 0) return;
  const SlotStatus status = StatusOfCode(code);
  // The chime confirms the key press itself, before anything is checked.
  if (alarms_) alarms_->PlayChime(status);
  const QDate today = clock_.Today();
  switch (CheckStatusEntry(row, col, days_->KeyOf(row).date_text, today)) {
    case StatusEntryCheck::kNoSlotCell: Show(dialogs_, NoSlotCellNotice()); return;
    case StatusEntryCheck::kLaterDay: FlashNotice(kLaterDayNotice, 0.5); return;
    case StatusEntryCheck::kAccepted: break;
  }
  const int slot = SlotOfColumn(col);
  // The cell changes only once the record holds the status: a status on
  // screen is a status on disk.
  if (FileError e = WriteSlotStatus(data_dir_, rec, slot, status)) {
    ReportError(dialogs_, kStatusEntryPlace, e);
    return;
  }
  days_->ShowStatus(row, slot, status);
  DayFile file(data_dir_);
  QString today_text = FormatDate(today, QStringLiteral("yyyy/mm/dd"));
  // Only a status for today's record reaches alarms_.
  if (rec == file.DayIndex(today_text, today)) {
    // Only the entered slot changes: the others keep what the schedule
    // derived for them (a due slot stored as "none" is still waiting).
    if (alarms_) alarms_->EnterTodayStatus(slot, status);
  }
}

// presses counts the presses of button i still in their half-second pause; the button gets back
// its weight and colour only when the count returns to 0. ProcessEvents lets the pressed look
// paint before the status is entered.
void RecordScreen::PressStatusButton(int i) {
  if (i < 0 || i > 4) return;
  QPushButton* b = status_buttons_[static_cast<size_t>(i)];
  int& presses = status_button_presses_[static_cast<size_t>(i)];
  ++presses;
  SetBold(b);
  SetButtonColour(b, kPressedButtonColour);
  waiter_.ProcessEvents();
  EnterSlotStatus(kFirstStatusKey + i);
  WaitWithEvents(waiter_, 0.5);
  // When the waiter reports that waits have ended, the button is left as it is and nothing more
  // runs.
  if (waiter_.WaitsEnded()) return;
  // A press of the same button during this one's pause keeps it marked
  // until the last of them ends.
  if (--presses == 0) {
    SetBold(b, false);
    SetButtonColour(b, status_button_colours_[static_cast<size_t>(i)]);
  }
  // After a status, a pending snooze is cancelled; with no alarms_ the next-alarm line is cleared.
  if (alarms_) {
    alarms_->CancelSnooze();
  } else {
    SetNextAlarmLine(QString());
  }
}

void RecordScreen::OnCellEdited(int row, int col) { SaveDayCells(row, col); }

// Only the date, weekday and diary to garbage columns, on data rows, lead to a save. All three
// text cells are fitted, not just the edited one, and the whole set is written to the record; a
// shortened cell shows the stored text, and only the first such cell is named in the notice.
void RecordScreen::SaveDayCells(int row, int col) {
  if (col != kColDate && col != kColWeekday && (col < kColDiary || col > kColGarbage)) return;
  if (row < 1 || row > days_->DataRows()) return;
  // What the record can hold is what the cells show afterwards; the user is
  // told what was left out.
  Notice told;
  // Indexed by column number; only the diary to garbage entries are filled.
  std::array<QString, kDayColumns> stored;
  for (int c = kColDiary; c <= kColGarbage; ++c) {
    const FittedText fitted = FitText(days_->Text(row, c), DayCellWidth(c));
    stored[static_cast<size_t>(c)] = fitted.stored;
    if (!fitted.Changed()) continue;
    days_->SetText(row, c, fitted.stored);
    if (told.IsEmpty()) told = FittedTextNotice(DayCellName(c), DayCellWidth(c), fitted);
  }
  const int rec = days_->RecordOf(row);
  // On a failed write the cells already show the fitted texts; the error is reported and no saved
  // flash follows.
  if (FileError e = WriteDayTexts(data_dir_, rec, stored[kColDiary], stored[kColAnniversary], stored[kColGarbage])) {
    ReportError(dialogs_, kSaveCellsPlace, e);
    return;
  }
  if (!told.IsEmpty()) Show(dialogs_, told);
  FlashNotice(kSavedNotice, 0.2);
}

// A search started while one runs is ignored, and an empty key does nothing. The grid is hidden
// and the progress label painted before the rows are checked; each data row's hidden flag then
// comes from SearchDayRows, which gets the current flags and the narrow choice.
void RecordScreen::SearchDayGrid(bool narrow) {
  if (searching_) return;
  const QString key = DaySearchKey(search_box_->text(), clock_.Today());
  if (key.isEmpty()) return;
  searching_ = true;
  progress_->setText(QStringLiteral("検索中です。"));
  progress_->show();
  progress_->raise();
  days_->hide();
  waiter_.ProcessEvents();

  const int rows = days_->DataRows();
  std::vector<bool> hidden;
  hidden.reserve(static_cast<size_t>(rows));
  for (int r = 1; r <= rows; ++r) hidden.push_back(days_->RowHidden(r));
  const std::vector<bool> result = SearchDayRows(
      static_cast<size_t>(rows),
      [&](size_t i) {
        const int r = static_cast<int>(i) + 1;
        return DayTextsMatch({&days_->CellText(r, kColDate), &days_->CellText(r, kColDiary),
                              &days_->CellText(r, kColAnniversary), &days_->CellText(r, kColGarbage)},
                             key);
      },
      hidden, narrow);
  {
    GridUpdateGuard batch(*days_);
    for (int r = 1; r <= rows; ++r) days_->SetRowHidden(r, result[static_cast<size_t>(r - 1)]);
  }
  days_->show();
  searching_ = false;
  // Not a notice to read: it goes half a second after the search.
  waiter_.After(0.5, progress_, [this, searches = ++searches_] {
    if (searches == searches_ && !searching_) progress_->hide();
  });
}

void RecordScreen::SearchAll() {
  ShowAllRows();
  SearchDayGrid(false);
}

void RecordScreen::ShowAllRows() {
  if (days_->DataRows() > 0) days_->SetRowsHidden(1, days_->DataRows(), false);
}

// The slots are checked from last to first, so the earliest waiting slot is assigned last and
// wins: with the second and third slots waiting, the second slot's column is chosen.
void RecordScreen::ShowToday() {
  const int row = days_->RowOfDate(clock_.Today());
  if (row == 0) return;
  days_->SetRowHidden(row, false);
  days_->ScrollToFourthRow(row);
  // The keyboard's way to today's dose: the current cell goes to today's
  // first slot still waiting for an answer (the morning when none waits, the
  // date where the slots are not shown), and the grid takes the keys, so
  // F1 to F5 answer for it at once.
  int col = kColDate;
  if (record_view_) {
    col = kColMorning;
    for (int s = kLastSlot; s >= kFirstSlot; --s)
      if (alarms_ && alarms_->State().today_states[s] == SlotStatus::kWaiting) col = ColumnOfSlot(s);
  }
  days_->SetCurrentCell(row, col);
  days_->setFocus(Qt::OtherFocusReason);
}

// The same-day condition is set even for a date with no grid row; only the marking and scrolling
// need the row.
void RecordScreen::OnCalendarDate(const QDate& date) {
  events_->SetSameDayCondition(date);
  const int row = days_->RowOfDate(date);
  if (row == 0) return;
  GridUpdateGuard batch(*days_);
  days_->ResetDateMarks();
  days_->MarkDate(row, kMarkedDateColour);
  days_->ScrollToFourthRow(row);
}

// After a yes, maxims are drawn with a generator seeded from the current time in milliseconds.
// Only rows 1 to today's row are offered; if today has no row the list is empty and no diary
// changes. A failed write stops the loop, and the rows before it stay written.
void RecordScreen::TransferMaxims(MaximMode mode) {
  const Notice question = MaximsQuestion(mode);
  if (!dialogs_.AskYesNo(question.text, question.icon)) return;
  QRandomGenerator random(static_cast<quint32>(clock_.Now().toMSecsSinceEpoch()));
  const QStringList maxims = LoadMaxims();
  if (maxims.isEmpty()) {
    Show(dialogs_, LinesNotice({QStringLiteral("格言のデータを読み込めませんでした。"),
                                QStringLiteral("１行日記は変更していません。")},
                               Dialogs::Icon::kError));
    return;
  }
  const QDate today = clock_.Today();
  int today_row = 0;
  for (int r = 1; r <= days_->DataRows() && today_row == 0; ++r)
    if (days_->KeyOf(r).date == today) today_row = r;

  QStringList diaries;
  for (int r = 1; r <= today_row; ++r) diaries << days_->Text(r, kColDiary);
  const QStringList filled =
      FillDiariesWithMaxims(diaries, mode, maxims, [&random] { return random.generateDouble(); });
  {
    GridUpdateGuard batch(*days_);
    for (int r = 1; r <= today_row; ++r) {
      // Row r is read at index r - 1 of both lists.
      const QString& text = filled[r - 1];
      if (text == diaries[r - 1]) continue;
      // Days left as they were are not rewritten: their bytes stay exactly
      // as stored. A cell shows a maxim only once its record holds it.
      if (FileError e = WriteDiary(data_dir_, days_->RecordOf(r), text)) {
        ReportError(dialogs_, kMaximsPlace, e);
        return;
      }
      days_->SetText(r, kColDiary, text);
    }
  }
  Show(dialogs_, LinesNotice({kMaximsDone}, Dialogs::Icon::kInformation));
}

// Does nothing when no alarm controller is set.
void RecordScreen::ShowPopup() {
  if (alarms_) alarms_->ShowPopupOnRequest();
}
