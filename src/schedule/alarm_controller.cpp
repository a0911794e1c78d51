#include "schedule/alarm_controller.h"

#include "core/date_text.h"
#include "core/messages.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/tone_player.h"
#include "platform/waiter.h"
#include "schedule/alarm_popup.h"
#include "schedule/dose_schedule.h"
#include "schedule/time_entry_panel.h"
#include "schedule/today_schedule.h"

namespace {

QDateTime WholeSeconds(const QDateTime& t) {
  QDateTime whole = t;
  whole.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
  return whole;
}

}  // namespace

AlarmController::AlarmController(Clock& clock, Waiter& waiter, Dialogs& dialogs, TonePlayer& tones,
                                 QString data_dir, QString settings_dir, ScheduleState& state, AlarmHooks hooks,
                                 QWidget* owner, QObject* parent)
    : QObject(parent),
      clock_(clock),
      waiter_(waiter),
      dialogs_(dialogs),
      tones_(tones),
      data_dir_(std::move(data_dir)),
      settings_dir_(std::move(settings_dir)),
      state_(state),
      hooks_(std::move(hooks)),
      owner_(owner),
      popup_(new AlarmPopup) {
  due_check_.setSingleShot(true);
  due_check_.setInterval(kDueCheckMs);
  connect(&due_check_, &QTimer::timeout, this, &AlarmController::OnDueCheck);
  clock_tick_.setInterval(kClockTickMs);
  connect(&clock_tick_, &QTimer::timeout, this, &AlarmController::OnClockTick);

  connect(popup_, &AlarmPopup::AnswerClicked, this, &AlarmController::Answer);
  connect(popup_, &AlarmPopup::SnoozeClicked, this, &AlarmController::Snooze);
  connect(popup_, &AlarmPopup::MinimiseClicked, this, &AlarmController::MinimisePopup);
  connect(popup_, &AlarmPopup::FirstShown, this, &AlarmController::RefreshNextAlarm);
  connect(popup_, &AlarmPopup::HoverHelp, this, [this](const QString& text) {
    if (hooks_.show_hover_help) hooks_.show_hover_help(text);
  });
  popup_->SetCloseHandler([this] { return OnPopupCloseRequested(); });
}

AlarmController::~AlarmController() {
  // The popup is a window of its own, not a child of anything.
  popup_->SetCloseHandler(nullptr);
  delete popup_;
}

void AlarmController::Start() { clock_tick_.start(); }

void AlarmController::ArmDueCheck() { due_check_.start(); }
void AlarmController::DisarmDueCheck() { due_check_.stop(); }
bool AlarmController::IsDueCheckArmed() const { return due_check_.isActive(); }
bool AlarmController::IsClockTicking() const { return clock_tick_.isActive(); }

void AlarmController::SetLine(const QString& text) {
  if (hooks_.set_next_alarm_line) hooks_.set_next_alarm_line(text);
}

void AlarmController::OnDueCheck() {
  DisarmDueCheck();
  const QDateTime now = clock_.Now();
  popup_->SetDateText(PopupDateText(now.date()));
  if (AnySlotDue(state_, now.time(), now.date())) {
    popup_->ShowNormal(owner_);
    popup_->SetStandardWidth();
  }
}

void AlarmController::OnClockTick() {
  const QDateTime now = clock_.Now();
  popup_->SetClockText(PopupClockText(now.time()));
  if (states_date_.isValid() && now.date() != states_date_) StartNewDay(now.date());
  ArmAtDoseTimes(now);

  if (!state_.snooze_time.isValid()) return;
  const qint64 past = SecondsPastSnooze(state_.snooze_time, now);
  SetLine(SnoozeCountdownLine(state_.snooze_time, past));
  if (past > 0) {
    // Cleared before events run, so a tick or a new snooze inside them
    // neither brings the popup up twice nor loses the new snooze.
    state_.snooze_time = QDateTime();
    SetLine(QString());
    popup_->ShowNormal(nullptr);
    waiter_.ProcessEvents();
  }
}

void AlarmController::ArmAtDoseTimes(const QDateTime& now) {
  // An answer arms the due check itself when its pause ends, and a pending
  // snooze is the user's own choice of when to be asked again.
  if (answering_ > 0 || state_.snooze_time.isValid()) return;
  const QString day = FormatDate(now.date(), QStringLiteral("yyyy/mm/dd"));
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    if (!IsSlotDue(state_, s, now.time(), now.date())) continue;
    const QString key = day + u' ' + FormatSlotTime(state_.standard_times[s], now.date());
    if (armed_for_[s] == key) continue;
    armed_for_[s] = key;
    ArmDueCheck();
  }
}

void AlarmController::StartNewDay(const QDate& today) {
  // Only the states are derived again: the popup stays where and how the
  // user left it.
  popup_->SetDateText(PopupDateText(today));
  if (FileError e = DeriveTodayStates(data_dir_, settings_dir_, state_, dialogs_, today))
    ReportError(dialogs_, kTodayStatesPlace, e);
  if (panel_) panel_->ShowStandardTimes(state_.standard_times);
  states_date_ = today;
  RefreshNextAlarm();
  if (hooks_.new_day) hooks_.new_day();
}

