/*
 * Converts the four date field texts to dates and weeks and back, stores them as a four-line CSV
 * file in the settings folder, and works out what Enter in one field does to the others.
 * ApplyDateEntry reads only its input fields and returns the result as a DateEntry.
 * SavedRefillDates reads the same file to give the check day and the next consultation.
 */
#include "remaining_logic/consultation_dates.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "core/date_text.h"
#include "core/settings_csv.h"
#include "core/text_rules.h"

namespace {

const QString kDatePicture = QStringLiteral("yyyy/mm/dd");
// With these, a first opening gives today, today + 3 and today + 31 days, so fields 2 and 3 start
// exactly four weeks apart.
constexpr int kDaysToNextVisit = 3;
constexpr int kDaysToVisitAfterNext = 28;

}  // namespace

QString DateFieldLabel(int field) {
  switch (field) {
    case kCheckDay: return QStringLiteral("残薬確認日");
    case kNextVisit: return QStringLiteral("次回診察日");
    case kVisitAfterNext: return QStringLiteral("次々回診察日");
    // The CR breaks the caption into two lines; any other field number gives an empty text.
    case kIntervalWeeks: return QStringLiteral("診察日\r間隔(週)");
  }
  return QString();
}

QString DateFieldPrompt(int field) {
  switch (field) {
    case kCheckDay: return QStringLiteral("残薬調査・診察日を入力してください。");
    case kNextVisit: return QStringLiteral("次回の診察日を入力してください。");
    case kVisitAfterNext: return QStringLiteral("次々回の診察日を入力してください。");
    case kIntervalWeeks: return QStringLiteral("次回から次々回の週間隔を入力してください。");
  }
  return QString();
}

QString DateFieldText(const QDate& date) { return FormatDate(date, kDatePicture); }

std::optional<QDate> FieldDate(const QString& text, const QDate& today) { return ReadDate(text, today); }

std::optional<double> FieldWeeks(const QString& text) {
  const QString folded = NormaliseText(text);
  if (!ReadsAsNumber(folded)) return std::nullopt;
  return Val(folded);
}

// The days over seven are shown with one decimal: 30 days give "4.3", 28 give "4.0" and −4 give
// "-0.6".
QString WeeksText(qint64 days) { return FormatNumber(static_cast<double>(days) / 7.0, QStringLiteral("###0.0")); }

DateFields DefaultDateFields(const QDate& today, const QString& interval) {
  DateFields fields;
  const QDate next = today.addDays(kDaysToNextVisit);
  fields[kCheckDay] = DateFieldText(today);
  fields[kNextVisit] = DateFieldText(next);
  fields[kVisitAfterNext] = DateFieldText(next.addDays(kDaysToVisitAfterNext));
  fields[kIntervalWeeks] = interval;
  return fields;
}

QString ConsultationDatesPath(const QString& settings_dir) {
  return QDir(settings_dir).filePath(QString::fromUtf8(kConsultationDatesFileName));
}

bool ConsultationDatesExist(const QString& settings_dir) {
  const QFileInfo info(ConsultationDatesPath(settings_dir));
  // A link counts even when its target is gone, so a dangling link is treated as an existing file.
  return info.exists() || info.isSymLink();
}

FileError SaveConsultationDates(const QString& settings_dir, const DateFields& fields) {
  QByteArray content;
  for (int k = kCheckDay; k <= kIntervalWeeks; ++k) content += FormatCsvLine({fields[k]});
  return WriteWholeFile(ConsultationDatesPath(settings_dir), content);
}

FileError LoadConsultationDates(const QString& settings_dir, DateFields* fields, int* read) {
  *read = 0;
  QList<CsvLine> lines;
  if (FileError e = ReadCsvFile(ConsultationDatesPath(settings_dir), &lines)) return e;
  int k = kCheckDay;
  for (const CsvLine& line : lines) {
    for (const CsvValue& value : line) {
      // Once four values are taken, each remaining line's loop stops at once, so `read` never
      // exceeds 4.
      if (k > kIntervalWeeks) break;
      (*fields)[static_cast<size_t>(k++)] = value.text;
    }
  }
  *read = k - kCheckDay;
  return {};
}

DateEntry ApplyDateEntry(const DateFields& fields, int field, const QDate& today) {
  DateEntry out;
  out.fields = fields;
  // A refusal returns the input fields unchanged, with accepted false and only the prompt field
  // set; every date is read from the input fields, not from `out`.
  const auto refuse = [&out](int k) {
    out.prompt_field = k;
    return out;
  };
  const auto date_of = [&](int k) { return FieldDate(fields[k], today); };

  switch (field) {
    case kCheckDay: {
      const std::optional<QDate> check = date_of(kCheckDay);
      if (!check) return refuse(kCheckDay);
      out.fields[kCheckDay] = DateFieldText(*check);
      out.active = kCheckDay;
      break;
    }
    case kNextVisit:
    case kVisitAfterNext: {
      const int other = field == kNextVisit ? kVisitAfterNext : kNextVisit;
      const std::optional<QDate> own = date_of(field);
      // The entered field is checked first, so when both dates are bad the prompt asks for the one
      // just entered.
      if (!own) return refuse(field);
      // The weeks between the two need both.
      const std::optional<QDate> theirs = date_of(other);
      if (!theirs) return refuse(other);
      out.fields[field] = DateFieldText(*own);
      // The two dates are put in order whichever field was entered, so field 3 lying four days
      // before field 2 gives "-0.6".
      const QDate next = field == kNextVisit ? *own : *theirs;
      const QDate after = field == kNextVisit ? *theirs : *own;
      out.fields[kIntervalWeeks] = WeeksText(next.daysTo(after));
      out.active = field;
      break;
    }
    case kIntervalWeeks: {
      const std::optional<double> weeks = FieldWeeks(fields[kIntervalWeeks]);
      if (!weeks) return refuse(kIntervalWeeks);
      const std::optional<QDate> next = date_of(kNextVisit);
      if (!next) return refuse(kNextVisit);
      // Whole weeks: the nearest one, so "4.3" (30 days, as the program
      // itself shows them) means four weeks, not five.
      const double whole = RoundHalfAwayFromZero(*weeks);
      // The limit of 5200 weeks keeps the multiplication and addDays within range; beyond it the
      // date is invalid and the entry is refused. For example, "4.3" rounds to 4, field 3 becomes
      // field 2 plus 28 days, and field 4 is rewritten as "4.0".
      const QDate after = std::abs(whole) <= 52.0 * 100 ? next->addDays(static_cast<qint64>(whole) * 7) : QDate();
      // A date no field can hold is no entry.
      if (!after.isValid() || !FieldDate(DateFieldText(after), today)) return refuse(kIntervalWeeks);
      out.fields[kNextVisit] = DateFieldText(*next);
      out.fields[kVisitAfterNext] = DateFieldText(after);
      out.fields[kIntervalWeeks] = WeeksText(next->daysTo(after));
      out.weeks_entered = true;
      // After a weeks entry the active field is field 3, the date that the entry changed.
      out.active = kVisitAfterNext;
      break;
    }
    // Any other field number is neither accepted nor given a prompt.
    default: return out;
  }
  out.accepted = true;
  return out;
}

RefillDates SavedRefillDates(const QString& settings_dir, const QDate& today) {
  // No file, or a file that cannot be read, gives neither date instead of an error.
  if (!ConsultationDatesExist(settings_dir)) return {};
  DateFields fields{};
  int read = 0;
  if (LoadConsultationDates(settings_dir, &fields, &read)) return {};
  return {FieldDate(fields[kCheckDay], today), FieldDate(fields[kNextVisit], today)};
}
