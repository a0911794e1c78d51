#pragma once
#include <QDate>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "core/refill.h"
#include "platform/services.h"
#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/schedule_state.h"

class AlarmPopup;
class HolidayTable;
class Notifier;
class Speaker;
class Tray;
class QWidget;

// Drives the alarm popup: today's states, the next alarm, the due check and
// the clock tick with its snooze countdown, and the answers.
//
// Two things keep it an alarm when nobody touches the program: the clock
// tick arms the due check when the time of a waiting slot arrives (once per
// slot and day), so the popup comes up within seconds of the dose time; and
// the first tick of a new day derives that day's states, so a program left
// running overnight alarms the next morning.
//
// When the popup comes up by itself it also reaches a user who is working
// in another program or is away from the screen: a desktop notification
// naming the slot and its medicines, whose buttons answer exactly as the
// popup's do, and a tone. The tray icon carries a mark while a due dose
// waits and says the next alarm. The popup stays the master: whatever
// answers the dose, the notification goes.
//
// It owns today's schedule (ScheduleState): the units per slot, the standard
// times, today's slot states, a pending snooze and the sound switches. It is
// the only writer of them; screens read them through State() and change them
// through its commands. What it changes on screens above it (the record
// screen's next-alarm line, today's row, its message box, the time entry)
// it announces with signals; the program's wiring connects them.
class AlarmController : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDueCheckMs = 5000;
  static constexpr int kClockTickMs = 500;

  AlarmController(const Services& services, const AppPaths& paths, QObject* parent = nullptr);
  ~AlarmController() override;

  AlarmPopup* Popup() const { return popup_; }
  // The main window, which the due check shows the popup above.
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // Today's schedule, to read.
  const ScheduleState& State() const { return state_; }
  // The holiday table the days added to a growing day file are named from.
  void SetHolidays(const HolidayTable* holidays) { holidays_ = holidays; }
  // Where the check day and the next consultation come from (the remaining
  // screen's dates); without it there is no check day and no visit.
  void SetRefillDates(std::function<RefillDates()> dates) { refill_dates_ = std::move(dates); }
  // The sentences of the medicines that will run out before the next
  // consultation, as of today's answers. The first dose popup of a day
  // shows them, and its notification says them too.
  QStringList RefillWarnings(const QDate& today) const;
  // From now on the popup may close (the program is ending).
  void AllowPopupClose() { close_allowed_ = true; }

  // Starts the clock tick and puts the icon into the tray.
  void Start();
  // Stops both timers and takes the notification and the tray icon away
  // (the program is ending).
  void Stop();

  void ArmDueCheck();
  void DisarmDueCheck();
  bool IsDueCheckArmed() const;
  bool IsClockTicking() const;

  // Timer handlers, public so that tests can call them directly.
  void OnDueCheck();
  void OnClockTick();
  // The wall clock was set (the kernel's notice): everything that depends
  // on the time is looked at again at once.
  void OnClockChanged();

  // The clock ticks every half second only while someone can see it: the
  // popup up, or a snooze counting down. Otherwise the program sleeps until
  // the next dose time or midnight, an hour at most: a setting of the wall
  // clock, and a wake from suspend, come as the kernel's notice
  // (OnClockChanged). Without that notice it looks every minute.
  int NextTickMs() const;
  int LongestSleepMs() const { return clock_notice_ ? kLongestSleepMs : kLongestSleepUnwatchedMs; }
  static constexpr int kLongestSleepMs = 3600000;
  static constexpr int kLongestSleepUnwatchedMs = 60000;

  // Lays out the popup (shown once, centred, then minimised) and derives
  // today's states; the standard times go into the time entry. A question
  // the popup was asking still stands: the due check brings it back.
  void RefreshTodayStates();
  // The popup's first showing: laid out, centred and resting minimised on
  // the taskbar. Start-up calls it once the main window is on the desktop:
  // a window manager may restore the windows of a program together when its
  // main window is restored, and the popup must not come up with it.
  void PutPopupOnTaskbar();
  // Shows the states in the popup's frames and the next-alarm line.
  void RefreshNextAlarm();

  // The popup's answer button: chime, state, refresh, record.
  void Answer(int slot, SlotStatus answer);
  // Writes today's state of the slot into today's record and the record
  // screen's row, pauses 4 seconds, puts the popup away and re-arms. When
  // the write fails the failure is reported and the slot goes back to
  // `before` (the popup asks again); without `before` the state stays.
  void RecordSlotAnswer(int slot, std::optional<SlotStatus> before = std::nullopt);
  // The answer tones for a status, when the chime is on.
  void PlayChime(SlotStatus status);
  // Snooze button n (1..4): the popup comes back after 1, 2, 5 or 10 minutes.
  void Snooze(int n);
  // The popup's minimise button.
  void MinimisePopup();
  // A close request on the popup; true when the program is exiting.
  bool OnPopupCloseRequested();
  // The record screen's "ポップアップ表示" button (and the tray's).
  void ShowPopupOnRequest();

  // The three sound switches as saved: the answer chime, the alarm tone and
  // the voice. Each file that cannot be read is returned, to be reported.
  std::vector<FileError> ReadSwitches();
  // The answer chime, for the record screen's switch: it takes effect at
  // once and is saved; a failed save is returned (the switch holds for this
  // run).
  bool ChimeOn() const { return state_.chime_on == 1; }
  FileError SetChime(bool on);
  // A status entered on the record screen into today's row, once the record
  // holds it: only that slot changes, and the next alarm follows.
  void EnterTodayStatus(int slot, SlotStatus status);
  // The record screen's status buttons end a pending snooze; the due check
  // looks again.
  void CancelSnooze();
  // The popup goes with the screens when another one is chosen; a question
  // it was asking still stands: the due check brings it back unless the
  // dose is answered meanwhile.
  void HidePopup();
  // Today's states read again from today's record (after the day grid was
  // refilled from the file); only a failure to read the records is told.
  void RecomputeTodayStates();

  // The alarm tone, for the settings screen: whether it sounds, and a
  // switch that takes effect at once and is saved. On a failed save the
  // setting stays as it was, and the failure is returned for the report.
  bool AlarmToneOn() const { return state_.alarm_tone_on != 0; }
  FileError SetAlarmTone(bool on);
  // The spoken announcement, likewise; and why it cannot be had (empty
  // when it can).
  bool VoiceOn() const { return state_.voice_on == 1; }
  FileError SetVoice(bool on);
  QString VoiceUnavailable() const;
  // The slot the desktop notification shown speaks of; 0 when none is shown.
  int NotifiedSlot() const { return notified_slot_; }
  // The day a popup still asking at midnight keeps asking for; invalid when
  // the popup asks for the day the states were derived for.
  QDate HeldDay() const { return held_day_; }

  // The medicine list screen's "標準時間の転送", as far as it is the
  // schedule's: confirm, save the times of the time entry, let the screens
  // rebuild (fill the day grid, show the medicine list), check the schedule
  // and bring today's states up to date. True when the times were saved.
  bool TransferStandardTimes(const PerSlot<QString>& times, const std::function<void()>& fill_day_grid_and_show_list);
  // The ending of the medicine list screen's commands: a quiet check and,
  // when something is wrong, the caller's notice and what is wrong.
  bool CheckScheduleWithNotice(const QString& notice);

 Q_SIGNALS:
  // The record screen's next-alarm line.
  void NextAlarmLineChanged(const QString& text);
  // The record screen's transient message (text, seconds; 0 keeps it shown).
  void StatusMessage(const QString& text, double seconds);
  // Today's four states changed in today's record (record number day_index).
  void TodayRowChanged(int day_index, const PerSlot<SlotStatus>& states);
  // A new calendar day has begun while the program runs; today's states
  // have been derived for it already.
  void NewDay();
  // The standard times as loaded, for the time entry.
  void StandardTimesLoaded(const PerSlot<QString>& times);

 private:
  void SetLine(const QString& text);
  // The program is ending: nothing may bring the popup back.
  bool Ending() const;
  // Brings the popup up by itself (due check, end of a snooze); a dose that
  // has just fallen due is announced beyond it.
  void RaisePopup(QWidget* owner);
  // The notification and the tone for the due dose of a slot.
  void AnnounceDose(int slot, const QDate& today);
  void PlayAlarmTone();
  // The medicines due in a slot, as the notification, the popup and the
  // spoken announcement name them. A list that cannot be read leaves them
  // out; the popup's own reads report the file.
  QList<MedicineDue> DueMedicines(int slot) const;
  void CloseDoseNotification();
  void OnNotificationAction(const QString& key);
  // The tray's mark follows whether a dose is due; a notification whose
  // dose was answered elsewhere (the record screen, another day) goes.
  void FollowDueDoses(const QDateTime& now);
  void StartNewDay(const QDate& today);
  void ArmAtDoseTimes(const QDateTime& now);
  void DeriveStates(const QDate& today);
  void LoadTimes(const QDate& today);
  void TellTimesFailure(const FileError& e);
  // The states the popup asks about and their day: those of the day held
  // over midnight, or today's.
  ScheduleState& AskedState() { return held_day_.isValid() ? held_ : state_; }
  QDate AskedDay() const;
  bool HeldDoseDue() const;
  void HoldQuestionOver(const QDate& today);
  void ReleaseHeldQuestion();

  Clock& clock_;
  Waiter& waiter_;
  Dialogs& dialogs_;
  TonePlayer& tones_;
  Tray* tray_;
  Notifier* notifier_;
  Speaker* speaker_;
  QString data_dir_;
  QString settings_dir_;
  ScheduleState state_;
  QPointer<QWidget> owner_;
  const HolidayTable* holidays_ = nullptr;
  AlarmPopup* popup_;
  QTimer due_check_;
  QTimer clock_tick_;
  // Sets the tick's next time, after anything that may change it.
  void PlanTick();
  // Between Start() and Stop(): the tick is planned only then.
  bool ticking_ = false;
  bool close_allowed_ = false;
  // The day today's states were derived for; a tick on another day starts it.
  QDate states_date_;
  // A question the popup was asking when the day changed: its day and that
  // day's states, answered into that day's record.
  QDate held_day_;
  ScheduleState held_;
  // The last failure to load the standard times (told once while it lasts).
  FileError times_failure_;
  // The day whose damaged record was reported already.
  QDate damage_reported_for_;
  // Per slot, the day and time for which the arrival of the dose time has
  // armed the due check already.
  PerSlot<QString> armed_for_;
  // Answers in progress (they can nest inside the pause of another).
  int answering_ = 0;
  // The slot of the dose announced by the notification shown (0: none).
  int notified_slot_ = 0;
  std::function<RefillDates()> refill_dates_;
  // The day the refill warnings were last given: once a day is enough.
  QDate refill_told_on_;
  // The kernel tells of a setting of the wall clock (ClockChangeWatcher).
  bool clock_notice_ = false;
};
