/*
 * Opens the day file, reads one record, applies the caller's change and writes it back, stopping
 * at the first error and closing the file in every case.
 */
#include "record_logic/day_update.h"

FileError UpdateDayRecord(const QString& data_dir, int rec, const std::function<void(DayRecord&)>& change) {
  DayFile file(data_dir);
  DayRecord record;
  FileError e = file.OpenDayFile();
  if (!e) e = file.Read(rec, &record);
  if (!e) {
    change(record);
    e = file.Write(rec, record);
  }
  file.Close();
  return e;
}
