#pragma once
#include <QObject>

class QSocketNotifier;

// Tells when the wall clock is set (by the user, by time synchronisation, or
// on waking from suspend) through the kernel's own notice: a timer on the
// real-time clock that the kernel cancels whenever that clock is set. The
// program sleeps until then instead of looking at the clock again and again.
// Where the notice is not available, nothing is told (Available() false).
class ClockChangeWatcher : public QObject {
  Q_OBJECT

 public:
  explicit ClockChangeWatcher(QObject* parent = nullptr);
  ~ClockChangeWatcher() override;
  bool Available() const { return fd_ >= 0; }

 Q_SIGNALS:
  void ClockChanged();

 private:
  void Arm();
  void OnReadable();
  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};
