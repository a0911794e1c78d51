#include "platform/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <cerrno>

namespace {

int RealSync(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

std::atomic<FileSyncFunction> sync_function{&RealSync};

}  // namespace

int SyncFileData(int fd) { return sync_function.load()(fd); }

int SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = sync_function.load()(fd);
  // Some file systems cannot flush a folder at all; that is not a failed save.
  if (err == EINVAL || err == EROFS) err = 0;
  ::close(fd);
  return err;
}

FileSyncFunction SetFileSyncFunction(FileSyncFunction sync) {
  return sync_function.exchange(sync != nullptr ? sync : &RealSync);
}
