/*
 * Builds the review entries for a parsed notebook document, checks what the user ticked, and
 * writes the imported details into medicine records that registering has already appended to the
 * list file. An import runs in a fixed order: ReadListEnd first, to note where the list ends;
 * ImportChoicesProblem before any write; registration; then WriteImportedDetails for each new
 * record. If the import fails half way, RemoveAppendedMedicines with the saved ListEnd puts the
 * file back. Every function that touches the list works on the same file, found under the data
 * directory by ListPath.
 */
#include "medicine_logic/jahis_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>

#include "core/medicine_file.h"
#include "core/record_file.h"
#include "core/sjis.h"
#include "core/text_rules.h"
#include "medicine_logic/medicine_list.h"
#include "medicine_logic/medicine_registry.h"

namespace {

QString ListPath(const QString& data_dir) { return QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)); }

// Only ASCII spaces are removed, so a catalogue name and a drug name that differ just in those
// spaces match: "ムコスタ 錠" and "ムコスタ錠" give the same key.
QString MatchKey(const QString& normalised) {
  QString key = normalised;
  key.remove(u' ');
  return key;
}

// Only trailing ASCII spaces are cut, so "A" and "A  " count as one name in the repeat and
// chosen-twice checks.
QString TrimEnd(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return text.left(end);
}

// A dose times a number of doses always gives the stock for an as-needed medicine. A daily amount
// times days gives it for oral, decoction and kampo forms, but not when the usage is not daily.
// Every other form (drops, external, injection ...) writes its amount as a total, so the result is
// false.
bool StockFollowsQuantity(int form, UsageKind kind) {
  if (form == kFormAsNeeded) return true;
  const bool daily_amount = form == kFormOral || form == kFormDecoction || form == kFormKampo;
  return daily_amount && kind != UsageKind::kNotDaily;
}

// Slot names for the messages; every slot that is not morning, noon or evening is shown as the
// free slot.
QString SlotLabel(int slot) {
  switch (slot) {
    case kMorning: return QStringLiteral("朝");
    case kNoon: return QStringLiteral("昼");
    case kEvening: return QStringLiteral("夜");
    default: return QStringLiteral("自由");
  }
}

// A count or stock that the five-character field cannot hold as typed.
Notice NumberFieldProblem(const QString& name, const QString& what, const QString& text) {
  // The normalised text is checked because that is what WriteImportedDetails stores; an empty
  // Notice means the text fits.
  const QString stored = NormaliseText(text);
  if (UnstorableCharacters(stored).isEmpty() && SjisLength(stored) <= MedicineRecord::kCount) return {};
  return LinesNotice({name, what + QStringLiteral("「") + text + QStringLiteral("」は半角5文字までです。"),
                      QStringLiteral("短くしてからやり直してください。")},
                     Dialogs::Icon::kError);
}

}  // namespace

// When two catalogue rows give the same key, the first row's name is kept and later rows are
// ignored.
CatalogueNames::CatalogueNames(const CatalogueTable& table) {
  for (const CatalogueRow& row : CatalogueGridRows(table)) {
    const QString key = MatchKey(row.name);
    if (!by_key_.contains(key)) by_key_.insert(key, row.name);
  }
}

// QHash::value returns an empty string for an unknown key, which is what marks "not in the
// catalogue".
QString CatalogueNames::Match(const QString& normalised) const { return by_key_.value(MatchKey(normalised)); }

// The amount times the quantity, formatted to the stock field's width: amount 3 and quantity 14
// give "42", amount 0.5 and quantity 7 give "3.5". A missing amount, a quantity of zero or less,
// or a product that UnitsText rejects all give an empty string.
QString StockText(std::optional<double> amount, int quantity) {
  if (!amount || quantity <= 0) return QString();
  return UnitsText(*amount * quantity, MedicineRecord::kRemainCount).value_or(QString());
}

std::vector<ImportCandidate> ImportCandidates(const JahisDocument& document, const QStringList& listed,
                                              const CatalogueNames& catalogue) {
  std::vector<ImportCandidate> out;
  QSet<QString> seen;
  for (const JahisDispensing& d : document.dispensings) {
    // The hospital is fitted once per dispensing and shared by all of its drugs.
    const FittedFieldText hospital = FitTextToField(d.hospital, kHospitalField);
    for (const JahisRp& rp : d.rps) {
      for (const JahisDrug& drug : rp.drugs) {
        ImportCandidate c;
        c.original_name = drug.name;
        const QString normalised = NormaliseText(drug.name).trimmed();
        const QString matched = catalogue.Match(normalised);
        c.in_catalogue = !matched.isEmpty();
        // The catalogue's own name is preferred, so a matched drug is stored exactly as
        // registering that entry would store it; otherwise the normalised, trimmed name is used.
        const FittedFieldText name = FitTextToField(c.in_catalogue ? matched : normalised, kNameField);
        c.name = name.text;
        c.name_cut = !name.notice.IsEmpty();
        c.already_listed = FindDuplicate(listed, c.name) >= 0;
        // The check comes before the insert, so the first drug of a name is not a repeat and every
        // later one is.
        c.repeated = seen.contains(TrimEnd(c.name));
        seen.insert(TrimEnd(c.name));

        // The written amount and its unit are joined for display, e.g. "3" and "錠" give "3錠".
        c.amount_text = drug.amount_text + drug.unit;
        c.amount = drug.amount;
        c.usage = rp.usage;
        c.proposal = ProposeSlots(rp, drug);
        c.quantity = rp.quantity;
        c.quantity_unit = rp.quantity_unit;
        c.stock_follows_quantity = StockFollowsQuantity(rp.form, c.proposal.kind);

        c.date = d.date;
        c.date_text = d.date_text;
        c.pharmacy = d.pharmacy;
        c.hospital = hospital.text;
        c.hospital_cut = !hospital.notice.IsEmpty();

        // The comment is built in a set order: the drug's own cautions, then the RP's usage
        // supplements, then the RP's cautions, one per CR LF line. It is then cut to the comment
        // field, and comment_cut is set when anything was dropped.
        QStringList cautions = drug.cautions;
        cautions << rp.usage_supplements << rp.cautions;
        const FittedFieldText comment = FitTextToField(cautions.join(QStringLiteral("\r\n")), kCommentField);
        c.comment = comment.text;
        c.comment_cut = !comment.notice.IsEmpty();
        out.push_back(std::move(c));
      }
    }
  }
  return out;
}

