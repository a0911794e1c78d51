#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

#include "core/file_error.h"
#include "schedule/schedule_state.h"

// The slot names the popup's frame captions begin with ("朝時間 " ...).
QString SlotCaptionName(int slot);

// How a slot's frame caption and time stand out: plainly, as the next dose
// whose time has come, or as the next dose still ahead.
enum class SlotTone { kPlain, kOverdue, kAhead };

inline const QString kNoAlarmYetLine = QStringLiteral("次のアラームはありません。");
inline const QString kNothingPendingLine = QStringLiteral("服薬の予定がないのでアラームはありません。");

// Places of the schedule's reports about the daily record file.
inline const QString kTodayStatesPlace = QStringLiteral("本日の服薬状態");
inline const QString kAnswerPlace = QStringLiteral("服薬実績登録");

// What went wrong while today's states were derived: the standard times
// (reported as their own load is) and the records (medicine list, today's
// day record).
struct TodayStatesFailures {
  FileError times;
  FileError records;
  FileError damage;  // today's record is damaged: reported, never written over
};
// Derives today's slot states: a slot waits unless it has no units, has no
// valid time, or today's record already holds an answer (forgotten, taken,
// stopped) for it. Loads the standard times and the slot totals on the way,
// and remembers today's day index. When today has no record in the daily
// record file (index 0) every state is "none": there is nothing to answer
// into. When today's record is damaged (or cut short) the doses are still
// due: every slot with units and a time waits, so the alarm keeps working.
TodayStatesFailures DeriveTodayStates(const QString& data_dir, const QString& settings_dir, ScheduleState& state,
                                      const QDate& today);

// What the popup and the next-alarm line show for the current states. An
// empty optional means "leave what the control shows": when nothing is
// pending, frames of unanswered-or-stopped slots keep their last caption.
struct SlotView {
  bool forgot_visible = false;
  bool taken_visible = false;
  bool stopped_visible = false;
  QString time_text;
  std::optional<QString> caption;
  std::optional<SlotTone> tone;  // of the frame caption and the time label
};
struct NextAlarmView {
  PerSlot<SlotView> slot_views;
  QString line;
  int pending = 0;    // slots with units still waiting
  int next_slot = 0;  // the first of them (the next alarm); 0 when none
};
NextAlarmView ComputeNextAlarm(const ScheduleState& state, const QTime& now, const QDate& today);

// A slot is due when it waits, has a time, and that time has come today.
bool IsSlotDue(const ScheduleState& state, int slot, const QTime& now, const QDate& today);
bool AnySlotDue(const ScheduleState& state, const QTime& now, const QDate& today);

// Records today's state of `slot` in today's record (that status and
// SaveFlag = 1; every other byte stays as read) and remembers today's day
// index. A day the file does not hold (index 0) is left alone. A file that
// cannot be opened, read or written, and a damaged record, are returned as
// failures: nothing is written then.
FileError WriteSlotAnswer(const QString& data_dir, int slot, ScheduleState& state, const QDate& today);

// The tones of the answer chime for a status, played one after another; none
// for unknown codes.
struct Tone {
  int hz;
  int ms;
  bool operator==(const Tone&) const = default;
};
std::vector<Tone> ChimeTones(SlotStatus status);

// Snooze button n (1..4) waits 60, 120, 300 or 600 seconds; 0 for others.
int SnoozeSeconds(int n);
// The next-alarm line right after a snooze was chosen.
QString SnoozeNotice(const QDateTime& snooze_time);
// Whole seconds from the snooze time to now: negative while it lies ahead,
// positive once it has passed. Dates count, so a snooze across midnight
// counts down like any other.
qint64 SecondsPastSnooze(const QDateTime& snooze_time, const QDateTime& now);
// The countdown line of the clock tick.
QString SnoozeCountdownLine(const QDateTime& snooze_time, qint64 seconds_past);

QString PopupDateText(const QDate& date);  // "yyyy年mm月dd日"
// What a frame caption of a question held over midnight begins with
// ("05月15日 "), so the day asked about is plain.
QString HeldDayCaption(const QDate& date);
QString PopupClockText(const QTime& time);  // "hh:mm:ss"
