#pragma once
#include <QDateTime>
#include <QString>
#include <array>

// Dose slots in the order every file and screen uses them. Arrays indexed by
// slot leave index 0 unused so that the slot number is the index.
enum DoseSlot { kMorning = 1, kNoon = 2, kEvening = 3, kFree = 4 };
inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 4;

template <typename T>
using PerSlot = std::array<T, kLastSlot + 1>;

// The schedule as the running program knows it. One object, owned by the
// application and handed by reference to whoever reads or writes it.
struct ScheduleState {
  // Units due per slot over the medicines still taken.
  PerSlot<qint16> slot_totals{};
  // "hh:mm", empty (no time for the slot) or, from a hand-edited file, text
  // that is no time at all.
  PerSlot<QString> standard_times;
  // Today's slot statuses (0 none, 1 waiting, 2 forgotten, 3 taken, 4 stopped).
  PerSlot<qint16> today_states{};
  // Record number of today in the daily record file; 0 when today has no record.
  int today_index = 0;
  // When the popup is to come back after a snooze, to the second; invalid
  // while no snooze is pending.
  QDateTime snooze_time;
  // The answer chime: 1 on, anything else off.
  qint16 chime_on = 0;
  // Set by the main window once the user has chosen to exit; until then the
  // popup refuses to close.
  bool exiting = false;
};
