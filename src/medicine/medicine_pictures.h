// Medicine pictures: their names, how big they are shown, reading them by
// their content, writing them as JPEG, the placeholder, and the folder the
// picture file dialog opens in. No widgets: the picture area applies these.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "core/file_error.h"
#include "medicine_logic/medicine_registry.h"

inline const QString kPictureLoadPlace = QStringLiteral("画像読込 :  3485");
inline const QString kPictureSavePlace = QStringLiteral("画像保存");
// Quality of every picture the program writes.
inline constexpr int kPictureJpegQuality = 70;
// Every picture is shown this high, its width in proportion.
inline constexpr int kPictureHeightTwips = 1380;
// A file that exists but holds no picture the program can read.
inline constexpr int kErrorNotAPicture = 481;

// The size a picture of `pixels` is shown at, in twips: 1,380 high and the
// width in proportion (300 × 200 → 2,070 × 1,380). An empty picture has no size.
QSize ShownPictureTwips(QSize pixels);

// Reads a picture file, whatever its name says: the format is taken from the
// content (the sample picture is bitmap data named .jpg). A missing file is
// error 53; a file that is no picture is error 481.
FileError LoadPictureFile(const QString& path, QImage* image);

// Writes the picture as a JPEG of the given quality (above 100 counts as 100)
// at its own pixel size. The file is replaced only once the new one is
// complete, so a failed encode or write leaves the former file as it was.
// A null picture writes nothing.
FileError SavePictureJpeg(const QImage& image, const QString& path, int quality);

// The picture shown for a medicine without one: a drawing of our own.
QImage PlaceholderPicture();

// "MyFileDir.csv" in the settings folder remembers the folder of the picture
// file chosen last.
inline constexpr char kPictureFolderFileName[] = "MyFileDir.csv";
enum class RememberedFolder { kNone, kRead, kUnreadable };
// kNone when there is no file; kUnreadable when it exists but gives no folder
// (empty, not a line of text), which ends the choice like a cancel.
RememberedFolder ReadRememberedFolder(const QString& settings_dir, QString* folder);
// Remembers the folder of `file_path` (with its trailing separator),
// replacing the file.
FileError RememberPictureFolder(const QString& settings_dir, const QString& file_path);
// The folder part of a path, up to and including its last separator.
QString FolderOf(const QString& file_path);
