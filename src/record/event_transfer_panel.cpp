/*
 * Shows the event list file in a read-only grid and turns a picked event into entries on the day
 * grid and in the daily record file. A click on a row, or key 13 or 32, sets kind_chosen_ and
 * fills the anniversary or garbage field. A condition button or a calendar click sets mode_
 * through ShowCondition, and the buttons also mark the rows the condition reaches. TransferEvent
 * then reads the calendar's picked date, kind_chosen_, mode_ and the matching field. It writes
 * either every year's record through TransferYearly or each matching grid row through WriteRow,
 * which changes a cell only after its record holds the text.
 */
#include "record/event_transfer_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/backup.h"
#include "core/date_text.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/sjis.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/waiter.h"
#include "record/calendar_panel.h"
#include "record/day_grid.h"
#include "record/event_grid.h"
#include "record_logic/day_cells.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

namespace {

// Every list row is this high; the content and kind widths are the minimums that both the fill and
// each later fit use, so a fit never narrows a column below them.
constexpr int kListRowTwips = 350;
constexpr int kContentTwips = 1300;
constexpr int kKindTwips = 300;
// The condition label takes the flash colour for half a second when a garbage event turns a yearly
// condition back into the same day, then returns to kConditionColour.
const QColor kFlashColour{255, 255, 0};
const QColor kConditionColour{255, 255, 255};

// Only the Window role changes; the colour shows because condition_, the label this is used on,
// fills its own background.
void SetLabelBackground(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::Window, colour);
  label->setPalette(p);
}

}  // namespace

EventTransferPanel::EventTransferPanel(const Services& services, const QString& data_dir, const QString& settings_dir,
                                       const HolidayTable& holidays, DayGrid& days, CalendarPanel& calendar,
                                       QWidget* parent)
    : QWidget(parent),
      clock_(services.clock),
      waiter_(services.waiter),
      dialogs_(services.dialogs),
      data_dir_(data_dir),
      settings_dir_(settings_dir),
      holidays_(holidays),
      days_(days),
      calendar_(calendar) {
  setObjectName(EventTransferNames::kPanel);
  SetHoverHelp(this, QString());

  list_ = new Grid(this);
  list_->setObjectName(EventTransferNames::kList);
  list_->SetAccessibleCaption(QStringLiteral("イベントリスト"));
  // Room for 1600 twips of columns plus a vertical scroll bar and 4 pixels of frame.
  list_->setMinimumWidth(Twips(1600) + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
  list_->setMinimumHeight(Twips(2400));
  SetHoverHelp(
      list_, QStringLiteral("リストの内容は各種設定で登録。修正できます。ゴミ収集日の区分は毎年の設定は出来ません。"));
  connect(list_, &Grid::Clicked, this, [this](int row, int) { SelectEvent(row); });
  // Key codes 13 and 32 pick the current row just as a click on it does.
  connect(list_, &Grid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
    if (key == 13 || key == 32) SelectEvent(list_->CurrentRow());
  });

  // Starts as the text for no kind, matching kind_chosen_'s initial kNone.
  kind_ = new QLabel(KindText(kind_chosen_), this);
  kind_->setObjectName(EventTransferNames::kKind);
  kind_->setAccessibleDescription(QStringLiteral("区分"));
  kind_->setFrameShape(QFrame::Panel);
  kind_->setFrameShadow(QFrame::Sunken);
  SetHoverHelp(kind_, QStringLiteral("イベントの区分を表示します。記念日、ゴミ収集日以外は「その他」と表示します。"));

  anniversary_ = new QLineEdit(this);
  anniversary_->setObjectName(EventTransferNames::kAnniversary);
  anniversary_->setAccessibleName(QStringLiteral("記念日"));
  SetHoverHelp(anniversary_, QStringLiteral("クリックしたイベントリストの区分が記念日、その他の場合に表示します。"));
  garbage_ = new QLineEdit(this);
  garbage_->setObjectName(EventTransferNames::kGarbage);
  garbage_->setAccessibleName(QStringLiteral("ゴミ収集日"));
  SetHoverHelp(garbage_, QStringLiteral("クリックしたイベントリストの区分がゴミ収集日の場合に表示します。"));

  // No condition yet: mode_ is kNone and the date is invalid until a button or a calendar click
  // sets one.
  condition_ = new QLabel(ConditionText(mode_, QDate()), this);
  condition_->setObjectName(EventTransferNames::kCondition);
  condition_->setAccessibleDescription(QStringLiteral("転送条件"));
  condition_->setWordWrap(true);
  condition_->setAutoFillBackground(true);
  condition_->setFrameShape(QFrame::Panel);
  condition_->setFrameShadow(QFrame::Sunken);
  condition_->setMinimumHeight(Twips(750));
  condition_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetLabelBackground(condition_, kConditionColour);
  SetHoverHelp(condition_, QStringLiteral("設定した転送条件を表示します。"));

  const char* captions[] = {"毎週", "毎月", "毎年"};
  const char* help[] = {"設定した日付以降の同一曜日にイベントを転送します。",
                        "設定した日付以降の各月の同日にイベントを転送します。",
                        "設定した日付以降の同一月日にイベントを転送します。"};
  auto* buttons = new QHBoxLayout;
  // Buttons are numbered 1 to 3, their caption index plus one; button 3, the yearly one, is the
  // one SelectEvent disables for a garbage event.
  for (int i = 1; i <= 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i - 1]), this);
    b->setObjectName(EventTransferNames::ConditionButton(i));
    SetHoverHelp(b, QString::fromUtf8(help[i - 1]));
    connect(b, &QPushButton::clicked, this, [this, i] { SetTransferCondition(i); });
    condition_buttons_[i] = b;
    buttons->addWidget(b);
  }
  transfer_ = new QPushButton(QStringLiteral("保存"), this);
  transfer_->setObjectName(EventTransferNames::kTransfer);
  transfer_->setAccessibleName(QStringLiteral("イベント転送 保存"));
  SetHoverHelp(transfer_, QStringLiteral("設定した条件でイベントをグリッドに上書きで転送します。ゴミ収集日は当日、"
                                         "毎週または毎月で毎年は転送出来ません。"));
  connect(transfer_, &QPushButton::clicked, this, &EventTransferPanel::TransferEvent);

  auto* fields = new QFormLayout;
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addRow(QStringLiteral("区分"), kind_);
  fields->addRow(QStringLiteral("記念日"), anniversary_);
  fields->addRow(QStringLiteral("ゴミ収集日"), garbage_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The list takes all spare height; the fields, condition and buttons below keep their own.
  layout->addWidget(list_, 1);
  layout->addLayout(fields);
  layout->addWidget(condition_);
  layout->addLayout(buttons);
  layout->addWidget(transfer_);
}

