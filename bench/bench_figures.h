#pragma once
// What the benchmark programs share: timing one operation over several runs
// and printing the figures as one JSON object.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

struct Figure {
  const char* name = "";
  double median = 0;
  double min = 0;
  double max = 0;
  int runs = 0;
  QString note;
  double floor_median = 0;  // 0: the figure has no floor
};

inline double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// One timed run of `work`, in milliseconds. The time includes the events the
// work leaves pending (grids catching up with their models), since that is
// part of what the user waits for.
inline double TimeOnce(const std::function<void()>& work) {
  QCoreApplication::processEvents();
  QElapsedTimer timer;
  timer.start();
  work();
  QCoreApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs `prepare` (untimed) and `work` (timed) `runs` times.
inline Figure Measure(const char* name, int runs, const std::function<void()>& prepare,
                      const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    times.push_back(TimeOnce(work));
  }
  std::sort(times.begin(), times.end());
  Figure figure;
  figure.name = name;
  figure.median = times[times.size() / 2];
  figure.min = times.front();
  figure.max = times.back();
  figure.runs = runs;
  return figure;
}

// Without a display the benchmarks run on the offscreen platform.
inline void UseOffscreenWithoutDisplay() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

// {"name": {"median_ms": ..., "min_ms": ..., "max_ms": ..., "runs": ..., "<what>": n}, ...}
inline void PrintFigures(const std::vector<Figure>& figures, const char* what, int count) {
  std::printf("{\n");
  for (size_t i = 0; i < figures.size(); ++i) {
    const Figure& f = figures[i];
    std::printf("  \"%s\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"runs\": %d, \"%s\": %d}%s\n",
                f.name, f.median, f.min, f.max, f.runs, what, count, i + 1 < figures.size() ? "," : "");
  }
  std::printf("}\n");
}
