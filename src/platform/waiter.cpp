#include "platform/waiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <vector>

class EventLoopWaiter::Loops : public QObject {
 public:
  std::vector<QEventLoop*> running;
};

EventLoopWaiter::EventLoopWaiter() : loops_(new Loops) {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QObject::connect(app, &QCoreApplication::aboutToQuit, loops_, [this] { EndAllWaits(); });
  }
}

EventLoopWaiter::~EventLoopWaiter() { delete loops_; }

void EventLoopWaiter::EndAllWaits() {
  ended_ = true;
  for (QEventLoop* loop : loops_->running) loop->exit(1);
}

void EventLoopWaiter::Wait(double seconds) {
  if (seconds <= 0 || ended_) {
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
  loops_->running.push_back(&loop);
  // A nested handler may run long; keep waiting until the full time has
  // passed on the monotonic clock. A loop that ends for any other reason than
  // its own timer (the application quitting makes every exec() return at
  // once from then on) ends the wait: looping on would spin the processor.
  while (!ended_ && elapsed.elapsed() < total_ms) {
    timer.start(static_cast<int>(total_ms - elapsed.elapsed()));
    if (loop.exec() != 0) break;
  }
  loops_->running.pop_back();
}

void EventLoopWaiter::After(double seconds, QObject* context, std::function<void()> action) {
  const int ms = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.5);
  // The waiter may end before the context does.
  QPointer<Loops> alive(loops_);
  QTimer::singleShot(ms, Qt::PreciseTimer, context, [this, alive, action = std::move(action)] {
    if (alive && !ended_) action();
  });
}

void EventLoopWaiter::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
