#pragma once
#include <QString>
#include <array>

#include "core/file_error.h"

class Dialogs;

// The numbered lines every dialog text is built from. A caller writes lines
// from 1 upward and "*" into the line after its last one.
class MessageLines {
 public:
  static constexpr int kCount = 20;
  QString& operator[](int n) { return lines_.at(static_cast<size_t>(n - 1)); }
  const QString& operator[](int n) const { return lines_.at(static_cast<size_t>(n - 1)); }
  // Writes the given lines from 1 and the "*" after them.
  void Set(std::initializer_list<QString> lines);

 private:
  std::array<QString, kCount> lines_{};
};

// Each line up to the first "*" followed by CR, two spaces, CR; all twenty
// lines when there is no "*".
QString BuildMessage(const MessageLines& lines);

inline const QString kErrorReportTitle = QStringLiteral("エラー発生表示");

// The lines of the error report for a failure at `place`.
MessageLines ErrorReportLines(const QString& place, const FileError& error);
// Shows the error report in an information box titled "エラー発生表示".
void ReportError(Dialogs& dialogs, const QString& place, const FileError& error);
