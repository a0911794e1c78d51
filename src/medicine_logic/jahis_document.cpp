/*
 * Reads medicine notebook text and builds a structured document from it. DecodeNotebookBytes turns
 * the file bytes into text, and NotebookLines splits that text, dropping end-of-file marks and
 * blank lines. ClassifyNotebookText judges the first line's version field. A split document's
 * parts carry a record 911, which ReadSplitRecord reads. JahisSplitAssembler collects the parts
 * and joins them into one text without repeated header records, and ParseNotebookText then turns
 * that text into dispensings, RPs and drugs.
 */
#include "medicine_logic/jahis_document.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <set>

#include "core/sjis.h"
#include "core/text_rules.h"

namespace {

constexpr char16_t kEndOfFile = 0x1A;

// Records that describe the patient and the visit rather than a medicine: a
// later part of a split document may repeat them.
bool IsHeaderRecord(int record) {
  // The record number is the first comma-separated field of a line.
  switch (record) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 11:
    case 15:
    case 51:
    case 55: return true;
    default: return false;
  }
}

// The record number of a line, or -1 when its first field is no number.
int RecordOf(const QString& line) {
  const qsizetype comma = line.indexOf(u',');
  bool ok = false;
  // Surrounding blanks are ignored, so " 201 ,x" gives 201 and "abc" gives -1.
  const int record = (comma < 0 ? line : line.left(comma)).trimmed().toInt(&ok);
  return ok ? record : -1;
}

QString FirstField(const QString& line) {
  const qsizetype comma = line.indexOf(u',');
  return (comma < 0 ? line : line.left(comma)).trimmed();
}

