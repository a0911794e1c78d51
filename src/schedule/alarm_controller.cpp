#include "schedule/alarm_controller.h"

#include <algorithm>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/messages.h"
#include "core/settings_csv.h"
#include "platform/clock.h"
#include "platform/clock_change.h"
#include "platform/dialogs.h"
#include "platform/notifier.h"
#include "platform/speaker.h"
#include "platform/tone_player.h"
#include "platform/tray.h"
#include "platform/waiter.h"
#include "schedule/alarm_popup.h"
#include "schedule_logic/dose_reminder.h"
#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/dose_speech.h"
#include "schedule_logic/today_schedule.h"
#include "ui/desktop.h"

namespace {

// Every dose time of a day has come by its last second.
const QTime kEndOfDay(23, 59, 59);

QDateTime WholeSeconds(const QDateTime& t) {
  QDateTime whole = t;
  whole.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
  return whole;
}

}  // namespace

AlarmController::AlarmController(const Services& services, const AppPaths& paths, QObject* parent)
    : QObject(parent),
      clock_(services.clock),
      waiter_(services.waiter),
      dialogs_(services.dialogs),
      tones_(services.tones),
      tray_(services.tray),
      notifier_(services.notifier),
      speaker_(services.speaker),
      data_dir_(paths.data_dir),
      settings_dir_(paths.settings_dir),
      popup_(new AlarmPopup) {
  due_check_.setSingleShot(true);
  due_check_.setInterval(kDueCheckMs);
  connect(&due_check_, &QTimer::timeout, this, &AlarmController::OnDueCheck);
  clock_tick_.setSingleShot(true);
  clock_tick_.setTimerType(Qt::PreciseTimer);
  connect(&clock_tick_, &QTimer::timeout, this, &AlarmController::OnClockTick);
  auto* clock_change = new ClockChangeWatcher(this);
  connect(clock_change, &ClockChangeWatcher::ClockChanged, this, &AlarmController::OnClockChanged);
  clock_notice_ = clock_change->Available();
  // Shown or restored (by itself, by the user, from the taskbar): its clock
  // ticks again.
  connect(popup_, &AlarmPopup::Shown, this, [this] { PlanTick(); });

  connect(popup_, &AlarmPopup::AnswerClicked, this, [this](int slot, int code) { Answer(slot, StatusOfCode(code)); });
  connect(popup_, &AlarmPopup::SnoozeClicked, this, &AlarmController::Snooze);
  connect(popup_, &AlarmPopup::MinimiseClicked, this, &AlarmController::MinimisePopup);
  connect(popup_, &AlarmPopup::FirstShown, this, &AlarmController::RefreshNextAlarm);
  popup_->SetCloseHandler([this] { return OnPopupCloseRequested(); });
  if (tray_ != nullptr) {
    connect(tray_, &Tray::PopupRequested, this, [this] {
      if (!Ending()) ShowPopupOnRequest();
    });
  }
  if (notifier_ != nullptr) connect(notifier_, &Notifier::ActionInvoked, this, &AlarmController::OnNotificationAction);
}

AlarmController::~AlarmController() {
  // The popup is a window of its own, not a child of anything.
  popup_->SetCloseHandler(nullptr);
  delete popup_;
}

void AlarmController::Start() {
  ticking_ = true;
  clock_tick_.start(0);
  if (tray_ != nullptr) tray_->Show();
}

void AlarmController::Stop() {
  ticking_ = false;
  clock_tick_.stop();
  due_check_.stop();
  CloseDoseNotification();
  if (tray_ != nullptr) tray_->Hide();
}

void AlarmController::ArmDueCheck() { due_check_.start(); }
void AlarmController::DisarmDueCheck() { due_check_.stop(); }
bool AlarmController::IsDueCheckArmed() const { return due_check_.isActive(); }
bool AlarmController::IsClockTicking() const { return clock_tick_.isActive(); }

bool AlarmController::Ending() const { return close_allowed_ || waiter_.WaitsEnded(); }

