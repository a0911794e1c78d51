#include "core/text_rules.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace {

// ---------------------------------------------------------------------------
// NormaliseText

// What one character of the CJK symbol and katakana blocks (U+3000..U+30FF)
// becomes: one or two half-width characters, or {0, 0} when it stays.
using Fold = std::array<char16_t, 2>;
using FoldTable = std::array<Fold, 0x100>;

constexpr char16_t kBlockStart = 0x3000;
constexpr char16_t kHalfVoiced = u'ﾞ';
constexpr char16_t kHalfSemiVoiced = u'ﾟ';

// Plain letters and marks, position by position.
constexpr char16_t kPlainFull[] =
    u"ァアィイゥウェエォオカキクケコサシスセソタチッツテトナニヌネノ"
    u"ハヒフヘホマミムメモャヤュユョヨラリルレロワヲン"
    u"・ー。「」、゛゜\u3000";
constexpr char16_t kPlainHalf[] =
    u"ｧｱｨｲｩｳｪｴｫｵｶｷｸｹｺｻｼｽｾｿﾀﾁｯﾂﾃﾄﾅﾆﾇﾈﾉ"
    u"ﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓｬﾔｭﾕｮﾖﾗﾘﾙﾚﾛﾜｦﾝ"
    u"･ｰ｡｢｣､ﾞﾟ ";
// Voiced letters: the half-width base letter, then ﾞ. ヷ and ヺ have a
// half-width base (ﾜ, ｦ); ヸ and ヹ do not and stay.
constexpr char16_t kVoicedFull[] = u"ガギグゲゴザジズゼゾダヂヅデドバビブベボヴヷヺ";
constexpr char16_t kVoicedBase[] = u"ｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾊﾋﾌﾍﾎｳﾜｦ";
constexpr char16_t kSemiVoicedFull[] = u"パピプペポ";
constexpr char16_t kSemiVoicedBase[] = u"ﾊﾋﾌﾍﾎ";

static_assert(sizeof(kPlainFull) == sizeof(kPlainHalf));
static_assert(sizeof(kVoicedFull) == sizeof(kVoicedBase));
static_assert(sizeof(kSemiVoicedFull) == sizeof(kSemiVoicedBase));

constexpr FoldTable BuildFoldTable() {
  FoldTable table{};
  for (std::size_t i = 0; kPlainFull[i] != 0; ++i) {
    table[kPlainFull[i] - kBlockStart] = {kPlainHalf[i], 0};
  }
  for (std::size_t i = 0; kVoicedFull[i] != 0; ++i) {
    table[kVoicedFull[i] - kBlockStart] = {kVoicedBase[i], kHalfVoiced};
  }
  for (std::size_t i = 0; kSemiVoicedFull[i] != 0; ++i) {
    table[kSemiVoicedFull[i] - kBlockStart] = {kSemiVoicedBase[i], kHalfSemiVoiced};
  }
  // Combining marks, as text pasted from decomposed sources carries them: a
  // decomposed ガ then folds to the same ｶﾞ as the composed one.
  table[0x3099 - kBlockStart] = {kHalfVoiced, 0};
  table[0x309A - kBlockStart] = {kHalfSemiVoiced, 0};
  return table;
}

constexpr FoldTable kFoldTable = BuildFoldTable();

