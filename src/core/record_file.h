#pragma once
#include <QByteArray>
#include <QString>

#include "core/file_error.h"

// A random-access file of fixed-length records numbered from 1, without a
// header. Every operation opens the file, works and closes it again, so the
// file is never held open between two operations of the program.
//
// Records outside 1..Count() (+1 for an append) are refused with an error,
// never read or written: a wrong record number must not scribble over another
// day's record or grow the file with a gap.
class RecordFile {
 public:
  RecordFile(QString path, int record_length);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens and counts the whole records; a trailing partial record is
  // ignored. A file that may not be written is opened to be read, and
  // every write to it is refused with the reason. An absent file is created empty, unless `create` is false: a
  // file that vanished while the program runs must be reported, not made
  // anew and empty.
  FileError Open(bool create = true);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Count() const { return count_; }
  // Bytes after the last whole record (a record cut short).
  int TrailingBytes() const { return trailing_; }
  const QString& Path() const { return path_; }
  int RecordLength() const { return length_; }

  FileError Read(int n, QByteArray* record) const;
  // Records first .. first + count - 1 in one read.
  FileError ReadMany(int first, int count, QByteArray* records) const;
  // Whether writes to the file will be refused (it could only be opened
  // to be read).
  bool IsReadOnly() const { return read_only_errno_ != 0; }

  // One positioned write of the whole record, on the disk when it returns
  // without error.
  FileError Write(int n, const QByteArray& record);
  // Writes many records in one write (creating a file of days), on the disk
  // when it returns without error. Records appended only in part are cut
  // off again.
  FileError WriteAll(const QByteArray& records, int first);

 private:
  QString path_;
  int length_;
  int fd_ = -1;
  int count_ = 0;
  int trailing_ = 0;
  int read_only_errno_ = 0;  // why the file could not be opened for writing
};
