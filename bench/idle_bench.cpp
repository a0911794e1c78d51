// The program at rest on a lived-in folder: how often it wakes while the
// popup is hidden and nothing is due (today's doses answered). The program
// (yakutoki, as built) runs in a child process of its own; once it has
// settled, the kernel's count of each thread's voluntary context switches —
// one each time a sleeping thread was woken and went back to sleep — is
// followed over the stretch. Its floor is a bare Qt window showing the same
// tables (bare_window_idle), on the same folder, measured at the same time.
// Wake-ups are counted, not timed: one stretch each, no rounds.
//
//   idle_bench [--years N] [--settle S] [--seconds S] [--json]
//
// On a desktop, e.g.
//   xvfb-run -a dbus-run-session -- sh -c 'openbox & build/idle_bench'
// both are measured as a user's session runs them; without a display they
// run on the offscreen platform. The environment's locale is passed on: the fonts
// Qt loads, and so its font cache, depend on it (LANG=ja_JP.UTF-8 for the
// users' own).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "bench_figures.h"
#include "core/day_file.h"
#include "support/lived_in.h"

namespace {

struct Options {
  LivedInSize size;
  int settle_s = 90;  // Qt's font cache ages itself on a 10 s timer for a while after the start
  int seconds = 300;
  bool json = false;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  const BenchOptions common = ParseBenchOptions(argc, argv);
  o.size = common.size;
  o.json = common.json;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--settle") == 0) o.settle_s = std::max(0, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--seconds") == 0) o.seconds = std::max(10, std::atoi(argv[i + 1]));
  }
  return o;
}

// Today's doses still waiting are answered, so that nothing is due until
// tomorrow.
void AnswerToday(const LivedIn& folder) {
  DayFile file(folder.paths.data_dir);
  const int n = static_cast<int>(folder.first_day.daysTo(folder.today)) + 1;
  DayRecord today;
  if (file.OpenDayFile() || file.Read(n, &today)) qFatal("idle_bench: today's record cannot be read");
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    if (today.Status(s) == SlotStatus::kWaiting) today.SetStatus(s, SlotStatus::kTaken);
  }
  if (file.Write(n, today)) qFatal("idle_bench: today's record cannot be written");
  file.Close();
}

QByteArray ReadSmall(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One thread's voluntary context switches, from its status file.
long VoluntarySwitches(const QString& task_dir) {
  for (const QByteArray& line : ReadSmall(task_dir + QStringLiteral("/status")).split('\n')) {
    if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
  }
  return -1;
}

// The threads of one process followed over a stretch: each thread's count
// when first seen and when last seen, so that threads started or ended in
// between count too.
class Wakeups {
 public:
  explicit Wakeups(qint64 pid) : pid_(pid) {}
  void Sample() {
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid_);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      const long count = VoluntarySwitches(tasks + u'/' + tid);
      if (count < 0) continue;
      Thread& t = threads_[tid.toLongLong()];
      if (t.first < 0) {
        t.first = count;
        t.name = QString::fromUtf8(ReadSmall(tasks + u'/' + tid + QStringLiteral("/comm")).trimmed());
      }
      t.last = count;
    }
  }
  double MainPerMinute(double minutes) const {
    const auto it = threads_.find(pid_);
    return it == threads_.end() ? 0 : static_cast<double>(it->second.last - it->second.first) / minutes;
  }
  double AllPerMinute(double minutes) const {
    long sum = 0;
    for (const auto& [tid, t] : threads_) sum += t.last - t.first;
    return static_cast<double>(sum) / minutes;
  }
  // The other threads that woke, by name: "QXcbEventQueue 0.2".
  QString Others(double minutes) const {
    std::map<QString, long> by_name;
    for (const auto& [tid, t] : threads_) {
      if (tid != pid_) by_name[t.name] += t.last - t.first;
    }
    QStringList parts;
    for (const auto& [name, count] : by_name) {
      if (count > 0) parts << QStringLiteral("%1 %2").arg(name).arg(static_cast<double>(count) / minutes, 0, 'f', 1);
    }
    return parts.isEmpty() ? QStringLiteral("no other thread woke") : parts.join(QStringLiteral(", "));
  }

 private:
  struct Thread {
    long first = -1, last = -1;
    QString name;
  };
  qint64 pid_;
  std::map<qint64, Thread> threads_;
};

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);  // the folder's pictures are drawn
  const Options options = ParseOptions(argc, argv);
  const QString dir = QCoreApplication::applicationDirPath();

  ChildHome child;
  MakeChildHome(child, options.size);
  const LivedIn& folder = child.folder;
  AnswerToday(folder);
  const QProcessEnvironment& env = child.env;

  QProcess program, floor;
  for (QProcess* child : {&program, &floor}) {
    child->setProcessEnvironment(env);
    child->setStandardOutputFile(QProcess::nullDevice());
    child->setStandardErrorFile(QProcess::nullDevice());  // the platform's notes
  }
  program.start(dir + QStringLiteral("/yakutoki"), {});
  floor.start(dir + QStringLiteral("/bare_window_idle"), {});
  if (!program.waitForStarted(30000) || !floor.waitForStarted(30000)) {
    std::fprintf(stderr, "idle_bench: the program or its floor did not start\n");
    return 1;
  }
  QThread::sleep(static_cast<unsigned long>(options.settle_s));
  if (program.waitForFinished(0) || floor.waitForFinished(0)) {
    std::fprintf(stderr, "idle_bench: the program or its floor ended while settling\n");
    return 1;
  }

  Wakeups job(program.processId()), base(floor.processId());
  QElapsedTimer stretch;
  stretch.start();
  // Sampled every second: the reading itself wakes only this process.
  while (stretch.elapsed() < options.seconds * 1000LL) {
    job.Sample();
    base.Sample();
    QThread::msleep(1000);
  }
  job.Sample();
  base.Sample();
  const double minutes = static_cast<double>(stretch.elapsed()) / 60000.0;
  for (QProcess* child : {&program, &floor}) {
    child->kill();  // never left behind
    child->waitForFinished(10000);
  }

  const QString at_rest = QStringLiteral("%1 s after %2 s at rest; %3 days, %4 medicines")
                              .arg(options.seconds)
                              .arg(options.settle_s)
                              .arg(folder.days)
                              .arg(folder.medicines);
  Pair main_thread{"idle.main_thread_wakeups", job.MainPerMinute(minutes), base.MainPerMinute(minutes)};
  main_thread.unit = QStringLiteral("/min");
  main_thread.note = at_rest;
  Pair process{"idle.process_wakeups", job.AllPerMinute(minutes), base.AllPerMinute(minutes)};
  process.unit = QStringLiteral("/min");
  process.note = job.Others(minutes);
  PrintPairs({main_thread, process}, options.json);
  return 0;
}
