/*
 * Keeps the fixed-width medicine record layout and the helpers that fill and show it. The
 * static_asserts pin every field span right behind the one before it, and the slot loops that
 * compute count spans rely on that. The price helpers strip digit grouping for storage and add it
 * back for display. FitTextToField cuts text to a field for import, while TextStorageProblem and
 * DetailsStorageProblem refuse text that does not fit. WriteMedicineDetails reads one record's
 * bytes, replaces its spans with PutField, stamps its number with PutOwnRec and writes it back.
 */
#include "medicine_logic/medicine_list.h"

#include <QDir>
#include <QtEndian>

#include "core/record_file.h"
#include "core/sjis.h"
#include "core/text_rules.h"

// Changing the order or width of any field stops the build here; the last assert leaves exactly 4
// bytes for OwnRec at the end of the record.
static_assert(kSpanComment.offset == kSpanMedName.offset + MedicineRecord::kMedName);
static_assert(kSpanCountMorning.offset == kSpanComment.offset + MedicineRecord::kComment);
static_assert(kSpanPrice.offset == kSpanCountMorning.offset + 4 * MedicineRecord::kCount);
static_assert(kSpanRemarks.offset == kSpanPrice.offset + MedicineRecord::kPrice);
static_assert(kSpanRegDate.offset == kSpanRemarks.offset + MedicineRecord::kRemarks);
static_assert(kSpanImageFile.offset == kSpanRegDate.offset + MedicineRecord::kRegDate);
static_assert(kSpanSiteUrl.offset == kSpanImageFile.offset + MedicineRecord::kImageFile);
static_assert(kSpanHospital.offset == kSpanSiteUrl.offset + MedicineRecord::kSiteUrl);
static_assert(kSpanStatus.offset == kSpanHospital.offset + MedicineRecord::kHospital);
static_assert(kSpanRemainCount.offset == kSpanStatus.offset + MedicineRecord::kStatus);
static_assert(kOwnRecOffset == kSpanRemainCount.offset + MedicineRecord::kRemainCount);
static_assert(kOwnRecOffset + 4 == MedicineRecord::kSize);

namespace {

QString MedicinePath(const QString& data_dir) { return QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }

// The normalised text with the thousands separators after a digit taken
// out, as a price typed or stored with them ("1,500") means.
QString WithoutGrouping(const QString& text) {
  const QString folded = NormaliseText(text).trimmed();
  QString plain;
  plain.reserve(folded.size());
  // A comma is dropped only between two digits: "1,500" becomes "1500", while ",5", "1,,5" and
  // "a,5" keep their commas.
  for (qsizetype i = 0; i < folded.size(); ++i) {
    const QChar ch = folded[i];
    if (ch == u',' && !plain.isEmpty() && plain.back().isDigit() && i + 1 < folded.size() && folded[i + 1].isDigit()) {
      continue;
    }
    plain.append(ch);
  }
  return plain;
}

}  // namespace

// The list shows each slot as a time column followed by a count column, so consecutive slots are
// two columns apart.
int CountColumn(int slot) { return kColMorningCount + 2 * (slot - kFirstSlot); }
int TimeColumn(int slot) { return kColMorningTime + 2 * (slot - kFirstSlot); }

// CR and LF are removed so that a multi-line comment, such as the CR LF lines an import writes,
// shows on one row.
QString ListedComment(const MedicineRecord& record) {
  QString comment = record.Comment;
  comment.remove(QLatin1Char('\r'));
  comment.remove(QLatin1Char('\n'));
  return comment;
}

PerSlot<QString> RecordCounts(const MedicineRecord& record) {
  PerSlot<QString> counts;
  counts[kMorning] = record.CountMorning;
  counts[kNoon] = record.CountNoon;
  counts[kEvening] = record.CountEvening;
  counts[kFree] = record.CountFree;
  return counts;
}

