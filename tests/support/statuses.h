#pragma once
// Slot statuses written as their codes, the way the day file holds them,
// which keeps tables of cases short.
#include <QList>
#include <array>

#include "core/slots.h"

// The codes of slots 1..4, in order.
inline PerSlot<SlotStatus> StatusArray(const std::array<int, kSlotCount>& codes) {
  PerSlot<SlotStatus> out{};
  for (int s = kFirstSlot; s <= kLastSlot; ++s) out[s] = StatusOfCode(codes[static_cast<size_t>(s - kFirstSlot)]);
  return out;
}

// The codes of slots 1..4.
inline QList<int> Codes(const PerSlot<SlotStatus>& states) {
  QList<int> out;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) out << StatusCode(states[s]);
  return out;
}
