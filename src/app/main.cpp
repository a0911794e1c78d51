#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include "app/application.h"
#include "core/app_paths.h"
#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/waiter.h"
#include "system/dialogs.h"
#include "system/notifier.h"
#include "system/shell.h"
#include "system/speaker.h"
#include "system/tone_player.h"
#include "system/tray.h"
#include "ui/desktop.h"
#include "ui/text_scale.h"

namespace {

// The program's folder before the application object exists (which would
// say the same): the text size is read from the data beside it first.
QString ProgramDirectory() {
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return program.isEmpty() ? QDir::currentPath() : QFileInfo(program).path();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("yakutoki"));
  const DataFolderChoice data = ChooseDataFolder(ProgramDirectory(), UserDataBase());
  // The text size the user chose enlarges the whole program; it has to be
  // in place before the application object is made.
  TextScale scale(data.problem.isEmpty() ? SavedTextSize(data.paths.settings_dir) : 100);
  QApplication qt(argc, argv);
  scale.Forget();
  QApplication::setApplicationDisplayName(QStringLiteral("ヤクトキ"));
  // The alarm popup lives on while the main window is hidden or minimised;
  // only the exit button ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // The taskbar groups the main window and the popup under one entry.
  QGuiApplication::setDesktopFileName(QStringLiteral("yakutoki"));
  QApplication::setWindowIcon(AppIcon());
  UseClearFocusStyle();
  // The program speaks Japanese, so do Qt's own buttons (はい, いいえ, キャンセル).
  QTranslator qt_texts;
  if (qt_texts.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qt_texts);
  }

  SystemClock clock;
  EventLoopWaiter waiter;
  QtDialogs dialogs;
  DesktopShell shell;
  AudioTonePlayer tones(waiter);
  SystemTray tray;
  DesktopNotifier notifier;
  EspeakSpeaker speaker;
  Services services{clock, waiter, dialogs, shell, tones, &tray, &notifier, &speaker};

  if (!data.problem.isEmpty()) {
    // The user's records are there; starting anywhere else would hide them.
    dialogs.Tell(data.problem + QStringLiteral("\r\rフォルダーに書き込めるようにしてから、もう一度起動してください。"),
                 Dialogs::Icon::kError, Dialogs::DefaultTitle());
    return 1;
  }
  // The session starts the program as it is found here, in the home folder.
  XdgAutostart autostart(XdgAutostart::UserAutostartDirectory(), QApplication::applicationFilePath(),
                         data.paths.shared_dir + QStringLiteral("yakutoki.png"), QDir::homePath());
  Application app(services, data.paths, autostart);
  QObject::connect(&app, &Application::Finished, &qt, &QApplication::quit, Qt::QueuedConnection);
  switch (app.StartUp()) {
    case Application::StartResult::kAlreadyRunning: return 0;
    case Application::StartResult::kFailed: return 1;
    case Application::StartResult::kStarted: break;
  }
  return QApplication::exec();
}
