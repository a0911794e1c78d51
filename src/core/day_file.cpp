/*
 * Keeps one fixed-size record per calendar day, 409 bytes each, with no gaps: record n holds the
 * day n−1 days after the first record's date and stores n in DayRec. DayRecord turns those bytes
 * into fields at fixed offsets and back. It also keeps the bytes it was read from, so Encode can
 * hand each text field's old bytes to KeptField. DayFile wraps the record file and opens it on
 * demand, closing it only if it opened it. FindDay, ExtendDayFile and ReadDaysBetween each open,
 * use and close their own DayFile. Every position is worked out from the first record's date, so
 * that record must read correctly before any other day can be found.
 */
#include "core/day_file.h"

#include <algorithm>

#include <QDir>
#include <QtEndian>

#include "core/date_text.h"
#include "core/holidays.h"
#include "core/sjis.h"

// The labels are indexed by StatusCode in code order. A status that IsKnownStatus rejects gives
// the empty text, so the array is never indexed out of range.
QString StatusLabel(SlotStatus status) {
  static const std::array<QString, 5> labels = {QStringLiteral("なし"), QStringLiteral("待ち"), QStringLiteral("忘れ"),
                                                QStringLiteral("飲んだ"), QStringLiteral("中止")};
  return IsKnownStatus(status) ? labels[static_cast<size_t>(StatusCode(status))] : QString();
}

// Uses the same numbering as WeekdayNumber and the Weekday byte, 1 = Sunday through 7 = Saturday.
// Any other number gives the empty text.
QString WeekdayName(int weekday) {
  static const QString names = QStringLiteral("日月火水木金土");
  return weekday >= 1 && weekday <= 7 ? QString(names[weekday - 1]) : QString();
}

// A slot number outside kMorning..kFree reads as kNone, and SetStatus ignores it.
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

// The layout is the date at 0, the weekday byte at 10, the diary at 11, the four status bytes at
// 313..316, the anniversary at 317, the garbage text at 359, then DayRec at 401 and SaveFlag at
// 405, both little-endian int32, for 409 bytes. KeptField receives the old bytes of each text
// field only when original is a whole record; a new record passes empty views.
QByteArray DayRecord::Encode() const {
  const QByteArrayView was = original.size() == kSize ? QByteArrayView(original) : QByteArrayView();
  auto part = [&](qsizetype at, int width) { return was.isEmpty() ? QByteArrayView() : was.sliced(at, width); };
  QByteArray out;
  out.reserve(kSize);
  out += KeptField(DayDate, kDayDate, part(0, kDayDate));
  out += static_cast<char>(Weekday);
  out += KeptField(Diary, kDiary, part(11, kDiary));
  out += static_cast<char>(StatusCode(StatusMorning));
  out += static_cast<char>(StatusCode(StatusNoon));
  out += static_cast<char>(StatusCode(StatusEvening));
  out += static_cast<char>(StatusCode(StatusFree));
  out += KeptField(Anniversary, kAnniversary, part(317, kAnniversary));
  out += KeptField(Garbage, kGarbage, part(359, kGarbage));
  char buf[4];
  qToLittleEndian<qint32>(DayRec, buf);
  out.append(buf, 4);
  qToLittleEndian<qint32>(SaveFlag, buf);
  out.append(buf, 4);
  Q_ASSERT(out.size() == kSize);
  return out;
}

// original is left out of the comparison, so records read from different bytes are equal when
// their fields match.
bool DayRecord::operator==(const DayRecord& o) const {
  return DayDate == o.DayDate && Weekday == o.Weekday && Diary == o.Diary && StatusMorning == o.StatusMorning &&
         StatusNoon == o.StatusNoon && StatusEvening == o.StatusEvening && StatusFree == o.StatusFree &&
         Anniversary == o.Anniversary && Garbage == o.Garbage && DayRec == o.DayRec && SaveFlag == o.SaveFlag;
}

// Input shorter than a record gives a default record with no original. Status bytes are cast
// without any check; DayRecordDamage is what flags unknown values.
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
  r.original = b.first(kSize).toByteArray();
  return r;
}

// Diary, Anniversary, Garbage and original stay empty here. Such a record serves for reading dates
// and statuses, not for Encode and writing back.
DayRecord DayRecord::DecodeStatuses(QByteArrayView b) {
  DayRecord r;
  if (b.size() < kSize) return r;
  r.DayDate = ReadFixedText(b.sliced(0, kDayDate));
  r.Weekday = static_cast<quint8>(b[10]);
  r.StatusMorning = static_cast<SlotStatus>(static_cast<quint8>(b[313]));
  r.StatusNoon = static_cast<SlotStatus>(static_cast<quint8>(b[314]));
  r.StatusEvening = static_cast<SlotStatus>(static_cast<quint8>(b[315]));
  r.StatusFree = static_cast<SlotStatus>(static_cast<quint8>(b[316]));
  r.DayRec = qFromLittleEndian<qint32>(b.data() + 401);
  r.SaveFlag = qFromLittleEndian<qint32>(b.data() + 405);
  return r;
}