void AlarmController::RefreshTodayStates() {
  popup_->ShowNormal(nullptr);
  popup_->SetStandardWidth();
  popup_->CentreOnScreen();
  popup_->Minimise();

  const QDate today = clock_.Today();
  popup_->SetDateText(PopupDateText(today));
  if (FileError e = DeriveTodayStates(data_dir_, settings_dir_, state_, dialogs_, today))
    ReportError(dialogs_, kTodayStatesPlace, e);
  if (panel_) panel_->ShowStandardTimes(state_.standard_times);
  states_date_ = today;
}

void AlarmController::RefreshNextAlarm() {
  const QDateTime now = clock_.Now();
  LoadStandardTimes(settings_dir_, state_, dialogs_, now.date());
  const NextAlarmView view = ComputeNextAlarm(state_, now.time(), now.date());
  popup_->ApplyView(view);
  SetLine(view.line);
}

void AlarmController::Answer(int slot, int code) {
  if (slot < kFirstSlot || slot > kLastSlot) return;
  PlayChime(code);
  state_.today_states[slot] = static_cast<qint16>(code);
  RefreshNextAlarm();
  RecordSlotAnswer(slot);
}

void AlarmController::RecordSlotAnswer(int slot) {
  ++answering_;
  DisarmDueCheck();
  if (FileError e = WriteSlotAnswer(data_dir_, slot, state_, clock_.Today())) {
    ReportError(dialogs_, kAnswerPlace, e);
  } else if (state_.today_index > 0 && hooks_.update_today_row) {
    hooks_.update_today_row(state_.today_index, state_.today_states);
  }
  WaitWithEvents(waiter_, 4);
  if (popup_->IsNormalState()) popup_->Minimise();
  --answering_;
  // Re-armed even after a failed write: the alarm must keep working.
  ArmDueCheck();
  state_.snooze_time = QDateTime();
}

void AlarmController::PlayChime(int code) {
  if (state_.chime_on != 1) return;
  for (const Tone& tone : ChimeTones(code)) tones_.Play(tone.hz, tone.ms);
}

void AlarmController::Snooze(int n) {
  const int seconds = SnoozeSeconds(n);
  if (seconds == 0) return;
  popup_->MarkSnooze(n);
  popup_->Minimise();
  DisarmDueCheck();
  state_.snooze_time = WholeSeconds(clock_.Now()).addSecs(seconds);
  const QString notice = SnoozeNotice(state_.snooze_time);
  SetLine(notice);
  if (hooks_.show_status_message) hooks_.show_status_message(notice, 1.5);
}

void AlarmController::MinimisePopup() {
  popup_->Minimise();
  ArmDueCheck();
}

bool AlarmController::OnPopupCloseRequested() {
  if (state_.exiting) return true;
  popup_->Minimise();
  WaitWithEvents(waiter_, 1);
  ArmDueCheck();
  return false;
}

void AlarmController::ShowPopupOnRequest() {
  popup_->ShowNormal(nullptr);
  waiter_.ProcessEvents();
  popup_->SetStandardWidth();
  RefreshNextAlarm();
  popup_->show();
}

bool AlarmController::TransferStandardTimes(const std::function<void()>& fill_day_grid_and_show_list) {
  if (!panel_) return false;
  MessageLines lines;
  lines.Set({QStringLiteral("現在表示されているデータを"), QStringLiteral("薬飲時間の標準で保存します。"),
             QStringLiteral("薬数は保存しません。"), QStringLiteral("実行しますか?")});
  if (!dialogs_.AskYesNo(BuildMessage(lines), Dialogs::Icon::kQuestion)) return false;
  const QDate today = clock_.Today();
  if (SaveStandardTimes(panel_->TimeCells(), settings_dir_, state_, dialogs_, today) != SaveTimesResult::kSaved)
    return false;
  if (fill_day_grid_and_show_list) fill_day_grid_and_show_list();
  if (!CheckScheduleConsistency(true, data_dir_, settings_dir_, state_, dialogs_, today)) {
    dialogs_.Tell(QStringLiteral("標準時間に設定しました。 服薬数と時間の整合性チェックをします。"),
                  Dialogs::Icon::kNone);
    CheckScheduleConsistency(false, data_dir_, settings_dir_, state_, dialogs_, today);
    return true;
  }
  RefreshTodayStates();
  RefreshNextAlarm();
  dialogs_.Tell(QStringLiteral("標準時間に設定しました。"), Dialogs::Icon::kNone);
  return true;
}

bool AlarmController::CheckScheduleWithNotice(const QString& notice) {
  const QDate today = clock_.Today();
  if (CheckScheduleConsistency(true, data_dir_, settings_dir_, state_, dialogs_, today)) return true;
  dialogs_.Tell(notice, Dialogs::Icon::kNone);
  CheckScheduleConsistency(false, data_dir_, settings_dir_, state_, dialogs_, today);
  return false;
}