// A strict decode: nothing when any byte sequence is not valid in the codec.
std::optional<QString> DecodeUtf8Strictly(QByteArrayView bytes) {
  // The decode is stateless, so every call judges its bytes on their own.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace

// Counts the drugs of every RP across all dispensings.
int JahisDocument::DrugCount() const {
  int count = 0;
  for (const JahisDispensing& d : dispensings) {
    for (const JahisRp& rp : d.rps) count += static_cast<int>(rp.drugs.size());
  }
  return count;
}

std::optional<QString> DecodeNotebookBytes(QByteArrayView bytes) {
  qsizetype end = bytes.size();
  // The end-of-file mark, possibly with line ends around it.
  while (end > 0 && (bytes[end - 1] == '\x1A' || bytes[end - 1] == '\r' || bytes[end - 1] == '\n')) --end;
  bytes = bytes.first(end);
  // With a UTF-8 byte-order mark the text must be valid UTF-8. Failing that, the result is
  // nothing, with no fallback to DecodeSjis.
  if (bytes.startsWith("\xEF\xBB\xBF")) return DecodeUtf8Strictly(bytes.sliced(3));
  const bool ascii =
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Pure ASCII skips the UTF-8 attempt and goes straight to DecodeSjis.
  if (!ascii) {
    // Japanese in code page 932 is practically never valid UTF-8 (its kanji
    // lead bytes cannot start a UTF-8 sequence), so a text that reads as
    // UTF-8 was written as UTF-8.
    if (std::optional<QString> utf8 = DecodeUtf8Strictly(bytes)) return utf8;
  }
  QString text = DecodeSjis(bytes);
  // A replacement character marks bytes DecodeSjis could not read, and that text is rejected.
  if (text.contains(QChar(0xFFFD))) return std::nullopt;
  return text;
}

QStringList NotebookLines(const QString& text) {
  // CR LF is tried first, so it counts as one line end rather than two.
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  QStringList lines;
  for (QString line : text.split(kLineEnd)) {
    while (!line.isEmpty() && line.back() == QChar(kEndOfFile)) line.chop(1);
    // Blank or whitespace-only lines are dropped, so lines[i] never counts them.
    if (line.trimmed().isEmpty()) continue;
    lines << line;
  }
  // Drops a byte-order mark left at the start of the first line.
  if (!lines.isEmpty() && lines.front().startsWith(QChar(0xFEFF))) lines.front().remove(0, 1);
  return lines;
}

JahisProblem ClassifyNotebookText(const QString& text) {
  const QStringList lines = NotebookLines(text);
  if (lines.isEmpty()) return JahisProblem::kEmpty;
  // The first field alone decides. "JAHISTC08" is a notebook. "JAHIS5" is a prescription, since
  // the T of "JAHISTC" is no digit.
  static const QRegularExpression kNotebook(QStringLiteral("^JAHISTC[0-9]{2,}$"));
  static const QRegularExpression kPrescription(QStringLiteral("^JAHIS[0-9]+$"));
  const QString version = FirstField(lines.front());
  if (kNotebook.match(version).hasMatch()) return JahisProblem::kNone;
  if (kPrescription.match(version).hasMatch()) return JahisProblem::kPrescription;
  return JahisProblem::kNotNotebook;
}

std::optional<JahisSplit> ReadSplitRecord(const QString& text, JahisProblem* problem) {
  if (problem != nullptr) *problem = JahisProblem::kNone;
  const QStringList lines = NotebookLines(text);
  for (qsizetype i = lines.size() - 1; i >= 1; --i) {
    if (RecordOf(lines[i]) != 911) continue;
    const QStringList f = lines[i].split(u',');
    JahisSplit split;
    bool total_ok = false;
    bool sequence_ok = false;
    split.id = f.value(1).trimmed();
    split.total = f.value(2).trimmed().toInt(&total_ok);
    split.sequence = f.value(3).trimmed().toInt(&sequence_ok);
    // For "911,ABC,3,2" the id is ABC, the total 3 and the sequence 2. An empty id, a non-number,
    // a total outside 1..999 or a sequence above the total sets kBadSplit. Having no 911 at all
    // leaves kNone and returns nothing.
    if (split.id.isEmpty() || !total_ok || !sequence_ok || split.total < 1 || split.total > 999 || split.sequence < 1 ||
        split.sequence > split.total) {
      if (problem != nullptr) *problem = JahisProblem::kBadSplit;
      return std::nullopt;
    }
    return split;
  }
  return std::nullopt;
}

JahisSplitAssembler::Result JahisSplitAssembler::Add(const QString& text, const JahisSplit& split) {
  // The first part fixes the id and total. A later part that differs in either is refused before
  // anything is stored.
  if (!parts_.empty() && (split.id != id_ || split.total != total_)) return Result::kOtherDocument;
  id_ = split.id;
  total_ = split.total;
  // A sequence already held is refused and the stored text is kept.
  if (parts_.count(split.sequence) != 0) return Result::kRepeated;
  parts_[split.sequence] = text;
  return static_cast<int>(parts_.size()) == total_ ? Result::kComplete : Result::kAdded;
}

QList<int> JahisSplitAssembler::Missing() const {
  QList<int> missing;
  // Lists every number from 1 to total_ that is not yet in parts_.
  for (int n = 1; n <= total_; ++n) {
    if (parts_.count(n) == 0) missing << n;
  }
  return missing;
}

// Keeps only the first joined part's version line and drops every 911 line. Within each later
// part, leading header records that equal a line already written are skipped. The first line that
// is not such a repeat ends the skipping for that part, and everything after it is kept.
QString JahisSplitAssembler::Joined() const {
  QStringList out;
  std::set<QString> headers_seen;
  bool first_part = true;
  for (const auto& [sequence, text] : parts_) {
    const QStringList lines = NotebookLines(text);
    if (lines.isEmpty()) continue;
    if (first_part) out << lines.front();
    bool leading = !first_part;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const int record = RecordOf(lines[i]);
      if (record == 911) continue;
      if (leading && IsHeaderRecord(record) && headers_seen.count(lines[i]) != 0) continue;
      leading = false;
      if (IsHeaderRecord(record)) headers_seen.insert(lines[i]);
      out << lines[i];
    }
    first_part = false;
  }
  // The lines are joined with CR LF, and a CR LF is added after the last line.
  return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Resets the assembler so a different document can be started.
void JahisSplitAssembler::Clear() {
  id_.clear();
  total_ = 0;
  parts_.clear();
}

std::optional<QDate> ReadNotebookDate(const QString& raw) {
  const QString text = NormaliseText(raw).trimmed();
  static const QRegularExpression kWestern(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
  static const QRegularExpression kEra(QStringLiteral("^([MTSHR])([0-9]{2})([0-9]{2})([0-9]{2})$"));
  int year = 0;
  int month = 0;
  int day = 0;
  // Accepts eight digits, year month day, or an era letter followed by two digits each for the
  // year, month and day.
  if (const QRegularExpressionMatch m = kWestern.match(text); m.hasMatch()) {
    year = m.captured(1).toInt();
    month = m.captured(2).toInt();
    day = m.captured(3).toInt();
  } else if (const QRegularExpressionMatch e = kEra.match(text); e.hasMatch()) {
    // The year before each era's first: 明治 1868, 大正 1912, 昭和 1926, 平成 1989, 令和 2019.
    const QString era = e.captured(1);
    // The letter can only be one of M, T, S, H or R, so the final branch is R. For example, T with
    // year 05 gives 1911 + 5 = 1916.
    const int offset = era == u"M" ? 1867 : era == u"T" ? 1911 : era == u"S" ? 1925 : era == u"H" ? 1988 : 2018;
    const int era_year = e.captured(2).toInt();
    // Era year 00 is refused, because each era starts at year 1.
    if (era_year < 1) return std::nullopt;
    year = offset + era_year;
    month = e.captured(3).toInt();
    day = e.captured(4).toInt();
  } else {
    return std::nullopt;
  }
  const QDate date(year, month, day);
  // QDate rejects a month or day out of range, such as month 13 or day 31 in a 30-day month.
  if (!date.isValid()) return std::nullopt;
  return date;
}

JahisParse ParseNotebookText(const QString& text) {
  JahisParse out;
  out.problem = ClassifyNotebookText(text);
  if (out.problem != JahisProblem::kNone) return out;
  const QStringList lines = NotebookLines(text);
  {
    const QStringList f = lines.front().split(u',');
    // Skips the seven characters of "JAHISTC", so "JAHISTC08" gives version 8.
    out.document.version = f.value(0).trimmed().mid(7).toInt();
    out.document.output_kind = f.value(1).trimmed().toInt();
  }

  JahisDocument& doc = out.document;
  QString pharmacy_table;  // 点数表 of the current record 11
  QString doctor;
  std::map<int, size_t> rp_at;  // RP number → index in the current dispensing
  // Records that come before any record 5 create an unnamed first dispensing.
  const auto dispensing = [&]() -> JahisDispensing& {
    if (doc.dispensings.empty()) doc.dispensings.emplace_back();
    return doc.dispensings.back();
  };
  // RP numbers are looked up only within the current dispensing, because record 5 clears rp_at. A
  // new RP takes the doctor of the latest record 55 seen so far.
  const auto rp_of = [&](const QString& field, bool create) -> JahisRp* {
    bool ok = false;
    const int number = field.trimmed().toInt(&ok);
    if (!ok || number < 1) return nullptr;
    JahisDispensing& d = dispensing();
    if (const auto it = rp_at.find(number); it != rp_at.end()) return &d.rps[it->second];
    if (!create) return nullptr;
    rp_at[number] = d.rps.size();
    JahisRp& rp = d.rps.emplace_back();
    rp.number = number;
    rp.doctor = doctor;
    return &rp;
  };
  // A clinic that dispensed its own prescription names itself in record 11.
  const auto settle_hospital = [&] {
    if (doc.dispensings.empty()) return;
    JahisDispensing& d = doc.dispensings.back();
    // Applies only when no record 51 named a hospital and the record 11 table field is "1" or "3".
    // It runs before each new dispensing and once after the last line.
    if (d.hospital.isEmpty() && (pharmacy_table == u"1" || pharmacy_table == u"3")) d.hospital = d.pharmacy;
  };

  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(u',');
    bool ok = false;
    const int record = f.front().trimmed().toInt(&ok);
    if (!ok) continue;
    const auto field = [&f](int n) { return f.value(n).trimmed(); };
    switch (record) {
      case 5: {
        settle_hospital();
        JahisDispensing& d = doc.dispensings.emplace_back();
        d.date_text = field(1);
        d.date = ReadNotebookDate(d.date_text).value_or(QDate());
        // Every dispensing starts with no RPs, doctor or table, so nothing carries over from the
        // one before.
        rp_at.clear();
        doctor.clear();
        pharmacy_table.clear();
        break;
      }
      case 11:
        dispensing().pharmacy = field(1);
        pharmacy_table = field(3);
        dispensing().pharmacy_code = field(4);
        break;
      case 51: dispensing().hospital = field(1); break;
      case 55: doctor = field(1); break;
      case 201: {
        JahisRp* rp = rp_of(f.value(1), true);
        if (rp == nullptr) break;
        JahisDrug& drug = rp->drugs.emplace_back();
        drug.name = field(2);
        drug.amount_text = field(3);
        const QString amount = NormaliseText(drug.amount_text).trimmed();
        // The amount is set only when the text reads as a number. amount_text always keeps the raw
        // field.
        if (ReadsAsNumber(amount)) drug.amount = Val(amount);
        drug.unit = field(4);
        drug.code_kind = field(5).toInt();
        drug.code = field(6);
        break;
      }
      case 281:
      case 291: {
        // Supplements and cautions attach to the last drug of an RP that already exists. These
        // records never create an RP.
        JahisRp* rp = rp_of(f.value(1), false);
        if (rp == nullptr || rp->drugs.empty() || field(2).isEmpty()) break;
        (record == 281 ? rp->drugs.back().supplements : rp->drugs.back().cautions) << field(2);
        break;
      }
      case 301: {
        JahisRp* rp = rp_of(f.value(1), true);
        // Only the first record 301 of an RP sets its usage. Later ones are ignored.
        if (rp == nullptr || rp->has_usage) break;
        rp->has_usage = true;
        rp->usage = field(2);
        rp->quantity = NormaliseText(field(3)).toInt();
        rp->quantity_unit = field(4);
        rp->form = field(5).toInt();
        rp->usage_code = field(7);
        break;
      }
      case 311:
      case 391: {
        JahisRp* rp = rp_of(f.value(1), true);
        if (rp == nullptr || field(2).isEmpty()) break;
        (record == 311 ? rp->usage_supplements : rp->cautions) << field(2);
        break;
      }
      // A part that still carries its split record is reported as kSplitPart, and parsing stops at
      // once.
      case 911: out.problem = JahisProblem::kSplitPart; return out;
      default: break;
    }
  }
  settle_hospital();
  // Dispensings without medicines (a record 5 with nothing after it) say nothing.
  std::erase_if(doc.dispensings, [](const JahisDispensing& d) {
    return std::none_of(d.rps.begin(), d.rps.end(), [](const JahisRp& rp) { return !rp.drugs.empty(); });
  });
  // This is checked after empty dispensings are removed, so a file with dispensings but no drugs
  // ends as kNoMedicines.
  if (doc.DrugCount() == 0) out.problem = JahisProblem::kNoMedicines;
  return out;
}
