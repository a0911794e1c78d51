#include "medicine_logic/romaji_spelling.h"

#include <array>
#include <string_view>

namespace {

bool IsVowel(QChar c) { return c == u'A' || c == u'I' || c == u'U' || c == u'E' || c == u'O'; }
bool IsLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsConsonant(QChar c) { return IsLetter(c) && !IsVowel(c); }

// Hepburn and other spellings to kunrei, longest first. "FO" is ふぉ as well;
// no other spelling starts with it, so it takes its place among them.
struct Spelling {
  std::u16string_view from;
  std::u16string_view to;
};
constexpr std::array<Spelling, 30> kSpellings{{
    {u"XTSU", u"Q"},  {u"LTSU", u"Q"},  {u"XTU", u"Q"},  {u"LTU", u"Q"},   {u"SHA", u"SYA"}, {u"SHU", u"SYU"},
    {u"SHO", u"SYO"}, {u"SHE", u"SYE"}, {u"SHI", u"SI"}, {u"CHA", u"TYA"}, {u"CHU", u"TYU"}, {u"CHO", u"TYO"},
    {u"CHE", u"TYE"}, {u"CHI", u"TI"},  {u"TSU", u"TU"}, {u"JYA", u"ZYA"}, {u"JYU", u"ZYU"}, {u"JYO", u"ZYO"},
    {u"JA", u"ZYA"},  {u"JU", u"ZYU"},  {u"JO", u"ZYO"}, {u"JE", u"ZYE"},  {u"JI", u"ZI"},   {u"DI", u"ZI"},
    {u"DU", u"ZU"},   {u"FU", u"HU"},   {u"FA", u"HUA"}, {u"FI", u"HUI"},  {u"FE", u"HUE"},  {u"FO", u"HUO"},
}};

// Only these letters begin a spelling; every other character is copied as
// it stands without looking at the table. Every key of the catalogue goes
// through here when the catalogue is loaded.
bool BeginsSpelling(char16_t c) {
  return c == u'X' || c == u'L' || c == u'S' || c == u'C' || c == u'T' || c == u'J' || c == u'D' || c == u'F';
}

QString Respell(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  const std::u16string_view all(reinterpret_cast<const char16_t*>(text.constData()), static_cast<size_t>(text.size()));
  for (size_t i = 0; i < all.size();) {
    if (BeginsSpelling(all[i])) {
      const std::u16string_view rest = all.substr(i);
      const Spelling* found = nullptr;
      for (const Spelling& spelling : kSpellings) {
        if (rest.starts_with(spelling.from)) {
          found = &spelling;
          break;
        }
      }
      if (found != nullptr) {
        out.append(reinterpret_cast<const QChar*>(found->to.data()), static_cast<qsizetype>(found->to.size()));
        i += found->from.size();
        continue;
      }
    }
    out.append(QChar(all[i++]));
  }
  return out;
}

}  // namespace

QString CanonicalRomaji(const QString& normalised) {
  const QString spelled = Respell(normalised);
  QString out;
  out.reserve(spelled.size());
  for (qsizetype i = 0; i < spelled.size(); ++i) {
    const QChar c = spelled[i];
    const QChar next = i + 1 < spelled.size() ? spelled[i + 1] : QChar();
    if (c == u'Q' || c == u'-' || c == QChar(0x30FC) || c == QChar(0xFF70)) continue;  // small tsu, long marks
    // The small tsu before a syllable: a doubled consonant (KKU, PPU) or a
    // "T" (TPU, TKU) stands for it.
    const QChar after = i + 2 < spelled.size() ? spelled[i + 2] : QChar();
    const bool syllable_follows = IsVowel(after) || after == u'Y';
    if (IsConsonant(c) && c == next && syllable_follows) continue;
    if (c == u'T' && IsConsonant(next) && next != u'Y' && syllable_follows) continue;
    if (c == u'M' && (next == u'B' || next == u'P' || next == u'M')) {
      out += u'N';
      continue;
    }
    if (IsVowel(c) && !out.isEmpty()) {
      const QChar before = out.back();
      // Long vowels: OU, OO, UU, EI, EE, AA, II are one vowel.
      if (c == before || (before == u'O' && c == u'U') || (before == u'E' && c == u'I')) continue;
    }
    out += c;
  }
  return out;
}