// The grid is filled from whatever the load produced, even when it failed, and events_ is kept in
// step with it so EventOfRow reads what the rows show; the error is reported only after the list
// is laid out.
void EventTransferPanel::LoadEventList() {
  std::vector<EventEntry> events;
  const FileError e = LoadEventFile(settings_dir_, &events);
  FillEventGrid(*list_, events, kContentTwips, kKindTwips, kListRowTwips);
  events_ = std::move(events);
  list_->SetEditable(false);
  FitListColumns();
  if (e) ReportError(dialogs_, kEventLoadPlace, e);
}

// The columns are fitted to the list's current width, so each resize fits them again.
void EventTransferPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitListColumns();
}

void EventTransferPanel::FitListColumns() { FitEventColumns(*list_, kContentTwips, kKindTwips); }

// Row 0 gives the header captions, rows 1 to the number of events give that event, and any other
// row gives an empty entry; with three events, row 4 is empty.
EventEntry EventTransferPanel::EventOfRow(int row) const {
  if (row == 0) return kEventGridHeader;
  if (row >= 1 && row <= static_cast<int>(events_.size())) return events_[static_cast<size_t>(row - 1)];
  return {};
}

// Rows outside the grid are ignored. Any kind but garbage, an empty spare row's included, goes to
// the anniversary field with the yearly button enabled; a garbage event clears the anniversary
// field, disables the yearly button and, if yearly was chosen, falls back to the same-day
// condition.
void EventTransferPanel::SelectEvent(int row) {
  if (row < 0 || row >= list_->Rows()) return;
  const EventEntry event = EventOfRow(row);
  kind_chosen_ = KindOfEvent(event.kind);
  kind_->setText(KindText(kind_chosen_));
  if (kind_chosen_ == EventKind::kGarbage) {
    anniversary_->clear();
    condition_buttons_[3]->setEnabled(false);
    garbage_->setText(event.content);
    if (mode_ == TransferMode::kYearly) {
      // A garbage day cannot repeat yearly: the condition falls back to the
      // chosen day, with a flash so the change is seen.
      SetLabelBackground(condition_, kFlashColour);
      // Without a picked date the condition shows an invalid date, but mode_ still becomes
      // kSameDay.
      const std::optional<QDate> d = FieldDate();
      ShowCondition(TransferMode::kSameDay, d ? *d : QDate());
      // The callback that ends the flash after half a second is tied to condition_.
      waiter_.After(0.5, condition_, [this] { SetLabelBackground(condition_, kConditionColour); });
    }
    return;
  }
  condition_buttons_[3]->setEnabled(true);
  anniversary_->setText(event.content);
  garbage_->clear();
}

std::optional<QDate> EventTransferPanel::FieldDate() const { return calendar_.PickedDate(); }

