// A libFuzzer target over the RTF reader: any bytes, as a document beside the
// program could hold them after damage or tampering. The reader must neither
// crash nor hang, and whatever it accepts must leave a usable document.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

#include "report/rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The text document lays out with fonts, which need the GUI application.
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Most inputs would be refused at the first byte; let half of them start as RTF.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (size > 0 && (data[0] & 1)) bytes = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg932 ") + bytes.mid(1);
  QTextDocument doc;
  if (ReadRtf(bytes, &doc)) {
    // The result is a whole document: its text and layout can be taken.
    (void)doc.toPlainText();
    if (doc.blockCount() < 1) abort();
  } else if (!doc.isEmpty()) {
    abort();
  }
  return 0;
}
