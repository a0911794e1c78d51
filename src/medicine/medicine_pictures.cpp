/*
 * Turns medicine pictures into files and back. LoadPictureFile reads any image format Qt
 * recognises from the file's content, and reports a missing file, a folder or an undecodable
 * picture as a FileError. SavePictureJpeg puts any transparency on white, encodes the JPEG in
 * memory and passes the finished bytes to WriteWholeFile. ShownPictureTwips sizes a picture for
 * display at the fixed height, and PlaceholderPicture draws the image used when there is none. The
 * remembered folder is a one-field CSV line in the settings folder, written by
 * RememberPictureFolder and read back by ReadRememberedFolder.
 */
#include "medicine/medicine_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/settings_csv.h"

// A side of zero or less gives an invalid QSize rather than dividing by zero.
QSize ShownPictureTwips(QSize pixels) {
  if (pixels.width() <= 0 || pixels.height() <= 0) return QSize();
  // The width keeps the picture's proportions at the fixed height and is rounded to the nearest
  // twip: 640 × 480 gives 1380 × 640 / 480 = 1840.
  const double width = static_cast<double>(kPictureHeightTwips) * pixels.width() / pixels.height();
  return QSize(static_cast<int>(std::lround(width)), kPictureHeightTwips);
}

FileError LoadPictureFile(const QString& path, QImage* image) {
  const QFileInfo info(path);
  // Existence and folder are checked before opening, so these two cases get their own errno-based
  // errors instead of a generic open failure.
  if (!info.exists()) return FileErrorFromErrno(ENOENT, path);
  if (info.isDir()) return FileErrorFromErrno(EISDIR, path);
  QFile file(path);
  // errno is cleared first, so a failed open that sets no errno is reported as EACCES rather than
  // as some earlier value.
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) return FileErrorFromErrno(errno ? errno : EACCES, path);
  QImageReader reader(&file);
  // The name says nothing: a bitmap saved as .jpg is still a bitmap.
  reader.setDecideFormatFromContent(true);
  // Orientation metadata stored in the file is applied, so the image comes out the way it should
  // appear.
  reader.setAutoTransform(true);
  QImage read = reader.read();
  if (read.isNull()) {
    return FileError{kErrorNotAPicture,
                     QStringLiteral("画像として読み込めないファイルです（%1）。").arg(reader.errorString())};
  }
  *image = std::move(read);
  return {};
}

FileError SavePictureJpeg(const QImage& image, const QString& path, int quality) {
  // Nothing is written, and no error is returned.
  if (image.isNull()) return {};
  QImage opaque = image;
  if (image.hasAlphaChannel()) {
    // JPEG has no transparency; a pasted picture's transparent parts are
    // shown on white, so they are stored on white.
    opaque = QImage(image.size(), QImage::Format_RGB32);
    // The flattened copy keeps the source's device pixel ratio, so it is still drawn at the same
    // size.
    opaque.setDevicePixelRatio(image.devicePixelRatio());
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, image);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  // An out-of-range quality is pulled into 0–100: 150 becomes 100 and -5 becomes 0.
  writer.setQuality(std::clamp(quality, 0, 100));
  if (!writer.write(opaque)) {
    return FileError{kErrorDeviceIO,
                     QStringLiteral("JPEG形式に変換できませんでした（%1）。").arg(writer.errorString())};
  }
  // The file is handed complete bytes only: a failed encode returns before WriteWholeFile is
  // reached.
  return WriteWholeFile(path, bytes);
}

QImage PlaceholderPicture() {
  // A pale card with a tablet drawn in outline and the words "no picture":
  // clearly not a photograph of anything the user takes.
  QImage image(240, 180, QImage::Format_RGB32);
  image.fill(QColor(246, 248, 250));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(200, 206, 214), 2, Qt::DashLine));
  p.drawRoundedRect(QRectF(6, 6, 228, 168), 12, 12);
  p.setPen(QPen(QColor(170, 180, 192), 3));
  p.setBrush(Qt::NoBrush);
  p.save();
  // The capsule is centred at (120, 72) in the upper part of the card and tilted 20°
  // anticlockwise; the line at 168 divides it in two.
  p.translate(120, 72);
  p.rotate(-20);
  QPainterPath capsule;
  capsule.addRoundedRect(QRectF(-56, -20, 112, 40), 20, 20);
  p.drawPath(capsule);
  p.drawLine(QPointF(0, -20), QPointF(0, 20));
  p.restore();
  QFont font = p.font();
  font.setPixelSize(22);
  p.setFont(font);
  p.setPen(QColor(130, 140, 152));
  p.drawText(QRectF(0, 120, 240, 40), Qt::AlignCenter, QStringLiteral("画像なし"));
  p.end();
  return image;
}

RememberedFolder ReadRememberedFolder(const QString& settings_dir, QString* folder) {
  const QString path = QDir(settings_dir).filePath(QString::fromUtf8(kPictureFolderFileName));
  if (!QFileInfo::exists(path)) return RememberedFolder::kNone;
  QList<CsvLine> lines;
  // A read failure, an empty file, an empty first line or an empty first field all count as
  // kUnreadable; `folder` is written only on kRead.
  if (ReadCsvFile(path, &lines) || lines.isEmpty() || lines.first().isEmpty() || lines.first().first().text.isEmpty()) {
    return RememberedFolder::kUnreadable;
  }
  *folder = lines.first().first().text;
  return RememberedFolder::kRead;
}

QString FolderOf(const QString& file_path) {
  // Only '/' counts as a separator: "pics/a.jpg" gives "pics/", and "a.jpg" gives an empty string.
  const qsizetype slash = file_path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : file_path.left(slash + 1);
}

FileError RememberPictureFolder(const QString& settings_dir, const QString& file_path) {
  // The folder becomes the single field of one CSV line, which is the field ReadRememberedFolder
  // takes back.
  return WriteWholeFile(QDir(settings_dir).filePath(QString::fromUtf8(kPictureFolderFileName)),
                        FormatCsvLine({FolderOf(file_path)}));
}