QStringList MedicineListRowTexts(int number, const MedicineRecord& r, const PerSlot<QString>& times) {
  QStringList texts;
  texts.reserve(kMedicineListCols);
  // The texts follow the record's field order, with each slot's time before its count, which is
  // the pairing CountColumn and TimeColumn assume.
  texts << QString::number(number) << r.MedName << ListedComment(r) << times[kMorning] << r.CountMorning << times[kNoon]
        << r.CountNoon << times[kEvening] << r.CountEvening << times[kFree] << r.CountFree << r.Price << r.Remarks
        << r.RegDate << r.ImageFile << r.SiteUrl << r.Hospital << r.Status << r.RemainCount
        << QString::number(r.OwnRec);
  return texts;
}

std::optional<double> PriceValue(const QString& text) {
  const QString plain = WithoutGrouping(text);
  if (!ReadsAsNumber(plain)) return std::nullopt;
  return Val(plain);
}

QString PriceDisplayText(const QString& stored) {
  // Text that is not a number (after dropping digit grouping) is shown as stored.
  const std::optional<double> value = PriceValue(stored);
  if (!value) return stored;
  const double rounded = RoundHalfEven(*value, 1);
  // Values from 0 to 1000, judged after rounding to one decimal, are shown with one decimal;
  // larger or negative values are shown without one, e.g. 1500 as "1,500".
  const bool plain = rounded < 0 || rounded > 1000;
  return FormatNumber(*value, plain ? QStringLiteral("###,##0") : QStringLiteral("###,##0.0"));
}

PriceAnswer ReadPriceAnswer(const QString& answer) {
  PriceAnswer out;
  // A blank answer returns the default PriceAnswer untouched.
  if (answer.trimmed().isEmpty()) return out;
  const std::optional<double> value = PriceValue(answer);
  if (!value) {
    out.result = PriceAnswer::kNotANumber;
    return out;
  }
  const bool plain = *value < 0 || *value > 1000;
  const QString shown = FormatNumber(*value, plain ? QStringLiteral("#,##0") : QStringLiteral("#,##0.0"));
  // The length limit applies to the stored form, which has no separators, not to the shown text.
  if (SjisLength(PriceToStore(shown)) > MedicineRecord::kPrice) {
    out.result = PriceAnswer::kTooLong;
    return out;
  }
  out.result = PriceAnswer::kSet;
  out.shown = shown;
  return out;
}

QString PriceToStore(const QString& shown) {
  // Only a number loses its separators; anything else is kept as it was
  // shown, normalised like the counts.
  const QString plain = WithoutGrouping(shown);
  // "1,500" is stored as "1500", while text that is not a number is kept normalised as typed.
  return ReadsAsNumber(plain) ? plain : NormaliseText(shown);
}

QStringList HospitalListEntries(const std::vector<MedicineRecord>& records) {
  // The first entry is always empty. After it, each hospital name is added the first time it is
  // met; seen holds every name met so far, each followed by '*'.
  QStringList entries{QString()};
  QString seen;
  for (const MedicineRecord& r : records) {
    const QString marked = r.Hospital + u'*';
    if (seen.contains(marked)) continue;
    seen += marked;
    entries << r.Hospital;
  }
  return entries;
}

FittedFieldText FitTextToField(const QString& text, const TextField& field) {
  FittedFieldText out;
  out.text = text;
  const QString unstorable = UnstorableCharacters(text);
  QStringList lines;
  if (!unstorable.isEmpty()) {
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
      // Characters are tested one code point at a time, keeping a surrogate pair together, so that
      // only the unstorable characters are dropped.
      const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
      const QString one = text.mid(i, len);
      if (UnstorableCharacters(one).isEmpty()) kept += one;
      i += len;
    }
    out.text = kept;
    lines << field.label + QStringLiteral("に保存できない文字があります： ") + unstorable
          << QStringLiteral("この文字は取り除きました。");
  }
  // The width is counted in Shift_JIS bytes, so a full-width character counts as two; that is why
  // the message gives width/2 full-width characters.
  if (SjisLength(out.text) > field.width) {
    out.text = FitToField(out.text, field.width);
    lines << field.label + QStringLiteral("は全角%1文字（半角%2文字）までです。").arg(field.width / 2).arg(field.width)
          << QStringLiteral("入りきらない部分は取り除きました。");
  }
  if (!lines.isEmpty()) {
    MessageLines m;
    int n = 1;
    // Message lines are numbered from 1 and closed with a '*' entry.
    for (const QString& line : lines) m[n++] = line;
    m[n] = QStringLiteral("*");
    out.notice = Notice{BuildMessage(m), Dialogs::Icon::kWarning};
  }
  return out;
}

