#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include "platform/whole_file.h"

namespace {

// Characters that make an Exec argument need quotes.
bool IsReserved(QChar ch) { return QStringLiteral(" \t\n\"'\\><~|&;$*?#()`").contains(ch); }

}  // namespace

XdgAutostart::XdgAutostart(QString autostart_dir, QString program, QString icon, QString working_dir)
    : dir_(std::move(autostart_dir)),
      entry_path_(QDir(dir_).filePath(QString::fromUtf8(kEntryName))),
      program_(std::move(program)),
      icon_(std::move(icon)),
      working_dir_(std::move(working_dir)) {}

QString XdgAutostart::UserAutostartDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QStringLiteral("/autostart");
}

bool XdgAutostart::IsRegistered() const {
  // A link whose target is gone is still an entry the user sees in the
  // folder, and removing it is what "解除" must do.
  const QFileInfo info(entry_path_);
  return info.exists() || info.isSymLink();
}

int XdgAutostart::Register() {
  errno = 0;
  if (!QDir().mkpath(dir_) || !QFileInfo(dir_).isDir()) return errno ? errno : ENOTDIR;
  // Written beside the entry and renamed over it: the session never finds
  // half an entry, and a failed write leaves the former one.
  return WriteFileAtomically(entry_path_, EntryText(program_, icon_, working_dir_));
}

int XdgAutostart::Unregister() {
  if (!IsRegistered()) return 0;
  QFile file(entry_path_);
  errno = 0;
  if (file.remove()) return 0;
  if (!IsRegistered()) return 0;  // gone meanwhile
  return errno ? errno : EACCES;
}

QString XdgAutostart::EscapedValue(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == u'\\') {
      out += QStringLiteral("\\\\");
    } else if (ch == u'\n') {
      out += QStringLiteral("\\n");
    } else if (ch == u'\t') {
      out += QStringLiteral("\\t");
    } else if (ch == u'\r') {
      out += QStringLiteral("\\r");
    } else if (ch == u' ' && i == 0) {
      // A reader drops the spaces after "="; this one is part of the value.
      out += QStringLiteral("\\s");
    } else {
      out += ch;
    }
  }
  return out;
}

QString XdgAutostart::ExecValue(const QString& program) {
  QString argument;
  bool quote = program.isEmpty();
  for (QChar ch : program) {
    if (IsReserved(ch)) quote = true;
  }
  if (quote) {
    argument += u'"';
    for (QChar ch : program) {
      if (ch == u'"' || ch == u'`' || ch == u'$' || ch == u'\\') argument += u'\\';
      argument += ch;
    }
    argument += u'"';
  } else {
    argument = program;
  }
  // "%" starts a field code wherever it stands.
  argument.replace(u'%', QStringLiteral("%%"));
  // The string escapes come on top of the quoting: a backslash of the
  // quoting is written "\\".
  return EscapedValue(argument);
}

QByteArray XdgAutostart::EntryText(const QString& program, const QString& icon, const QString& working_dir) {
  QString text;
  text += QStringLiteral("[Desktop Entry]\n");
  text += QStringLiteral("Type=Application\n");
  text += QStringLiteral("Name=ヤクトキ\n");
  text += QStringLiteral("Comment=") + EscapedValue(QString::fromUtf8(kComment)) + u'\n';
  text += QStringLiteral("Exec=") + ExecValue(program) + u'\n';
  text += QStringLiteral("Icon=") + EscapedValue(icon) + u'\n';
  text += QStringLiteral("Path=") + EscapedValue(working_dir) + u'\n';
  text += QStringLiteral("Terminal=false\n");
  text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
  return text.toUtf8();
}
