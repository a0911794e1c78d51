#include <QApplication>
#include <QDir>
#include <QTimer>

#include "core/app_paths.h"
#include "app/application.h"
#include "platform/services.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "platform/shell.h"
#include "platform/tone_player.h"
#include "platform/waiter.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("yakutoki"));
  QApplication::setApplicationDisplayName(QStringLiteral("ヤクトキ"));
  // The alarm popup lives on while the main window is hidden or minimised;
  // only the exit button ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  SystemClock clock;
  EventLoopWaiter waiter;
  QtDialogs dialogs;
  DesktopShell shell;
  AudioTonePlayer tones(waiter);
  Services services{clock, waiter, dialogs, shell, tones};

  Application app(services, AppPaths::Choose(QApplication::applicationDirPath()), InstanceLock::DefaultLockDir());
  QObject::connect(&app, &Application::Finished, &qt, &QApplication::quit, Qt::QueuedConnection);
  switch (app.StartUp()) {
    case Application::StartResult::kAlreadyRunning: return 0;
    case Application::StartResult::kFailed: return 1;
    case Application::StartResult::kStarted: break;
  }
  return QApplication::exec();
}
