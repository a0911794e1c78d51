/*
 * Reads, writes and checks the fixed-size medicine records. Decode walks a record's bytes field by
 * field with a Cursor and keeps the raw bytes in `original`. Encode lays the fields down in the
 * same order and reuses those bytes for each field through KeptField, so unchanged fields go back
 * byte for byte. MedicineFile wraps RecordFile, treats a missing file as an empty list, and
 * refuses writes behind a cut-short tail. CheckMedicineList reads the whole file on its own to
 * classify it for start-up, and MedicineListNotice turns the result into a message.
 */
#include "core/medicine_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>
#include <cerrno>

#include "core/sjis.h"

namespace {

// Walks a record field by field; the same order serves reading and writing.
struct Cursor {
  QByteArrayView bytes;
  qsizetype pos = 0;
  // The caller keeps pos + width inside bytes; Decode does so by checking the length before the
  // first field.
  QString Text(int width) {
    QString t = ReadFixedText(bytes.sliced(pos, width));
    pos += width;
    return t;
  }
  qint32 Int32() {
    const qint32 v = qFromLittleEndian<qint32>(bytes.data() + pos);
    pos += 4;
    return v;
  }
};

void PutInt32(QByteArray& out, qint32 v) {
  char buf[4];
  qToLittleEndian<qint32>(v, buf);
  out.append(buf, 4);
}

}  // namespace

QByteArray MedicineRecord::Encode() const {
  // Only a record read whole lends its old bytes; a new record has every field encoded fresh.
  const QByteArrayView was = original.size() == kSize ? QByteArrayView(original) : QByteArrayView();
  QByteArray out;
  out.reserve(kSize);
  auto text = [&](const QString& value, int width) {
    const qsizetype at = out.size();
    // `at` is the field's offset in the output, so `was.sliced(at, width)` is the same field in
    // the old bytes.
    out += KeptField(value, width, was.isEmpty() ? QByteArrayView() : was.sliced(at, width));
  };
  text(MedName, kMedName);
  text(Comment, kComment);
  text(CountMorning, kCount);
  text(CountNoon, kCount);
  text(CountEvening, kCount);
  text(CountFree, kCount);
  text(Price, kPrice);
  text(Remarks, kRemarks);
  text(RegDate, kRegDate);
  text(ImageFile, kImageFile);
  text(SiteUrl, kSiteUrl);
  text(Hospital, kHospital);
  text(Status, kStatus);
  text(RemainCount, kRemainCount);
  // The record number is always written from OwnRec; kept bytes serve only the text fields.
  PutInt32(out, OwnRec);
  // 102 + 402 + 4×5 + 12 + 402 + 12 + 30 + 1878 + 105 + 12 + 5 text bytes plus 4 for OwnRec make
  // 2984.
  Q_ASSERT(out.size() == kSize);
  return out;
}

bool MedicineRecord::operator==(const MedicineRecord& o) const {
  return MedName == o.MedName && Comment == o.Comment && CountMorning == o.CountMorning && CountNoon == o.CountNoon &&
         CountEvening == o.CountEvening && CountFree == o.CountFree && Price == o.Price && Remarks == o.Remarks &&
         RegDate == o.RegDate && ImageFile == o.ImageFile && SiteUrl == o.SiteUrl && Hospital == o.Hospital &&
         Status == o.Status && RemainCount == o.RemainCount && OwnRec == o.OwnRec;
}

MedicineRecord MedicineRecord::Decode(QByteArrayView bytes) {
  MedicineRecord r;
  // A slice too short for a record gives a default one: OwnRec 0 and no `original`.
  if (bytes.size() < kSize) return r;
  Cursor c{bytes};
  r.MedName = c.Text(kMedName);
  r.Comment = c.Text(kComment);
  r.CountMorning = c.Text(kCount);
  r.CountNoon = c.Text(kCount);
  r.CountEvening = c.Text(kCount);
  r.CountFree = c.Text(kCount);
  r.Price = c.Text(kPrice);
  r.Remarks = c.Text(kRemarks);
  r.RegDate = c.Text(kRegDate);
  r.ImageFile = c.Text(kImageFile);
  r.SiteUrl = c.Text(kSiteUrl);
  r.Hospital = c.Text(kHospital);
  r.Status = c.Text(kStatus);
  r.RemainCount = c.Text(kRemainCount);
  r.OwnRec = c.Int32();
  // Exactly kSize bytes are kept even when more were passed, so Encode's size test accepts them.
  r.original = bytes.first(kSize).toByteArray();
  return r;
}

QString MedicineRecord::UnstorableCharacters() const {
  return ::UnstorableCharacters(MedName + Comment + CountMorning + CountNoon + CountEvening + CountFree + Price +
                                Remarks + RegDate + ImageFile + SiteUrl + Hospital + Status + RemainCount);
}

MedicineFile::MedicineFile(const QString& data_dir)
    : file_(QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)), MedicineRecord::kSize) {}

FileError MedicineFile::OpenMedicineFile(bool create) {
  FileError e = file_.Open(create);
  // Only code 53, a missing file in an existing folder, counts as a missing list; a missing folder
  // (76) and every other failure are returned.
  missing_ = e.code == 53;
  // With the list missing, MedicineCount gives 0, so readers see no medicines rather than an
  // error.
  return missing_ ? FileError() : e;
}

FileError MedicineFile::Read(int n, MedicineRecord* record) const {
  QByteArray bytes;
  if (FileError e = file_.Read(n, &bytes)) return e;
  *record = MedicineRecord::Decode(bytes);
  return {};
}

