/*
 * Maps F1..F5 to status codes, decides whether a day-grid cell may take a status, and writes one
 * slot's status into a day record on disk.
 */
#include "record_logic/status_entry.h"

#include "core/day_file.h"
#include "record_logic/day_rows.h"
#include "record_logic/day_update.h"

int StatusCodeOfKey(int key_code) {
  // For example, key 114 gives 2 and key 117 gives -1.
  return key_code >= kFirstStatusKey && key_code <= kFirstStatusKey + 4 ? key_code - kFirstStatusKey : -1;
}

StatusEntryCheck CheckStatusEntry(int row, int col, const QString& date_cell, const QDate& today) {
  if (row <= 0 || SlotOfColumn(col) == 0) return StatusEntryCheck::kNoSlotCell;
  // The comparison is between strings, so "later" means the cell text sorts after the grid text of
  // today.
  if (date_cell > GridDateText(today)) return StatusEntryCheck::kLaterDay;
  return StatusEntryCheck::kAccepted;
}

Notice NoSlotCellNotice() {
  return LinesNotice({QStringLiteral("服薬実績を登録するセルをクリックしてください。")}, Dialogs::Icon::kError);
}

FileError WriteSlotStatus(const QString& data_dir, int rec, int slot, SlotStatus status) {
  // The changes are made inside the lambda given to UpdateDayRecord, and its FileError is returned
  // as it comes.
  return UpdateDayRecord(data_dir, rec, [&](DayRecord& r) {
    r.SetStatus(slot, status);
    r.SaveFlag = 1;
  });
}
