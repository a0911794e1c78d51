// What the fuzz targets share: the input as a byte array, and a scratch folder
// of the run's own for the readers that take a file rather than bytes.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Removed with everything in it when the run ends.
inline QString ScratchDir() {
  static QTemporaryDir dir;
  if (!dir.isValid()) abort();
  return dir.path();
}

// Puts `bytes` into the scratch folder as file `name`, replacing what was
// there, and returns its path.
inline QString PutFile(const QString& name, const QByteArray& bytes) {
  const QString path = QDir(ScratchDir()).filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) abort();
  return path;
}

}  // namespace fuzz
