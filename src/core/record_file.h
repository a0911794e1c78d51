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
  // ignored. An absent file is created empty, unless `create` is false: a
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
  // One positioned write of the whole record.
  FileError Write(int n, const QByteArray& record);
  // Appends many records in one write (creating a file of days).
  FileError WriteAll(const QByteArray& records, int first);

 private:
  QString path_;
  int length_;
  int fd_ = -1;
  int count_ = 0;
  int trailing_ = 0;
};
