// How far the romaji table picture is moved by its two buttons.
#pragma once

// Twips per press; held Shift, Ctrl or Alt moves four times as far.
inline constexpr int kRomajiStepTwips = 640;
inline constexpr int kRomajiBigStepTwips = 2560;
// "↑" moves the picture up while its top lies above -15000 twips, "↓" down
// while it lies below 300: a press may pass these by one step, no more.
inline constexpr int kRomajiUpLimitTwips = -15000;
inline constexpr int kRomajiDownLimitTwips = 300;

enum class RomajiDirection { kUp, kDown };

// The picture's top after a press of "↑" (kUp) or "↓" (kDown) from `top`.
constexpr int ScrollRomaji(int top, RomajiDirection direction, bool big) {
  const int step = big ? kRomajiBigStepTwips : kRomajiStepTwips;
  if (direction == RomajiDirection::kUp) return top > kRomajiUpLimitTwips ? top - step : top;
  return top < kRomajiDownLimitTwips ? top + step : top;
}
