#include "platform/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

InstanceLock::InstanceLock(const QString& lock_dir, const QString& key) {
  const QByteArray hash =
      QCryptographicHash::hash(QDir::cleanPath(key).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  QDir().mkpath(lock_dir);
  path_ = QDir(lock_dir).filePath(QStringLiteral("yakutoki-%1.lock").arg(QString::fromLatin1(hash)));
  lock_ = std::make_unique<QLockFile>(path_);
  lock_->setStaleLockTime(0);  // only a dead owner makes a lock stale
}

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::TryAcquire() {
  if (lock_->isLocked()) return true;
  return lock_->tryLock(0);
}

void InstanceLock::Release() {
  if (lock_ && lock_->isLocked()) lock_->unlock();
}

QString InstanceLock::DefaultLockDir() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir;
}
