#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// Given to the program when it starts itself again after a new text size
// was chosen: it opens on the settings screen, where the user was.
constexpr char kAgainOnSettings[] = "--settings";

int Run(int argc, char** argv, bool* restart) {
  bool on_settings = false;
  for (int i = 1; i < argc; ++i) on_settings = on_settings || std::strcmp(argv[i], kAgainOnSettings) == 0;
  QApplication::setApplicationName(QStringLiteral("yakutoki"));
  const DataFolderChoice data = ChooseDataFolder(ProgramDirectory(), UserDataBase());
  QApplication qt(argc, argv);
  // The text size the user chose enlarges everything built from here on.
  if (data.problem.isEmpty()) ApplyTextSize(SavedTextSize(data.paths.settings_dir));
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
  if (on_settings) QTimer::singleShot(0, &app, [&app] { app.OnMenuButton(ScreenId::kSettings); });
  const int code = QApplication::exec();
  *restart = app.RestartWanted();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // The application object takes the arguments it knows out of argv; the
  // program starts again with those it was given.
  std::vector<std::string> given(argv, argv + argc);
  bool restart = false;
  const int code = Run(argc, argv, &restart);
  if (!restart) return code;
  // Everything is closed and the instance lock released: the same program,
  // in the same process, builds its windows at the new size.
  std::vector<char*> again;
  for (std::string& a : given)
    if (a != kAgainOnSettings) again.push_back(a.data());
  again.push_back(const_cast<char*>(kAgainOnSettings));
  again.push_back(nullptr);
  ::execv("/proc/self/exe", again.data());
  std::perror("yakutoki: could not start again");
  return code;
}
