/*
 * Turns the daily record file into the text grid of the all-data list. ReadAllData opens the file,
 * reads every record in one call and closes it. It then writes each day's twelve cells row by row
 * and finds today's row from the first record's date. StatusWithCode formats the four slot cells,
 * and AllDataHeaders gives the titles above them.
 */
#include "settings_logic/all_data.h"

#include "core/day_file.h"

QStringList AllDataHeaders() {
  return {QStringLiteral("No"),           QStringLiteral("日付"),     QStringLiteral("曜日"),
          QStringLiteral("朝服薬"),       QStringLiteral("昼服薬"),   QStringLiteral("夜服薬"),
          QStringLiteral("自由設定服薬"), QStringLiteral("１行日記"), QStringLiteral("記念日"),
          QStringLiteral("ゴミだし"),     QStringLiteral("＃Rec5"),   QStringLiteral("保存FLG")};
}

QString StatusWithCode(SlotStatus status) {
  return StatusLabel(status) + u'(' + QString::number(StatusCode(status)) + u')';
}

FileError ReadAllData(const QString& data_dir, const QDate& today, AllData* out) {
  *out = AllData();
  DayFile file(data_dir);
  if (FileError e = file.OpenExisting()) return e;
  const int count = file.DayCount();
  std::vector<DayRecord> records;
  // An empty file makes no read; the list then has no rows and today_row stays 0.
  FileError e = count > 0 ? file.ReadMany(1, count, &records) : FileError();
  file.Close();
  if (e) return e;

  out->rows = count;
  out->cells.resize(static_cast<size_t>(count) * kAllDataColumns);
  size_t i = 0;
  for (int n = 1; n <= count; ++n) {
    const DayRecord& day = records[static_cast<size_t>(n - 1)];
    out->cells[i + kAllNo] = QString::number(n);
    out->cells[i + kAllDate] = day.DayDate;
    out->cells[i + kAllWeekday] = WeekdayName(day.Weekday);
    // Slot s goes to column kAllMorning + s - 1.
    for (int s = kFirstSlot; s <= kLastSlot; ++s) out->cells[i + kAllMorning + s - 1] = StatusWithCode(day.Status(s));
    out->cells[i + kAllDiary] = day.Diary;
    out->cells[i + kAllAnniversary] = day.Anniversary;
    out->cells[i + kAllGarbage] = day.Garbage;
    out->cells[i + kAllRec] = QString::number(day.DayRec);
    out->cells[i + kAllSaveFlag] = QString::number(day.SaveFlag);
    i += kAllDataColumns;
  }
  if (count > 0) {
    // A first date that does not parse as yyyy/MM/dd leaves today_row at 0, so no row is marked as
    // today.
    const QDate first = QDate::fromString(records.front().DayDate, QStringLiteral("yyyy/MM/dd"));
    out->today_row = first.isValid() ? DayIndexOf(today, first, count) : 0;
  }
  return {};
}
