// Time from process start to the main window shown, for a first run (empty
// directory: first-run data and 5,479 days are written) and a normal run.
// Start-up's own settling pauses (1.5 s) are left out: the child runs with a
// waiter that only lets pending events run.
//
// Prints JSON: median, min and max in milliseconds over several runs.
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "core/app_paths.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/tone_player.h"
#include "platform/waiter.h"
#include "support/fakes.h"
#include "system/dialogs.h"

namespace {

class NoPauseWaiter : public EventLoopWaiter {
 public:
  void Wait(double) override { ProcessEvents(); }
};

int Child(const QString& dir, int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  SystemClock clock;
  NoPauseWaiter waiter;
  QtDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  FakeAutostart autostart;
  Application app(Services{clock, waiter, dialogs, shell, tones}, AppPaths::Under(dir, dir), autostart);
  if (app.StartUp() != Application::StartResult::kStarted) return 1;
  QApplication::processEvents();
  std::fputs("shown\n", stdout);
  std::fflush(stdout);
  _exit(0);  // the measurement ends here; teardown is not start-up
}

double RunOnce(const QString& self, const QString& dir) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  child.start(self, {QStringLiteral("--child"), dir});
  while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
    if (child.canReadLine() && child.readLine().startsWith("shown")) break;
    child.waitForReadyRead(5000);
    if (child.state() == QProcess::NotRunning && !child.canReadLine()) break;
  }
  const double ms = timer.nsecsElapsed() / 1e6;
  child.waitForFinished(5000);
  return ms;
}

QString Summary(const char* name, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return QStringLiteral("\"%1\": {\"median_ms\": %2, \"min_ms\": %3, \"max_ms\": %4, \"runs\": %5}")
      .arg(QLatin1String(name))
      .arg(v[v.size() / 2], 0, 'f', 1)
      .arg(v.front(), 0, 'f', 1)
      .arg(v.back(), 0, 'f', 1)
      .arg(v.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && QByteArray(argv[1]) == "--child") return Child(QString::fromLocal8Bit(argv[2]), argc, argv);
  QCoreApplication core(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;  // Qt wants a private runtime directory
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  constexpr int kRuns = 7;
  std::vector<double> first, normal;
  QTemporaryDir kept;
  RunOnce(self, kept.path());  // makes the data for the normal runs
  for (int i = 0; i < kRuns; ++i) {
    QTemporaryDir fresh;
    first.push_back(RunOnce(self, fresh.path()));
    normal.push_back(RunOnce(self, kept.path()));
  }
  QTextStream(stdout) << "{" << Summary("first_run", first) << ", " << Summary("normal_run", normal) << "}\n";
  return 0;
}
