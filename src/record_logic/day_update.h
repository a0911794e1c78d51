// One day record changed in place: opened, read, changed, written back and
// closed in one operation, as every write-back of the record screen does.
#pragma once
#include <QString>
#include <functional>

#include "core/day_file.h"
#include "core/file_error.h"

// Reads record `rec`, lets `change` change it and writes it back. A record
// number the file does not have is refused and nothing is written.
FileError UpdateDayRecord(const QString& data_dir, int rec, const std::function<void(DayRecord&)>& change);
