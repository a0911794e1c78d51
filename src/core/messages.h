#pragma once
#include <QString>
#include <array>

#include "core/file_error.h"
#include "platform/dialogs.h"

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

// What went wrong, in the user's words, and what to do about it (may be
// empty): the "エラー内容" and "エラー処置" of the error report, for
// messages of their own that explain a failure.
QString DescribeError(const FileError& error);
QString AdviceFor(const FileError& error);

// The lines of the error report for a failure at `place`.
MessageLines ErrorReportLines(const QString& place, const FileError& error);
// Shows the error report in an information box titled "エラー発生表示".
void ReportError(Dialogs& dialogs, const QString& place, const FileError& error);

// A message that logic hands back for the screen to show: the logic decides
// what to say, the screen decides when and over which window. Empty when
// there is nothing to say.
struct Notice {
  QString text;
  Dialogs::Icon icon = Dialogs::Icon::kInformation;
  QString title = Dialogs::DefaultTitle();
  bool IsEmpty() const { return text.isEmpty(); }
};
// A message of numbered lines (see BuildMessage).
Notice LinesNotice(std::initializer_list<QString> lines, Dialogs::Icon icon);
// The error report for a failure at `place`, as ReportError shows it.
Notice ErrorNotice(const QString& place, const FileError& error);
// Shows a notice in an information box; an empty one shows nothing.
void Show(Dialogs& dialogs, const Notice& notice);
