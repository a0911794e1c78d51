// Times reading a pharmacy's QR codes: one code alone (a scanned sheet), and
// a camera-sized frame (1920×1080) with the four codes of a set side by side,
// which is what the camera's worker thread does per frame. Prints one JSON
// object with the median and spread of each figure in milliseconds.
//
//   qr_bench [runs] [source folder]   (default 21 runs; the source folder,
//                                      by default the current one, holds
//                                      tests/medicine/jahis)
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "medicine/jahis_reading.h"
#include "medicine/qr_symbols.h"

namespace {

struct Figure {
  double median = 0, min = 0, max = 0;
};

Figure Time(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    work();
    times.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front(), times.back()};
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
  const QDir fixtures(QString::fromLocal8Bit(argc > 2 ? argv[2] : ".") + QStringLiteral("/tests/medicine/jahis"));
  const QImage single(fixtures.filePath(QStringLiteral("fixture-A.single.png")));
  QImage frame(1920, 1080, QImage::Format_RGB32);
  frame.fill(QColor(200, 200, 190));
  {
    QPainter p(&frame);
    for (int n = 0; n < 4; ++n) {
      const QImage code(fixtures.filePath(QStringLiteral("fixture-A.sa-0%1.png").arg(n + 1)));
      p.drawImage(300 + n * 340, 400, code);
    }
  }
  if (single.isNull()) {
    std::fprintf(stderr, "fixtures not found in %s\n", qPrintable(fixtures.path()));
    return 1;
  }
  int found = 0;
  const Figure one = Time(runs, [&] { found = static_cast<int>(ReadQrSymbols(single).size()); });
  int in_frame = 0;
  const Figure four = Time(runs, [&] { in_frame = static_cast<int>(ReadQrSymbols(frame).size()); });
  bool whole = false;
  const Figure document = Time(runs, [&] {
    NotebookReader reader;
    whole = reader.AddSymbols(ReadQrSymbols(frame)).state == NotebookReadStep::State::kComplete;
  });
  std::printf(
      "{\"runs\": %d,\n"
      " \"one code 436x436\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"codes\": %d},\n"
      " \"frame 1920x1080, four codes\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"codes\": %d},\n"
      " \"frame to document\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"whole\": %s}}\n",
      runs, one.median, one.min, one.max, found, four.median, four.min, four.max, in_frame, document.median,
      document.min, document.max, whole ? "true" : "false");
  return 0;
}