void AlarmController::SetLine(const QString& text) {
  Q_EMIT NextAlarmLineChanged(text);
  if (tray_ != nullptr) tray_->SetToolTip(text);
}

void AlarmController::LoadTimes(const QDate& today) {
  TellTimesFailure(LoadStandardTimes(settings_dir_, state_, today));
}

void AlarmController::TellTimesFailure(const FileError& e) {
  // The times are read at every refresh; a file that stays unreadable is
  // told once, not at every click, until it can be read again.
  if (e && (e.code != times_failure_.code || e.cause != times_failure_.cause)) Show(dialogs_, LoadTimesFailure(e));
  times_failure_ = e;
}

void AlarmController::DeriveStates(const QDate& today) {
  const TodayStatesFailures failures = DeriveTodayStates(data_dir_, settings_dir_, state_, today);
  TellTimesFailure(failures.times);
  if (failures.records) ReportError(dialogs_, kTodayStatesPlace, failures.records);
  // Damage is told once per day, not at every refresh.
  if (failures.damage && damage_reported_for_ != today) {
    damage_reported_for_ = today;
    ReportError(dialogs_, kTodayStatesPlace, failures.damage);
  }
  Q_EMIT StandardTimesLoaded(state_.standard_times);
  states_date_ = today;
  // New times may bring the next dose time nearer.
  PlanTick();
}

void AlarmController::OnDueCheck() {
  DisarmDueCheck();
  const QDateTime now = clock_.Now();
  popup_->SetDateText(PopupDateText(held_day_.isValid() ? held_day_ : now.date()));
  if (AnySlotDue(state_, now.time(), now.date()) || HeldDoseDue()) RaisePopup(owner_);
}

void AlarmController::OnClockTick() {
  const QDateTime now = clock_.Now();
  popup_->SetClockText(PopupClockText(now.time()));
  if (states_date_.isValid() && now.date() != states_date_) StartNewDay(now.date());
  ArmAtDoseTimes(now);
  FollowDueDoses(now);

  if (state_.snooze_time.isValid()) {
    const qint64 past = SecondsPastSnooze(state_.snooze_time, now);
    SetLine(SnoozeCountdownLine(state_.snooze_time, past));
    if (past > 0) {
      // Cleared before events run, so a tick or a new snooze inside them
      // neither brings the popup up twice nor loses the new snooze.
      state_.snooze_time = QDateTime();
      SetLine(QString());
      RaisePopup(nullptr);
      waiter_.ProcessEvents();
    }
  }
  PlanTick();
}

void AlarmController::OnClockChanged() {
  if (Ending()) return;
  OnClockTick();
}

int AlarmController::NextTickMs() const {
  if (state_.snooze_time.isValid() || (popup_->isVisible() && popup_->IsNormalState())) return kClockTickMs;
  const QDateTime now = clock_.Now();
  qint64 ms = LongestSleepMs();
  // Midnight starts a new day.
  ms = std::min(ms, now.msecsTo(QDateTime(now.date().addDays(1), QTime(0, 0))));
  // A slot's dose time, a moment after the minute begins.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const std::optional<QTime> t = ReadSlotTime(state_.standard_times[s], now.date());
    if (!t) continue;
    const qint64 until = now.msecsTo(QDateTime(now.date(), QTime(t->hour(), t->minute())));
    if (until >= 0) ms = std::min(ms, until);
  }
  return static_cast<int>(std::max<qint64>(ms, 0) + 20);
}

