#pragma once
#include <QByteArray>
#include <QDate>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "core/medicine_file.h"

class HolidayTable;

// The sample medicine a new installation starts with, registered `today`.
MedicineRecord SampleMedicine(const QDate& today);
// The sample medicine's picture: our own drawing, stored as BMP data.
QByteArray SamplePictureBmp();

// A fresh medicine list holding the sample medicine, its picture, the
// last-row setting pointing at it, and no daily record file (start-up then
// creates the days). Other settings files and pictures are left alone.
FileError CreateInitialDatabase(const AppPaths& paths, const QDate& today);

// The days of the first day of the month two months before `today`'s month
// through fifteen years on. Writes only into an empty daily record file; an
// existing file is never extended or rebuilt. Returns the number of days
// written in *created (0 when the file already had days).
FileError CreateDayFile(const AppPaths& paths, const QDate& today, const HolidayTable& holidays,
                        int* created = nullptr);
