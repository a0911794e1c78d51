/*
 * Reads a workbook by running a Python script under an interpreter that can import xlrd, then
 * parses the JSON it prints. SheetCell and SheetText index rows and columns of its "cells" array.
 */
#include "support/xls_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace {

// The Python that has xlrd: the one on PATH, or the system's own, which is
// where the Debian package puts it.
QString PythonWithXlrd() {
  // The probe runs once per process; every later call reuses the result, even an empty one.
  static const QString found = [] {
    for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
      QProcess probe;
      probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
      // A candidate counts only if `import xlrd` exits normally with code 0 within 30 seconds.
      if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
        return candidate;
      }
    }
    return QString();
  }();
  return found;
}

}  // namespace

bool ReadWorkbook(const QString& path, QJsonObject* sheet, QString* error) {
  const QString python = PythonWithXlrd();
  if (python.isEmpty()) {
    *error = QStringLiteral("no python3 with xlrd (scripts/bootstrap installs python3-xlrd)");
    return false;
  }
  const QString script = QFINDTESTDATA("read_xls.py");
  QProcess reader;
  reader.start(python, {script, path});
  // The run is limited to two minutes. The reader's standard error becomes the message, with a
  // fallback when it is empty.
  if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    *error = QString::fromUtf8(reader.readAllStandardError());
    if (error->isEmpty()) *error = QStringLiteral("the reader did not finish");
    return false;
  }
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
  // Output that is valid JSON but not an object also fails, with the parser's (empty-error)
  // string.
  if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
    *error = parse.errorString();
    return false;
  }
  *sheet = doc.object();
  return true;
}

QJsonObject SheetCell(const QJsonObject& sheet, int row, int col) {
  // An index out of range yields an undefined value, so the result is an empty object and
  // SheetText gives an empty string.
  return sheet.value(QStringLiteral("cells")).toArray().at(row).toArray().at(col).toObject();
}

QString SheetText(const QJsonObject& sheet, int row, int col) {
  return SheetCell(sheet, row, col).value(QStringLiteral("text")).toString();
}
