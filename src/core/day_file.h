#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <vector>

#include "core/record_file.h"
#include "core/slots.h"

// The weekday names indexed 1 = Sunday .. 7 = Saturday.
QString WeekdayName(int weekday);

// One calendar day, as stored in "Myイベント.dat".
struct DayRecord {
  QString DayDate;  // "yyyy/mm/dd"
  quint8 Weekday = 0;
  QString Diary;
  SlotStatus StatusMorning = SlotStatus::kNone;
  SlotStatus StatusNoon = SlotStatus::kNone;
  SlotStatus StatusEvening = SlotStatus::kNone;
  SlotStatus StatusFree = SlotStatus::kNone;
  QString Anniversary;
  QString Garbage;
  qint32 DayRec = 0;
  qint32 SaveFlag = 0;
  // The bytes the record was read from (empty for a new one): a rewrite
  // keeps every byte of the fields that were not changed.
  QByteArray original;

  static constexpr int kSize = 409;
  static constexpr int kDayDate = 10, kDiary = 302, kAnniversary = 42, kGarbage = 42;

  // Status of slot 1 (morning) .. 4 (free).
  SlotStatus Status(int slot) const;
  void SetStatus(int slot, SlotStatus status);
  PerSlot<SlotStatus> Statuses() const;

  QByteArray Encode() const;
  static DayRecord Decode(QByteArrayView bytes);
  // Only the date, the weekday, the four statuses and the record number: what
  // counting the doses needs, without the texts (and without `original`).
  static DayRecord DecodeStatuses(QByteArrayView bytes);
  // Equal fields; where the record was read from does not count.
  bool operator==(const DayRecord& other) const;
};

inline constexpr const char* kDayFileName = "Myイベント.dat";

// Record number of a date in a file whose first day is first_day and which
// holds day_count days: (date − first day) + 1. Zero for a date the file does
// not hold, so a caller never reads or writes a record that is not there.
// Every day the file holds has its number, whatever its year.
int DayIndexOf(const QDate& date, const QDate& first_day, int day_count);

class HolidayTable;

// A new day as the program makes it: weekday, morning, noon and evening
// waiting, the free slot without dose, the holiday's name, record number n.
DayRecord NewDayRecord(const QDate& date, int n, const HolidayTable& holidays);

// Keeps the file ahead of the calendar: when today is within a year (365 days) of the
// file's last day (or past it), days are appended up to two years after
// today, in one write. Days already there are never touched; a record cut
// short at the end (a crash during an earlier append) is written over.
// `added` tells how many days were appended.
inline constexpr int kDaysKeptAhead = 365;
FileError ExtendDayFile(const QString& data_dir, const QDate& today, const HolidayTable& holidays,
                        int* added = nullptr);

// What is wrong with record n of a file whose first day is `first`: the
// description of the damage (a date, number, weekday or status that record
// n cannot hold), or empty when it looks as the program writes it.
QString DayRecordDamage(const DayRecord& record, int n, const QDate& first);

// Where a date's record is, found without ever taking a failure for "no
// such day".
struct DayLookup {
  int index = 0;      // record number; 0 when the file does not hold the day
  FileError failure;  // the file could not be opened or read
  FileError damage;   // the file's first record, or the day's, is damaged or cut short
  DayRecord record;   // the day's record when index > 0 and nothing is wrong
};
DayLookup FindDay(const QString& data_dir, const QDate& date);

// The records of the days from `from` to `to` that the day file holds, read
// in one go; days outside the file are left out, and `start` (when given)
// is the first day read. No file is a failure.
FileError ReadDaysBetween(const QString& data_dir, const QDate& from, const QDate& to, std::vector<DayRecord>* records,
                          QDate* start = nullptr);

// The daily record file: open, count, read, write, close, day index.
class DayFile {
 public:
  explicit DayFile(const QString& data_dir);
  // Opens the file, creating it empty when it is absent (start-up then
  // fills it with days).
  FileError OpenDayFile() { return file_.Open(); }
  // Opens the file that must be there: a missing file is an error.
  FileError OpenExisting() { return file_.Open(false); }
  int DayCount() const { return file_.Count(); }
  // The open file can be read but every write to it is refused.
  bool IsReadOnly() const { return file_.IsReadOnly(); }
  // Bytes of a record cut short at the end of the file.
  int TrailingBytes() const { return file_.TrailingBytes(); }
  FileError Read(int n, DayRecord* record) const;
  // Records first .. first + count - 1, read in one go (a whole grid of days).
  FileError ReadMany(int first, int count, std::vector<DayRecord>* records) const;
  // The same in one read, each decoded as DecodeStatuses does.
  FileError ReadStatuses(int first, int count, std::vector<DayRecord>* records) const;
  FileError Write(int n, const DayRecord& record);
  // Writes consecutive records starting at `first` in one go.
  FileError WriteMany(int first, const std::vector<DayRecord>& records);
  void Close() { file_.Close(); }
  const QString& Path() const { return file_.Path(); }

  // The day index of a date text; the text becomes its "yyyy/mm/dd" form when
  // it reads as a date. Opens and closes the file itself. `today` gives the
  // year for texts without one. A file that cannot be opened or read gives 0
  // and, when asked for, the failure: never take it for "no such day".
  int DayIndex(QString& date_text, const QDate& today, FileError* failure = nullptr);
  // The first day of the file (record 1), invalid when the file is empty or
  // its first record holds no date.
  QDate FirstDay();

 private:
  RecordFile file_;
};
