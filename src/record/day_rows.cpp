/*
 * Turns the medicine file and the daily record file into the data the day grid shows. ReadDueSlots
 * sums each slot's medicine counts to decide which slots are due. ReadDayGrid then takes the day
 * file's first day, its day count and today, works out how many rows to show and which one is
 * today, and reads each record in turn into a DayRow through MakeDayRow. A read error stops it
 * early and keeps the rows read so far.
 */
#include "record/day_rows.h"

#include "core/date_text.h"
#include "core/text_rules.h"

QString GridDateText(const QDate& date) { return FormatDate(date, QStringLiteral("yyyy年mm月dd日")); }

PerSlot<bool> DueSlots(const std::vector<MedicineRecord>& medicines) {
  PerSlot<double> total{};
  for (const MedicineRecord& m : medicines) {
    const PerSlot<QString> counts = {QString(), m.CountMorning, m.CountNoon, m.CountEvening, m.CountFree};
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      const double count = Val(NormaliseText(counts[s]));
      // For the free slot each count is rounded before it is added; for the other slots the
      // running total is rounded after each addition. So counts 1 and 0.5 give 2 for a morning
      // slot but 1 for the free slot; both are due.
      total[s] = s == kFree ? total[s] + RoundHalfEven(count) : RoundHalfEven(total[s] + count);
    }
  }
  PerSlot<bool> due{};
  for (int s = kFirstSlot; s <= kLastSlot; ++s) due[s] = total[s] > 0;
  return due;
}

FileError ReadDueSlots(const QString& data_dir, PerSlot<bool>* due) {
  MedicineFile file(data_dir);
  std::vector<MedicineRecord> medicines;
  FileError e = file.OpenMedicineFile();
  // Reading stops at the first error. The medicines read before it still decide the due slots, and
  // the error is returned.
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
    // A saved record (SaveFlag nonzero) shows its stored statuses. An unsaved one shows waiting
    // for each due slot and none for the rest.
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
  row.cells[kColNo] = QString::number(rec);
  // A damaged date is shown as it stands rather than as nothing.
  const QDate date = QDate::fromString(record.DayDate, QStringLiteral("yyyy/MM/dd"));
  row.cells[kColDate] = date.isValid() ? GridDateText(date) : record.DayDate;
  row.cells[kColWeekday] = WeekdayName(record.Weekday);
  row.shown = ShownStatuses(record, due);
  for (int s = kFirstSlot; s <= kLastSlot; ++s) row.cells[ColumnOfSlot(s)] = StatusLabel(row.shown[s]);
  row.cells[kColDiary] = record.Diary;
  row.cells[kColAnniversary] = record.Anniversary;
  row.cells[kColGarbage] = record.Garbage;
  row.cells[kColRec] = QString::number(record.DayRec);
  row.cells[kColSaveFlag] = QString::number(record.SaveFlag);
  return row;
}

DayGridRange ComputeDayGridRange(const QDate& first_day, int day_count, const QDate& today) {
  DayGridRange range;
  if (!first_day.isValid() || day_count <= 0) return range;
  const QDate file_last = first_day.addDays(day_count - 1);
  const QDate wanted_last = today.addDays(kDaysShownAfterToday);
  // A file whose days end before the wanted last day shows all it has.
  range.rows = DayIndexOf(std::min(wanted_last, file_last), first_day, day_count);
  if (range.rows > 0) range.today_row = DayIndexOf(today, first_day, day_count);
  // A today that falls past the shown rows, or before the first day, leaves today_row at 0.
  if (range.today_row > range.rows) range.today_row = 0;
  return range;
}

QString RangeLabelText(const QString& first_date_cell, const QString& last_date_cell) {
  // An empty result needs both cells empty; with only one empty, they are still joined around ～.
  if (first_date_cell.isEmpty() && last_date_cell.isEmpty()) return kNoDaysRangeText;
  return first_date_cell + QStringLiteral("～") + last_date_cell;
}

FileError ReadDayGrid(const QString& data_dir, const QDate& today, DayGridData* out) {
  *out = DayGridData();
  // The output is reset first, so an early error leaves empty rows and range. The due slots are
  // still set from whatever was read.
  if (FileError e = ReadDueSlots(data_dir, &out->due)) return e;
  DayFile file(data_dir);
  if (FileError e = file.OpenDayFile()) return e;
  const QDate first = file.FirstDay();
  out->range = ComputeDayGridRange(first, file.DayCount(), today);
  out->rows.reserve(static_cast<size_t>(out->range.rows));
  FileError e;
  for (int rec = 1; rec <= out->range.rows; ++rec) {
    DayRecord record;
    // A read error ends the loop and the rows read before it stay, so rows may be fewer than
    // range.rows; FillRows uses the smaller of the two.
    if ((e = file.Read(rec, &record))) break;
    // This keeps today's stored statuses, not the ones shown after due slots are filled in.
    if (rec == out->range.today_row) out->today_stored = record.Statuses();
    out->rows.push_back(MakeDayRow(rec, record, out->due));
  }
  file.Close();
  return e;
}
