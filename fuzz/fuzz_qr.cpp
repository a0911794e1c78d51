// A libFuzzer target over the QR reading of a picture: any bytes as an image
// file the user could choose, decoded and searched for codes, the codes then
// collected as a set would be.
#include <QImage>
#include <cstdint>
#include <cstdlib>

#include "fuzz_gui.h"
#include "fuzz_support.h"
#include "medicine/qr_symbols.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QImage image = QImage::fromData(fuzz::Bytes(data, size));
  if (image.isNull()) return 0;
  const std::vector<QrSymbol> symbols = ReadQrSymbols(image);
  QrSymbolCollector collector;
  const QrSymbolCollector::Added added = collector.Add(symbols);
  if (added.payloads.size() > symbols.size()) abort();
  if (const auto pending = collector.Pending()) {
    if (pending->read > pending->count || pending->missing.size() != pending->count - pending->read) abort();
  }
  return 0;
}
