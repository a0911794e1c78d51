#include "core/file_error.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

FileError FileErrorFromErrno(int err, const QString& path) {
  FileError e;
  e.description = QString::fromLocal8Bit(std::strerror(err));
  const QFileInfo info(path);
  e.file_name = info.fileName();
  switch (err) {
    case 0:
      e.code = kErrorDeviceIO;
      e.description = QStringLiteral("Input/output error");
      break;
    case ENOENT:
      e.code = info.absoluteDir().exists() ? 53 : 76;
      break;
    case ENOTDIR:
      e.code = 76;
      break;
    case EACCES:
    case EPERM:
      e.code = 70;
      if (info.isFile() && !info.isWritable()) e.cause = FileError::Cause::kReadOnly;
      break;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
      e.code = 70;
      break;
    case EROFS:
    case EISDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
      e.code = 75;
      break;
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
      break;
    default:
      e.code = kErrorDeviceIO;
      break;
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
