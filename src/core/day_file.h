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

  static constexpr int kSize = 409;
  static constexpr int kDayDate = 10, kDiary = 302, kAnniversary = 42, kGarbage = 42;

  // Status of slot 1 (morning) .. 4 (free).
  SlotStatus Status(int slot) const;
  void SetStatus(int slot, SlotStatus status);
  PerSlot<SlotStatus> Statuses() const;

  QByteArray Encode() const;
  static DayRecord Decode(QByteArrayView bytes);
  bool operator==(const DayRecord&) const = default;
};

inline constexpr const char* kDayFileName = "Myイベント.dat";

// The window of dates a day index can name at all.
inline const QDate kFirstIndexDate{2022, 1, 1};
inline const QDate kLastIndexDate{2037, 12, 31};

// Record number of a date in a file whose first day is first_day and which
// holds day_count days: (date − first day) + 1. Zero for a date outside
// 2022/01/01..2037/12/31 and for a date the file does not hold, so a caller
// never reads or writes a record that is not there.
int DayIndexOf(const QDate& date, const QDate& first_day, int day_count);

// The daily record file: open, count, read, write, close, day index.
class DayFile {
 public:
  explicit DayFile(const QString& data_dir);
  FileError OpenDayFile() { return file_.Open(); }
  int DayCount() const { return file_.Count(); }
  FileError Read(int n, DayRecord* record) const;
  // Records first .. first + count - 1, read in one go (a whole grid of days).
  FileError ReadMany(int first, int count, std::vector<DayRecord>* records) const;
  FileError Write(int n, const DayRecord& record);
  // Writes consecutive records starting at `first` in one go.
  FileError WriteMany(int first, const std::vector<DayRecord>& records);
  void Close() { file_.Close(); }
  const QString& Path() const { return file_.Path(); }

  // The day index of a date text; the text becomes its "yyyy/mm/dd" form when
  // it reads as a date. Opens and closes the file itself. `today` gives the
  // year for texts without one.
  int DayIndex(QString& date_text, const QDate& today);
  // The first day of the file (record 1), invalid when the file is empty.
  QDate FirstDay();

 private:
  RecordFile file_;
};
