/*
 * Works out where the program's documents and the user's records live. SharedFilesDir finds the
 * read-only documents. AppPaths::Under lays out DataCabinet/ and its subfolders under a base
 * folder. ChooseDataFolder picks that base and checks writing through the given probe, so a
 * problem can be reported before anything is written.
 */
#include "core/app_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString EnsureTrailingSlash(const QString& path) { return path.endsWith(u'/') ? path : path + u'/'; }

bool MakeDirectoryPath(const QString& path) { return QDir().mkpath(path); }

QString AppPaths::ExportDir() const { return data_dir + QStringLiteral("エクセル出力/"); }

QString SharedFilesDir(const QString& program_dir) {
  const QString beside = EnsureTrailingSlash(program_dir);
  // The advice document is the one file every layout carries.
  if (QFileInfo::exists(beside + QStringLiteral("飲みわすれ防止.rtf"))) return beside;
  // For a program in <prefix>/bin/, this resolves to <prefix>/share/yakutoki.
  const QString installed = QDir::cleanPath(beside + QStringLiteral("../share/yakutoki"));
  if (QFileInfo(installed).isDir()) return EnsureTrailingSlash(installed);
  // When neither place is found, the program folder is returned anyway.
  return beside;
}

QString UserDataBase() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("yakutoki"));
}

AppPaths AppPaths::Under(const QString& program_dir, const QString& base_dir) {
  AppPaths p;
  p.program_dir = EnsureTrailingSlash(program_dir);
  p.shared_dir = SharedFilesDir(program_dir);
  p.data_dir = EnsureTrailingSlash(base_dir) + QStringLiteral("DataCabinet/");
  p.settings_dir = p.data_dir + QStringLiteral("設定Data/");
  p.image_dir = p.data_dir + QStringLiteral("画像Data/");
  return p;
}

bool CanWriteIn(const QString& dir) {
  // Permission bits do not tell about read-only mounts; try it.
  QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-probe-XXXXXX")));
  // The probe file is deleted when probe goes out of scope; a failed open means the folder cannot
  // be written.
  return probe.open();
}

DataFolderChoice ChooseDataFolder(const QString& program_dir, const QString& user_base, WritableProbe can_write) {
  const QString beside = QDir(program_dir).filePath(QStringLiteral("DataCabinet"));
  const QFileInfo info(beside);
  if (info.exists()) {
    // The paths are returned even when there is a problem, so the message can name the folder.
    DataFolderChoice choice{AppPaths::Under(program_dir, program_dir), {}};
    if (!info.isDir()) {
      choice.problem = QStringLiteral("データフォルダー「%1」の場所に、同じ名前のファイルがあります。")
                           .arg(QDir::toNativeSeparators(beside));
    } else if (!can_write(beside)) {
      choice.problem =
          QStringLiteral("データフォルダー「%1」に書き込めません（読み取り専用か、書き込みの許可がありません）。")
              .arg(QDir::toNativeSeparators(beside));
    }
    return choice;
  }
  // The result is not checked; the write probe below catches a base folder that could not be made.
  QDir().mkpath(user_base);
  DataFolderChoice choice{AppPaths::Under(program_dir, user_base), {}};
  const QString user_data = QDir(user_base).filePath(QStringLiteral("DataCabinet"));
  // Before DataCabinet/ exists, the base folder itself must accept writing, because DataCabinet/
  // will be made inside it.
  if (QFileInfo(user_data).isDir() ? !can_write(user_data) : !can_write(user_base)) {
    choice.problem =
        QStringLiteral("データフォルダー「%1」に書き込めません（読み取り専用か、書き込みの許可がありません）。")
            .arg(QDir::toNativeSeparators(user_data));
  }
  return choice;
}
