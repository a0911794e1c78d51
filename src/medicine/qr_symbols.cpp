/*
 * Finds QR codes in an image and assembles sets of codes that together carry one text.
 * ReadQrSymbols searches a grayscale copy repeatedly, painting each found code white and searching
 * again until a pass adds nothing new. QrSymbolCollector keeps partial sets keyed by id and count.
 * It joins a set's pieces in index order once all are present and checks the joined bytes against
 * the id.
 */
#include "medicine/qr_symbols.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

// The decoder library's text API changes type between versions; only its
// bytes are used here, and this keeps its headers quiet about it.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {

constexpr int kMaxSymbols = 32;  // more than the sixteen of a set, fewer than a loop forever

bool SameSymbol(const QrSymbol& a, const QrSymbol& b) {
  return a.bytes == b.bytes && a.index == b.index && a.count == b.count && a.id == b.id;
}

// The check value of a set: every byte of the whole text XORed together.
std::optional<int> ParityOf(const QString& id) {
  bool ok = false;
  const int value = id.toInt(&ok);
  // An id that is not a number from 0 to 255 gives no check value, and such a set is accepted
  // unchecked.
  if (!ok || value < 0 || value > 255) return std::nullopt;
  return value;
}

}  // namespace

std::vector<QrSymbol> ReadQrSymbols(const QImage& source) {
  std::vector<QrSymbol> found;
  if (source.isNull()) return found;
  // Grayscale8 gives one luminance byte per pixel, which is the layout ImageFormat::Lum expects.
  // bytesPerLine is passed because Qt may pad rows.
  QImage image = source.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setTryDownscale(true);
  while (static_cast<int>(found.size()) < kMaxSymbols) {
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(image.bytesPerLine()));
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    bool added = false;
    // The painter lives for one pass only, so painting has ended before the next pass reads the
    // bits.
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const ZXing::Result& r : results) {
      if (!r.isValid() || r.format() != ZXing::BarcodeFormat::QRCode) continue;
      QrSymbol symbol;
      symbol.bytes =
          QByteArray(reinterpret_cast<const char*>(r.bytes().data()), static_cast<qsizetype>(r.bytes().size()));
      if (r.isPartOfSequence()) {
        symbol.index = r.sequenceIndex();
        symbol.count = r.sequenceSize();
        symbol.id = QString::fromStdString(r.sequenceId());
      }
      // A code found is painted over, so that the next search sees the
      // codes it hid (the reader gives up on some codes set close together).
      const ZXing::Position& p = r.position();
      QPolygon outline;
      for (int i = 0; i < 4; ++i) outline << QPoint(p[i].x, p[i].y);
      const QRect box = outline.boundingRect();
      // For example, a code 200 pixels wide is blanked with a 20-pixel margin; one 30 pixels wide
      // gets the minimum of 4.
      const int margin = std::max(4, box.width() / 10);
      painter.drawRect(box.adjusted(-margin, -margin, margin, margin));
      if (std::none_of(found.begin(), found.end(), [&](const QrSymbol& s) { return SameSymbol(s, symbol); })) {
        found.push_back(std::move(symbol));
        added = true;
      }
    }
    // A pass that only finds codes already collected ends the search, as does reaching
    // kMaxSymbols.
    if (!added) break;
  }
  return found;
}

QrSymbolCollector::Added QrSymbolCollector::Add(const std::vector<QrSymbol>& symbols) {
  Added out;
  for (const QrSymbol& symbol : symbols) {
    if (!symbol.InSet()) {
      out.payloads.push_back(symbol.bytes);
      out.new_symbols = true;
      continue;
    }
    auto set = std::find_if(sets_.begin(), sets_.end(),
                            [&](const Set& s) { return s.id == symbol.id && s.count == symbol.count; });
    if (set == sets_.end()) {
      set = sets_.insert(sets_.end(), Set{symbol.id, symbol.count, {}});
    }
    // A piece already held is skipped and does not count as new.
    if (set->pieces.count(symbol.index) != 0) continue;
    set->pieces[symbol.index] = symbol.bytes;
    out.new_symbols = true;
    // Pieces have indexes within 0..count-1, so the set is complete when it holds count pieces.
    // std::map joins them in index order.
    if (static_cast<int>(set->pieces.size()) < set->count) continue;
    QByteArray joined;
    for (const auto& [index, bytes] : set->pieces) joined += bytes;
    const std::optional<int> parity = ParityOf(set->id);
    int check = 0;
    for (const char c : joined) check ^= static_cast<unsigned char>(c);
    // The set is erased before the check, so a set that fails the check is collected again from
    // scratch. For example, bytes 0x41 and 0x42 XOR to 3, so id "3" passes.
    sets_.erase(set);
    if (parity && *parity != check) {
      out.mismatched = true;
      continue;
    }
    out.payloads.push_back(joined);
  }
  return out;
}

std::optional<QrSymbolCollector::Progress> QrSymbolCollector::Pending() const {
  const Set* best = nullptr;
  for (const Set& s : sets_) {
    // Ties keep the earlier set. For example, a set of 3 holding pieces 0 and 2 gives read 2 and
    // missing [2].
    if (best == nullptr || s.pieces.size() > best->pieces.size()) best = &s;
  }
  if (best == nullptr) return std::nullopt;
  Progress p;
  p.read = static_cast<int>(best->pieces.size());
  p.count = best->count;
  for (int i = 0; i < best->count; ++i) {
    if (best->pieces.count(i) == 0) p.missing << i + 1;
  }
  return p;
}