void AlarmController::PlanTick() {
  if (!ticking_ || close_allowed_) return;
  clock_tick_.start(NextTickMs());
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

QDate AlarmController::AskedDay() const {
  if (held_day_.isValid()) return held_day_;
  return states_date_.isValid() ? states_date_ : clock_.Today();
}

bool AlarmController::HeldDoseDue() const { return held_day_.isValid() && AnySlotDue(held_, kEndOfDay, held_day_); }

void AlarmController::HoldQuestionOver(const QDate& today) {
  if (held_day_ == today) ReleaseHeldQuestion();
  if (held_day_.isValid() || !states_date_.isValid()) return;
  // A popup on the screen asking about a dose of the day that has just
  // ended keeps asking about that day: an answer given after midnight is
  // the answer to that question, and the new day's doses are still asked
  // for when their time comes.
  if (!popup_->isVisible() || !popup_->IsNormalState()) return;
  if (!AnySlotDue(state_, kEndOfDay, states_date_)) return;
  held_ = state_;
  held_day_ = states_date_;
}

void AlarmController::ReleaseHeldQuestion() {
  if (!held_day_.isValid()) return;
  held_day_ = QDate();
  popup_->SetDateText(PopupDateText(AskedDay()));
  RefreshNextAlarm();
}

void AlarmController::StartNewDay(const QDate& today) {
  HoldQuestionOver(today);
  // Only the states are derived again: the popup stays where and how the
  // user left it.
  popup_->SetDateText(PopupDateText(held_day_.isValid() ? held_day_ : today));
  // A program running for years keeps its day file ahead of the calendar.
  if (holidays_ != nullptr) {
    if (FileError e = ExtendDayFile(data_dir_, today, *holidays_)) ReportError(dialogs_, kTodayStatesPlace, e);
  }
  DeriveStates(today);
  RefreshNextAlarm();
  Q_EMIT NewDay();
}

void AlarmController::RaisePopup(QWidget* owner) {
  const bool was_asking = popup_->isVisible() && popup_->IsNormalState();
  // What it shows is as of now: a dose whose time has just come is red, and
  // the next-alarm line says what is next.
  RefreshNextAlarm();
  // Up by itself: the keyboard stays with whatever the user is doing, and
  // the popup stays above it until the dose is answered or put off.
  popup_->ShowNormal(owner, false);
  popup_->SetStaysOnTop(true);
  popup_->SetStandardWidth();
  AskForAttention(popup_);
  // A popup that stood asking already has said so: the notification and
  // the tone come again only when it comes back or another dose is first.
  const QDateTime now = clock_.Now();
  const int slot = FirstDueSlot(state_, now.time(), now.date());
  if (slot != 0 && !(was_asking && slot == notified_slot_)) AnnounceDose(slot, now.date());
}

QStringList AlarmController::RefillWarnings(const QDate& today) const {
  std::vector<MedicineRecord> medicines;
  if (ReadAllMedicines(data_dir_, &medicines)) return {};
  const RefillDates dates = refill_dates_ ? refill_dates_() : RefillDates{};
  DayAnswers answers;
  // Without the answers an estimate would count every dose as still in the
  // box: no warning rather than a wrong one.
  if (ReadDayAnswers(data_dir_, FirstCountDay(medicines, dates), today, &answers)) return {};
  QStringList out;
  for (const RefillEstimate& e : EstimateRefills(medicines, answers, dates, today))
    if (e.short_of_visit) out << RefillWarningText(e, dates, today);
  return out;
}

void AlarmController::AnnounceDose(int slot, const QDate& today) {
  notified_slot_ = slot;
  QStringList refills;
  if (refill_told_on_ != today) {
    refill_told_on_ = today;
    refills = RefillWarnings(today);
    popup_->SetRefillWarnings(refills);
  }
  if (notifier_ != nullptr) {
    const QList<MedicineDue> due = DueMedicines(slot);
    QString body = DoseNotificationBody(slot, FormatSlotTime(state_.standard_times[slot], today), due);
    if (!refills.isEmpty()) body += u'\n' + refills.join(u'\n');
    notifier_->Show(kDoseNotificationTitle, body,
                    {{kTakenActionKey, kTakenActionLabel},
                     {kSnoozeActionKey, kSnoozeActionLabel},
                     {Notifier::DefaultActionKey(), Tray::ShowPopupText()}});
  }
  PlayAlarmTone();
  // Said after the tone has sounded (the tone returns when it has ended);
  // the speaker works on its own and returns at once.
  if (state_.voice_on == 1 && speaker_ != nullptr && !waiter_.WaitsEnded() && speaker_->Unavailable().isEmpty())
    speaker_->Say(DoseAnnouncement(slot, DueMedicines(slot)));
}

QList<MedicineDue> AlarmController::DueMedicines(int slot) const {
  QList<MedicineDue> due;
  if (MedicinesDueIn(data_dir_, slot, &due)) due.clear();
  return due;
}

void AlarmController::PlayAlarmTone() {
  if (state_.alarm_tone_on == 0) return;
  for (const Tone& tone : AlarmTones()) {
    if (waiter_.WaitsEnded()) return;
    tones_.Play(tone.hz, tone.ms);
  }
}

void AlarmController::CloseDoseNotification() {
  if (notified_slot_ == 0) return;
  notified_slot_ = 0;
  if (notifier_ != nullptr) notifier_->Close();
}

// The notification's buttons run the popup's own answer and snooze; a click
// on the notification itself brings the popup forward.
void AlarmController::OnNotificationAction(const QString& key) {
  // A click that arrives while the program ends brings nothing back.
  if (Ending()) return;
  if (key == Notifier::DefaultActionKey()) {
    ShowPopupOnRequest();
    return;
  }
  const int slot = notified_slot_;
  if (slot == 0) return;
  const QDateTime now = clock_.Now();
  // Answered meanwhile by other means (the popup, the record screen): the
  // late click changes nothing.
  if (!IsSlotDue(state_, slot, now.time(), now.date())) {
    CloseDoseNotification();
    return;
  }
  if (key == kTakenActionKey) {
    Answer(slot, SlotStatus::kTaken);
  } else if (key == kSnoozeActionKey) {
    Snooze(kNotificationSnooze);
  }
}

void AlarmController::FollowDueDoses(const QDateTime& now) {
  if (tray_ != nullptr) tray_->SetWaiting(AnySlotDue(state_, now.time(), now.date()));
  if (notified_slot_ != 0 && !IsSlotDue(state_, notified_slot_, now.time(), now.date())) CloseDoseNotification();
}

std::vector<FileError> AlarmController::ReadSwitches() {
  std::vector<FileError> failures;
  if (FileError e = ChimeSetting(SettingsMode::kRead, settings_dir_, state_.chime_on)) failures.push_back(e);
  if (FileError e = AlarmToneSetting(SettingsMode::kRead, settings_dir_, state_.alarm_tone_on)) failures.push_back(e);
  if (FileError e = VoiceSetting(SettingsMode::kRead, settings_dir_, state_.voice_on)) failures.push_back(e);
  return failures;
}

FileError AlarmController::SetChime(bool on) {
  state_.chime_on = on ? 1 : 0;
  return ChimeSetting(SettingsMode::kWrite, settings_dir_, state_.chime_on);
}

void AlarmController::EnterTodayStatus(int slot, SlotStatus status) {
  if (slot < kFirstSlot || slot > kLastSlot) return;
  state_.today_states[slot] = status;
  RefreshNextAlarm();
  // The tray's mark and a notification of that dose follow at once.
  FollowDueDoses(clock_.Now());
}

void AlarmController::HidePopup() {
  const bool asking = popup_->isVisible() && !popup_->isMinimized();
  popup_->hide();
  if (asking && !Ending()) ArmDueCheck();
}

void AlarmController::RecomputeTodayStates() {
  const TodayStatesFailures failures = DeriveTodayStates(data_dir_, settings_dir_, state_, clock_.Today());
  if (failures.records) ReportError(dialogs_, kTodayStatesPlace, failures.records);
}

void AlarmController::CancelSnooze() {
  state_.snooze_time = QDateTime();
  // The line says at once what is next (a cleared snooze left it counting
  // down to nothing).
  RefreshNextAlarm();
  ArmDueCheck();
}

FileError AlarmController::SetAlarmTone(bool on) {
  qint16 value = on ? 1 : 0;
  const FileError e = AlarmToneSetting(SettingsMode::kWrite, settings_dir_, value);
  if (!e) state_.alarm_tone_on = value;
  return e;
}

FileError AlarmController::SetVoice(bool on) {
  qint16 value = on ? 1 : 0;
  const FileError e = VoiceSetting(SettingsMode::kWrite, settings_dir_, value);
  if (!e) state_.voice_on = value;
  return e;
}

QString AlarmController::VoiceUnavailable() const {
  if (speaker_ == nullptr) return QStringLiteral("音声合成エンジンがないため、声でお知らせは使えません。");
  return speaker_->Unavailable();
}

void AlarmController::RefreshTodayStates() {
  // The popup's first showing waits for PutPopupOnTaskbar(), once the main
  // window is on the desktop; later refreshes put it to rest.
  const bool asking = popup_->isVisible() && !popup_->isMinimized();
  if (popup_->isVisible()) {
    popup_->SetStandardWidth();
    popup_->Minimise();
  }

  const QDate today = clock_.Today();
  popup_->SetDateText(PopupDateText(today));
  DeriveStates(today);
  if (asking && !Ending()) ArmDueCheck();
}

void AlarmController::PutPopupOnTaskbar() {
  if (popup_->isVisible()) return;
  popup_->ShowMinimisedAtStart();
}

void AlarmController::RefreshNextAlarm() {
  const QDateTime now = clock_.Now();
  LoadTimes(now.date());
  const NextAlarmView view = ComputeNextAlarm(state_, now.time(), now.date());
  NextAlarmView shown = view;
  if (held_day_.isValid()) {
    // The question held over midnight names its day in every caption.
    held_.standard_times = state_.standard_times;
    shown = ComputeNextAlarm(held_, kEndOfDay, held_day_);
    const QString day = HeldDayCaption(held_day_);
    for (int s = kFirstSlot; s <= kLastSlot; ++s)
      if (shown.slot_views[s].caption) shown.slot_views[s].caption = day + *shown.slot_views[s].caption;
  }
  popup_->ApplyView(shown);
  // Under the due slot's caption, what to take.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const bool due = shown.slot_views[s].tone == SlotTone::kOverdue;
    popup_->SetMedicines(s, due ? DoseMedicineLines(DueMedicines(s)) : QStringList());
  }
  SetLine(view.line);
  FollowDueDoses(now);
}

