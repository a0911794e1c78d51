// Reading a pharmacy's QR codes, against its floor: the decoder called once
// on the same picture, asked for QR codes only. Pictures: one code alone (a
// scanned sheet), and a camera-sized frame (1920×1080) with the four codes
// of a set side by side, which is what the camera's worker does per frame.
//
//   qr_bench [--rounds N] [--json]   (run from the source folder, or with
//                                     YAKUTOKI_SOURCE_DIR naming it)
#include <ZXing/ReadBarcode.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "bench_figures.h"
#include "medicine/qr_symbols.h"

namespace {

int PlainRead(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  return static_cast<int>(ZXing::ReadBarcodes(view, hints).size());
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QGuiApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  const QString source = qEnvironmentVariable("YAKUTOKI_SOURCE_DIR", QStringLiteral("."));
  const QDir fixtures(source + QStringLiteral("/tests/medicine/jahis"));
  const QImage single(fixtures.filePath(QStringLiteral("fixture-A.single.png")));
  if (single.isNull()) {
    std::fprintf(stderr, "qr_bench: the QR pictures are not in %s\n", qPrintable(fixtures.path()));
    return 1;
  }
  QImage frame(1920, 1080, QImage::Format_RGB32);
  frame.fill(QColor(200, 200, 190));
  {
    QPainter p(&frame);
    for (int n = 0; n < 4; ++n) {
      p.drawImage(300 + n * 340, 400, QImage(fixtures.filePath(QStringLiteral("fixture-A.sa-0%1.png").arg(n + 1))));
    }
  }
  std::vector<Pair> pairs;
  for (const auto& [name, picture] : {std::pair<const char*, const QImage*>{"qr.one_code", &single},
                                      std::pair<const char*, const QImage*>{"qr.frame_four_codes", &frame}}) {
    int found = 0, floor_found = 0;
    pairs.push_back(MeasurePair(
        name, options.rounds, nullptr, [&, p = picture] { found = static_cast<int>(ReadQrSymbols(*p).size()); },
        [&, p = picture] { floor_found = PlainRead(*p); }));
    pairs.back().note = QStringLiteral("%1 codes (floor %2)").arg(found).arg(floor_found);
  }
  PrintPairs(pairs, options.json);
  return 0;
}
