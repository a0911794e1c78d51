// The remaining-medicine calculation on a lived-in folder's medicine list,
// against its floor: for every medicine the units per day and the stock
// already on the screen, the day the stock runs out, the units needed up to
// the consultation after next, the request and the days, written into the
// table's cells (the plainest way: items of a QTableView's model, red where
// the stock runs out before the next consultation) and painted.
//
//   remaining_bench [--years N] [--rounds N] [--json]
#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <cmath>

#include "bench_figures.h"
#include "remaining/remaining_screen.h"
#include "remaining_logic/consultation_dates.h"
#include "support/fakes.h"
#include "support/plain.h"
#include "ui/grid.h"

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;

  FakeClock clock(QDateTime(folder.today, QTime(10, 0)));
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  RemainingScreen screen(Services{clock, waiter, dialogs, shell, tones}, folder.paths);
  screen.resize(1200, 625);
  screen.show();
  screen.OpenRemainingScreen();
  Settle();

  Grid* grid = screen.Table();
  PlainTable table(grid->width(), grid->height());
  const std::vector<PlainMedicine> list =
      PlainMedicines(ReadWhole(QDir(folder.paths.data_dir).filePath(QStringLiteral("おくすりリスト.dat"))));
  table.Fill(static_cast<int>(list.size()), grid->Cols(), [&](int r, int c) {
    return c < 14 ? list[static_cast<size_t>(r)].fields[static_cast<size_t>(c)] : QString();
  });
  struct Row {
    double per_day = 0;
    double stock = 0;
    bool stopped = false;
  };
  std::vector<Row> rows;
  for (const PlainMedicine& m : list) {
    double per_day = 0;
    for (int s = 1; s <= 4; ++s) per_day += m.Count(s).toDouble();
    rows.push_back({per_day, m.Stock().toDouble(), m.Status() == QStringLiteral("中止")});
  }
  auto date = [&](int field) {
    return QDate::fromString(screen.DateFieldBox(field)->text(), QStringLiteral("yyyy/MM/dd"));
  };

  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "remaining.calculate", options.rounds, nullptr, [&] { screen.CalculatePrescription(); },
      [&] {
        const QDate check = date(kCheckDay);
        const QDate next = date(kNextVisit);
        const QDate after = date(kVisitAfterNext);
        QStandardItemModel& m = table.Model();
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
          const Row& row = rows[static_cast<size_t>(r)];
          if (row.stopped || row.per_day <= 0) {
            m.item(r, 10)->setText(QStringLiteral("対象外"));
            continue;
          }
          const QDate zero = check.addDays(static_cast<qint64>(row.stock / row.per_day));
          const qint64 days = next.daysTo(after);
          const double needed = std::max(0.0, row.per_day * check.daysTo(after) - row.stock);
          m.item(r, 10)->setText(zero.toString(QStringLiteral("yyyy/MM/dd")));
          m.item(r, 10)->setForeground(zero <= next ? Qt::red : Qt::black);
          m.item(r, 11)->setText(QString::number(needed, 'f', 1));
          m.item(r, 12)->setText(QString::number(std::ceil(needed)));
          m.item(r, 13)->setText(QString::number(days));
          m.item(r, 14)->setText(QString::number(days / 7.0, 'f', 1));
        }
      }));
  pairs.back().note = QStringLiteral("%1 medicines, %2 still taken").arg(folder.medicines).arg(folder.continued);
  PrintPairs(pairs, options.json);
  return 0;
}
