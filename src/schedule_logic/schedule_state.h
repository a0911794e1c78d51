#pragma once
#include <QDateTime>
#include <QString>
#include <array>

#include "core/slots.h"

// The schedule as the running program knows it. Its one home is the alarm
// controller, which alone writes it; everyone else reads it through State().
struct ScheduleState {
  // Units due per slot over the medicines still taken.
  PerSlot<qint16> slot_totals{};
  // "hh:mm", empty (no time for the slot) or, from a hand-edited file, text
  // that is no time at all.
  PerSlot<QString> standard_times;
  // Today's slot statuses.
  PerSlot<SlotStatus> today_states{};
  // Record number of today in the daily record file; 0 when today has no record.
  int today_index = 0;
  // Today's record (or the file's first) is damaged: nothing is written into
  // it, but the doses are still asked for.
  bool today_damaged = false;
  // When the popup is to come back after a snooze, to the second; invalid
  // while no snooze is pending.
  QDateTime snooze_time;
  // The answer chime: 1 on, anything else off.
  qint16 chime_on = 0;
  // The tone when the popup comes up by itself: 0 off, anything else on.
  qint16 alarm_tone_on = 1;
  // The spoken announcement after the tone: 1 on, anything else off.
  qint16 voice_on = 0;
};
