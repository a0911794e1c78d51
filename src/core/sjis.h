#pragma once
#include <QByteArray>
#include <QString>

// Shift_JIS as Windows writes it (code page 932): every text field and
// settings file of the program is stored this way.

// What encoding a text gave: the bytes, and the characters that code page 932
// cannot hold (emoji, 𠮷 and the like), each listed once in order of first
// appearance. Those characters are left out of the bytes, so a caller that
// did not check loses them visibly rather than storing a wrong character.
struct SjisEncoding {
  QByteArray bytes;
  QString unencodable;
  bool ok() const { return unencodable.isEmpty(); }
};

SjisEncoding EncodeSjis(const QString& text);
// Invalid byte sequences decode to U+FFFD, never to nothing.
QString DecodeSjis(QByteArrayView bytes);

// Characters of the text that cannot be stored, each once; empty when all can.
QString UnstorableCharacters(const QString& text);
// Bytes the text takes in Shift_JIS (unstorable characters count nothing).
int SjisLength(const QString& text);
// Bytes still free in a field of the given width holding the text (negative
// when the text is too long for it).
int FieldRoom(const QString& text, int width);
// The longest start of the text that fits the field, cut at a whole character.
QString FitToField(const QString& text, int width);

// A fixed-width field: the text's Shift_JIS bytes padded with spaces to the
// width, or cut at the width. A two-byte character that the cut would split
// is dropped and its first byte filled with a space, so the field always
// decodes cleanly.
QByteArray FixedField(const QString& text, int width);
// The text of a field: decoded, cut at the first NUL, ASCII spaces trimmed.
QString ReadFixedText(QByteArrayView field);

// The bytes of a field for `text` in a record that was read as `original`
// (empty for a new record): the original bytes as they were when they still
// read as the same text, otherwise FixedField. A rewrite of a record thus
// changes only the fields that were changed: leading spaces, bytes after a
// NUL, the second code of a character that has two in code page 932, and
// bytes that do not decode all stay as they were.
QByteArray KeptField(const QString& text, int width, QByteArrayView original);
