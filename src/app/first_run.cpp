/*
 * Sets up a new installation's data: a sample medicine record with a drawn picture, the last-row
 * setting, and the daily record file. CreateInitialDatabase replaces the medicine list and deletes
 * the day file. That leaves CreateDayFile to fill an empty day file with about fifteen years of
 * days and report how many it wrote.
 */
#include "app/first_run.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/settings_csv.h"
#include "ui/desktop.h"

MedicineRecord SampleMedicine(const QDate& today) {
  const QString ymd = QStringLiteral("yyyy/mm/dd");
  MedicineRecord r;
  r.MedName = QStringLiteral("ﾉﾙﾊﾞｽｸ錠");
  r.Comment = QStringLiteral(
      "このデータはサンプルです。　カルシウム拮抗剤で、細胞内へのカルシウムの流入を減少させることにより冠血管や末梢血管を"
      "弛緩させ、血圧を下げたり、狭心症の発作をおこりにくくします。通常、高血圧症、狭心症の治療に使用されます。");
  r.CountMorning = r.CountNoon = r.CountEvening = r.CountFree = QStringLiteral("0");
  r.Price = QStringLiteral("25");
  // The remark ends with the date one month before today, and RegDate below is today itself.
  r.Remarks =
      QStringLiteral("このデータはサンプルです。　高血圧用に処方された。") + FormatDate(today.addMonths(-1), ymd);
  r.RegDate = FormatDate(today, ymd);
  r.ImageFile = QStringLiteral("G0001.jpg");
  r.SiteUrl = QStringLiteral("https://www.rad-ar.or.jp/siori/kekka.cgi?n=49500");
  r.Hospital = QStringLiteral("双葉クリニック");
  r.Status = QStringLiteral("継続");
  r.RemainCount = QStringLiteral("10");
  r.OwnRec = 1;
  return r;
}

QByteArray SamplePictureBmp() {
  // A two-tone capsule on a pale card: recognisably "a medicine" and ours.
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(QColor(245, 250, 255));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The origin moves to the centre of the 160x120 image (80,60), so the -25 degree rotation turns
  // the capsule about its middle; the capsule's 120x44 rect is centred on that origin.
  p.translate(80, 60);
  p.rotate(-25);
  const QPen outline(QColor(60, 90, 120), 2);
  PaintCapsule(p, QRectF(-60, -22, 120, 44), QColor(70, 150, 210), QColor(250, 250, 250), outline);
  p.setPen(outline);
  // A line at the capsule's centre, from the top to the bottom of its 44-high rect.
  p.drawLine(QPointF(0, -22), QPointF(0, 22));
  // Painting must end before the image is encoded.
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

FileError CreateInitialDatabase(const AppPaths& paths, const QDate& today) {
  MedicineFile medicines(paths.data_dir);
  // Any earlier list is deleted first, so the sample becomes record 1 of a new file.
  QFile::remove(medicines.Path());
  if (FileError e = medicines.OpenMedicineFile(/*create=*/true)) return e;
  FileError e = medicines.Write(1, SampleMedicine(today));
  // The file is closed before the write result is checked, so a failed write does not leave it
  // open.
  medicines.Close();
  if (e) return e;

  if (FileError pe = WriteWholeFile(paths.image_dir + QStringLiteral("G0001.jpg"), SamplePictureBmp())) return pe;
  // The last-row setting file gets a single CSV line holding 2.
  if (FileError le =
          WriteWholeFile(paths.settings_dir + QString::fromUtf8(kLastRowFileName), FormatCsvLine({qint64{2}}))) {
    return le;
  }
  DayFile days(paths.data_dir);
  // DayFile is built here only for its path; deleting the old file leaves CreateDayFile an empty
  // file to fill.
  QFile::remove(days.Path());
  return {};
}

FileError CreateDayFile(const AppPaths& paths, const QDate& today, const HolidayTable& holidays, int* created) {
  if (created != nullptr) *created = 0;
  DayFile file(paths.data_dir);
  if (FileError e = file.OpenDayFile()) return e;
  // A file that already has days is left untouched, and *created stays 0.
  if (file.DayCount() != 0) {
    file.Close();
    return {};
  }
  const QDate month_start(today.year(), today.month(), 1);
  const QDate s = month_start.addMonths(-2).addDays(-1);  // last day of the month three months back
  const QDate e = s.addYears(15);                         // 29 February moves back to the 28th in a common year
  // Worked case: for any today in May, s is the last day of February, so the loop writes 1 March
  // through the day after e, n days in all, numbered from 1.
  const int n = static_cast<int>(s.daysTo(e)) + 1;
  std::vector<DayRecord> days;
  days.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    DayRecord r = NewDayRecord(s.addDays(i), i, holidays);
    days.push_back(std::move(r));
  }
  FileError err = file.WriteMany(1, days);
  file.Close();
  // *created is set only when the write succeeded.
  if (!err && created != nullptr) *created = n;
  return err;
}
