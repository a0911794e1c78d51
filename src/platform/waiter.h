#pragma once
#include <functional>

class QObject;

// A pause that keeps the user interface alive: queued events (clicks, timers)
// are handled while it waits, so handlers may run nested inside a wait.
//
// Once the program is ending, every wait returns at once: a handler paused
// in the middle of its work finishes quickly instead of keeping the process
// alive (or spinning) after the user chose to exit.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void Wait(double seconds) = 0;
  // Runs `action` once, `seconds` from now, without pausing the caller: for
  // what only times a notice or a hint. Nothing runs if `context` is gone by
  // then or the program is ending.
  virtual void After(double seconds, QObject* context, std::function<void()> action) = 0;
  // Lets pending events run once without waiting.
  virtual void ProcessEvents() = 0;
  // Ends the waits in progress and makes later ones return at once.
  virtual void EndAllWaits() = 0;
  virtual bool WaitsEnded() const = 0;
};

// Measures with a monotonic timer, so a wait across midnight (or across a
// change of the wall clock) still ends after the asked time. Also ends its
// waits by itself when the application is told to quit.
class EventLoopWaiter : public Waiter {
 public:
  EventLoopWaiter();
  ~EventLoopWaiter() override;
  void Wait(double seconds) override;
  void After(double seconds, QObject* context, std::function<void()> action) override;
  void ProcessEvents() override;
  void EndAllWaits() override;
  bool WaitsEnded() const override { return ended_; }

 private:
  bool ended_ = false;
  class Loops;
  Loops* loops_;  // the event loops of the waits in progress, innermost last
};

// The name the rest of the program uses for a wait.
inline void WaitWithEvents(Waiter& waiter, double seconds) { waiter.Wait(seconds); }
