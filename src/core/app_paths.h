#pragma once
#include <QString>

// Where the program keeps its data. Paths end with "/".
struct AppPaths {
  QString program_dir;
  QString data_dir;      // DataCabinet/
  QString settings_dir;  // DataCabinet/設定Data/
  QString image_dir;     // DataCabinet/画像Data/
  QString ExportDir() const;  // DataCabinet/エクセル出力/, made when first used

  // The tree under a given base directory (the one that holds DataCabinet/).
  static AppPaths Under(const QString& program_dir, const QString& base_dir);
  // DataCabinet/ beside the program when that directory can be written (the
  // portable layout), otherwise under the user's application data directory.
  static AppPaths Choose(const QString& program_dir);
};

// Appends "/" when the path does not end with one.
QString EnsureTrailingSlash(const QString& path);
// Makes every level of the path; levels that exist already are fine.
bool MakeDirectoryPath(const QString& path);