void AlarmController::Answer(int slot, SlotStatus answer) {
  if (slot < kFirstSlot || slot > kLastSlot) return;
  // Answered in the popup: the notification of this dose goes at once.
  if (slot == notified_slot_) CloseDoseNotification();
  ScheduleState& asked = AskedState();
  const SlotStatus before = asked.today_states[slot];
  PlayChime(answer);
  asked.today_states[slot] = answer;
  RefreshNextAlarm();
  RecordSlotAnswer(slot, before);
}

void AlarmController::RecordSlotAnswer(int slot, std::optional<SlotStatus> before) {
  ++answering_;
  DisarmDueCheck();
  // The answer belongs to the day the popup asked about, not to the day
  // the clock shows when the button is pressed.
  ScheduleState& asked = AskedState();
  const FileError e = WriteSlotAnswer(data_dir_, slot, asked, AskedDay());
  if (e) {
    ReportError(dialogs_, kAnswerPlace, e);
    if (e.cause != FileError::Cause::kDamaged && before) {
      // Not written, so not answered: the slot waits again and the popup
      // stays up for the user to answer once the file can be written.
      asked.today_states[slot] = *before;
      RefreshNextAlarm();
      --answering_;
      if (!waiter_.WaitsEnded()) ArmDueCheck();
      return;
    }
    // A damaged record is never written over. The answer holds for today
    // in the program, so the user is not asked again and again.
  } else if (asked.today_index > 0) {
    Q_EMIT TodayRowChanged(asked.today_index, asked.today_states);
  }
  WaitWithEvents(waiter_, 4);
  --answering_;
  // The user chose to exit during the pause: the popup is closed by now and
  // must not come back.
  if (waiter_.WaitsEnded()) return;
  // The last dose of the day held over midnight is answered: the popup
  // turns to today.
  if (held_day_.isValid() && !HeldDoseDue()) ReleaseHeldQuestion();
  if (popup_->IsNormalState()) popup_->Minimise();
  ArmDueCheck();
  state_.snooze_time = QDateTime();
}

