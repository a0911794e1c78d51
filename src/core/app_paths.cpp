#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString EnsureTrailingSlash(const QString& path) {
  return path.endsWith(u'/') ? path : path + u'/';
}

bool MakeDirectoryPath(const QString& path) { return QDir().mkpath(path); }

QString AppPaths::ExportDir() const { return data_dir + QStringLiteral("エクセル出力/"); }

AppPaths AppPaths::Under(const QString& program_dir, const QString& base_dir) {
  AppPaths p;
  p.program_dir = EnsureTrailingSlash(program_dir);
  p.data_dir = EnsureTrailingSlash(base_dir) + QStringLiteral("DataCabinet/");
  p.settings_dir = p.data_dir + QStringLiteral("設定Data/");
  p.image_dir = p.data_dir + QStringLiteral("画像Data/");
  return p;
}

namespace {
bool CanWriteIn(const QString& dir) {
  // Permission bits do not tell about read-only mounts; try it.
  QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-probe-XXXXXX")));
  return probe.open();
}
}  // namespace

AppPaths AppPaths::Choose(const QString& program_dir) {
  const QString beside = QDir(program_dir).filePath(QStringLiteral("DataCabinet"));
  if (QFileInfo(beside).isDir() ? CanWriteIn(beside) : CanWriteIn(program_dir)) {
    return Under(program_dir, program_dir);
  }
  const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QDir().mkpath(user);
  return Under(program_dir, user);
}
