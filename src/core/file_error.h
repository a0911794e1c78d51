#pragma once
#include <QString>

// A failure of a file operation, in the classic file-error numbering the
// error report speaks (53 file not found, 68 device unavailable, 70 permission
// denied, 75 path/file access error, 76 path not found, ...), with the
// system's own description for the codes the report has no text of its own.
struct FileError {
  // What is known to be wrong beyond the code, so the report can say it
  // plainly instead of the code's general text.
  enum class Cause {
    kUnknown,
    kReadOnly,       // the file is write-protected
    kFolderInPlace,  // a folder stands where the file should be
    kDamaged,        // the contents are not what the program wrote
    kDiskFull,       // no room left on the disk (or in the user's quota)
    kFileSizeLimit,  // the file would grow past the size the system allows
    kNoPermission,   // the folder or the file may not be changed by this user
    kReadOnlyDisk,   // the whole disk is mounted read-only
    kTooLarge,       // a settings file far larger than any the program writes
    kDeviceError,    // the disk itself failed to read or write
  };
  FileError() = default;
  FileError(int error_code, QString text, Cause known_cause = Cause::kUnknown, QString file = {})
      : code(error_code), description(std::move(text)), cause(known_cause), file_name(std::move(file)) {}
  int code = 0;
  QString description;
  Cause cause = Cause::kUnknown;
  QString file_name;  // the file concerned, for the report; may be empty
  explicit operator bool() const { return code != 0; }
};

// Codes outside the five the report explains.
inline constexpr int kErrorBadRecordNumber = 63;
inline constexpr int kErrorDeviceIO = 57;
inline constexpr int kErrorDiskFull = 61;
inline constexpr int kErrorBadFileFormat = 321;

// Maps an errno value from a failed call on `path` onto the classic codes,
// with a description in the user's words. A missing file inside a missing
// directory is "path not found" (76), not "file not found" (53). A folder
// standing where the file should be, a write-protected file, a permission
// refused, a full or read-only disk are told apart from "in use".
FileError FileErrorFromErrno(int err, const QString& path);

// A settings file larger than `limit` bytes, which is refused unread.
FileError TooLargeFile(const QString& path, qint64 size, qint64 limit);

// A file whose contents are not what the program wrote (garbage, zeros, cut
// short): `what` says where, in the user's words.
FileError DamagedFile(const QString& path, const QString& what);