// Makes the same two checks as FitTextToField, unstorable characters first, but returns an error
// instead of changing the text.
Notice TextStorageProblem(const QString& text, const TextField& field) {
  const QString unstorable = UnstorableCharacters(text);
  if (!unstorable.isEmpty()) {
    return LinesNotice(
        {field.label + QStringLiteral("に保存できない文字があります： ") + unstorable,
         QStringLiteral("この文字を消してからやり直してください。"), QStringLiteral("処理を中止します。")},
        Dialogs::Icon::kError);
  }
  if (SjisLength(text) > field.width) {
    return LinesNotice(
        {field.label + QStringLiteral("は全角%1文字（半角%2文字）までです。").arg(field.width / 2).arg(field.width),
         QStringLiteral("短くしてからやり直してください。"), QStringLiteral("処理を中止します。")},
        Dialogs::Icon::kError);
  }
  return {};
}

Notice DetailsStorageProblem(const MedicineDetails& d) {
  // The first failing field in this order is reported. Counts and price are not checked here.
  const std::pair<const QString*, TextField> texts[] = {
      {&d.name, kNameField},         {&d.comment, kCommentField}, {&d.site_url, kSiteUrlField},
      {&d.hospital, kHospitalField}, {&d.remarks, kRemarksField},
  };
  for (const auto& [text, field] : texts) {
    Notice problem = TextStorageProblem(*text, field);
    if (!problem.IsEmpty()) return problem;
  }
  return {};
}

void PutField(QByteArray& record, FieldSpan span, const QString& text) {
  record.replace(span.offset, span.width, FixedField(text, span.width));
}

// A 4-byte little-endian integer at kOwnRecOffset, which the static_asserts place at the very end
// of the record.
void PutOwnRec(QByteArray& record, qint32 number) { qToLittleEndian<qint32>(number, record.data() + kOwnRecOffset); }

FileError WriteMedicineDetails(const QString& data_dir, int number, const MedicineDetails& d, QString* old_hospital) {
  RecordFile file(MedicinePath(data_dir), MedicineRecord::kSize);
  if (FileError e = file.Open()) return e;
  QByteArray bytes;
  if (FileError e = file.Read(number, &bytes)) return e;
  // The hospital is read before it is overwritten so the caller gets the earlier value.
  if (old_hospital != nullptr) {
    *old_hospital = ReadFixedText(QByteArrayView(bytes).sliced(kSpanHospital.offset, kSpanHospital.width));
  }
  PutField(bytes, kSpanMedName, d.name);
  PutField(bytes, kSpanComment, d.comment);
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const FieldSpan span{kSpanCountMorning.offset + (s - kFirstSlot) * MedicineRecord::kCount, MedicineRecord::kCount};
    // Counts are stored normalised and the price goes through PriceToStore, as in the import path.
    PutField(bytes, span, NormaliseText(d.counts[s]));
  }
  PutField(bytes, kSpanPrice, PriceToStore(d.price));
  PutField(bytes, kSpanRemarks, d.remarks);
  PutField(bytes, kSpanRegDate, d.reg_date);
  PutField(bytes, kSpanImageFile, d.image_file);
  PutField(bytes, kSpanSiteUrl, d.site_url);
  PutField(bytes, kSpanHospital, d.hospital);
  PutField(bytes, kSpanStatus, d.status);
  PutOwnRec(bytes, number);
  const FileError e = file.Write(number, bytes);
  file.Close();
  return e;
}
