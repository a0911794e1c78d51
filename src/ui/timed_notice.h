#pragma once
class QWidget;
class Waiter;

// A notice stays at least this long, so that it can be read by anyone.
inline constexpr double kLeastNoticeSeconds = 3.0;

// Shows `notice` now and hides it `seconds` later (at least
// kLeastNoticeSeconds), without pausing the caller. Shown again meanwhile
// (by this or by anything else that calls it), the later showing decides
// when it goes. Zero or less: it stays until hidden.
void ShowNoticeFor(Waiter& waiter, QWidget* notice, double seconds);
