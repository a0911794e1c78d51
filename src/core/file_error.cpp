#include "core/file_error.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

// Whether this process may write the file, by its effective rights (what an
// open for writing would be allowed).
bool MayWrite(const QString& path) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// What the system said, in the user's words. Codes the report explains on
// its own (53, 68, 70, 75, 76) get their text there; these are for the rest
// and for a caller that shows the description alone.
QString Describe(int err) {
  switch (err) {
    case 0:
    case EIO: return QStringLiteral("ファイルを読み書きする途中で、ディスクのエラーが起きました。");
    case ENOENT: return QStringLiteral("指定のファイルが見つかりません。");
    case ENOTDIR: return QStringLiteral("指定のディレクトリは見当たりません。");
    case EACCES:
    case EPERM: return QStringLiteral("ファイルを変更する権限がありません。");
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: return QStringLiteral("ファイルが使われています。");
    case EROFS: return QStringLiteral("ディスクが書き込み禁止になっています。");
    case EISDIR: return QStringLiteral("ファイルの場所にフォルダーがあります。");
    case ENAMETOOLONG: return QStringLiteral("ファイルの名前が長すぎます。");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクの空きが足りません。");
    case EFBIG: return QStringLiteral("ファイルが、書き込める大きさの上限を超えました。");
    case EMFILE:
    case ENFILE: return QStringLiteral("開いているファイルが多すぎます。");
    case ENOMEM: return QStringLiteral("メモリーが足りません。");
    default: break;
  }
  return QStringLiteral("ファイルを読み書きできませんでした（システムのエラー番号 %1）。").arg(err);
}

}  // namespace

FileError FileErrorFromErrno(int err, const QString& path) {
  FileError e;
  e.description = Describe(err);
  const QFileInfo info(path);
  e.file_name = info.fileName();
  switch (err) {
    case 0:
    case EIO:
      e.code = kErrorDeviceIO;
      e.cause = FileError::Cause::kDeviceError;
      break;
    case ENOENT: e.code = info.absoluteDir().exists() ? 53 : 76; break;
    case ENOTDIR: e.code = 76; break;
    case EACCES:
    case EPERM:
      e.code = 70;
      // Refused, not in use: the file itself is write-protected, or the
      // folder (or file) is not this user's to change.
      e.cause = info.isFile() && !MayWrite(path) ? FileError::Cause::kReadOnly : FileError::Cause::kNoPermission;
      break;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: e.code = 70; break;
    case EROFS:
      e.code = 75;
      e.cause = FileError::Cause::kReadOnlyDisk;
      break;
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP: e.code = 75; break;
    case ENODEV:
    case ENXIO:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      e.code = 68;
      break;
    case ENOSPC:
    case EDQUOT:
      e.code = kErrorDiskFull;
      e.cause = FileError::Cause::kDiskFull;
      break;
    case EFBIG:
      e.code = kErrorDiskFull;
      e.cause = FileError::Cause::kFileSizeLimit;
      break;
    default: e.code = kErrorDeviceIO; break;
  }
  // Whatever the call said, a folder in the file's place is what is wrong.
  if (info.isDir() && !path.endsWith(u'/')) {
    e.code = 75;
    e.cause = FileError::Cause::kFolderInPlace;
  }
  return e;
}

FileError DamagedFile(const QString& path, const QString& what) {
  FileError e;
  e.code = kErrorBadFileFormat;
  e.cause = FileError::Cause::kDamaged;
  e.file_name = QFileInfo(path).fileName();
  e.description = what;
  return e;
}

FileError TooLargeFile(const QString& path, qint64 size, qint64 limit) {
  FileError e;
  e.code = kErrorBadFileFormat;
  e.cause = FileError::Cause::kTooLarge;
  e.file_name = QFileInfo(path).fileName();
  const auto megabytes = [](qint64 bytes) { return QString::number((bytes + 1048575) / 1048576); };
  e.description = QStringLiteral("%1 MB（設定ファイルは多くても %2 MB です）").arg(megabytes(size), megabytes(limit));
  return e;
}
