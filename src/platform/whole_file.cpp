#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/file_sync.h"

namespace {

// Every byte, or the errno of why not. A write that makes no progress is a
// full disk, whatever the call said.
int WriteAll(int fd, const QByteArray& content) {
  qsizetype done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return ENOSPC;
    done += put;
  }
  return 0;
}

// A name beside the target that no other file has, opened for writing.
int OpenTemporary(const QString& folder, const QString& name, QByteArray* temp_path) {
  for (int attempt = 0;; ++attempt) {
    *temp_path = QFile::encodeName(folder + u'/' + u'.' + name + u'.' + QString::number(::getpid()) + u'.' +
                                   QString::number(attempt) + QStringLiteral(".tmp"));
    const int fd = ::open(temp_path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt >= 100) return fd;
  }
}

}  // namespace

int WriteFileAtomically(const QString& path, const QByteArray& content) {
  // A link stays a link: its target gets the new contents.
  const QFileInfo given(path);
  const QFileInfo info(given.isSymLink() ? given.symLinkTarget() : path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  struct stat former {};
  const bool existed = ::stat(target.constData(), &former) == 0;
  if (existed && S_ISDIR(former.st_mode)) return EISDIR;
  // A write-protected file is the user's choice: it is not replaced.
  if (existed && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) return errno;

  QByteArray temp;
  const int fd = OpenTemporary(info.absolutePath(), info.fileName(), &temp);
  if (fd < 0) return errno;
  int err = WriteAll(fd, content);
  if (err == 0 && existed && ::fchmod(fd, former.st_mode & 07777) != 0) err = errno;
  if (err == 0) err = SyncFileData(fd);
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.constData(), target.constData()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.constData());
    return err;
  }
  return SyncFolder(info.absolutePath());
}
