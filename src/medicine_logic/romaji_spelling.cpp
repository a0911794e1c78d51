#include "medicine_logic/romaji_spelling.h"

#include <array>
#include <utility>

namespace {

bool IsVowel(QChar c) { return c == u'A' || c == u'I' || c == u'U' || c == u'E' || c == u'O'; }
bool IsLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsConsonant(QChar c) { return IsLetter(c) && !IsVowel(c); }

// Hepburn and other spellings to kunrei, longest first.
constexpr std::array<std::pair<const char16_t*, const char16_t*>, 29> kSpellings{{
    {u"XTSU", u"Q"},  {u"LTSU", u"Q"},  {u"XTU", u"Q"},  {u"LTU", u"Q"},   {u"SHA", u"SYA"}, {u"SHU", u"SYU"},
    {u"SHO", u"SYO"}, {u"SHE", u"SYE"}, {u"SHI", u"SI"}, {u"CHA", u"TYA"}, {u"CHU", u"TYU"}, {u"CHO", u"TYO"},
    {u"CHE", u"TYE"}, {u"CHI", u"TI"},  {u"TSU", u"TU"}, {u"JYA", u"ZYA"}, {u"JYU", u"ZYU"}, {u"JYO", u"ZYO"},
    {u"JA", u"ZYA"},  {u"JU", u"ZYU"},  {u"JO", u"ZYO"}, {u"JE", u"ZYE"},  {u"JI", u"ZI"},   {u"DI", u"ZI"},
    {u"DU", u"ZU"},   {u"FU", u"HU"},   {u"FA", u"HUA"}, {u"FI", u"HUI"},  {u"FE", u"HUE"},
}};

QString Respell(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [from, to] : kSpellings) {
      const QStringView pattern(from);
      if (QStringView(text).sliced(i).startsWith(pattern)) {
        out += QStringView(to);
        i += pattern.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  // "FO" is ふぉ as well.
  out.replace(QStringLiteral("FO"), QStringLiteral("HUO"));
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