// The only place mode_ changes, so the label shows the condition a transfer will use.
void EventTransferPanel::ShowCondition(TransferMode mode, const QDate& date, const QString& weekday) {
  mode_ = mode;
  condition_->setText(ConditionText(mode, date, weekday));
}

void EventTransferPanel::SetSameDayCondition(const QDate& date) { ShowCondition(TransferMode::kSameDay, date); }

void EventTransferPanel::ClearEventFields() {
  anniversary_->clear();
  garbage_->clear();
}

// Marks, without writing anything, the day grid rows the condition reaches from the picked date.
// Weekly and monthly start at the date's row and keep the rows RepeatsOn accepts; yearly scans
// from row 1, since earlier years share the month and day, and marks with kYearlyMarkColour.
// Example: a yearly condition on 5 March marks every row dated 5 March.
void EventTransferPanel::SetTransferCondition(int i) {
  if (i < 1 || i > 3) return;
  const std::optional<QDate> d = FieldDate();
  if (!d) {
    Show(dialogs_, LinesNotice({QStringLiteral("登録する日付が未入力です。"), QStringLiteral("設定してください。")},
                               Dialogs::Icon::kWarning));
    return;
  }
  int start = days_.RowOfDate(*d);
  // A date with no row in the grid marks from the first row.
  if (start == 0) start = 1;
  const int last = days_.DataRows();
  // Clearing the old marks and adding the new ones reach the grid as one update.
  GridUpdateGuard batch(days_);
  days_.ResetDateMarks();
  switch (i) {
    case 1:
      ShowCondition(TransferMode::kWeekly, *d, WeekdayChar(*d));
      for (int r = start; r <= last; ++r)
        if (RepeatsOn(TransferMode::kWeekly, *d, days_.DateOf(r, *d), days_.KeyOf(r).weekday))
          days_.MarkDate(r, kMarkedDateColour);
      break;
    case 2:
      ShowCondition(TransferMode::kMonthly, *d);
      for (int r = start; r <= last; ++r)
        if (RepeatsOn(TransferMode::kMonthly, *d, days_.DateOf(r, *d), days_.KeyOf(r).weekday))
          days_.MarkDate(r, kMarkedDateColour);
      break;
    case 3: {
      ShowCondition(TransferMode::kYearly, *d);
      for (int r = 1; r <= last; ++r) {
        const std::optional<QDate> row_date = days_.DateOf(r, *d);
        if (row_date && row_date->month() == d->month() && row_date->day() == d->day())
          days_.MarkDate(r, kYearlyMarkColour);
      }
      break;
    }
  }
}

// Texts are cut to the record's field widths before anything is written; the record is written
// first and the cells change only on success. *cut is only ever set, never cleared, so one flag
// gathers cuts over many rows.
bool EventTransferPanel::WriteRow(int row, const QString& anniversary, const QString& garbage, bool* cut) {
  // The cells show exactly what the record holds, so nobody reads a text on
  // screen that was not saved.
  const FittedText a = FitText(anniversary, DayRecord::kAnniversary);
  const FittedText g = FitText(garbage, DayRecord::kGarbage);
  if (!a.cut.isEmpty() || !g.cut.isEmpty()) *cut = true;
  if (FileError e = WriteEventTexts(data_dir_, days_.RecordOf(row), a.stored, g.stored)) {
    ReportError(dialogs_, kEventTransferPlace, e);
    return false;
  }
  days_.SetText(row, kColAnniversary, a.stored);
  days_.SetText(row, kColGarbage, g.stored);
  return true;
}

// The first line names the cell the kind fills; the second says whether the user's text was cut so
// that a holiday's name stays whole.
void EventTransferPanel::TellCut(EventKind kind, bool holiday_kept) {
  const QString what = kind == EventKind::kGarbage ? DayCellName(kColGarbage) : DayCellName(kColAnniversary);
  Show(dialogs_,
       LinesNotice({what + QStringLiteral("は全角21文字（半角42文字）までです。"),
                    holiday_kept ? QStringLiteral("祝日名は残し、入力した文字の入りきらない部分を保存していません。")
                                 : QStringLiteral("入りきらない部分は保存していません。")},
                   Dialogs::Icon::kWarning));
}

