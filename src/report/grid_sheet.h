#pragma once
// What a screen's grid shows, as a sheet and as a workbook file.

#include <QString>

#include "core/file_error.h"
#include "report/sheet.h"
#include "ui/grid_model.h"

// The sheet of what a grid shows.
Sheet SheetOf(const GridSnapshot& grid);
// Writes what the grid shows as an .xls workbook (see SaveSheet).
FileError SaveGrid(const GridSnapshot& grid, const QString& path);
