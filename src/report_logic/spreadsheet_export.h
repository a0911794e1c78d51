// Handing a table to the user as a spreadsheet file: the export directory,
// numbered file names, saving a sheet as an .xls workbook and opening it in
// the user's spreadsheet program.
#pragma once

#include <QDate>
#include <QString>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "core/messages.h"
#include "report_logic/sheet.h"

class Dialogs;
class Shell;
class Waiter;

// The numbers a day's exports with one prefix may take: _001 .. _999.
inline constexpr int kLastExportNumber = 999;
// The fixed name of the export of every day's record.
inline const QString kAllDataExportName = QStringLiteral("全データ出力.xls");
// The place text of the error report for a failed export.
inline const QString kExportErrorPlace = QStringLiteral("エクセル出力");
// The path OpenInSpreadsheet leaves alone.
inline const QString kNoWorkbook = QStringLiteral("**");

// Makes the export directory (and the levels above it) when missing.
FileError MakeExportDirectory(const AppPaths& paths);

// The name of one numbered export: prefix + "yyyy_mm_dd" + "_" + "001" + ".xls".
// Characters a file name cannot hold ("/", and the ones other systems refuse:
// \ : * ? " < > | and control characters) become "_", and a leading "." too,
// so a hospital name never leads the file elsewhere or hides it.
QString ExportFileName(const QString& prefix, const QDate& day, int number);

// What NextExportFileName found: the path of the first free number, or why
// there is none — the directory could not be made (error), or every number
// of the day is taken (notice).
struct ExportPath {
  QString path;
  FileError error;
  Notice notice;
  bool ok() const { return !path.isEmpty(); }
};
// Makes the export directory, then gives the lowest number from 1 to 999
// whose file does not exist yet. An existing file is never given out.
ExportPath NextExportFileName(const AppPaths& paths, const QString& prefix, const QDate& today);

// The directory part of a path up to and including its last "/", and the
// rest; a path without "/" is all name.
struct SplitPathResult {
  QString directory;
  QString name;
};
SplitPathResult SplitPath(const QString& path);

// Writes the sheet as an .xls workbook, replacing a file of that name. The
// workbook is written beside it under a temporary name and renamed at the
// end, so a failure leaves the old file (or no file) in place, never half of
// a new one.
FileError SaveSheet(const Sheet& sheet, const QString& path);

// Opens the workbook in the user's spreadsheet program, which keeps running
// on its own, lets pending events run, then says where the file is (and
// whether a program took it), offering to open its folder. "**" does
// nothing.
void OpenInSpreadsheet(Dialogs& dialogs, Shell& shell, Waiter& waiter, const QString& path);