// Checks run in order: a picked date, a kind, a condition, then text the record can store; each
// failure tells the user and writes nothing. A garbage event with a yearly condition becomes a
// same-day transfer before the mode is read.
void EventTransferPanel::TransferEvent() {
  const std::optional<QDate> date = FieldDate();
  if (!date) {
    Show(dialogs_,
         LinesNotice({QStringLiteral("登録する日付が未入力または不適切です。"), QStringLiteral("保存できません。")},
                     Dialogs::Icon::kWarning));
    return;
  }
  const QDate d = *date;
  const EventKind kind = kind_chosen_;
  if (kind == EventKind::kNone) {
    Show(dialogs_, LinesNotice({QStringLiteral("区分が選択されていません。")}, Dialogs::Icon::kWarning));
    return;
  }
  const bool garbage = kind == EventKind::kGarbage;
  if (garbage && mode_ == TransferMode::kYearly) ShowCondition(TransferMode::kSameDay, d);
  const TransferMode mode = mode_;
  if (mode == TransferMode::kNone) {
    Show(dialogs_, LinesNotice({QStringLiteral("日付が選択されていません。")}, Dialogs::Icon::kNone));
    return;
  }
  // The text comes from the field that the chosen kind fills.
  const QString event = garbage ? garbage_->text() : anniversary_->text();
  if (const QString refused = UnstorableCharacters(event); !refused.isEmpty()) {
    Show(dialogs_, LinesNotice({QStringLiteral("次の文字は保存できないため、転送できません。"),
                                QStringLiteral("「") + refused + QStringLiteral("」"),
                                QStringLiteral("この文字を除いてから転送してください。")},
                               Dialogs::Icon::kWarning));
    return;
  }

  bool cut = false;
  bool holiday_kept = false;
  if (mode == TransferMode::kYearly) {
    // Every year's record changes at once: the user is asked, naming the day
    // and the text, with いいえ the default; the records are backed up first.
    const Notice question = YearlyTransferQuestion(d, event);
    // A no answer or a failed backup ends the transfer before any record changes.
    if (!dialogs_.AskYesNo(question.text, question.icon)) return;
    if (!BackupBeforeChange(data_dir_, clock_.Now(), dialogs_, QStringLiteral("毎年の転送"))) return;
    YearlyTransfer done;
    const FileError e = TransferYearly(data_dir_, d, event, holidays_, &done);
    if (e) ReportError(dialogs_, kEventTransferPlace, e);
    // Sent even after a reported failure, so the grid is refilled either way; the cut notice
    // follows only a transfer that succeeded.
    Q_EMIT YearlyTransferDone();
    if (!e && done.cut) TellCut(kind, done.holiday_kept);
    return;
  }

  const int last = days_.DataRows();
  int start = days_.RowOfDate(d);
  // Only repeating conditions may start at row 1, and only when the date lies before the first
  // row's date; last > 0 makes sure a first row exists. A date after the grid's last day still
  // finds no row.
  if (start == 0 && mode != TransferMode::kSameDay && last > 0) {
    // Repeating from a date before the grid's first day starts at its top.
    const std::optional<QDate> first = days_.DateOf(1, d);
    if (first && d < *first) start = 1;
  }
  if (start == 0) {
    // Nothing in the grid is that day: writing anywhere else would put the
    // event on a wrong day.
    Show(dialogs_, LinesNotice({FormatDate(d, QStringLiteral("yyyy/mm/dd")) +
                                    QStringLiteral(" は日付一覧の表示範囲にありません。"),
                                QStringLiteral("イベントは転送していません。")},
                               Dialogs::Icon::kWarning));
    return;
  }

  // All cell changes below reach the screen as one update.
  GridUpdateGuard batch(days_);
  if (mode == TransferMode::kSameDay) {
    // The same day keeps the cell the event does not fill; an anniversary is combined by
    // SameDayAnniversary with the text already there and the day's holiday name.
    QString anniversary = days_.Text(start, kColAnniversary);
    QString garbage_text = days_.Text(start, kColGarbage);
    if (garbage) {
      garbage_text = event;
    } else {
      anniversary =
          SameDayAnniversary(anniversary, event, holidays_.HolidayName(d.year(), d.month(), d.day()), &holiday_kept);
    }
    if (!WriteRow(start, anniversary, garbage_text, &cut)) return;
  } else {
    // Each row from the start on that RepeatsOn accepts gets the event; an anniversary replaces
    // the old text, with RepeatedAnniversary keeping that day's holiday name. A failed write stops
    // the loop, and the rows before it stay written.
    for (int r = start; r <= last; ++r) {
      const std::optional<QDate> row_date = days_.DateOf(r, d);
      if (!RepeatsOn(mode, d, row_date, days_.KeyOf(r).weekday)) continue;
      QString anniversary = days_.Text(r, kColAnniversary);
      QString garbage_text = days_.Text(r, kColGarbage);
      if (garbage) {
        garbage_text = event;
      } else {
        const QString holiday =
            row_date ? holidays_.HolidayName(row_date->year(), row_date->month(), row_date->day()) : QString();
        anniversary = RepeatedAnniversary(event, holiday, &holiday_kept);
      }
      if (!WriteRow(r, anniversary, garbage_text, &cut)) return;
    }
  }
  // One notice covers every row, since cut and holiday_kept gather over all writes.
  if (cut || holiday_kept) TellCut(kind, holiday_kept);
}
