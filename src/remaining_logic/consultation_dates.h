// The four consultation date fields of the remaining-medicine screen — the
// check day, the next consultation, the one after it, and the weeks between
// those two — their file "残薬確認日.csv", and what Enter in a field does.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

#include "core/file_error.h"
#include "core/numbered.h"
#include "core/refill.h"

enum DateField {
  kNoField = 0,
  kCheckDay = 1,        // 残薬確認日: the day the units left were counted
  kNextVisit = 2,       // 次回診察日
  kVisitAfterNext = 3,  // 次々回診察日
  kIntervalWeeks = 4,   // weeks from the next consultation to the one after
};
inline constexpr int kDateFieldCount = 4;

// The texts of the four fields, numbered as above.
using DateFields = Numbered<QString, kDateFieldCount>;

inline constexpr const char* kConsultationDatesFileName = "残薬確認日.csv";
inline const QString kDatesReadPlace = QStringLiteral("残薬確認日読込");
inline const QString kDatesSavePlace = QStringLiteral("残薬確認日保存");

// "残薬確認日", "次回診察日", "次々回診察日", "診察日" CR "間隔(週)".
QString DateFieldLabel(int field);
// What the message box asks for when a field's text will not do.
QString DateFieldPrompt(int field);

// A date as the fields hold it: "yyyy/mm/dd".
QString DateFieldText(const QDate& date);
// The date a field's text stands for, if any.
std::optional<QDate> FieldDate(const QString& text, const QDate& today);
// The weeks of field 4 as a number, if the text is one (full-width digits
// count).
std::optional<double> FieldWeeks(const QString& text);

// The fields a first opening writes: today, three days later, and four
// weeks after that; field 4 keeps `interval`.
DateFields DefaultDateFields(const QDate& today, const QString& interval);

QString ConsultationDatesPath(const QString& settings_dir);
bool ConsultationDatesExist(const QString& settings_dir);
// Four lines, each field's text in double quotes, CR LF, Shift_JIS; the file
// is replaced whole, so a failure leaves the former one.
FileError SaveConsultationDates(const QString& settings_dir, const DateFields& fields);
// Reads up to four values, quoted or not, separated by commas or line ends,
// into fields 1, 2, ...; fields without a value keep their text. `read` is
// how many values the file held (at most 4).
FileError LoadConsultationDates(const QString& settings_dir, DateFields* fields, int* read);
// The check day and the next consultation as saved, for the refill
// estimate; a field that is not a date, or no file, gives none.
RefillDates SavedRefillDates(const QString& settings_dir, const QDate& today);

// What Enter in a field (or a date picked for it) comes to.
struct DateEntry {
  bool accepted = false;
  // Refused: the field whose prompt to show; nothing changes.
  int prompt_field = kNoField;
  // Accepted: the fields after the entry, the active field, and whether the
  // weeks were entered (field 4 is then shown in yellow).
  DateFields fields;
  int active = kNoField;
  bool weeks_entered = false;
};
// Field 1, 2 or 3: its text must read as a date and is rewritten
// "yyyy/mm/dd"; for 2 and 3 the other of the two must be a date too, and
// field 4 becomes the weeks between them with one decimal. Field 4: its text
// must be a number; field 3 becomes field 2 plus that many whole weeks (the
// nearest whole number) and field 4 shows the weeks used.
DateEntry ApplyDateEntry(const DateFields& fields, int field, const QDate& today);

// The weeks between two dates as field 4 shows them ("4.0", "-0.6").
QString WeeksText(qint64 days);
