#include "core/sjis.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <optional>

namespace {

constexpr const char* kCodec = "windows-31j";

bool IsLeadByte(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Encodes one code point; false when code page 932 has no place for it.
// A converter's error flag survives resetState(), so each check gets its own.
bool EncodeOne(const QString& one, QByteArray* out) {
  QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(one);
  if (encoder.hasError() || bytes.isEmpty()) return false;
  out->append(bytes);
  return true;
}

// UTF-16 units of the character starting at i (2 for a surrogate pair).
qsizetype CodePointLength(const QString& text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

}  // namespace

SjisEncoding EncodeSjis(const QString& text) {
  SjisEncoding result;
  if (text.isEmpty()) return result;
  QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
  QByteArray whole = encoder.encode(text);
  if (!encoder.hasError()) {
    result.bytes = std::move(whole);
    return result;
  }
  // Rare path: go character by character to find what cannot be stored.
  result.bytes.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype len = CodePointLength(text, i);
    const QString one = text.mid(i, len);
    if (!EncodeOne(one, &result.bytes)) {
      if (!result.unencodable.contains(one)) result.unencodable += one;
    }
    i += len;
  }
  return result;
}

QString DecodeSjis(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  // ASCII reads the same in code page 932; most fields (dates, numbers,
  // empty padding) need no converter at all.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uchar>(c) < 0x80; })) {
    return QString::fromLatin1(bytes);
  }
  // Opening a converter costs more than decoding a field, so one is kept per
  // thread. Its error flag cannot be cleared; a converter that has seen an
  // error is replaced, so a flag set after this decode was set by it.
  thread_local std::optional<QStringDecoder> decoder;
  if (!decoder || decoder->hasError()) decoder.emplace(kCodec, QStringConverter::Flag::Stateless);
  decoder->resetState();  // nothing of the last field carries over
  QString text = decoder->decode(bytes);
  // The converter marks a byte it cannot read with SUB; show it as the
  // replacement character so damaged text is visible as such.
  if (decoder->hasError()) text.replace(QChar(0x1A), QChar(0xFFFD));
  return text;
}

QString UnstorableCharacters(const QString& text) { return EncodeSjis(text).unencodable; }

int SjisLength(const QString& text) { return static_cast<int>(EncodeSjis(text).bytes.size()); }

int FieldRoom(const QString& text, int width) { return width - SjisLength(text); }

QString FitToField(const QString& text, int width) {
  if (SjisLength(text) <= width) return text;
  QString out;
  int used = 0;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype len = CodePointLength(text, i);
    const QString one = text.mid(i, len);
    QByteArray bytes;
    if (EncodeOne(one, &bytes)) {
      if (used + bytes.size() > width) break;
      used += static_cast<int>(bytes.size());
    }
    out += one;
    i += len;
  }
  return out;
}

QByteArray FixedField(const QString& text, int width) {
  if (width <= 0) return {};
  QByteArray bytes = EncodeSjis(text).bytes;
  if (bytes.size() > width) {
    // Walk the characters so a lead byte is never mistaken for a trail byte.
    qsizetype pos = 0;
    while (pos < width) {
      const qsizetype len = IsLeadByte(static_cast<uchar>(bytes[pos])) ? 2 : 1;
      if (pos + len > width) break;
      pos += len;
    }
    bytes.truncate(pos);
  }
  if (bytes.size() < width) bytes.append(QByteArray(width - bytes.size(), ' '));
  return bytes;
}

QString ReadFixedText(QByteArrayView field) {
  const qsizetype nul = field.indexOf('\0');
  if (nul >= 0) field = field.first(nul);
  qsizetype begin = 0;
  qsizetype end = field.size();
  while (begin < end && field[begin] == ' ') ++begin;
  while (end > begin && field[end - 1] == ' ') --end;
  return DecodeSjis(field.sliced(begin, end - begin));
}

QByteArray KeptField(const QString& text, int width, QByteArrayView original) {
  if (original.size() == width && ReadFixedText(original) == text) return original.toByteArray();
  return FixedField(text, width);
}