FileError MedicineFile::Write(int n, const MedicineRecord& record) {
  if (file_.IsOpen() && file_.TrailingBytes() != 0) {
    return DamagedFile(file_.Path(), QStringLiteral("最後のおくすりの記録が途中で切れています。"));
  }
  return file_.Write(n, record.Encode());
}

MedicineListCheck CheckMedicineList(const QString& data_dir) {
  using Kind = MedicineListCheck::Kind;
  MedicineListCheck out;
  QFile file(QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)));
  // A dangling symbolic link makes exists() false but is not a missing list; open() below then
  // reports why it fails.
  if (!file.exists() && !QFileInfo(file.fileName()).isSymLink()) {
    out.kind = Kind::kMissing;
    return out;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    out.kind = Kind::kUnreadable;
    // When the failed open leaves errno at 0, the failure is reported as EACCES, code 70.
    out.error = FileErrorFromErrno(errno ? errno : EACCES, file.fileName());
    return out;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    out.kind = Kind::kUnreadable;
    // A failed read after a good open is reported as a disk error, code 57.
    out.error = FileErrorFromErrno(EIO, file.fileName());
    return out;
  }
  if (bytes.isEmpty()) {
    out.kind = Kind::kEmpty;
    return out;
  }
  // Only whole records are decoded; leftover bytes are reported after the loop.
  const qsizetype whole = bytes.size() / MedicineRecord::kSize;
  QStringList damage;
  for (qsizetype i = 0; i < whole; ++i) {
    const QByteArrayView bytes_of = QByteArrayView(bytes).sliced(i * MedicineRecord::kSize, MedicineRecord::kSize);
    const MedicineRecord r = MedicineRecord::Decode(bytes_of);
    const int n = static_cast<int>(i + 1);
    // Damage is a record number that differs from the place, as with an all-zero record (0 at
    // place 1), or a name or status holding U+FFFD from bytes that did not decode.
    if (r.OwnRec != n || r.MedName.contains(QChar(0xFFFD)) || r.Status.contains(QChar(0xFFFD))) {
      damage << QStringLiteral("%1番目のおくすりの記録が読めません。").arg(n);
      // At most three damaged records are listed; a cut-short tail is still added.
      if (damage.size() == 3) break;
    }
  }
  // For 2 × 2984 + 100 bytes, two records are checked and 100 trailing bytes are reported.
  if (bytes.size() % MedicineRecord::kSize != 0) {
    damage << QStringLiteral("最後のおくすりの記録が途中で切れています（%1バイト）。")
                  .arg(bytes.size() % MedicineRecord::kSize);
  }
  if (!damage.isEmpty()) {
    out.kind = Kind::kDamaged;
    // The sentences end in 。, so they are joined with nothing between them.
    out.what = damage.join(QString());
  }
  return out;
}

Notice MedicineListNotice(const MedicineListCheck& check) {
  using Kind = MedicineListCheck::Kind;
  const QString name = u'「' + QString::fromUtf8(kMedicineFileName) + u'」';
  switch (check.kind) {
    case Kind::kFine: return {};
    case Kind::kMissing:
      return LinesNotice({QStringLiteral("おくすりの一覧のファイル") + name + QStringLiteral("が見つかりません。"),
                          QStringLiteral("おくすりが分からないため、服薬のアラームは鳴りません。"),
                          QStringLiteral("控え（バックアップ）があれば戻してください。"),
                          QStringLiteral("ない場合は、おくすりリストの画面でおくすりを登録し直してください。")},
                         Dialogs::Icon::kWarning);
    case Kind::kEmpty:
      return LinesNotice(
          {QStringLiteral("おくすりの一覧のファイル") + name + QStringLiteral("に、おくすりが一つもありません。"),
           QStringLiteral("そのため、服薬のアラームは鳴りません。"),
           QStringLiteral("飲んでいるおくすりがあれば、控え（バックアップ）から戻すか、"),
           QStringLiteral("おくすりリストの画面で登録してください。")},
          Dialogs::Icon::kWarning);
    case Kind::kDamaged:
      return LinesNotice({QStringLiteral("おくすりの一覧のファイル") + name + QStringLiteral("が壊れています。"),
                          check.what, QStringLiteral("壊れた記録のおくすりには、服薬のアラームが鳴りません。"),
                          QStringLiteral("壊れた部分には書き込みません。控え（バックアップ）から戻してください。")},
                         Dialogs::Icon::kWarning);
    case Kind::kUnreadable: return ErrorNotice(kMedicineListPlace, check.error);
  }
  return {};
}

FileError ReadAllMedicines(const QString& data_dir, std::vector<MedicineRecord>* records) {
  // Cleared first, so on a failure only the records read in this call remain.
  records->clear();
  MedicineFile file(data_dir);
  if (FileError e = file.OpenMedicineFile()) return e;
  // A missing list counts 0, so nothing is read and success is returned.
  const int count = file.MedicineCount();
  records->reserve(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    MedicineRecord record;
    if (FileError e = file.Read(n, &record)) {
      file.Close();
      return e;
    }
    records->push_back(std::move(record));
  }
  file.Close();
  return {};
}

FileError ReadMedicine(const QString& data_dir, int number, MedicineRecord* record) {
  MedicineFile file(data_dir);
  if (FileError e = file.OpenMedicineFile()) return e;
  // The file is closed whether or not the read failed, and the read's result is returned.
  const FileError e = file.Read(number, record);
  file.Close();
  return e;
}
