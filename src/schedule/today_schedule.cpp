/*
 * Works out each slot's state for today from the daily record file, and turns those states into
 * what the popup, the next-alarm line, the due check and the chime show. DeriveTodayStates must
 * run first: it fills the state's standard times, slot totals, today's index and today's states.
 * ComputeNextAlarm, IsSlotDue and AnySlotDue only read those fields. WriteSlotAnswer stores the
 * state of one slot back into today's record. The snooze and text helpers only format times and
 * count seconds.
 */
#include "schedule/today_schedule.h"

#include "core/date_text.h"
#include "core/day_file.h"
#include "schedule/dose_schedule.h"

namespace {

// Zero-padded "hh:mm" text sorts in the same order as the times, so the due checks can compare
// times as strings.
QString HhMm(const QTime& t) { return FormatTime(t, QStringLiteral("hh:mm")); }

}  // namespace

QString SlotCaptionName(int slot) {
  switch (slot) {
    case kMorning: return QStringLiteral("朝時間 ");
    case kNoon: return QStringLiteral("昼時間 ");
    case kEvening: return QStringLiteral("夜時間 ");
    case kFree: return QStringLiteral("自由設定 ");
  }
  return {};
}

TodayStatesFailures DeriveTodayStates(const QString& data_dir, const QString& settings_dir, ScheduleState& state,
                                      const QDate& today) {
  TodayStatesFailures failures;
  failures.times = LoadStandardTimes(settings_dir, state, today);
  // Every slot starts as none, so a failed lookup, or a day with no record (index 0), leaves
  // nothing waiting.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) state.today_states[s] = SlotStatus::kNone;

  const DayLookup day = FindDay(data_dir, today);
  state.today_index = day.index;
  state.today_damaged = bool(day.damage);
  if (day.failure) {
    failures.records = day.failure;
  } else if (day.damage) {
    failures.damage = day.damage;
    // Every slot waits here. The loop below still drops slots that have no units or no time.
    for (int s = kFirstSlot; s <= kLastSlot; ++s) state.today_states[s] = SlotStatus::kWaiting;
  } else if (day.index > 0) {
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      const SlotStatus stored = day.record.Status(s);
      // A stored "none" means the slot was never answered today, so it waits; a stored answer is
      // kept.
      state.today_states[s] = stored == SlotStatus::kNone ? SlotStatus::kWaiting : stored;
    }
  }

  // Totals are summed even after a record failure. Their own error is kept only when no earlier
  // record failure was found, so the first failure is the one reported.
  if (FileError e = ComputeSlotTotals(data_dir, state); e && !failures.records) failures.records = e;
  // This pass overrides stored answers too: a slot stored as taken whose total is 0, or whose time
  // text does not read, ends as none.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    if (!SlotHasDose(state.slot_totals[s])) state.today_states[s] = SlotStatus::kNone;
    if (!ReadSlotTime(state.standard_times[s], today)) state.today_states[s] = SlotStatus::kNone;
  }
  return failures;
}

NextAlarmView ComputeNextAlarm(const ScheduleState& state, const QTime& now, const QDate& today) {
  NextAlarmView view;
  // Slots are numbered from kFirstSlot upward, so 0 can mean that no slot is pending.
  int first_pending = 0;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    SlotView& v = view.slot_views[s];
    const SlotStatus code = state.today_states[s];
    // A waiting slot shows all three answer buttons; an answered slot shows only the button of its
    // own answer.
    v.forgot_visible = code == SlotStatus::kWaiting || code == SlotStatus::kForgotten;
    v.taken_visible = code == SlotStatus::kWaiting || code == SlotStatus::kTaken;
    v.stopped_visible = code == SlotStatus::kWaiting || code == SlotStatus::kStopped;
    if (SlotHasDose(state.slot_totals[s]) && code == SlotStatus::kWaiting) {
      ++view.pending;
      if (first_pending == 0) first_pending = s;
    }
    const std::optional<QTime> t = ReadSlotTime(state.standard_times[s], today);
    // A time that does not read is shown as written; only empty text becomes "未設定".
    v.time_text = t ? FormatTime(*t, QStringLiteral("hh時mm分")) : state.standard_times[s];
    if (v.time_text.isEmpty()) v.time_text = QStringLiteral("未設定");
    // Only taken slots get a caption before the early return. Other slots keep an empty optional,
    // so their controls keep what they showed.
    if (code == SlotStatus::kTaken) {
      v.caption = SlotCaptionName(s) + QStringLiteral("飲んだ");
      v.tone = SlotTone::kPlain;
    }
  }
  view.next_slot = first_pending;
  if (view.pending == 0) {
    view.line = kNothingPendingLine;
    return view;
  }
  // The line names the first pending slot in slot order, which is not always the earliest time of
  // day.
  view.line = QStringLiteral("次のアラームは　") + FormatSlotTime(state.standard_times[first_pending], today) +
              QStringLiteral(" です。");

  const QString now_text = HhMm(now);
  int coloured = 0;
  // This pass sets every tone to plain, then gives every slot a caption. A slot whose time does
  // not read shows "未設定" whatever its state.
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    SlotView& v = view.slot_views[s];
    v.tone = SlotTone::kPlain;
    const QString name = SlotCaptionName(s);
    if (!ReadSlotTime(state.standard_times[s], today)) {
      v.time_text = QStringLiteral("未設定");
      v.caption = name + QStringLiteral("服薬はありません");
      continue;
    }
    switch (state.today_states[s]) {
      case SlotStatus::kNone: v.caption = name + QStringLiteral("服薬はありません"); break;
      case SlotStatus::kWaiting:
        v.caption = name + QStringLiteral("実績入力待ち");
        // Only the next alarm stands out: red once its time has come, blue
        // while it is still ahead.
        if (coloured == 0) {
          // Only the first waiting slot that has a time is coloured. For example, at 08:10 with
          // morning at 07:00 and noon at 12:00 both waiting, morning is overdue and noon stays
          // plain.
          v.tone = now_text >= FormatSlotTime(state.standard_times[s], today) ? SlotTone::kOverdue : SlotTone::kAhead;
          ++coloured;
        }
        break;
      case SlotStatus::kForgotten: v.caption = name + QStringLiteral("服薬を忘れた"); break;
      case SlotStatus::kTaken: v.caption = name + QStringLiteral("飲んだ"); break;
      case SlotStatus::kStopped: v.caption = name + QStringLiteral("服薬を中止した"); break;
      // An unknown status code gets an empty caption, so the control keeps what it showed.
      default: v.caption.reset(); break;
    }
  }
  return view;
}

