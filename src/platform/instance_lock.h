#pragma once
#include <QString>

// One running program per data folder: a second process would write the
// same record files behind the first one's back.
//
// The lock is an advisory lock (flock) held on a small file inside the data
// folder itself, so every way of reaching the folder (a symbolic link,
// another runtime directory, another user session) meets the same lock; the
// system drops it when the process ends, however it ends, and a copy of the
// folder carries no lock with it.
class InstanceLock {
 public:
  static constexpr const char* kFileName = ".yakutoki.lock";

  explicit InstanceLock(const QString& data_dir);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Result { kAcquired, kHeldElsewhere, kFailed };
  // kFailed: the lock file could not be made or opened (the folder cannot be
  // written); `Failure()` says why.
  Result TryAcquire();
  void Release();
  bool Held() const { return fd_ >= 0; }
  QString LockFilePath() const { return path_; }
  int FailureErrno() const { return errno_; }

 private:
  QString path_;
  int fd_ = -1;
  int errno_ = 0;
};
