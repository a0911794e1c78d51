#pragma once
// Every flush a write makes, seen through the flush seam: what was flushed,
// and a failure to give files (a failing device, a late full disk).
#include <sys/stat.h>

#include <QtGlobal>
#include <vector>

#include "platform/file_sync.h"

struct Flush {
  bool folder = false;
  qint64 size = 0;  // of the file when it was flushed
};

// While it lives, flushes are recorded in `Flushes()` and a file's flush
// returns `failure` (0: success); folders always flush.
class RecordedFlushes {
 public:
  explicit RecordedFlushes(int failure = 0) {
    Flushes().clear();
    Failure() = failure;
    former_ = SetFileSyncFunction(&Record);
  }
  ~RecordedFlushes() { SetFileSyncFunction(former_); }
  RecordedFlushes(const RecordedFlushes&) = delete;
  RecordedFlushes& operator=(const RecordedFlushes&) = delete;

  static std::vector<Flush>& Flushes() {
    static std::vector<Flush> flushes;
    return flushes;
  }
  // The sizes of the files flushed, in order.
  static std::vector<qint64> FileSizes() {
    std::vector<qint64> sizes;
    for (const Flush& f : Flushes())
      if (!f.folder) sizes.push_back(f.size);
    return sizes;
  }

 private:
  static int& Failure() {
    static int failure = 0;
    return failure;
  }
  static int Record(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    Flushes().push_back({S_ISDIR(st.st_mode), static_cast<qint64>(st.st_size)});
    return S_ISDIR(st.st_mode) ? 0 : Failure();
  }
  FileSyncFunction former_;
};
