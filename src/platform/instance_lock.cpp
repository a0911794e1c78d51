/*
 * Takes a non-blocking exclusive flock on the lock file in the data folder, and keeps the open
 * descriptor in fd_ for as long as the lock is held. Release, which the destructor also runs,
 * unlocks and closes it.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

InstanceLock::InstanceLock(const QString& data_dir) : path_(QDir(data_dir).filePath(QString::fromLatin1(kFileName))) {}

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::TryAcquire() {
  // Calling this again while the lock is held succeeds without opening the file a second time.
  if (fd_ >= 0) return Result::kAcquired;
  const QByteArray native = QFile::encodeName(path_);
  // Opening an existing lock file changes nothing in it.
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    errno_ = errno;
    return Result::kFailed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    errno_ = errno;
    ::close(fd);
    // Only EWOULDBLOCK means another holder. Any other flock error is a failure, and errno_ keeps
    // it for FailureErrno.
    return errno_ == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kFailed;
  }
  fd_ = fd;
  return Result::kAcquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}
