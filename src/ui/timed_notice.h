#pragma once
class QWidget;
class Waiter;

// Shows `notice` now and hides it `seconds` later, without pausing the
// caller. Shown again meanwhile (by this or by anything else that calls it),
// the later showing decides when it goes. Zero or less: it stays until
// hidden.
void ShowNoticeFor(Waiter& waiter, QWidget* notice, double seconds);