bool IsSlotDue(const ScheduleState& state, int slot, const QTime& now, const QDate& today) {
  // Slot numbers outside the slot range, and slots that are not waiting, are never due.
  if (slot < kFirstSlot || slot > kLastSlot || state.today_states[slot] != SlotStatus::kWaiting) return false;
  // A slot without a time never raises an alarm, even when a stored 1 was
  // copied into its state.
  const std::optional<QTime> t = ReadSlotTime(state.standard_times[slot], today);
  if (!t) return false;
  const QString now_text = HhMm(now);
  // The comparison uses whole minutes: with a time of 07:00, the slot is due from 07:00 onward.
  return now_text >= HhMm(*t) && now_text <= QStringLiteral("24:00");
}

bool AnySlotDue(const ScheduleState& state, const QTime& now, const QDate& today) {
  for (int s = kFirstSlot; s <= kLastSlot; ++s)
    if (IsSlotDue(state, s, now, today)) return true;
  return false;
}

FileError WriteSlotAnswer(const QString& data_dir, int slot, ScheduleState& state, const QDate& today) {
  // The record is read again from the file rather than taken from the state, so the bytes written
  // back are the ones in the file now.
  const DayLookup day = FindDay(data_dir, today);
  // The day index is updated even when the lookup fails.
  state.today_index = day.index;
  if (day.failure) return day.failure;
  if (day.damage) return day.damage;
  // When today has no record or the slot is out of range, nothing is written and no failure is
  // returned.
  if (state.today_index == 0 || slot < kFirstSlot || slot > kLastSlot) return {};
  // The record is copied as read, so only the slot's status and SaveFlag change.
  DayRecord record = day.record;
  record.SetStatus(slot, state.today_states[slot]);
  record.SaveFlag = 1;
  DayFile file(data_dir);
  FileError e = file.OpenExisting();
  // The write is skipped when the open fails; Close runs in both cases.
  if (!e) e = file.Write(state.today_index, record);
  file.Close();
  return e;
}

// Each tone pairs a frequency with a length in milliseconds. Taken is the only status with two
// notes.
std::vector<Tone> ChimeTones(SlotStatus status) {
  switch (status) {
    case SlotStatus::kNone: return {{262, 300}};
    case SlotStatus::kWaiting: return {{294, 300}};
    case SlotStatus::kForgotten: return {{330, 300}};
    case SlotStatus::kTaken: return {{349, 100}, {523, 300}};
    case SlotStatus::kStopped: return {{392, 300}};
  }
  return {};
}

int SnoozeSeconds(int n) {
  switch (n) {
    case 1: return 60;
    case 2: return 120;
    case 3: return 300;
    case 4: return 600;
  }
  return 0;
}

QString SnoozeNotice(const QDateTime& snooze_time) {
  return QStringLiteral("次のポップアップは　") + FormatTime(snooze_time.time(), QStringLiteral("hh時mm分")) +
         QStringLiteral("です。");
}

qint64 SecondsPastSnooze(const QDateTime& snooze_time, const QDateTime& now) {
  // Whole seconds on both sides, as the stored snooze text has them, so the
  // countdown shows 600 right after a 10-minute snooze and turns positive one
  // second after the snooze time.
  QDateTime whole = now;
  // The milliseconds are dropped. With a snooze at 10:10:00 and now at 10:00:00.700, the result is
  // exactly -600.
  whole.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  return snooze_time.secsTo(whole);
}

QString SnoozeCountdownLine(const QDateTime& snooze_time, qint64 seconds_past) {
  // The seconds past are negated, so the line counts the seconds still left as a positive number.
  return QStringLiteral("次のポップアップ　") + FormatTime(snooze_time.time(), QStringLiteral("hh時mm分")) +
         QStringLiteral(" あと") + QString::number(-seconds_past) + QStringLiteral("秒");
}

QString PopupDateText(const QDate& date) { return FormatDate(date, QStringLiteral("yyyy年mm月dd日")); }

QString PopupClockText(const QTime& time) { return FormatTime(time, QStringLiteral("hh:mm:ss")); }

// The trailing space separates the date from the rest of the caption.
QString HeldDayCaption(const QDate& date) { return FormatDate(date, QStringLiteral("mm月dd日")) + u' '; }