void AlarmController::PlayChime(SlotStatus status) {
  if (state_.chime_on != 1) return;
  for (const Tone& tone : ChimeTones(status)) tones_.Play(tone.hz, tone.ms);
}

void AlarmController::Snooze(int n) {
  const int seconds = SnoozeSeconds(n);
  if (seconds == 0) return;
  popup_->MarkSnooze(n);
  popup_->Minimise();
  // The notification comes back with the popup when the snooze is over.
  CloseDoseNotification();
  DisarmDueCheck();
  state_.snooze_time = WholeSeconds(clock_.Now()).addSecs(seconds);
  const QString notice = SnoozeNotice(state_.snooze_time);
  SetLine(notice);
  PlanTick();
  Q_EMIT StatusMessage(notice, 1.5);
}

void AlarmController::MinimisePopup() {
  // Put away by the user, a question held over midnight is over: its dose
  // can still be entered on the record screen.
  ReleaseHeldQuestion();
  popup_->Minimise();
  ArmDueCheck();
}

bool AlarmController::OnPopupCloseRequested() {
  if (close_allowed_) return true;
  ReleaseHeldQuestion();
  popup_->Minimise();
  WaitWithEvents(waiter_, 1);
  if (!waiter_.WaitsEnded()) ArmDueCheck();
  return false;
}

