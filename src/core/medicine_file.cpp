#include "core/medicine_file.h"

#include <QDir>
#include <QtEndian>

#include "core/sjis.h"

namespace {

// Walks a record field by field; the same order serves reading and writing.
struct Cursor {
  QByteArrayView bytes;
  qsizetype pos = 0;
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
  const QByteArrayView was = original.size() == kSize ? QByteArrayView(original) : QByteArrayView();
  QByteArray out;
  out.reserve(kSize);
  auto text = [&](const QString& value, int width) {
    const qsizetype at = out.size();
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
  PutInt32(out, OwnRec);
  Q_ASSERT(out.size() == kSize);
  return out;
}

bool MedicineRecord::operator==(const MedicineRecord& o) const {
  return MedName == o.MedName && Comment == o.Comment && CountMorning == o.CountMorning &&
         CountNoon == o.CountNoon && CountEvening == o.CountEvening && CountFree == o.CountFree &&
         Price == o.Price && Remarks == o.Remarks && RegDate == o.RegDate && ImageFile == o.ImageFile &&
         SiteUrl == o.SiteUrl && Hospital == o.Hospital && Status == o.Status && RemainCount == o.RemainCount &&
         OwnRec == o.OwnRec;
}

MedicineRecord MedicineRecord::Decode(QByteArrayView bytes) {
  MedicineRecord r;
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
  r.original = bytes.first(kSize).toByteArray();
  return r;
}

QString MedicineRecord::UnstorableCharacters() const {
  return ::UnstorableCharacters(MedName + Comment + CountMorning + CountNoon + CountEvening + CountFree +
                                Price + Remarks + RegDate + ImageFile + SiteUrl + Hospital + Status +
                                RemainCount);
}

MedicineFile::MedicineFile(const QString& data_dir)
    : file_(QDir(data_dir).filePath(QString::fromUtf8(kMedicineFileName)), MedicineRecord::kSize) {}

FileError MedicineFile::Read(int n, MedicineRecord* record) const {
  QByteArray bytes;
  if (FileError e = file_.Read(n, &bytes)) return e;
  *record = MedicineRecord::Decode(bytes);
  return {};
}

FileError MedicineFile::Write(int n, const MedicineRecord& record) { return file_.Write(n, record.Encode()); }
