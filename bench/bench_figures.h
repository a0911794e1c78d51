#pragma once
// What the benchmark programs share: each job is timed in turns with its
// floor — the same observable work done the plainest way — and the medians
// are printed one line per job:
//
//   name                                   job ms   floor ms   ratio
//
// Turns (job, floor, floor, job, ...) let both meet the same load on a
// machine shared with others. Every program takes
//   --years N    the lived-in folder's years (15; 50 also brings 1,000 medicines)
//   --rounds N   turns per job (at least 11)
//   --json       one JSON object per job instead of the table line
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/lived_in.h"
#include "support/quiet_messages.h"

inline constexpr int kMinRounds = 11;

struct BenchOptions {
  LivedInSize size;
  int rounds = 15;
  bool json = false;
};

inline BenchOptions ParseBenchOptions(int argc, char** argv) {
  BenchOptions o;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--years") == 0 && has_value) {
      o.size.years = std::max(1, std::atoi(argv[++i]));
      if (o.size.years >= kBigLivedIn.years) o.size.medicines = kBigLivedIn.medicines;
    } else if (std::strcmp(argv[i], "--medicines") == 0 && has_value) {
      o.size.medicines = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--rounds") == 0 && has_value) {
      o.rounds = std::max(kMinRounds, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--json") == 0) {
      o.json = true;
    }
  }
  return o;
}

inline double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Lets pending events run: views catch up with their models and paint.
inline void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// One timed run of `work`, in milliseconds, including the events it leaves
// pending (a view catching up and painting is part of what the user waits for).
inline double TimeOnce(const std::function<void()>& work) {
  Settle();
  QElapsedTimer timer;
  timer.start();
  work();
  Settle();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Pair {
  Pair() = default;
  Pair(std::string n, double job_figure, double floor_figure)
      : name(std::move(n)), job(job_figure), floor(floor_figure) {}
  std::string name;
  double job = 0;
  double floor = 0;
  QString unit = QStringLiteral("ms");
  QString note;
  double limit = 2.0;  // a ratio above this is marked
  double Ratio() const { return floor > 0 ? job / floor : 0; }
};

// Runs `prepare` (untimed) before every timed run of `job` and of `floor`,
// `rounds` times each, in turns, and keeps the medians.
inline Pair MeasurePair(const std::string& name, int rounds, const std::function<void()>& prepare,
                        const std::function<void()>& job, const std::function<void()>& floor) {
  std::vector<double> jobs, floors;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool job_turn = (round + turn) % 2 == 0;
      if (prepare) prepare();
      (job_turn ? jobs : floors).push_back(TimeOnce(job_turn ? job : floor));
    }
  }
  Pair pair;
  pair.name = name;
  pair.job = Median(jobs);
  pair.floor = Median(floors);
  return pair;
}

inline void PrintPair(const Pair& p, bool json) {
  const QByteArray note = p.note.toUtf8();
  const QByteArray unit = p.unit.toUtf8();
  if (json) {
    std::printf(
        "{\"name\": \"%s\", \"job\": %.2f, \"floor\": %.2f, \"ratio\": %.2f, \"unit\": \"%s\", \"note\": \"%s\"}\n",
        p.name.c_str(), p.job, p.floor, p.Ratio(), unit.constData(), note.constData());
  } else {
    std::printf("%-42s %10.2f %10.2f %7.2f%s  %s %s\n", p.name.c_str(), p.job, p.floor, p.Ratio(),
                p.Ratio() > p.limit ? " !" : "  ", unit.constData(), note.constData());
  }
  std::fflush(stdout);
}

inline void PrintPairs(const std::vector<Pair>& pairs, bool json) {
  for (const Pair& p : pairs) PrintPair(p, json);
}

// Without a display the benchmarks run on the offscreen platform, with a
// private runtime folder and without the platform's notes on every window.
inline void UseOffscreenWithoutDisplay() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  }
  QuietOffscreenNotes({QStringLiteral("systemTrayWindowChanged")});
}

// The lived-in folder of the options' size in a temporary place, today
// being today.
struct BenchFolder {
  QTemporaryDir dir;
  LivedIn folder;
  explicit BenchFolder(const LivedInSize& size) : folder(WriteLivedIn(dir.path(), size, QDate::currentDate())) {}
  const AppPaths& Paths() const { return folder.paths; }
  QString Note() const { return QStringLiteral("%1 days, %2 medicines").arg(folder.days).arg(folder.medicines); }
};
