#include "platform/waiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/clock.h"

void EventLoopWaiter::Wait(double seconds) {
  if (seconds <= 0) {
    ProcessEvents();
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  QElapsedTimer elapsed;  // monotonic
  elapsed.start();
  const qint64 total_ms = static_cast<qint64>(seconds * 1000.0 + 0.5);
  // A nested handler may itself quit loops or run long; keep waiting until the
  // full time has passed on the monotonic clock.
  while (elapsed.elapsed() < total_ms) {
    timer.start(static_cast<int>(total_ms - elapsed.elapsed()));
    loop.exec();
  }
}

void EventLoopWaiter::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void FakeWaiter::Wait(double seconds) {
  ++waits;
  total_seconds += seconds;
  ProcessEvents();
  if (clock_ != nullptr) clock_->AdvanceMs(static_cast<qint64>(seconds * 1000.0 + 0.5));
  ProcessEvents();
}

void FakeWaiter::ProcessEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents);
}
