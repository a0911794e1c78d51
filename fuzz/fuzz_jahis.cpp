// A libFuzzer target over the medicine-notebook reader: any bytes, as a QR
// code or a text file could bring them. The reader must neither crash nor
// hang, and what it accepts must be a document with medicines whose usage
// gives a proposal the count fields can hold.
#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>

#include "core/sjis.h"
#include "medicine/jahis_reading.h"
#include "medicine_logic/jahis_usage.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

namespace {

void CheckDocument(const JahisDocument& doc) {
  if (doc.DrugCount() < 1) abort();
  for (const JahisDispensing& d : doc.dispensings) {
    for (const JahisRp& rp : d.rps) {
      for (const JahisDrug& drug : rp.drugs) {
        const SlotProposal p = ProposeSlots(rp, drug);
        for (int s = kFirstSlot; s <= kLastSlot; ++s) {
          if (p.units[s].size() > 5) abort();
          if (!p.units[s].isEmpty() && p.kind != UsageKind::kRegular) abort();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Most inputs would be refused at the first line; let half of them start
  // as a notebook document.
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (size > 0 && (data[0] & 1)) bytes = QByteArrayLiteral("JAHISTC08,1\r\n") + bytes.mid(1);
  NotebookReader reader;
  // The bytes as one text, then cut in two as if they were two parts.
  if (reader.AddBytes(bytes).state == NotebookReadStep::State::kComplete) CheckDocument(reader.Document());
  const qsizetype half = bytes.size() / 2;
  NotebookReader parts;
  parts.AddBytes(bytes.first(half));
  if (parts.AddBytes(bytes.sliced(half)).state == NotebookReadStep::State::kComplete) CheckDocument(parts.Document());
  // Pasted text goes the same way without decoding.
  NotebookReader pasted;
  if (pasted.AddText(DecodeSjis(bytes)).state == NotebookReadStep::State::kComplete) CheckDocument(pasted.Document());
  return 0;
}
