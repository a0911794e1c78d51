#include "core/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

RecordFile::RecordFile(QString path, int record_length) : path_(std::move(path)), length_(record_length) {}

RecordFile::~RecordFile() { Close(); }

FileError RecordFile::Open(bool create) {
  Close();
  const QByteArray native = QFile::encodeName(path_);
  fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd_ < 0) {
    const int err = errno;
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
  return {kErrorBadRecordNumber,
          QStringLiteral("レコード番号 %1 は範囲外です（1〜%2）。").arg(n).arg(count)};
}
}  // namespace

FileError RecordFile::Read(int n, QByteArray* record) const { return ReadMany(n, 1, record); }

FileError RecordFile::ReadMany(int first, int count, QByteArray* records) const {
  if (fd_ < 0) return {kErrorDeviceIO, QStringLiteral("file is not open")};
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
  if (fd_ < 0) return {kErrorDeviceIO, QStringLiteral("file is not open")};
  if (record.size() != length_) return {kErrorBadFileFormat, QStringLiteral("record of wrong length")};
  if (n < 1 || n > count_ + 1) return BadRecord(n, count_ + 1);
  const off_t offset = static_cast<off_t>(n - 1) * length_;
  const ssize_t put = ::pwrite(fd_, record.constData(), length_, offset);
  if (put < 0) return FileErrorFromErrno(errno, path_);
  if (put != length_) return FileErrorFromErrno(ENOSPC, path_);
  if (n == count_ + 1) ++count_;
  return {};
}

FileError RecordFile::WriteAll(const QByteArray& records, int first) {
  if (fd_ < 0) return {kErrorDeviceIO, QStringLiteral("file is not open")};
  if (records.size() % length_ != 0) return {kErrorBadFileFormat, QStringLiteral("records of wrong length")};
  if (first < 1 || first > count_ + 1) return BadRecord(first, count_ + 1);
  const off_t offset = static_cast<off_t>(first - 1) * length_;
  qsizetype done = 0;
  while (done < records.size()) {
    const ssize_t put = ::pwrite(fd_, records.constData() + done, records.size() - done, offset + done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FileErrorFromErrno(errno, path_);
    if (put == 0) return FileErrorFromErrno(ENOSPC, path_);
    done += put;
  }
  const int last = first - 1 + static_cast<int>(records.size() / length_);
  if (last > count_) count_ = last;
  return {};
}
