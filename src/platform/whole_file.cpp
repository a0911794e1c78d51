#include "platform/whole_file.h"

#include <QSaveFile>

#include <cerrno>

int WriteFileAtomically(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) return errno ? errno : EACCES;
  if (file.write(content) != content.size()) {
    const int err = errno ? errno : EIO;
    file.cancelWriting();
    return err;
  }
  errno = 0;
  if (!file.commit()) return errno ? errno : EIO;
  return 0;
}
