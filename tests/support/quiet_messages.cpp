/*
 * Installs a handler that drops any message holding a listed fragment and passes every other
 * message to the handler found at install time, or to Qt's default output.
 */
#include "support/quiet_messages.h"

#include <QtGlobal>

namespace {

QtMessageHandler previous = nullptr;
QStringList dropped = {QStringLiteral("propagateSizeHints")};

void Quiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  for (const QString& fragment : dropped) {
    if (message.contains(fragment)) return;
  }
  if (previous) {
    previous(type, context, message);
  } else {
    qt_message_output(type, context, message);
  }
}

}  // namespace

void QuietOffscreenNotes(const QStringList& also) {
  for (const QString& fragment : also) {
    if (!dropped.contains(fragment)) dropped.append(fragment);
  }
  const QtMessageHandler current = qInstallMessageHandler(Quiet);
  // When the handler is installed again, the handler returned is Quiet itself, and keeping it
  // would loop forever.
  if (current != Quiet) previous = current;
}