// Choices are checked in order, and each choice's checks run in the order below; the first problem
// found is returned and nothing is written. The chosen set spans all choices, so the second choice
// of the same name is reported.
Notice ImportChoicesProblem(const std::vector<ImportChoice>& choices, const QStringList& listed) {
  QSet<QString> chosen;
  for (const ImportChoice& c : choices) {
    if (c.name.trimmed().isEmpty()) {
      return LinesNotice(
          {QStringLiteral("薬名の無い薬には印を付けられません。"), QStringLiteral("印を外してください。")},
          Dialogs::Icon::kWarning);
    }
    if (Notice problem = TextStorageProblem(c.name, kNameField); !problem.IsEmpty()) return problem;
    if (FindDuplicate(listed, c.name) >= 0) {
      return LinesNotice({c.name, QStringLiteral("はすでに登録されています。"), QStringLiteral("処理を中止します。")},
                         Dialogs::Icon::kError);
    }
    if (chosen.contains(TrimEnd(c.name))) {
      return LinesNotice({c.name, QStringLiteral("に二つ印が付いています。"),
                          QStringLiteral("どちらか一つだけに印を付けてください。")},
                         Dialogs::Icon::kWarning);
    }
    chosen.insert(TrimEnd(c.name));
    // Each slot's count from kFirstSlot to kLastSlot is checked under its own label, e.g. "朝の数".
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      if (Notice problem = NumberFieldProblem(c.name, SlotLabel(s) + QStringLiteral("の数"), c.counts[s]);
          !problem.IsEmpty()) {
        return problem;
      }
    }
    if (Notice problem = NumberFieldProblem(c.name, QStringLiteral("残薬数"), c.stock); !problem.IsEmpty()) {
      return problem;
    }
    if (Notice problem = TextStorageProblem(c.hospital, kHospitalField); !problem.IsEmpty()) return problem;
    if (Notice problem = TextStorageProblem(c.comment, kCommentField); !problem.IsEmpty()) return problem;
  }
  return {};
}

// The record is opened without create, so the list file must already exist. The whole record is
// read, only the count, hospital, stock and comment spans are replaced, and the record is written
// back.
FileError WriteImportedDetails(const QString& data_dir, int number, const ImportChoice& choice) {
  RecordFile file(ListPath(data_dir), MedicineRecord::kSize);
  if (FileError e = file.Open(/*create=*/false)) return e;
  QByteArray bytes;
  if (FileError e = file.Read(number, &bytes)) return e;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    // The four count fields lie next to each other from kSpanCountMorning, each kCount bytes wide
    // (the static_asserts in medicine_list.cpp fix this layout).
    const FieldSpan span{kSpanCountMorning.offset + (s - kFirstSlot) * MedicineRecord::kCount, MedicineRecord::kCount};
    PutField(bytes, span, NormaliseText(choice.counts[s]));
  }
  PutField(bytes, kSpanHospital, choice.hospital);
  PutField(bytes, kSpanRemainCount, NormaliseText(choice.stock));
  PutField(bytes, kSpanComment, choice.comment);
  const FileError e = file.Write(number, bytes);
  file.Close();
  return e;
}

// The count holds whole records only. Any bytes beyond count × kSize are the partial record that
// an append writes over, so they are saved in tail. If the raw open or seek fails, tail stays
// empty and the call still succeeds.
FileError ReadListEnd(const QString& data_dir, ListEnd* end) {
  RecordFile file(ListPath(data_dir), MedicineRecord::kSize);
  if (FileError e = file.Open()) return e;
  end->count = file.Count();
  file.Close();
  end->tail.clear();
  QFile raw(ListPath(data_dir));
  if (raw.open(QIODevice::ReadOnly)) {
    const qint64 whole = static_cast<qint64>(end->count) * MedicineRecord::kSize;
    if (raw.size() > whole && raw.seek(whole)) end->tail = raw.readAll();
  }
  return {};
}

// POSIX calls are used so the file can be cut to count × kSize and the saved tail written back at
// that offset in place. The open has no O_CREAT, so the file must exist.
FileError RemoveAppendedMedicines(const QString& data_dir, const ListEnd& end) {
  const QString path = ListPath(data_dir);
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return FileErrorFromErrno(errno, path);
  const off_t whole = static_cast<off_t>(end.count) * MedicineRecord::kSize;
  int err = 0;
  if (::ftruncate(fd, whole) != 0) err = errno;
  for (qsizetype done = 0; err == 0 && done < end.tail.size();) {
    const ssize_t put = ::pwrite(fd, end.tail.constData() + done, static_cast<size_t>(end.tail.size() - done),
                                 whole + static_cast<off_t>(done));
    // A write interrupted by a signal is retried. A write that puts nothing without an errno is
    // reported as ENOSPC, so the loop cannot spin forever.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      err = put < 0 ? errno : ENOSPC;
      break;
    }
    done += put;
  }
  // The first error wins: fsync and close can only set err when nothing failed before them.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? FileError() : FileErrorFromErrno(err, path);
}
