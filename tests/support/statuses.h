#pragma once
// Slot statuses written as their codes, the way the day file holds them,
// which keeps tables of cases short.
#include <QList>
#include <array>

#include "core/slots.h"

// Index 0 unused, as in PerSlot.
inline PerSlot<SlotStatus> StatusArray(const std::array<int, kLastSlot + 1>& codes) {
  PerSlot<SlotStatus> out{};
  for (int s = 0; s <= kLastSlot; ++s) out[static_cast<size_t>(s)] = StatusOfCode(codes[static_cast<size_t>(s)]);
  return out;
}

// The codes of slots 1..4.
inline QList<int> Codes(const PerSlot<SlotStatus>& states) {
  QList<int> out;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) out << StatusCode(states[static_cast<size_t>(s)]);
  return out;
}
