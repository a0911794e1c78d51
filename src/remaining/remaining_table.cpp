/*
 * Turns medicine records into rows of the remaining-medicine table and back again. RemainingRowOf
 * reads each stored count through NumericValue and keeps it as PlainNumber would show it.
 * RemainingRowTexts gives the sixteen cells in the order of RemainingHeaderTexts. ReadCountEntry
 * checks a typed count before it is kept, and WriteRemainingRow puts an edited row back into its
 * record in the medicine file.
 */
#include "remaining/remaining_table.h"

#include <QRegularExpression>

#include "core/record_file.h"
#include "core/sjis.h"
#include "core/text_rules.h"

namespace {

// Ten decimals are more than any count has; beyond them lies the noise of
// binary fractions (0.1 + 0.2).
const QString kPlainPicture = QStringLiteral("0.##########");

// A count keeps its stored text while it still means the same number ("1錠"
// stays "1錠", "１" stays "１"); only a changed value is written anew.
void SetCount(QString& stored, double value) {
  // Numbers are compared rather than texts, so an untouched count is never rewritten: "2錠" reads
  // as 2, so a row value of 2 leaves it as it is, while 2.5 replaces it with "2.5".
  if (NumericValue(stored) != value) stored = PlainNumber(value);
}

}  // namespace

QStringList RemainingHeaderTexts() {
  return {QStringLiteral("No"),          QStringLiteral("くすり名"),   QStringLiteral("朝数"),
          QStringLiteral("昼数"),        QStringLiteral("夜数"),       QStringLiteral("その他"),
          QStringLiteral("合計"),        QStringLiteral("残薬数"),     QStringLiteral("処方病院名"),
          QStringLiteral("服薬中止Flg"), QStringLiteral("残薬ゼロ日"), QStringLiteral("必要数"),
          QStringLiteral("処方依頼数"),  QStringLiteral("日数分"),     QStringLiteral("週数分"),
          QStringLiteral("#Rec")};
}

QString PlainNumber(double value) { return FormatNumber(value, kPlainPicture); }

double NumericValue(const QString& text) { return Val(NormaliseText(text)); }

// The value makes a round trip through its shown text, so a row holds exactly the number its cell
// shows: 0.1 + 0.2 comes back as 0.3.
double AsShown(double value) { return NumericValue(PlainNumber(value)); }

RemainingRow RemainingRowOf(const MedicineRecord& r) {
  RemainingRow row;
  row.name = r.MedName;
  const PerSlot<const QString*> stored{&r.CountMorning, &r.CountNoon, &r.CountEvening, &r.CountFree};
  // The day's total is summed from the unrounded counts and only then made as shown, so each
  // slot's fraction is not rounded before it is added.
  double per_day = 0;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const double count = NumericValue(*stored[static_cast<size_t>(s)]);
    per_day += count;
    row.counts[static_cast<size_t>(s)] = AsShown(count);
  }
  row.per_day = AsShown(per_day);
  row.stock = AsShown(NumericValue(r.RemainCount));
  row.hospital = r.Hospital;
  row.status = r.Status;
  row.record = r.OwnRec;
  return row;
}

QStringList RemainingRowTexts(int number, const RemainingRow& row) {
  const RemainingFigures& f = row.figures;
  return {QString::number(number),
          row.name,
          PlainNumber(row.counts[kMorning]),
          PlainNumber(row.counts[kNoon]),
          PlainNumber(row.counts[kEvening]),
          PlainNumber(row.counts[kFree]),
          PlainNumber(row.per_day),
          PlainNumber(row.stock),
          row.hospital,
          row.status,
          f.zero_day,
          f.needed,
          f.request,
          f.days,
          f.weeks,
          QString::number(row.record)};
}

QStringList RemainingRowTexts(int number, const MedicineRecord& record) {
  return RemainingRowTexts(number, RemainingRowOf(record));
}

std::optional<double> ReadCountEntry(const QString& typed) {
  const QString text = NormaliseText(typed).trimmed();
  if (text.isEmpty()) return 0.0;
  // A leading number, as the stored counts are read ("2錠" is 2).
  static const QRegularExpression kLeadingNumber(QStringLiteral("^[+]?\\s*(\\d|\\.\\d)"));
  // Text without a leading digit, after an optional plus sign and spaces, is refused here before
  // Val reads it; this covers "錠" or "-1".
  if (!kLeadingNumber.match(text).hasMatch()) return std::nullopt;
  const double value = Val(text);
  if (value < 0) return std::nullopt;
  // The length check uses the number as PlainNumber would store it, not what was typed, so
  // "001.50" is checked as "1.5" against the record's count width.
  if (PlainNumber(value).size() > MedicineRecord::kCount) return std::nullopt;
  return value;
}

Notice CountEntryRefusal(const QString& column_header, const QString& typed) {
  return LinesNotice(
      {QStringLiteral("「%1」に入力された「%2」は保存できません。").arg(column_header, typed),
       QStringLiteral("0以上の数を5桁以内（小数点を含む）で入力してください。"), QStringLiteral("元の値に戻します。")},
      Dialogs::Icon::kWarning);
}

FileError WriteRemainingRow(const QString& data_dir, int number, const RemainingRowValues& row, bool* moved) {
  *moved = false;
  MedicineFile file(data_dir);
  if (FileError e = file.OpenMedicineFile()) return e;
  MedicineRecord record;
  if (FileError e = file.Read(number, &record)) {
    // The file is closed on every path once it has opened, including a failed read.
    file.Close();
    return e;
  }
  // If the record at `number` no longer carries the row's medicine name, nothing is written,
  // `moved` is set and no error is returned.
  if (record.MedName != row.name) {
    file.Close();
    *moved = true;
    return {};
  }
  record.MedName = row.name;
  SetCount(record.CountMorning, row.counts[kMorning]);
  SetCount(record.CountNoon, row.counts[kNoon]);
  SetCount(record.CountEvening, row.counts[kEvening]);
  SetCount(record.CountFree, row.counts[kFree]);
  // Only the counts, hospital and stock come from the row; the status and the record's other
  // fields stay as read.
  record.Hospital = row.hospital;
  SetCount(record.RemainCount, row.stock);
  record.OwnRec = number;
  const FileError e = file.Write(number, record);
  file.Close();
  return e;
}