void AlarmController::ShowPopupOnRequest() {
  popup_->ShowNormal(nullptr);
  waiter_.ProcessEvents();
  popup_->SetStandardWidth();
  RefreshNextAlarm();
  const QDateTime now = clock_.Now();
  popup_->SetStaysOnTop(AnySlotDue(state_, now.time(), now.date()) || HeldDoseDue());
  popup_->show();
}

bool AlarmController::TransferStandardTimes(const PerSlot<QString>& times,
                                            const std::function<void()>& fill_day_grid_and_show_list) {
  const Notice question =
      LinesNotice({QStringLiteral("現在表示されているデータを"), QStringLiteral("薬飲時間の標準で保存します。"),
                   QStringLiteral("薬数は保存しません。"), QStringLiteral("実行しますか?")},
                  Dialogs::Icon::kQuestion);
  if (!dialogs_.AskYesNo(question.text, question.icon)) return false;
  const QDate today = clock_.Today();
  const SaveTimesOutcome saved = SaveStandardTimes(times, settings_dir_, state_, today);
  if (saved.result != SaveTimesResult::kSaved) {
    Show(dialogs_, saved.notice);
    return false;
  }
  if (fill_day_grid_and_show_list) fill_day_grid_and_show_list();
  const ConsistencyCheck check = CheckScheduleConsistency(data_dir_, settings_dir_, state_, today);
  if (!check.consistent) {
    dialogs_.Tell(QStringLiteral("標準時間に設定しました。 服薬数と時間の整合性チェックをします。"),
                  Dialogs::Icon::kNone);
    Show(dialogs_, check.notice);
    return true;
  }
  RefreshTodayStates();
  RefreshNextAlarm();
  dialogs_.Tell(QStringLiteral("標準時間に設定しました。"), Dialogs::Icon::kNone);
  return true;
}

bool AlarmController::CheckScheduleWithNotice(const QString& notice) {
  const ConsistencyCheck check = CheckScheduleConsistency(data_dir_, settings_dir_, state_, clock_.Today());
  if (check.consistent) return true;
  dialogs_.Tell(notice, Dialogs::Icon::kNone);
  Show(dialogs_, check.notice);
  return false;
}
