#pragma once
// What the benchmark programs share: timing one operation over several runs
// and printing the figures as one JSON object.
#include <QCoreApplication>
#include <QElapsedTimer>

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
};

// Runs `prepare` (untimed) and `work` (timed) `runs` times. The time
// includes the events the work leaves pending (grids catching up with their
// models), since that is part of what the user waits for.
inline Figure Measure(const char* name, int runs, const std::function<void()>& prepare,
                      const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return Figure{name, times[times.size() / 2], times.front(), times.back(), runs};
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
