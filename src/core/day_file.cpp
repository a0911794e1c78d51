#include "core/day_file.h"

#include <QDir>
#include <QtEndian>

#include "core/date_text.h"
#include "core/sjis.h"

QString StatusLabel(SlotStatus status) {
  static const std::array<QString, 5> labels = {QStringLiteral("なし"), QStringLiteral("待ち"),
                                                QStringLiteral("忘れ"), QStringLiteral("飲んだ"),
                                                QStringLiteral("中止")};
  return IsKnownStatus(status) ? labels[static_cast<size_t>(StatusCode(status))] : QString();
}

QString WeekdayName(int weekday) {
  static const QString names = QStringLiteral("日月火水木金土");
  return weekday >= 1 && weekday <= 7 ? QString(names[weekday - 1]) : QString();
}

SlotStatus DayRecord::Status(int slot) const {
  switch (slot) {
    case kMorning: return StatusMorning;
    case kNoon: return StatusNoon;
    case kEvening: return StatusEvening;
    case kFree: return StatusFree;
  }
  return SlotStatus::kNone;
}

void DayRecord::SetStatus(int slot, SlotStatus status) {
  switch (slot) {
    case kMorning: StatusMorning = status; break;
    case kNoon: StatusNoon = status; break;
    case kEvening: StatusEvening = status; break;
    case kFree: StatusFree = status; break;
  }
}

PerSlot<SlotStatus> DayRecord::Statuses() const {
  PerSlot<SlotStatus> out{};
  for (int s = kFirstSlot; s <= kLastSlot; ++s) out[s] = Status(s);
  return out;
}

QByteArray DayRecord::Encode() const {
  QByteArray out;
  out.reserve(kSize);
  out += FixedField(DayDate, kDayDate);
  out += static_cast<char>(Weekday);
  out += FixedField(Diary, kDiary);
  out += static_cast<char>(StatusCode(StatusMorning));
  out += static_cast<char>(StatusCode(StatusNoon));
  out += static_cast<char>(StatusCode(StatusEvening));
  out += static_cast<char>(StatusCode(StatusFree));
  out += FixedField(Anniversary, kAnniversary);
  out += FixedField(Garbage, kGarbage);
  char buf[4];
  qToLittleEndian<qint32>(DayRec, buf);
  out.append(buf, 4);
  qToLittleEndian<qint32>(SaveFlag, buf);
  out.append(buf, 4);
  Q_ASSERT(out.size() == kSize);
  return out;
}

DayRecord DayRecord::Decode(QByteArrayView b) {
  DayRecord r;
  if (b.size() < kSize) return r;
  r.DayDate = ReadFixedText(b.sliced(0, kDayDate));
  r.Weekday = static_cast<quint8>(b[10]);
  r.Diary = ReadFixedText(b.sliced(11, kDiary));
  r.StatusMorning = static_cast<SlotStatus>(static_cast<quint8>(b[313]));
  r.StatusNoon = static_cast<SlotStatus>(static_cast<quint8>(b[314]));
  r.StatusEvening = static_cast<SlotStatus>(static_cast<quint8>(b[315]));
  r.StatusFree = static_cast<SlotStatus>(static_cast<quint8>(b[316]));
  r.Anniversary = ReadFixedText(b.sliced(317, kAnniversary));
  r.Garbage = ReadFixedText(b.sliced(359, kGarbage));
  r.DayRec = qFromLittleEndian<qint32>(b.data() + 401);
  r.SaveFlag = qFromLittleEndian<qint32>(b.data() + 405);
  return r;
}

int DayIndexOf(const QDate& date, const QDate& first_day, int day_count) {
  if (!date.isValid() || !first_day.isValid()) return 0;
  if (date < kFirstIndexDate || date > kLastIndexDate) return 0;
  const qint64 index = first_day.daysTo(date) + 1;
  if (index < 1 || index > day_count) return 0;
  return static_cast<int>(index);
}

DayFile::DayFile(const QString& data_dir)
    : file_(QDir(data_dir).filePath(QString::fromUtf8(kDayFileName)), DayRecord::kSize) {}

FileError DayFile::Read(int n, DayRecord* record) const {
  QByteArray bytes;
  if (FileError e = file_.Read(n, &bytes)) return e;
  *record = DayRecord::Decode(bytes);
  return {};
}

FileError DayFile::ReadMany(int first, int count, std::vector<DayRecord>* records) const {
  records->clear();
  QByteArray bytes;
  if (FileError e = file_.ReadMany(first, count, &bytes)) return e;
  records->reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    records->push_back(DayRecord::Decode(QByteArrayView(bytes).sliced(static_cast<qsizetype>(i) * DayRecord::kSize,
                                                                     DayRecord::kSize)));
  }
  return {};
}

FileError DayFile::Write(int n, const DayRecord& record) { return file_.Write(n, record.Encode()); }

FileError DayFile::WriteMany(int first, const std::vector<DayRecord>& records) {
  QByteArray all;
  all.reserve(static_cast<qsizetype>(records.size()) * DayRecord::kSize);
  for (const DayRecord& r : records) all += r.Encode();
  return file_.WriteAll(all, first);
}

QDate DayFile::FirstDay() {
  const bool was_open = file_.IsOpen();
  if (!was_open && file_.Open()) return {};
  QDate first;
  DayRecord r;
  if (file_.Count() > 0 && !Read(1, &r)) first = QDate::fromString(r.DayDate, QStringLiteral("yyyy/MM/dd"));
  if (!was_open) file_.Close();
  return first;
}

int DayFile::DayIndex(QString& date_text, const QDate& today) {
  const std::optional<QDate> date = ReadDate(date_text, today);
  if (!date) return 0;
  date_text = FormatDate(*date, QStringLiteral("yyyy/mm/dd"));
  const bool was_open = file_.IsOpen();
  if (!was_open && file_.Open()) return 0;
  const int count = file_.Count();
  const QDate first = FirstDay();
  if (!was_open) file_.Close();
  return DayIndexOf(*date, first, count);
}
