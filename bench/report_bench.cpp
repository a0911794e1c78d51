// Times the report layer's heavy jobs: exporting the all-data list (every day
// of the record file, 12 columns, as the settings screen fills it) as an .xls
// workbook — snapshot, records, container, file — and reading the advice
// document (RTF) into a text document. Prints JSON: the median of several
// runs in ms.
//
//   report_bench [days] [workbook.xls]
// days: how many day rows (default 5479, fifteen years); with a path, the
// last workbook is left there to look at.
//
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "report/grid_sheet.h"
#include "report/rtf_reader.h"
#include "report_logic/spreadsheet_export.h"
#include "report_logic/xls_workbook.h"
#include "ui/grid.h"

namespace {

constexpr int kRuns = 7;

double Median(const std::function<void()>& job) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    job();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void FillAllDataList(Grid& g, int days) {
  const QStringList titles = {"No",           "日付",     "曜日",   "朝服薬",   "昼服薬", "夜服薬",
                              "自由設定服薬", "１行日記", "記念日", "ゴミだし", "＃Rec5", "保存FLG"};
  const QStringList status = {"なし(0)", "待ち(1)", "忘れ(2)", "飲んだ(3)", "中止(4)"};
  GridUpdateGuard batch(g);
  g.SetRows(days + 1);
  g.SetCols(12);
  g.SetFixedRows(1);
  for (int c = 0; c < 12; ++c) g.SetText(0, c, titles[c]);
  QDate d(2022, 1, 1);
  for (int r = 1; r <= days; ++r, d = d.addDays(1)) {
    g.SetText(r, 0, QString::number(r));
    g.SetText(r, 1, d.toString(QStringLiteral("yyyy/MM/dd")));
    g.SetText(r, 2, QString(QStringLiteral("日月火水木金土")[d.dayOfWeek() % 7]));
    for (int s = 0; s < 4; ++s) g.SetText(r, 3 + s, status[(r + s) % 5]);
    g.SetText(r, 7, r % 3 == 0 ? QStringLiteral("継続は力なり。%1日目").arg(r) : QString());
    g.SetText(r, 8, r % 30 == 0 ? QStringLiteral("結婚記念日") : QString());
    g.SetText(r, 9, r % 7 == 2 ? QStringLiteral("燃えるゴミ") : QString());
    g.SetText(r, 10, QString::number(r));
    g.SetText(r, 11, QStringLiteral("0"));
  }
  g.SetBackColor(100, 1, 100, 11, QColor(0, 255, 255));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int days = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5479;
  const QString keep = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

  Grid grid;
  FillAllDataList(grid, days);
  Sheet snap;
  const double snapshot_ms = Median([&] { snap = SheetOf(grid.Snapshot()); });
  QByteArray stream;
  const double records_ms = Median([&] { stream = BuildWorkbookStream(snap); });
  QByteArray file;
  const double container_ms = Median([&] { BuildXlsFile(snap, &file); });
  QTemporaryDir dir;
  const QString path = keep.isEmpty() ? dir.filePath(kAllDataExportName) : keep;
  const double save_ms = Median([&] { SaveSheet(snap, path); });

  // The advice document lies beside the program (and this benchmark).
  QFile advice(QCoreApplication::applicationDirPath() + QStringLiteral("/飲みわすれ防止.rtf"));
  QByteArray rtf;
  if (advice.open(QIODevice::ReadOnly)) rtf = advice.readAll();
  const double rtf_ms = Median([&] {
    QTextDocument doc;
    ReadRtf(rtf, &doc);
  });

  QTextStream out(stdout);
  out << "{\"days\": " << days << ", \"stream_bytes\": " << stream.size() << ", \"file_bytes\": " << file.size()
      << ",\n \"snapshot_ms\": " << snapshot_ms << ", \"records_ms\": " << records_ms
      << ", \"container_ms\": " << container_ms << ", \"save_ms\": " << save_ms
      << ",\n \"advice_rtf_bytes\": " << rtf.size() << ", \"advice_read_ms\": " << rtf_ms << "}\n";
  return 0;
}
