/*
 * Watches for the wall clock being set, using a timerfd on the real-time clock that is armed to be
 * cancelled whenever that clock is set. A socket notifier reports when the descriptor becomes
 * readable. Each read that fails with ECANCELED re-arms the timer and then emits ClockChanged, so
 * every later setting is caught as well. If the timer cannot be created, nothing is watched.
 */
#include "platform/clock_change.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

ClockChangeWatcher::ClockChangeWatcher(QObject* parent) : QObject(parent) {
  fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd_ < 0) return;
  Arm();
  notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ClockChangeWatcher::OnReadable);
}

ClockChangeWatcher::~ClockChangeWatcher() {
  delete notifier_;
  if (fd_ >= 0) ::close(fd_);
}

void ClockChangeWatcher::Arm() {
  // An absolute time far ahead: it never runs out, it is only cancelled.
  itimerspec far_ahead{};
  // The largest 32-bit seconds value as an absolute time, far enough ahead that only a
  // cancellation ever makes the descriptor readable.
  far_ahead.it_value.tv_sec = std::numeric_limits<std::int32_t>::max();
  if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far_ahead, nullptr) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

void ClockChangeWatcher::OnReadable() {
  std::uint64_t expirations = 0;
  const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
  // ECANCELED means the clock was set. The timer is re-armed before the signal, so a slot that
  // runs long or nests an event loop still has a live timer for the next setting.
  if (n < 0 && errno == ECANCELED) {
    Arm();
    Q_EMIT ClockChanged();
  } else if (n < 0 && errno != EAGAIN) {
    // The notice no longer works: stop listening rather than spin.
    notifier_->setEnabled(false);
  }
}
