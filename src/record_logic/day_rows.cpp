/*
 * Builds the day grid's contents from the medicine and day files without any widget. ReadDayGrid
 * reads the due slots first, then works out which records to show from the file's first day, its
 * day count and today. It reads those records in one call and turns each into a DayRow. MakeDayRow
 * parses the stored date once, using it for both the key and the shown text, and takes the slot
 * statuses from SaveFlag and the due slots.
 */
#include "record_logic/day_rows.h"

#include "core/date_text.h"
#include "core/text_rules.h"
#include "schedule_logic/dose_schedule.h"

QString GridDateText(const QDate& date) { return FormatDate(date, QStringLiteral("yyyy年mm月dd日")); }

namespace {

// The day a stored "yyyy/mm/dd" names; invalid for a text in any other form.
// Fifteen years of dates are turned around on every fill: the fixed
// "yyyy/mm/dd" is taken apart by hand rather than by a date parser.
QDate DateOfStoredText(const QString& day_date) {
  // Reads `count` digits starting at `from`; any non-digit gives -1, which the caller rejects, so
  // "2024/0a/01" yields an invalid date.
  const auto digits = [&](int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
      const QChar c = day_date[i];
      if (c < u'0' || c > u'9') return -1;
      v = v * 10 + (c.unicode() - u'0');
    }
    return v;
  };
  // The digit reader is only reached after this length check, so positions 0 to 9 all exist.
  if (day_date.size() == 10 && day_date[4] == u'/' && day_date[7] == u'/') {
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    // QDate::isValid turns away month 13 or "2023/02/29", so such texts fall back to an invalid
    // date.
    if (y >= 0 && m >= 0 && d >= 0 && QDate::isValid(y, m, d)) return QDate(y, m, d);
  }
  return {};
}

// The caller passes the date already parsed, and a valid one guarantees the yyyy/mm/dd layout, so
// the slices at 0, 5 and 8 are in range; "2024/03/05" gives "2024年03月05日".
QString GridDateTextOf(const QString& day_date, const QDate& date) {
  // A damaged date is shown as it stands rather than as nothing.
  if (!date.isValid()) return day_date;
  QString text;
  text.reserve(11);
  text += QStringView(day_date).first(4);
  text += u'年';
  text += QStringView(day_date).sliced(5, 2);
  text += u'月';
  text += QStringView(day_date).sliced(8, 2);
  text += u'日';
  return text;
}

}  // namespace

QString GridDateTextOf(const QString& day_date) { return GridDateTextOf(day_date, DateOfStoredText(day_date)); }

PerSlot<bool> DueSlots(const std::vector<MedicineRecord>& medicines) {
  const PerSlot<qint16> totals = SlotTotalsOf(medicines);
  PerSlot<bool> due{};
  for (int s = kFirstSlot; s <= kLastSlot; ++s) due[s] = SlotHasDose(totals[s]);
  return due;
}

FileError ReadDueSlots(const QString& data_dir, PerSlot<bool>* due) {
  MedicineFile file(data_dir);
  std::vector<MedicineRecord> medicines;
  FileError e = file.OpenMedicineFile();
  // Stops at the first failed read; medicines read before it are still counted.
  for (int n = 1; !e && n <= file.MedicineCount(); ++n) {
    MedicineRecord m;
    e = file.Read(n, &m);
    if (!e) medicines.push_back(std::move(m));
  }
  file.Close();
  *due = DueSlots(medicines);
  return e;
}

PerSlot<SlotStatus> ShownStatuses(const DayRecord& record, const PerSlot<bool>& due) {
  PerSlot<SlotStatus> shown{};
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    // SaveFlag decides for all four slots at once: 0 means nothing has been recorded yet, so the
    // status bytes are ignored.
    if (record.SaveFlag != 0) {
      shown[s] = record.Status(s);
    } else {
      shown[s] = due[s] ? SlotStatus::kWaiting : SlotStatus::kNone;
    }
  }
  return shown;
}

DayRow MakeDayRow(int rec, const DayRecord& record, const PerSlot<bool>& due) {
  DayRow row;
  row.key.rec = record.DayRec;
  row.key.date = DateOfStoredText(record.DayDate);
  row.key.date_text = GridDateTextOf(record.DayDate, row.key.date);
  // A stored weekday outside 1..7 becomes 0, and WeekdayName is given that 0.
  row.key.weekday = record.Weekday >= 1 && record.Weekday <= 7 ? record.Weekday : 0;
  row.cells[kColNo] = QString::number(rec);
  row.cells[kColDate] = row.key.date_text;
  row.cells[kColWeekday] = WeekdayName(row.key.weekday);
  row.shown = ShownStatuses(record, due);
  for (int s = kFirstSlot; s <= kLastSlot; ++s) row.cells[ColumnOfSlot(s)] = StatusLabel(row.shown[s]);
  row.cells[kColDiary] = record.Diary;
  row.cells[kColAnniversary] = record.Anniversary;
  row.cells[kColGarbage] = record.Garbage;
  row.cells[kColRec] = QString::number(row.key.rec);
  row.cells[kColSaveFlag] = QString::number(record.SaveFlag);
  return row;
}

DayGridRange ComputeDayGridRange(const QDate& first_day, int day_count, const QDate& today) {
  DayGridRange range;
  if (!first_day.isValid() || day_count <= 0) return range;
  // The file's last day is first_day plus day_count - 1; 365 days from 2024/01/01 end on
  // 2024/12/30.
  const QDate file_last = first_day.addDays(day_count - 1);
  const QDate wanted_last = today.addDays(kDaysShownAfterToday);
  // A file whose days end before the wanted last day shows all it has.
  range.rows = DayIndexOf(std::min(wanted_last, file_last), first_day, day_count);
  if (range.rows > 0) range.today_row = DayIndexOf(today, first_day, day_count);
  // Keeps today_row within the shown rows, and 0 otherwise.
  if (range.today_row > range.rows) range.today_row = 0;
  return range;
}

QString RangeLabelText(const QString& first_date_cell, const QString& last_date_cell) {
  if (first_date_cell.isEmpty() && last_date_cell.isEmpty()) return kNoDaysRangeText;
  return first_date_cell + QStringLiteral("～") + last_date_cell;
}

FileError ReadDayGrid(const QString& data_dir, const QDate& today, DayGridData* out) {
  *out = DayGridData();
  if (FileError e = ReadDueSlots(data_dir, &out->due)) return e;
  DayFile file(data_dir);
  if (FileError e = file.OpenDayFile()) return e;
  const QDate first = file.FirstDay();
  out->file_first = first;
  out->file_days = file.DayCount();
  out->range = ComputeDayGridRange(first, file.DayCount(), today);
  std::vector<DayRecord> records;
  FileError e;
  // With no rows nothing is read, e stays empty and no rows are built.
  if (out->range.rows > 0) e = file.ReadMany(1, out->range.rows, &records);
  file.Close();
  if (e) {
    // A failed read drops the range so no rows are counted that were not read; file_first,
    // file_days and due keep their values.
    out->range = DayGridRange();
    return e;
  }
  out->rows.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i)
    out->rows.push_back(MakeDayRow(static_cast<int>(i) + 1, records[i], out->due));
  return {};
}
