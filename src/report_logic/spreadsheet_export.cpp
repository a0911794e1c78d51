/*
 * Turns a sheet into a numbered .xls file in the export directory and hands it to the user.
 * NextExportFileName makes the directory, then asks ExportFileName for names numbered from 1 up
 * until one is free. SaveSheet builds the workbook bytes and writes them. OpenInSpreadsheet opens
 * the file and tells where it lies. Failures come back as a FileError or a Notice, except in
 * OpenInSpreadsheet, which shows its own dialog.
 */
#include "report_logic/spreadsheet_export.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <cerrno>

#include "core/date_text.h"
#include "core/file_place.h"
#include "core/settings_csv.h"
#include "platform/shell.h"
#include "platform/waiter.h"
#include "report_logic/xls_workbook.h"

namespace {

// A file name holds at most 255 bytes on the disks the program runs on.
constexpr int kMaxFileNameBytes = 255;

// Each refused character becomes a single "_", so the length is kept: ".a/b:c" gives "_a_b_c",
// with the leading dot replaced last.
QString SafeNamePart(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar ch : text) {
    const bool refused = ch.unicode() < 0x20 || ch.unicode() == 0x7F || QStringLiteral("/\\:*?\"<>|").contains(ch);
    out.append(refused ? QChar(u'_') : ch);
  }
  if (out.startsWith(u'.')) out[0] = u'_';
  return out;
}

}  // namespace

FileError MakeExportDirectory(const AppPaths& paths) {
  const QString dir = paths.ExportDir();
  if (MakeDirectoryPath(dir) && QFileInfo(dir).isDir()) return {};
  // Ask the system once more for the reason, so the report can name it.
  const QByteArray native = QFile::encodeName(QDir::cleanPath(dir));
  errno = 0;
  if (::mkdir(native.constData(), 0777) == 0) return {};
  // Here the first attempt failed but mkdir found an existing entry, so ENOTDIR is reported
  // because that entry is not a directory. An errno left at zero becomes EIO, so the error always
  // carries a cause.
  const int err = errno == EEXIST ? ENOTDIR : (errno ? errno : EIO);
  return FileErrorFromErrno(err, dir);
}

QString ExportFileName(const QString& prefix, const QDate& day, int number) {
  const QString tail =
      FormatDate(day, QStringLiteral("yyyy_mm_dd")) + QStringLiteral("_%1.xls").arg(number, 3, 10, QChar(u'0'));
  QString head = SafeNamePart(prefix);
  // A very long prefix is cut so the whole name still fits a file name.
  while (!head.isEmpty() && (head + tail).toUtf8().size() > kMaxFileNameBytes) {
    // A trailing low surrogate is cut together with its high half, so no character is split and
    // the name stays valid UTF-8.
    head.chop(head.size() >= 2 && head[head.size() - 1].isLowSurrogate() ? 2 : 1);
  }
  return head + tail;
}

ExportPath NextExportFileName(const AppPaths& paths, const QString& prefix, const QDate& today) {
  ExportPath result;
  if (FileError e = MakeExportDirectory(paths)) {
    result.error = e;
    return result;
  }
  const QDir dir(paths.ExportDir());
  // Numbers are tried from 1 up, so the number of a deleted file is given out again before any
  // higher one.
  for (int n = 1; n <= kLastExportNumber; ++n) {
    const QString path = dir.filePath(ExportFileName(prefix, today, n));
    // A dangling link counts as taken too: writing there would follow it.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
      result.path = path;
      return result;
    }
  }
  result.notice =
      LinesNotice({QStringLiteral("本日の「%1」のエクセル出力ファイルは%2個に達したため、これ以上出力できません。")
                       .arg(prefix)
                       .arg(kLastExportNumber),
                   QStringLiteral("エクセル出力フォルダの不要なファイルを削除してから、もう一度実行してください。"),
                   QStringLiteral("（既存のファイルは上書きしません。）")},
                  Dialogs::Icon::kWarning);
  return result;
}

// For "exports/a.xls" this gives "exports/" and "a.xls"; a path ending in "/" gives an empty name.
SplitPathResult SplitPath(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  if (slash < 0) return {QString(), path};
  return {path.left(slash + 1), path.mid(slash + 1)};
}

FileError SaveSheet(const Sheet& sheet, const QString& path) {
  QByteArray file;
  // The whole file is built in memory first, so a build error writes nothing to disk.
  if (FileError e = BuildXlsFile(sheet, &file)) return e;
  return WriteWholeFile(path, file);
}

void OpenInSpreadsheet(Dialogs& dialogs, Shell& shell, Waiter& waiter, const QString& path) {
  if (path == kNoWorkbook) return;
  const bool opened = shell.OpenDocument(path);
  waiter.ProcessEvents();
  TellFilePlace(dialogs, shell,
                {opened ? QStringLiteral("エクセル形式のファイルに出力しました。")
                        : QStringLiteral("エクセル形式のファイルを開くアプリケーションが見つかりませんでした。"),
                 QStringLiteral("ファイルは次の場所に保存されています。")},
                path);
}
