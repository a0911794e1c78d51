// Start-up, from the start of the process to the first paint of the main
// window, on a lived-in data folder; and the peak memory at that moment.
// The program (yakutoki_first_paint: the program's own main with a probe
// that reports the first paint) runs in turns with its floor (bare_window:
// the same window contents shown by a bare Qt program), each in a child
// process of its own, with the same environment and data folder.
//
//   startup_bench [--years N] [--rounds N] [--json]
//   startup_bench [--years N] --write-folder DIR
// The second form only writes the lived-in folder into DIR (which then holds
// DataCabinet/), for a look at the program on it.
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include "bench_figures.h"
#include "support/lived_in.h"

namespace {

struct Start {
  double ms = 0;
  double peak_mb = 0;
};

Start RunOnce(const QString& program, const QProcessEnvironment& env) {
  QProcess child;
  child.setProcessEnvironment(env);
  child.setStandardErrorFile(QProcess::nullDevice());  // the platform's notes
  QElapsedTimer timer;
  timer.start();
  child.start(program, {});
  QByteArray line;
  while (!line.endsWith('\n')) {
    if (!child.waitForReadyRead(30000)) break;
    line += child.readAll();
  }
  Start start;
  start.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (!line.startsWith("painted ")) {
    child.kill();  // never left behind, whatever it waits for
    child.waitForFinished(10000);
    std::fprintf(stderr, "%s did not report its first paint (%s)\n", qPrintable(program), line.constData());
    std::exit(1);
  }
  child.waitForFinished(10000);
  start.peak_mb = line.mid(8).trimmed().toDouble() / 1024.0;
  return start;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  BenchOptions options = ParseBenchOptions(argc, argv);
  options.rounds = std::max(options.rounds, kMinRounds);
  for (int i = 1; i + 1 < argc; ++i) {
    if (QByteArray(argv[i]) == "--write-folder") {
      const LivedIn folder = WriteLivedIn(QString::fromLocal8Bit(argv[i + 1]), options.size, QDate::currentDate());
      std::printf("%d days, %d medicines\n", folder.days, folder.medicines);
      return 0;
    }
  }
  const QString dir = QCoreApplication::applicationDirPath();
  const QString program = dir + QStringLiteral("/yakutoki_first_paint");
  const QString bare = dir + QStringLiteral("/bare_window");

  ChildHome child;
  MakeChildHome(child, options.size);
  const LivedIn& folder = child.folder;
  QProcessEnvironment env = child.env;
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")) &&
      !env.contains(QStringLiteral("WAYLAND_DISPLAY"))) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }

  // The files are in the page cache for both, as at any start but the first
  // after booting.
  RunOnce(program, env);
  RunOnce(bare, env);
  std::vector<double> times[2], peaks[2];
  for (int round = 0; round < options.rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const int which = (round + turn) % 2;  // 0: the program, 1: the floor
      const Start s = RunOnce(which == 0 ? program : bare, env);
      times[which].push_back(s.ms);
      peaks[which].push_back(s.peak_mb);
    }
  }
  const QString note = QStringLiteral("%1 days, %2 medicines").arg(folder.days).arg(folder.medicines);
  Pair time{"startup.first_paint", Median(times[0]), Median(times[1])};
  time.limit = 1.3;
  time.note = note;
  Pair memory{"startup.peak_memory_at_first_paint", Median(peaks[0]), Median(peaks[1])};
  memory.unit = QStringLiteral("MB");
  memory.limit = 1.3;
  PrintPairs({time, memory}, options.json);
  return 0;
}