// Writes the folded form of c at out and returns how many units it wrote
// (1 or 2); returns 0 when c stays as it is.
inline int FoldChar(char16_t c, char16_t* out) {
  if (c >= u'a' && c <= u'z') {
    out[0] = c - (u'a' - u'A');
    return 1;
  }
  if (c >= 0xFF01 && c <= 0xFF5E) {
    if (c >= 0xFF41 && c <= 0xFF5A) c -= 0x20;  // ａ-ｚ → Ａ-Ｚ first
    out[0] = c - 0xFF01 + 0x21;
    return 1;
  }
  if (c >= kBlockStart && c <= 0x30FF) {
    const Fold& fold = kFoldTable[c - kBlockStart];
    if (fold[0] == 0) return 0;
    out[0] = fold[0];
    if (fold[1] == 0) return 1;
    out[1] = fold[1];
    return 2;
  }
  // Every other lower-case letter (Greek μ in "25μg", Latin with accents,
  // Cyrillic) becomes its capital, as long as that is one character.
  if (c >= 0x80 && !QChar::isSurrogate(c) && QChar::isLower(c)) {
    const char32_t upper = QChar::toUpper(static_cast<char32_t>(c));
    if (upper != c && upper <= 0xFFFF) {
      out[0] = static_cast<char16_t>(upper);
      return 1;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Reading numbers

// The characters Val skips wherever they stand, as the classic Val did.
inline bool IsValBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

inline bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The leading number of text[begin, end), as plain ASCII ("-12.5") ready for
// std::from_chars. `skip_blanks` lets blanks stand anywhere inside (Val);
// without it the number must be one unbroken run. Returns the index just past
// the number, or -1 when there is no digit.
qsizetype ScanNumber(const QString& text, qsizetype begin, qsizetype size, bool skip_blanks, std::string* ascii) {
  const QChar* data = text.constData();
  qsizetype i = begin;
  auto skip = [&] {
    while (skip_blanks && i < size && IsValBlank(data[i].unicode())) ++i;
  };
  ascii->clear();
  skip();
  if (i < size && (data[i] == u'-' || data[i] == u'+')) {
    if (data[i] == u'-') ascii->push_back('-');
    ++i;
    skip();
  }
  bool any_digit = false;
  bool seen_point = false;
  qsizetype end = i;
  while (i < size) {
    const char16_t c = data[i].unicode();
    if (IsAsciiDigit(c)) {
      ascii->push_back(static_cast<char>(c));
      any_digit = true;
      ++i;
      end = i;
    } else if (c == u'.' && !seen_point) {
      ascii->push_back('.');
      seen_point = true;
      ++i;
      end = i;
    } else if (skip_blanks && IsValBlank(c)) {
      ++i;
    } else {
      break;
    }
  }
  return any_digit ? end : -1;
}

// The double of a plain ASCII decimal; nothing when it is beyond the range of
// a double. A value too small to represent is 0.
std::optional<double> ParseAscii(const std::string& ascii) {
  double value = 0.0;
  const char* first = ascii.data();
  const char* last = first + ascii.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // Overflow needs a non-zero digit before the point; anything else is an
    // underflow towards zero.
    for (const char* p = first; p != last && *p != '.'; ++p) {
      if (*p >= '1' && *p <= '9') return std::nullopt;
    }
    return 0.0;
  }
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value == 0.0 ? 0.0 : value;  // no -0 for "-0"
}

// ---------------------------------------------------------------------------
// Decimal rounding

// A non-negative decimal as digit texts: integer part (no sign, may be "0") and
// fraction part (may be empty).
struct Decimal {
  std::string int_part;
  std::string frac_part;
};

// The shortest decimal text that reads back as |value|. Finite values only.
Decimal ToDecimal(double value) {
  // A double's shortest fixed form is at most 309 integer digits or a fraction
  // of about 330 digits.
  std::array<char, 400> buffer;
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::fixed);
  Decimal decimal;
  if (ec != std::errc()) {
    decimal.int_part = "0";
    return decimal;
  }
  const std::string text(buffer.data(), end);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) {
    decimal.int_part = text;
  } else {
    decimal.int_part = text.substr(0, point);
    decimal.frac_part = text.substr(point + 1);
  }
  return decimal;
}

enum class Tie { kToEven, kAwayFromZero };

// Rounds the decimal to `digits` fraction places (negative: tens, hundreds...).
// Afterwards frac_part holds at most max(digits, 0) digits.
void RoundDecimal(Decimal* decimal, int digits, Tie tie) {
  const std::string all = decimal->int_part + decimal->frac_part;
  const long long int_len = static_cast<long long>(decimal->int_part.size());
  const long long keep = int_len + digits;  // digits of `all` that stay
  if (keep >= static_cast<long long>(all.size())) return;
  std::string kept;
  bool up = false;
  if (keep >= 0) {
    kept = all.substr(0, static_cast<std::size_t>(keep));
    const char first_dropped = all[static_cast<std::size_t>(keep)];
    bool rest_zero = true;
    for (std::size_t i = static_cast<std::size_t>(keep) + 1; i < all.size(); ++i) {
      if (all[i] != '0') {
        rest_zero = false;
        break;
      }
    }
    if (first_dropped > '5' || (first_dropped == '5' && !rest_zero)) {
      up = true;
    } else if (first_dropped == '5') {
      const int last_kept = kept.empty() ? 0 : kept.back() - '0';
      up = tie == Tie::kAwayFromZero || last_kept % 2 == 1;
    }
  }
  // keep < 0: the number lies below half a unit of the rounding place.
  long long new_int_len = int_len;
  if (up) {
    long long i = static_cast<long long>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
      kept[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      ++new_int_len;
    }
  }
  // Put the dropped integer places back as zeros.
  const long long kept_len = static_cast<long long>(kept.size());
  if (kept_len < new_int_len) {
    if (kept_len == 0 && !up) {
      decimal->int_part = "0";
      decimal->frac_part.clear();
      return;
    }
    kept.append(static_cast<std::size_t>(new_int_len - kept_len), '0');
  }
  decimal->int_part = kept.substr(0, static_cast<std::size_t>(new_int_len));
  decimal->frac_part = kept.substr(static_cast<std::size_t>(new_int_len));
}

double DecimalToDouble(const Decimal& decimal, bool negative) {
  std::string ascii;
  if (negative) ascii.push_back('-');
  ascii += decimal.int_part.empty() ? std::string("0") : decimal.int_part;
  if (!decimal.frac_part.empty()) {
    ascii.push_back('.');
    ascii += decimal.frac_part;
  }
  double value = 0.0;
  std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
  return value == 0.0 ? 0.0 : value;
}

double Round(double value, int digits, Tie tie) {
  if (!std::isfinite(value)) return value;
  if (value == 0.0) return 0.0;
  // Beyond these the answer is the value itself or zero; the clamp keeps the
  // digit arithmetic small for absurd arguments.
  if (digits > 400) return value;
  if (digits < -400) return 0.0;
  Decimal decimal = ToDecimal(value);
  RoundDecimal(&decimal, digits, tie);
  return DecimalToDouble(decimal, value < 0);
}

