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
};

// Where the data lives, or why the program cannot start.
struct DataFolderChoice {
  AppPaths paths;
  // Empty when the folder can be used; otherwise what to tell the user.
  QString problem;
};
// Asked whether a directory can be written into.
using WritableProbe = bool (*)(const QString& dir);
bool CanWriteIn(const QString& dir);
// DataCabinet/ beside the program when it exists (the portable layout: the
// user's data is there, and it must be used or nothing). A DataCabinet/
// that cannot be written is a problem to tell, never a reason to start
// afresh elsewhere: that would hide the user's records and split new ones
// off from them. Without a DataCabinet/ beside the program, it is made there
// when the program's folder can be written, otherwise under the user's
// application data directory (`user_base`, the folder that holds its own
// DataCabinet/).
DataFolderChoice ChooseDataFolder(const QString& program_dir, const QString& user_base,
                                  WritableProbe can_write = &CanWriteIn);

// Appends "/" when the path does not end with one.
QString EnsureTrailingSlash(const QString& path);
// Makes every level of the path; levels that exist already are fine.
bool MakeDirectoryPath(const QString& path);
