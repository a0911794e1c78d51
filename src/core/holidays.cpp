#include "core/holidays.h"

#include <QDate>
#include <QList>

#include <cmath>

namespace {

// Name codes stored in the table; 0 is "no holiday".
enum Name : std::uint8_t {
  kNone = 0,
  kNewYear,           // 元日
  kComingOfAge,       // 成人の日
  kFoundation,        // 建国記念の日
  kEmperor,           // 天皇誕生日
  kVernalEquinox,     // 春分の日
  kShowa,             // 昭和の日
  kConstitution,      // 憲法記念日
  kGreenery,          // みどりの日
  kChildren,          // こどもの日
  kMarine,            // 海の日
  kMountain,          // 山の日
  kRespectAged,       // 敬老の日
  kAutumnalEquinox,   // 秋分の日
  kHealthSports,      // 体育の日
  kSports,            // スポーツの日
  kCulture,           // 文化の日
  kLabourThanks,      // 勤労感謝の日
  kSubstitute,        // 振替休日
  kCitizens,          // 国民の休日
  kEnthronement,      // 即位の日
  kEnthronementRite,  // 即位礼正殿の儀
};

QString NameText(std::uint8_t code) {
  // QStringLiteral keeps the text in the binary, so a lookup allocates nothing.
  switch (code) {
    case kNewYear: return QStringLiteral(u"元日");
    case kComingOfAge: return QStringLiteral(u"成人の日");
    case kFoundation: return QStringLiteral(u"建国記念の日");
    case kEmperor: return QStringLiteral(u"天皇誕生日");
    case kVernalEquinox: return QStringLiteral(u"春分の日");
    case kShowa: return QStringLiteral(u"昭和の日");
    case kConstitution: return QStringLiteral(u"憲法記念日");
    case kGreenery: return QStringLiteral(u"みどりの日");
    case kChildren: return QStringLiteral(u"こどもの日");
    case kMarine: return QStringLiteral(u"海の日");
    case kMountain: return QStringLiteral(u"山の日");
    case kRespectAged: return QStringLiteral(u"敬老の日");
    case kAutumnalEquinox: return QStringLiteral(u"秋分の日");
    case kHealthSports: return QStringLiteral(u"体育の日");
    case kSports: return QStringLiteral(u"スポーツの日");
    case kCulture: return QStringLiteral(u"文化の日");
    case kLabourThanks: return QStringLiteral(u"勤労感謝の日");
    case kSubstitute: return QStringLiteral(u"振替休日");
    case kCitizens: return QStringLiteral(u"国民の休日");
    case kEnthronement: return QStringLiteral(u"即位の日");
    case kEnthronementRite: return QStringLiteral(u"即位礼正殿の儀");
    default: return QString();
  }
}

// Day of month of the n-th Monday of the month.
int NthMonday(int year, int month, int n) {
  const int first_weekday = QDate(year, month, 1).dayOfWeek();  // 1 = Monday
  return 1 + (8 - first_weekday) % 7 + 7 * (n - 1);
}

// The equinox days are only announced a year ahead; this is the usual
// approximation for 1980-2099, which the table follows for every year.
int EquinoxDay(int year, double base) {
  const int y = year - 1980;
  return static_cast<int>(std::floor(base + 0.242194 * y - y / 4));
}

// Holidays are carried from 2016, the first year with 山の日; the years
// before stay empty, since no screen or day file reaches back that far.
constexpr int kFirstHolidayYear = 2016;

}  // namespace

HolidayTable::HolidayTable() { codes_.fill(kNone); }

int HolidayTable::IndexOf(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) {
    return -1;
  }
  return ((year - kFirstYear) * 12 + (month - 1)) * 31 + (day - 1);
}

void HolidayTable::Set(int year, int month, int day, std::uint8_t name) {
  const int index = IndexOf(year, month, day);
  if (index >= 0) codes_[index] = name;
}

std::uint8_t HolidayTable::Get(int year, int month, int day) const {
  const int index = IndexOf(year, month, day);
  return index >= 0 ? codes_[index] : std::uint8_t{kNone};
}

QString HolidayTable::HolidayName(int year, int month, int day) const { return NameText(Get(year, month, day)); }

void HolidayTable::Load() {
  codes_.fill(kNone);
  for (int year = kFirstHolidayYear; year <= kLastYear; ++year) LoadYear(year);
}

void HolidayTable::LoadYear(int year) {
  // Fixed-date and Monday holidays, with the moves of the enthronement year
  // and the two Olympic years.
  Set(year, 1, 1, kNewYear);
  Set(year, 1, NthMonday(year, 1, 2), kComingOfAge);
  Set(year, 2, 11, kFoundation);
  if (year <= 2018) {
    Set(year, 12, 23, kEmperor);
  } else if (year >= 2020) {
    Set(year, 2, 23, kEmperor);
  }
  Set(year, 3, EquinoxDay(year, 20.8431), kVernalEquinox);
  Set(year, 4, 29, kShowa);
  Set(year, 5, 3, kConstitution);
  Set(year, 5, 4, kGreenery);
  Set(year, 5, 5, kChildren);
  if (year == 2020) {
    Set(year, 7, 23, kMarine);
    Set(year, 8, 10, kMountain);
    Set(year, 7, 24, kSports);
  } else if (year == 2021) {
    Set(year, 7, 22, kMarine);
    Set(year, 8, 8, kMountain);
    Set(year, 7, 23, kSports);
  } else {
    Set(year, 7, NthMonday(year, 7, 3), kMarine);
    Set(year, 8, 11, kMountain);
    Set(year, 10, NthMonday(year, 10, 2), year <= 2019 ? kHealthSports : kSports);
  }
  Set(year, 9, NthMonday(year, 9, 3), kRespectAged);
  Set(year, 9, EquinoxDay(year, 23.2488), kAutumnalEquinox);
  Set(year, 11, 3, kCulture);
  Set(year, 11, 23, kLabourThanks);
  if (year == 2019) {
    Set(year, 5, 1, kEnthronement);
    Set(year, 10, 22, kEnthronementRite);
  }

  const QDate first(year, 1, 1);
  const QDate last(year, 12, 31);
  auto is_holiday = [this](QDate d) { return Get(d.year(), d.month(), d.day()) != kNone; };

  // A weekday squeezed between two holidays becomes one. Candidates are
  // gathered first so that only the holidays above count as neighbours.
  QList<QDate> citizens;
  for (QDate d = first.addDays(1); d < last; d = d.addDays(1)) {
    if (d.dayOfWeek() != Qt::Sunday && !is_holiday(d) && is_holiday(d.addDays(-1)) && is_holiday(d.addDays(1))) {
      citizens.append(d);
    }
  }
  for (const QDate& d : citizens) Set(d.year(), d.month(), d.day(), kCitizens);

  // A holiday on a Sunday moves its rest day to the next day that is free.
  // Walking in date order lets a run of holidays after the Sunday (Golden
  // Week) push the substitute past the whole run.
  for (QDate d = first; d <= last; d = d.addDays(1)) {
    const std::uint8_t code = Get(d.year(), d.month(), d.day());
    if (code == kNone || code == kSubstitute || d.dayOfWeek() != Qt::Sunday) continue;
    QDate next = d.addDays(1);
    while (is_holiday(next)) next = next.addDays(1);
    Set(next.year(), next.month(), next.day(), kSubstitute);
  }
}
