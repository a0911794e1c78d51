#include "core/file_error.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

FileError FileErrorFromErrno(int err, const QString& path) {
  FileError e;
  e.description = QString::fromLocal8Bit(std::strerror(err));
  switch (err) {
    case 0:
      e.code = kErrorDeviceIO;
      e.description = QStringLiteral("Input/output error");
      break;
    case ENOENT: {
      const QFileInfo info(path);
      e.code = info.absoluteDir().exists() ? 53 : 76;
      break;
    }
    case ENOTDIR:
      e.code = 76;
      break;
    case EACCES:
    case EPERM:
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
  return e;
}