// Returns a 1-based index. For example, with first day 2024/01/01, the date 2024/01/31 gives 30 +
// 1 = 31; with a count of only 30 that is out of range and gives 0, as does any invalid date.
int DayIndexOf(const QDate& date, const QDate& first_day, int day_count) {
  if (!date.isValid() || !first_day.isValid()) return 0;
  const qint64 index = first_day.daysTo(date) + 1;
  if (index < 1 || index > day_count) return 0;
  return static_cast<int>(index);
}

// Every read and write works in whole records of DayRecord::kSize.
DayFile::DayFile(const QString& data_dir)
    : file_(QDir(data_dir).filePath(QString::fromUtf8(kDayFileName)), DayRecord::kSize) {}

FileError DayFile::Read(int n, DayRecord* record) const {
  QByteArray bytes;
  if (FileError e = file_.Read(n, &bytes)) return e;
  *record = DayRecord::Decode(bytes);
  return {};
}

// Reads all count records in one call, then slices each record out of the bytes by its position.
FileError DayFile::ReadMany(int first, int count, std::vector<DayRecord>* records) const {
  records->clear();
  QByteArray bytes;
  if (FileError e = file_.ReadMany(first, count, &bytes)) return e;
  records->reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    records->push_back(DayRecord::Decode(
        QByteArrayView(bytes).sliced(static_cast<qsizetype>(i) * DayRecord::kSize, DayRecord::kSize)));
  }
  return {};
}

FileError DayFile::ReadStatuses(int first, int count, std::vector<DayRecord>* records) const {
  records->clear();
  QByteArray bytes;
  if (FileError e = file_.ReadMany(first, count, &bytes)) return e;
  records->reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    records->push_back(DayRecord::DecodeStatuses(
        QByteArrayView(bytes).sliced(static_cast<qsizetype>(i) * DayRecord::kSize, DayRecord::kSize)));
  }
  return {};
}

FileError DayFile::Write(int n, const DayRecord& record) { return file_.Write(n, record.Encode()); }

// The encoded records are joined and written in one call, so they land one after another from
// record `first` onward.
FileError DayFile::WriteMany(int first, const std::vector<DayRecord>& records) {
  QByteArray all;
  all.reserve(static_cast<qsizetype>(records.size()) * DayRecord::kSize);
  for (const DayRecord& r : records) all += r.Encode();
  return file_.WriteAll(all, first);
}

// Gives an invalid date when the file cannot be opened, is empty, record 1 cannot be read, or its
// date text does not parse. It closes the file only when it opened it, so callers holding the file
// open keep it open.
QDate DayFile::FirstDay() {
  const bool was_open = file_.IsOpen();
  if (!was_open && file_.Open(false)) return {};
  QDate first;
  DayRecord r;
  if (file_.Count() > 0 && !Read(1, &r)) first = QDate::fromString(r.DayDate, QStringLiteral("yyyy/MM/dd"));
  if (!was_open) file_.Close();
  return first;
}

// date_text is rewritten to yyyy/mm/dd as soon as it parses, even when the day lies outside the
// file. For example, "3/5" with today in 2025 becomes "2025/03/05". Returns 0 for text that is not
// a date, for a failed open (reported through `failure` when given) and for days outside the file.
int DayFile::DayIndex(QString& date_text, const QDate& today, FileError* failure) {
  const std::optional<QDate> date = ReadDate(date_text, today);
  if (!date) return 0;
  date_text = FormatDate(*date, QStringLiteral("yyyy/mm/dd"));
  const bool was_open = file_.IsOpen();
  if (!was_open) {
    if (FileError e = file_.Open(false)) {
      if (failure != nullptr) *failure = e;
      return 0;
    }
  }
  const int count = file_.Count();
  const QDate first = FirstDay();
  if (!was_open) file_.Close();
  return DayIndexOf(*date, first, count);
}

// Checks in a set order: the exact date text, then the number and weekday, then each slot's
// status. It returns the first problem as a sentence naming the expected day, or empty when the
// record is sound. "2024/1/5" fails the text comparison even though it is the same day.
QString DayRecordDamage(const DayRecord& r, int n, const QDate& first) {
  const QDate expected = first.addDays(n - 1);
  const QString day = FormatDate(expected, QStringLiteral("yyyy/mm/dd"));
  if (r.DayDate != day) return day + QStringLiteral(" の記録の日付が読めません。");
  if (r.DayRec != n || r.Weekday != WeekdayNumber(expected))
    return day + QStringLiteral(" の記録の番号か曜日が違います。");
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    if (!IsKnownStatus(r.Status(s))) return day + QStringLiteral(" の記録の服薬状態が読めません。");
  }
  return {};
}

