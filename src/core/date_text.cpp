#include "core/date_text.h"

#include <array>

#include "core/text_rules.h"

namespace {

// A date or time text is a handful of numbers and signs; anything longer is
// not one, which also keeps a pasted novel from being scanned.
constexpr int kMaxTokens = 6;

struct Token {
  bool is_number = false;
  int digits = 0;  // how many digits the number was written with
  int value = 0;   // meaningful while digits <= 4
  char16_t sign = 0;
};

struct Tokens {
  std::array<Token, kMaxTokens> items;
  int count = 0;
};

// Splits a normalised text into numbers and single signs, dropping spaces.
// False when there are more tokens than any date or time has.
bool Tokenise(const QString& text, Tokens* tokens) {
  tokens->count = 0;
  const qsizetype size = text.size();
  qsizetype i = 0;
  while (i < size) {
    const char16_t c = text[i].unicode();
    if (c == u' ' || c == u'\t') {
      ++i;
      continue;
    }
    if (tokens->count == kMaxTokens) return false;
    Token& token = tokens->items[tokens->count++];
    token = Token{};
    if (c >= u'0' && c <= u'9') {
      token.is_number = true;
      while (i < size && text[i] >= u'0' && text[i] <= u'9') {
        if (token.digits < 5) token.value = token.value * 10 + (text[i].unicode() - u'0');
        ++token.digits;
        ++i;
      }
    } else {
      token.sign = c;
      ++i;
    }
  }
  return true;
}

// Checks the tokens against a pattern: 'N' a number of one or two digits, 'Y'
// a number of four digits, any other character that sign. Fills `numbers` in
// order.
bool Match(const Tokens& tokens, std::u16string_view pattern, std::array<int, 3>* numbers) {
  if (tokens.count != static_cast<int>(pattern.size())) return false;
  int n = 0;
  for (int i = 0; i < tokens.count; ++i) {
    const Token& token = tokens.items[i];
    const char16_t want = pattern[static_cast<std::size_t>(i)];
    if (want == u'N' || want == u'Y') {
      if (!token.is_number) return false;
      if (want == u'N' && token.digits > 2) return false;
      if (want == u'Y' && token.digits != 4) return false;
      (*numbers)[static_cast<std::size_t>(n++)] = token.value;
    } else if (token.is_number || token.sign != want) {
      return false;
    }
  }
  return true;
}

constexpr char16_t kWeekdayChars[] = u"日月火水木金土";

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

// Length of the run of `letter` (either case) starting at `i`.
qsizetype RunLength(const QString& picture, qsizetype i, char16_t letter) {
  qsizetype end = i;
  while (end < picture.size() && picture[end].toLower() == QChar(letter)) ++end;
  return end - i;
}

}  // namespace

std::optional<QDate> ReadDate(const QString& text, const QDate& today) {
  Tokens tokens;
  if (!Tokenise(NormaliseText(text), &tokens)) return std::nullopt;
  std::array<int, 3> n{};
  int year = 0;
  int month = 0;
  int day = 0;
  if (Match(tokens, u"Y/N/N", &n) || Match(tokens, u"Y-N-N", &n) || Match(tokens, u"Y.N.N", &n) ||
      Match(tokens, u"Y年N月N日", &n)) {
    year = n[0];
    month = n[1];
    day = n[2];
    if (year < 1900) return std::nullopt;
  } else if (Match(tokens, u"N/N", &n) || Match(tokens, u"N月N日", &n)) {
    if (!today.isValid()) return std::nullopt;
    year = today.year();
    month = n[0];
    day = n[1];
  } else {
    return std::nullopt;
  }
  if (!QDate::isValid(year, month, day)) return std::nullopt;
  return QDate(year, month, day);
}

bool ReadsAsDate(const QString& text, const QDate& today) { return ReadDate(text, today).has_value(); }

QString WeekdayChar(const QDate& date) {
  const int number = WeekdayNumber(date);
  if (number == 0) return QString();
  return QString(QChar(kWeekdayChars[number - 1]));
}

int WeekdayNumber(const QDate& date) {
  if (!date.isValid()) return 0;
  return date.dayOfWeek() % 7 + 1;  // Qt counts Monday 1 .. Sunday 7
}

QString FormatDate(const QDate& date, const QString& picture) {
  if (!date.isValid()) return QString();
  QString result;
  result.reserve(picture.size() + 8);
  qsizetype i = 0;
  while (i < picture.size()) {
    const char16_t letter = picture[i].toLower().unicode();
    const qsizetype run =
        (letter == u'y' || letter == u'm' || letter == u'd' || letter == u'a') ? RunLength(picture, i, letter) : 0;
    if (letter == u'y' && run == 4) {
      result += QString::number(date.year()).rightJustified(4, u'0');
    } else if (letter == u'y' && run == 2) {
      result += TwoDigits(date.year() % 100);
    } else if ((letter == u'm' || letter == u'd') && (run == 1 || run == 2)) {
      const int value = letter == u'm' ? date.month() : date.day();
      result += run == 2 ? TwoDigits(value) : QString::number(value);
    } else if (letter == u'a' && run == 3) {
      result += WeekdayChar(date);
    } else if (letter == u'a' && run == 4) {
      result += WeekdayChar(date);
      result += QStringView(u"曜日");
    } else {
      // Not a picture element: the whole run stands as written.
      const qsizetype length = run > 0 ? run : 1;
      result += QStringView(picture).mid(i, length);
      i += length;
      continue;
    }
    i += run;
  }
  return result;
}

std::optional<QTime> ReadTime(const QString& text) {
  Tokens tokens;
  if (!Tokenise(NormaliseText(text), &tokens)) return std::nullopt;
  std::array<int, 3> n{};
  if (Match(tokens, u"N:N", &n) || Match(tokens, u"N時N分", &n)) {
    n[2] = 0;
  } else if (!Match(tokens, u"N:N:N", &n) && !Match(tokens, u"N時N分N秒", &n)) {
    return std::nullopt;
  }
  if (!QTime::isValid(n[0], n[1], n[2])) return std::nullopt;
  return QTime(n[0], n[1], n[2]);
}

QString FormatTime(const QTime& time, const QString& picture) {
  if (!time.isValid()) return QString();
  QString result;
  result.reserve(picture.size() + 4);
  qsizetype i = 0;
  while (i < picture.size()) {
    const char16_t letter = picture[i].toLower().unicode();
    const bool is_element = letter == u'h' || letter == u'm' || letter == u's';
    const qsizetype run = is_element ? RunLength(picture, i, letter) : 0;
    if (run == 1 || run == 2) {
      const int value = letter == u'h' ? time.hour() : letter == u'm' ? time.minute() : time.second();
      result += run == 2 ? TwoDigits(value) : QString::number(value);
      i += run;
    } else {
      const qsizetype length = run > 0 ? run : 1;
      result += QStringView(picture).mid(i, length);
      i += length;
    }
  }
  return result;
}
