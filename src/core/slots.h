#pragma once
#include <QString>
#include <QtGlobal>
#include <array>

#include "core/numbered.h"

// Dose slots in the order every file and screen uses them; the number is the
// one the files and the screens' captions count with.
enum DoseSlot { kMorning = 1, kNoon = 2, kEvening = 3, kFree = 4 };
inline constexpr int kFirstSlot = 1;
inline constexpr int kLastSlot = 4;
inline constexpr int kSlotCount = kLastSlot - kFirstSlot + 1;

// One value per dose slot, indexed by the slot number (1..4). Brace
// initialisation lists the slots in order: PerSlot<int>{morning, noon,
// evening, free}. Iteration visits the four slots in that order.
template <typename T>
using PerSlot = Numbered<T, kSlotCount>;

// What a day record holds for a slot. The byte on disk is the code; a
// damaged file may hold any other byte, which the enum can carry as well
// (it has no label and no colour).
enum class SlotStatus : quint8 {
  kNone = 0,       // なし: no dose due
  kWaiting = 1,    // 待ち: due, not answered yet
  kForgotten = 2,  // 忘れ
  kTaken = 3,      // 飲んだ
  kStopped = 4,    // 中止
};

constexpr int StatusCode(SlotStatus status) { return static_cast<int>(status); }
// The status a code stands for; codes outside a byte give kNone.
constexpr SlotStatus StatusOfCode(int code) {
  return code >= 0 && code <= 255 ? static_cast<SlotStatus>(code) : SlotStatus::kNone;
}
// True for the five codes the program writes.
constexpr bool IsKnownStatus(SlotStatus status) { return StatusCode(status) <= 4; }

// The label every grid shows for a status; empty for unknown codes.
QString StatusLabel(SlotStatus status);