// The result has at most one of index, failure and damage set. When none is set, the day is simply
// absent. Every return path closes the file first.
DayLookup FindDay(const QString& data_dir, const QDate& date) {
  DayLookup found;
  DayFile file(data_dir);
  if (FileError e = file.OpenExisting()) {
    found.failure = e;
    return found;
  }
  const int count = file.DayCount();
  DayRecord first_record;
  QDate first;
  if (count > 0) {
    if (FileError e = file.Read(1, &first_record)) {
      found.failure = e;
      file.Close();
      return found;
    }
    first = QDate::fromString(first_record.DayDate, QStringLiteral("yyyy/MM/dd"));
    // Every other index is derived from this record, so an unreadable date or a number other than
    // 1 makes the whole file damaged.
    if (!first.isValid() || first_record.DayRec != 1) {
      found.damage = DamagedFile(file.Path(), QStringLiteral("先頭の記録の日付が読めません。"));
      file.Close();
      return found;
    }
  }
  const int index = DayIndexOf(date, first, count);
  if (index == 0) {
    // A record cut short where this day's record would be: the day was
    // there and is damaged, not absent.
    if (first.isValid() && file.TrailingBytes() > 0 && first.daysTo(date) + 1 == count + 1 &&
        DayIndexOf(date, first, count + 1) == count + 1) {
      // For example, with first day 2024/01/01, 31 whole records and some trailing bytes,
      // 2024/02/01 falls at index 32 = count + 1 and is reported as damaged. Any other day outside
      // the file is just absent.
      found.damage = DamagedFile(file.Path(), FormatDate(date, QStringLiteral("yyyy/mm/dd")) +
                                                  QStringLiteral(" の記録が途中で切れています。"));
    }
    file.Close();
    return found;
  }
  DayRecord record;
  if (FileError e = file.Read(index, &record)) {
    found.failure = e;
  } else if (const QString damage = DayRecordDamage(record, index, first); !damage.isEmpty()) {
    found.damage = DamagedFile(file.Path(), damage);
  } else {
    found.index = index;
    found.record = record;
  }
  file.Close();
  return found;
}

// The three fixed slots start as waiting and the free slot as none. Diary, Garbage and SaveFlag
// keep their defaults, and the anniversary text comes from the holiday table.
DayRecord NewDayRecord(const QDate& date, int n, const HolidayTable& holidays) {
  DayRecord r;
  r.DayDate = FormatDate(date, QStringLiteral("yyyy/mm/dd"));
  r.Weekday = static_cast<quint8>(WeekdayNumber(date));
  r.StatusMorning = r.StatusNoon = r.StatusEvening = SlotStatus::kWaiting;
  r.StatusFree = SlotStatus::kNone;
  r.Anniversary = holidays.HolidayName(date.year(), date.month(), date.day());
  r.DayRec = n;
  return r;
}

// *added is set only when the write succeeds. An empty file or an unreadable first record adds
// nothing and reports no error.
FileError ExtendDayFile(const QString& data_dir, const QDate& today, const HolidayTable& holidays, int* added) {
  if (added != nullptr) *added = 0;
  DayFile file(data_dir);
  if (FileError e = file.OpenExisting()) return e;
  const int count = file.DayCount();
  const QDate first = file.FirstDay();
  if (count == 0 || !first.isValid()) {
    // Nothing to extend: an empty file is made by start-up, a damaged first
    // record is reported where today's record is looked up.
    file.Close();
    return {};
  }
  const QDate last = first.addDays(count - 1);
  // The file is extended only once its last day comes within kDaysKeptAhead days of today.
  if (today.daysTo(last) > kDaysKeptAhead) {
    file.Close();
    return {};
  }
  // New days run from the day after the last record up to and including today two years on,
  // numbered on from count.
  const QDate until = today.addYears(2);
  std::vector<DayRecord> days;
  days.reserve(static_cast<size_t>(last.daysTo(until)));
  int n = count;
  for (QDate d = last.addDays(1); d <= until; d = d.addDays(1)) days.push_back(NewDayRecord(d, ++n, holidays));
  // Writing at count + 1 puts the new records straight after the last whole record.
  const FileError e = file.WriteMany(count + 1, days);
  file.Close();
  if (!e && added != nullptr) *added = static_cast<int>(days.size());
  return e;
}

// The requested range is clamped to the days the file holds. For example, with a file starting
// 2024/01/01, the range 2023/12/25..2024/01/10 reads records 1..10 and sets *start to 2024/01/01.
// No overlap, invalid dates or an unusable first record leave records empty and *start invalid,
// without an error.
FileError ReadDaysBetween(const QString& data_dir, const QDate& from, const QDate& to, std::vector<DayRecord>* records,
                          QDate* start) {
  records->clear();
  if (start != nullptr) *start = QDate();
  DayFile file(data_dir);
  if (FileError e = file.OpenExisting()) return e;
  const QDate first = file.FirstDay();
  const int count = file.DayCount();
  FileError e;
  if (first.isValid() && count > 0 && from.isValid() && to.isValid()) {
    const QDate begin = std::max(from, first);
    const QDate end = std::min(to, first.addDays(count - 1));
    if (begin <= end) {
      e = file.ReadMany(DayIndexOf(begin, first, count), static_cast<int>(begin.daysTo(end)) + 1, records);
      if (!e && start != nullptr) *start = begin;
    }
  }
  file.Close();
  return e;
}
