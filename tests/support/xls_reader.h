#pragma once
// Reading our workbooks back with an independent reader (xlrd, through
// tests/support/read_xls.py), so a test checks the file, not our own idea of it.
#include <QJsonObject>
#include <QString>

// The first sheet of the workbook as read_xls.py prints it. False, with the
// reader's complaint in `error`, when it cannot read the file.
bool ReadWorkbook(const QString& path, QJsonObject* sheet, QString* error);

// One cell of a sheet read by ReadWorkbook: "text", "type", "bold", ...
QJsonObject SheetCell(const QJsonObject& sheet, int row, int col);
// The text of a cell as the spreadsheet shows it (numbers in their format).
QString SheetText(const QJsonObject& sheet, int row, int col);
