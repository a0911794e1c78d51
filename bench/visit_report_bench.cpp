// Times the report to bring to a consultation on a lived-in folder: fifteen
// years of days with varied answers and diary lines, 50 medicines with
// pictures. Prints JSON: building the report's values from the files,
// laying it out into a PDF, and both with the file written, over 12 weeks.
//
//   visit_report_bench [report.pdf]
// With a path, the last PDF is left there to look at.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/visit_report_source.h"
#include "bench_figures.h"
#include "core/day_file.h"
#include "core/holidays.h"
#include "core/medicine_file.h"
#include "remaining_logic/consultation_dates.h"
#include "report/visit_report_pdf.h"

namespace {

const QDate kToday(2024, 5, 15);

void MakeFolder(const AppPaths& paths) {
  QDir().mkpath(paths.settings_dir);
  QDir().mkpath(paths.image_dir);
  QRandomGenerator random(15);
  HolidayTable holidays;
  std::vector<DayRecord> days;
  const QDate first = kToday.addYears(-15);
  for (QDate d = first; d <= kToday.addDays(365); d = d.addDays(1)) {
    DayRecord r = NewDayRecord(d, static_cast<int>(days.size()) + 1, holidays);
    if (d <= kToday) {
      for (int s = kMorning; s <= kEvening; ++s) {
        const int roll = static_cast<int>(random.bounded(100));
        r.SetStatus(s, roll < 8 ? SlotStatus::kForgotten : roll < 10 ? SlotStatus::kStopped : SlotStatus::kTaken);
      }
      if (random.bounded(5) == 0) r.Diary = QStringLiteral("散歩 %1 分。血圧 128/80").arg(random.bounded(60));
    }
    days.push_back(r);
  }
  DayFile file(paths.data_dir);
  file.OpenDayFile();
  file.WriteMany(1, days);
  file.Close();

  MedicineFile list(paths.data_dir);
  list.OpenMedicineFile(true);
  for (int n = 1; n <= 50; ++n) {
    MedicineRecord m;
    m.MedName = QStringLiteral("ﾑｺｽﾀ錠%1mg").arg(n);
    m.CountMorning = QStringLiteral("1");
    m.CountEvening = n % 3 ? QStringLiteral("1") : QString();
    m.Hospital = QStringLiteral("医療法人社団青空会 さくら整形外科クリニック");
    m.Status = QStringLiteral("継続");
    m.RemainCount = QString::number(20 + n);
    m.RegDate = QStringLiteral("2020/01/01");
    m.ImageFile = QStringLiteral("G%1.jpg").arg(n, 4, 10, QChar(u'0'));
    m.OwnRec = n;
    list.Write(n, m);
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(picture.rect(), QColor::fromHsv((n * 37) % 360, 120, 230));
    p.drawText(picture.rect(), Qt::AlignCenter, m.MedName);
    p.end();
    picture.save(QDir(paths.image_dir).filePath(m.ImageFile), "JPG", 85);
  }
  list.Close();
  DateFields fields{};
  fields[kCheckDay] = QStringLiteral("2024/05/10");
  fields[kNextVisit] = QStringLiteral("2024/05/21");
  fields[kVisitAfterNext] = QStringLiteral("2024/06/18");
  fields[kIntervalWeeks] = QStringLiteral("4.0");
  SaveConsultationDates(paths.settings_dir, fields);
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const AppPaths paths = AppPaths::Under(dir.path(), dir.path());
  MakeFolder(paths);
  const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("report.pdf"));
  const PerSlot<QString> times{QStringLiteral("07:00"), QString(), QStringLiteral("19:00"), QString()};
  const QDate from = kToday.addDays(-(kVisitReportWeeks * 7 - 1));

  VisitReport report;
  QByteArray pdf;
  std::vector<Figure> figures;
  figures.push_back(Measure("build_from_files", 11, nullptr,
                            [&] { report = BuildVisitReport(paths, times, from, kToday, kToday, {}); }));
  figures.push_back(Measure("lay_out_pdf", 11, nullptr, [&] {
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    PaintVisitReport(writer, report);
  }));
  int pages = 0;
  figures.push_back(Measure("whole_report_saved", 11, nullptr, [&] {
    report = BuildVisitReport(paths, times, from, kToday, kToday, {});
    SaveVisitReportPdf(report, keep, &pages);
  }));
  PrintFigures(figures, "pages", pages);
  std::printf("{\"pdf_bytes\": %lld}\n", static_cast<long long>(QFile(keep).size()));
  return 0;
}
