// Times the three grid jobs the screens repeat most: laying out and filling
// the day grid (6,401 x 12, every cell a text, every row a colour), filling the
// drug catalogue grid (14,772 x 3) and a catalogue search (hide every row,
// show every third again, one row at a time as the search does it). The grid
// is shown and the event loop runs until the view has painted, so the figures
// include the view's work. Prints JSON: the median of several runs in ms.
//
// Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "ui/grid.h"

namespace {

constexpr int kRuns = 7;

// Counts paints of the grid's body so a run that painted nothing shows up.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Lets the grid catch up and paint.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

struct Result {
  double median_ms;
  int paints;
};

Result Measure(PaintCounter& counter, const std::function<void()>& prepare, const std::function<void()>& job) {
  std::vector<double> times;
  int paints = 0;
  for (int run = 0; run < kRuns; ++run) {
    prepare();
    Settle();
    counter.paints = 0;
    QElapsedTimer timer;
    timer.start();
    job();
    Settle();
    times.push_back(timer.nsecsElapsed() / 1e6);
    paints = std::min(run == 0 ? counter.paints : paints, counter.paints);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], paints};
}

void FillDayGridLike(Grid& grid) {
  const QColor colours[] = {QColor(142, 203, 203), QColor(239, 255, 255), QColor(255, 255, 192)};
  grid.SetCols(12);
  grid.SetFixedRows(1);
  grid.SetRows(6401);
  for (int c = 0; c < 12; ++c) grid.SetText(0, c, QStringLiteral("見出し%1").arg(c));
  for (int r = 1; r < 6401; ++r) {
    for (int c = 0; c < 12; ++c) grid.SetText(r, c, QString::number(r * 12 + c));
    grid.SetBackColor(r, 0, r, 11, colours[r % 3]);
    grid.SetRowHeightTwips(r, 550);
  }
}

void FillCatalogueLike(Grid& grid) {
  grid.SetCols(3);
  grid.SetFixedRows(1);
  grid.SetRows(14772);
  grid.SetText(0, 0, QStringLiteral("No"));
  grid.SetText(0, 1, QStringLiteral("薬名"));
  grid.SetText(0, 2, QStringLiteral("薬検索キーワード"));
  const QString name = QStringLiteral("ｱｾﾞﾗｽﾁﾝ塩酸塩錠｢日医工｣");
  const QString key = QStringLiteral("AZERASUCHINENSANENJOU");
  for (int r = 1; r < 14772; ++r) {
    grid.SetText(r, 0, QString::number(r));
    grid.SetText(r, 1, name);
    grid.SetText(r, 2, key);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Measured without a display unless one is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Grid grid;
  grid.resize(1200, 800);
  grid.show();
  PaintCounter counter;
  grid.findChild<QTableView*>()->viewport()->installEventFilter(&counter);
  Settle();

  auto empty = [&] {
    grid.SetRows(0);
    grid.Clear();
    grid.SetTopRow(0);
  };
  const Result day = Measure(counter, empty, [&] { FillDayGridLike(grid); });
  const Result catalogue = Measure(counter, empty, [&] { FillCatalogueLike(grid); });
  const Result search = Measure(
      counter,
      [&] {
        if (grid.Rows() != 14772) FillCatalogueLike(grid);
        grid.SetRowsHidden(1, 14771, false);
      },
      [&] {
        for (int r = 1; r < 14772; ++r) grid.SetRowHidden(r, true);
        for (int r = 3; r < 14772; r += 3) grid.SetRowHidden(r, false);
      });

  QTextStream out(stdout);
  out << "{\"runs\": " << kRuns << ", \"platform\": \"" << QGuiApplication::platformName() << "\",\n"
      << " \"fill_6401x12_text_and_row_colours_ms\": " << QString::number(day.median_ms, 'f', 2) << ",\n"
      << " \"fill_14772x3_text_ms\": " << QString::number(catalogue.median_ms, 'f', 2) << ",\n"
      << " \"hide_14771_rows_show_every_third_ms\": " << QString::number(search.median_ms, 'f', 2) << ",\n"
      << " \"fewest_body_paints_per_run\": [" << day.paints << ", " << catalogue.paints << ", " << search.paints
      << "]}\n";
  return 0;
}
