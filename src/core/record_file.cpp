#include "core/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

#include "platform/file_sync.h"

RecordFile::RecordFile(QString path, int record_length) : path_(std::move(path)), length_(record_length) {}

RecordFile::~RecordFile() { Close(); }

FileError RecordFile::Open(bool create) {
  Close();
  const QByteArray native = QFile::encodeName(path_);
  read_only_errno_ = 0;
  fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // A file that may be read but not written is still shown; only a write
    // to it is refused, with the reason it could not be opened for writing.
    read_only_errno_ = errno;
    fd_ = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
  }
  if (fd_ < 0) {
    // A file that could not be made (a write-protected folder) is missing
    // only because of that: the refusal is what the user must hear of.
    const int err = read_only_errno_ != 0 && errno == ENOENT ? read_only_errno_ : errno;
    return FileErrorFromErrno(err, path_);
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    const int err = errno;
    Close();
    return FileErrorFromErrno(err, path_);
  }
  count_ = static_cast<int>(st.st_size / length_);
  trailing_ = static_cast<int>(st.st_size % length_);
  return {};
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {
FileError BadRecord(int n, int count) {
  return {kErrorBadRecordNumber, QStringLiteral("レコード番号 %1 は範囲外です（1〜%2）。").arg(n).arg(count)};
}
}  // namespace

namespace {
// 0, or the errno of the failed read; a file shorter than asked is EIO.
int ReadFully(int fd, char* data, qsizetype size, off_t offset) {
  qsizetype done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, static_cast<size_t>(size - done), offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    done += got;
  }
  return 0;
}
}  // namespace

FileError RecordFile::Read(int n, QByteArray* record) const { return ReadMany(n, 1, record); }

FileError RecordFile::ReadMany(int first, int count, QByteArray* records) const {
  if (fd_ < 0) return {kErrorDeviceIO, QStringLiteral("ファイルが開かれていません。")};
  if (first < 1 || first > count_) return BadRecord(first, count_);
  if (count < 1 || count > count_ - first + 1) return BadRecord(first + count - 1, count_);
  const qsizetype size = static_cast<qsizetype>(count) * length_;
  records->resize(size);
  const off_t offset = static_cast<off_t>(first - 1) * length_;
  qsizetype done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd_, records->data() + done, size - done, offset + done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return FileErrorFromErrno(errno, path_);
    if (got == 0) return BadRecord(first + static_cast<int>(done / length_), count_);  // the file shrank under us
    done += got;
  }
  return {};
}

FileError RecordFile::Write(int n, const QByteArray& record) {
  if (record.size() != length_) return {kErrorBadFileFormat, QStringLiteral("record of wrong length")};
  return WriteAll(record, n);
}

FileError RecordFile::WriteAll(const QByteArray& records, int first) {
  if (fd_ < 0) return {kErrorDeviceIO, QStringLiteral("ファイルが開かれていません。")};
  if (records.size() % length_ != 0) return {kErrorBadFileFormat, QStringLiteral("records of wrong length")};
  if (first < 1 || first > count_ + 1) return BadRecord(first, count_ + 1);
  if (read_only_errno_ != 0) return FileErrorFromErrno(read_only_errno_, path_);
  const off_t former_size = static_cast<off_t>(count_) * length_ + trailing_;
  const off_t offset = static_cast<off_t>(first - 1) * length_;
  // What the write replaces, to put back if it does not reach the disk.
  QByteArray former;
  if (offset < former_size) {
    former.resize(static_cast<qsizetype>(std::min<off_t>(former_size - offset, records.size())));
    if (const int err = ReadFully(fd_, former.data(), former.size(), offset)) return FileErrorFromErrno(err, path_);
  }
  int err = 0;
  qsizetype done = 0;
  while (done < records.size() && err == 0) {
    const ssize_t put = ::pwrite(fd_, records.constData() + done, records.size() - done, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0)
      err = errno;
    else if (put == 0)
      err = ENOSPC;
    else
      done += put;
  }
  // Shown as saved only once it is on the disk.
  if (err == 0) err = SyncFileData(fd_);
  if (err != 0) {
    // The records that were there are put back and records appended only
    // in part are taken off again: the file stays as it was, so what the
    // program reports as not saved is not found saved at the next start.
    if (done > 0 && !former.isEmpty()) ::pwrite(fd_, former.constData(), former.size(), offset);
    if (offset + done > former_size) ::ftruncate(fd_, former_size);
    if (done > 0) SyncFileData(fd_);
    return FileErrorFromErrno(err, path_);
  }
  const int last = first - 1 + static_cast<int>(records.size() / length_);
  if (last > count_) {
    count_ = last;
    trailing_ = 0;
  }
  return {};
}
