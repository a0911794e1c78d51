// Linked into a program to time its start-up: when the main window's first
// frame has been painted (the window shown normally, not minimised), prints
// "painted <peak resident kB>" on standard output and ends the process at
// once. What comes after the first paint is not start-up.
//
// The probe installs itself as the application object is made
// (Q_COREAPP_STARTUP_FUNCTION), so the program's own code is unchanged. It
// watches the expose events and update requests of every window: the one
// during which the main window gets its first paint event is handled in
// full — every child painted and the frame flushed — before the figure is
// taken.
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

bool IsMainWindow(QObject* object) {
  if (!object->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(object);
  return widget->isWindow() && (widget->inherits("MainWindow") || widget->inherits("QMainWindow")) &&
         widget->isVisible() && !widget->isMinimized();
}

long PeakResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

class FirstPaintProbe : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && IsMainWindow(watched)) main_painted_ = true;
    const bool window =
        watched->isWindowType() || (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow());
    if (inside_ || !window) return false;
    if (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest) return false;
    inside_ = true;
    main_painted_ = false;
    watched->event(event);
    inside_ = false;
    if (main_painted_) {
      char line[64];
      const int n = std::snprintf(line, sizeof line, "painted %ld\n", PeakResidentKb());
      if (::write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) _exit(2);
      _exit(0);
    }
    return true;  // handled above
  }

 private:
  bool inside_ = false;
  bool main_painted_ = false;
};

void InstallFirstPaintProbe() { qApp->installEventFilter(new FirstPaintProbe); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)
