#include "core/change_steps.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "platform/whole_file.h"

FileError WriteIntentFile(const QString& path, const QByteArray& content, ChangeSteps& steps) {
  int err = steps.Next();
  if (err == 0) err = WriteFileAtomically(path, content);
  // WriteFileAtomically has flushed the file and its folder.
  if (err != 0) return FileErrorFromErrno(err, path);
  return {};
}

FileError RenameFile(const QString& from, const QString& to, ChangeSteps& steps) {
  int err = steps.Next();
  if (err == 0 && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
    err = errno;
  }
  // A folder where the file should go is what the user has to move.
  if (err != 0) return FileErrorFromErrno(err, QFileInfo(to).isDir() ? to : from);
  return {};
}

FileError DeleteFile(const QString& path, ChangeSteps& steps) {
  int err = steps.Next();
  if (err == 0 && ::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) err = errno;
  if (err != 0) return FileErrorFromErrno(err, path);
  return {};
}
