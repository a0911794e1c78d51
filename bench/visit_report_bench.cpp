// The report to bring to a consultation (the last 12 weeks) on a lived-in
// folder, from the files to the saved PDF, against its floor: the same days
// read from the day file and decoded, the week's rates summed, the medicine
// list read, every medicine still taken drawn with its picture, and as many
// pages of text and tables drawn with QPdfWriter at the same resolution and
// saved.
//
//   visit_report_bench [--years N] [--rounds N] [--json]
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "app/visit_report_source.h"
#include "bench_figures.h"
#include "report/visit_report_pdf.h"
#include "report_logic/visit_report.h"
#include "support/plain.h"

namespace {

void PlainReport(const LivedIn& folder, const QDate& from, const QString& path, int pages) {
  const QDir data(folder.paths.data_dir);
  const int first = static_cast<int>(folder.first_day.daysTo(from)) + 1;
  const int count = static_cast<int>(from.daysTo(folder.today)) + 1;
  const std::vector<PlainDay> days =
      PlainDays(ReadWhole(data.filePath(QStringLiteral("Myイベント.dat"))), first, count);
  const std::vector<PlainMedicine> list =
      PlainMedicines(ReadWhole(data.filePath(QStringLiteral("おくすりリスト.dat"))));
  QPdfWriter pdf(path);
  pdf.setResolution(300);
  QPainter p(&pdf);
  const int line = 60;
  int y = 100;
  p.setFont(QFont(QString(), 14));
  p.drawText(100, y, QStringLiteral("服薬の記録 %1 〜 %2").arg(days.front().date, days.back().date));
  y += 2 * line;
  p.setFont(QFont(QString(), 9));
  int taken = 0, missed = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    const PlainDay& d = days[i];
    QString row = d.date + u' ' + PlainWeekday(d.weekday);
    for (int s = 1; s <= 4; ++s) {
      row += u' ' + PlainStatusLabel(d.status[static_cast<size_t>(s)]);
      taken += d.status[static_cast<size_t>(s)] == 3 ? 1 : 0;
      missed += d.status[static_cast<size_t>(s)] == 2 ? 1 : 0;
    }
    p.drawText(100, y, row);
    if (!d.diary.isEmpty()) p.drawText(1200, y, d.diary);
    y += line;
    if (y > pdf.height() - 200) {
      pdf.newPage();
      y = 100;
    }
  }
  p.drawText(100, y, QStringLiteral("飲んだ %1 / 忘れ %2").arg(taken).arg(missed));
  pdf.newPage();
  y = 100;
  int drawn_pages = 2;
  for (const PlainMedicine& m : list) {
    if (m.Status() != QStringLiteral("継続")) continue;
    QImage picture(data.filePath(QStringLiteral("画像Data/") + m.Picture()));
    p.drawImage(QRect(100, y, 400, 300), picture);
    p.drawText(560, y + 60, m.Name());
    p.drawText(560, y + 140,
               QStringLiteral("朝%1 昼%2 夕%3 寝る前%4").arg(m.Count(1), m.Count(2), m.Count(3), m.Count(4)));
    p.drawText(560, y + 220, m.fields[11]);
    y += 340;
    if (y > pdf.height() - 400) {
      pdf.newPage();
      ++drawn_pages;
      y = 100;
    }
  }
  // As many pages as the report has.
  for (; drawn_pages < pages; ++drawn_pages) {
    pdf.newPage();
    p.drawText(100, 100, QStringLiteral("メモ"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;
  const PerSlot<QString> times{QStringLiteral("07:30"), QStringLiteral("12:00"), QStringLiteral("19:00"),
                               QStringLiteral("21:30")};
  const QDate from = folder.today.addDays(-(kVisitReportWeeks * 7 - 1));
  const QString path = bench.dir.filePath(QStringLiteral("report.pdf"));
  const QString floor_path = bench.dir.filePath(QStringLiteral("floor.pdf"));
  int pages = 0;
  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "visit_report.build_and_save_pdf", kMinRounds, nullptr,
      [&] {
        const VisitReport report = BuildVisitReport(folder.paths, times, from, folder.today, folder.today, {});
        SaveVisitReportPdf(report, path, &pages);
      },
      [&] { PlainReport(folder, from, floor_path, pages); }));
  pairs.back().note = QStringLiteral("%1 pages, %2 KB; floor %3 KB; %4 medicines still taken")
                          .arg(pages)
                          .arg(QFileInfo(path).size() / 1024)
                          .arg(QFileInfo(floor_path).size() / 1024)
                          .arg(folder.continued);
  PrintPairs(pairs, options.json);
  return 0;
}
