#pragma once

class FakeClock;

// A pause that keeps the user interface alive: queued events (clicks, timers)
// are handled while it waits, so handlers may run nested inside a wait.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void Wait(double seconds) = 0;
  // Lets pending events run once without waiting.
  virtual void ProcessEvents() = 0;
};

// Measures with a monotonic timer, so a wait across midnight (or across a
// change of the wall clock) still ends after the asked time.
class EventLoopWaiter : public Waiter {
 public:
  void Wait(double seconds) override;
  void ProcessEvents() override;
};

// For tests: handles pending events, advances the fake clock and returns at
// once. Records every wait so a test can check the pauses a handler asked for.
class FakeWaiter : public Waiter {
 public:
  explicit FakeWaiter(FakeClock* clock = nullptr) : clock_(clock) {}
  void Wait(double seconds) override;
  void ProcessEvents() override;
  double total_seconds = 0;
  int waits = 0;

 private:
  FakeClock* clock_;
};

// The name the rest of the program uses for a wait.
inline void WaitWithEvents(Waiter& waiter, double seconds) { waiter.Wait(seconds); }
