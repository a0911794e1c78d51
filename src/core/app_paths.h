#pragma once
#include <QString>

// Where the program keeps its data. Paths end with "/".
struct AppPaths {
  QString program_dir;
  // The read-only documents (advice document, manual, icon): beside the
  // program in a build tree or a portable copy, under share/yakutoki/ when
  // installed. See SharedFilesDir.
  QString shared_dir;
  QString data_dir;           // DataCabinet/
  QString settings_dir;       // DataCabinet/設定Data/
  QString image_dir;          // DataCabinet/画像Data/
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
// DataCabinet/ beside the program when it exists, an empty one too (the
// portable layout: the user's data is there, and it must be used or
// nothing). A DataCabinet/ that cannot be written is a problem to tell,
// never a reason to start afresh elsewhere: that would hide the user's
// records and split new ones off from them. Without a DataCabinet/ beside
// the program, the records live in the user's own data folder (`user_base`,
// $XDG_DATA_HOME/yakutoki, which holds its own DataCabinet/), whether or not
// the program's folder could be written: a build folder or an installed
// program is no place for a person's records.
DataFolderChoice ChooseDataFolder(const QString& program_dir, const QString& user_base,
                                  WritableProbe can_write = &CanWriteIn);

// Where the read-only documents are: the program's folder when the advice
// document lies there (a build tree, a portable copy), otherwise
// <prefix>/share/yakutoki/ for a program installed in <prefix>/bin/.
// Ends with "/".
QString SharedFilesDir(const QString& program_dir);
// The user's own data folder for the program ($XDG_DATA_HOME/yakutoki).
QString UserDataBase();

// Appends "/" when the path does not end with one.
QString EnsureTrailingSlash(const QString& path);
// Makes every level of the path; levels that exist already are fine.
bool MakeDirectoryPath(const QString& path);
