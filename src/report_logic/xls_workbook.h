// The .xls workbook (Excel 97-2003) of one grid: a BIFF8 record stream that we
// write ourselves, inside an OLE2 compound file that libgsf writes.
#pragma once

#include <QByteArray>
#include <QString>

#include "core/file_error.h"
#include "report_logic/sheet.h"

// The most rows and columns one sheet of the format can hold.
inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxCols = 256;
// The longest text one cell can hold.
inline constexpr int kXlsMaxCellText = 32767;
// The longest record body; longer string tables go on in CONTINUE records.
inline constexpr int kBiffMaxRecordData = 8224;

// A cell text that the sheet stores as a number, and how many decimals the
// grid shows for it, so the number looks in the spreadsheet exactly as it did
// in the grid: "12" and "-3" (no decimals), "6.6" (one), "5.0" (one, kept).
// Texts that would not come back the same stay texts: "007", "+5", "1,234",
// "1e5", ".5", "5.", "-0", surrounding spaces, more than 15 significant
// digits, full-width digits.
struct CellNumber {
  double value = 0;
  int decimals = 0;
};
bool ReadCellNumber(const QString& text, CellNumber* number);

// The BIFF8 "Workbook" stream of a workbook with one sheet named `sheet_name`
// that shows the grid: every cell, fixed ones included, with its text or
// number, font size, bold, text and background colour and alignment; column
// widths and row heights; hidden rows and columns stay hidden; merged header
// cells stay merged; fixed rows and columns are frozen panes.
//
// The grid must fit a sheet (kXlsMaxRows x kXlsMaxCols); a larger one gives
// an empty stream.
QByteArray BuildWorkbookStream(const Sheet& grid, const QString& sheet_name = QStringLiteral("Sheet1"));

// The bytes of a whole .xls file holding the grid. A grid too large for a
// sheet, or a failure of the container writer, gives an error and no bytes.
FileError BuildXlsFile(const Sheet& grid, QByteArray* file);
