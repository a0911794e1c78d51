#pragma once
#include <QString>
#include <memory>

class QLockFile;

// One running program per data directory: a second process would write the
// same record files behind the first one's back.
class InstanceLock {
 public:
  // lock_dir: where the lock file lives; key: what is being protected (the
  // data directory), turned into the lock file's name.
  InstanceLock(const QString& lock_dir, const QString& key);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process now holds the lock; false when another live
  // process holds it. A lock left by a crashed process is taken over.
  bool TryAcquire();
  void Release();
  QString LockFilePath() const { return path_; }
  // The runtime directory the real program uses for its lock.
  static QString DefaultLockDir();

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
};