bool AllZero(const std::string& digits) {
  for (char c : digits) {
    if (c != '0') return false;
  }
  return true;
}

inline bool IsPlaceholder(QChar c) { return c == u'#' || c == u'0'; }

}  // namespace

QString NormaliseText(const QString& text) {
  const qsizetype size = text.size();
  const QChar* source = text.constData();
  char16_t folded[2];
  qsizetype first_change = 0;
  while (first_change < size && FoldChar(source[first_change].unicode(), folded) == 0) {
    ++first_change;
  }
  if (first_change == size) return text;

  // Each character becomes at most two; one allocation, trimmed at the end.
  QString result(size * 2, Qt::Uninitialized);
  QChar* out = result.data();
  qsizetype length = 0;
  for (qsizetype i = 0; i < first_change; ++i) out[length++] = source[i];
  for (qsizetype i = first_change; i < size; ++i) {
    const int count = FoldChar(source[i].unicode(), folded);
    if (count == 0) {
      out[length++] = source[i];
    } else {
      out[length++] = QChar(folded[0]);
      if (count == 2) out[length++] = QChar(folded[1]);
    }
  }
  result.truncate(length);
  return result;
}

double Val(const QString& text) {
  std::string ascii;
  if (ScanNumber(text, 0, text.size(), /*skip_blanks=*/true, &ascii) < 0) return 0.0;
  return ParseAscii(ascii).value_or(0.0);
}

bool ReadsAsNumber(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsValBlank(text[begin].unicode())) ++begin;
  while (end > begin && IsValBlank(text[end - 1].unicode())) --end;
  if (begin == end) return false;
  std::string ascii;
  const qsizetype stop = ScanNumber(text, begin, end, /*skip_blanks=*/false, &ascii);
  return stop == end && ParseAscii(ascii).has_value();
}

double RoundHalfEven(double value, int digits) { return Round(value, digits, Tie::kToEven); }

double RoundHalfAwayFromZero(double value, int digits) { return Round(value, digits, Tie::kAwayFromZero); }

QString FormatNumber(double value, const QString& picture) {
  if (!std::isfinite(value)) return QString();

  // The number runs from the first placeholder (or a point before it) to the
  // last placeholder; around it is literal text, so "G0000.jpg" keeps ".jpg".
  qsizetype body_begin = 0;
  while (body_begin < picture.size() && !IsPlaceholder(picture[body_begin]) && picture[body_begin] != u'.') {
    ++body_begin;
  }
  qsizetype body_end = picture.size();
  while (body_end > body_begin && !IsPlaceholder(picture[body_end - 1])) --body_end;

  // Read the picture: integer places from the first "0" on are mandatory, as
  // are fraction places up to the last "0".
  bool group = false;
  bool in_fraction = false;
  int min_int_digits = 0;
  bool mandatory_int = false;
  int frac_places = 0;
  int min_frac_digits = 0;
  for (qsizetype i = body_begin; i < body_end; ++i) {
    const QChar c = picture[i];
    if (c == u',') {
      group = true;
    } else if (c == u'.') {
      in_fraction = true;
    } else if (IsPlaceholder(c)) {
      if (in_fraction) {
        ++frac_places;
        if (c == u'0') min_frac_digits = frac_places;
      } else {
        if (c == u'0') mandatory_int = true;
        if (mandatory_int) ++min_int_digits;
      }
    }
  }

  Decimal decimal = ToDecimal(value);
  RoundDecimal(&decimal, frac_places, Tie::kAwayFromZero);
  const bool is_zero = AllZero(decimal.int_part) && AllZero(decimal.frac_part);

  std::string int_digits = decimal.int_part;
  const std::size_t significant = int_digits.find_first_not_of('0');
  int_digits.erase(0, significant == std::string::npos ? int_digits.size() : significant);
  if (static_cast<int>(int_digits.size()) < min_int_digits) {
    int_digits.insert(0, static_cast<std::size_t>(min_int_digits) - int_digits.size(), '0');
  }

  std::string frac_digits = decimal.frac_part;
  frac_digits.resize(static_cast<std::size_t>(frac_places), '0');
  while (static_cast<int>(frac_digits.size()) > min_frac_digits && frac_digits.back() == '0') {
    frac_digits.pop_back();
  }

  QString result = picture.left(body_begin);
  result.reserve(result.size() + int_digits.size() * 4 / 3 + frac_digits.size() + 3 + picture.size() - body_end);
  if (value < 0 && !is_zero) result += u'-';
  const std::size_t n = int_digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (group && i > 0 && (n - i) % 3 == 0) result += u',';
    result += QLatin1Char(int_digits[i]);
  }
  if (!frac_digits.empty()) {
    result += u'.';
    result += QLatin1String(frac_digits.data(), static_cast<qsizetype>(frac_digits.size()));
  }
  result += QStringView(picture).mid(body_end);
  return result;
}
