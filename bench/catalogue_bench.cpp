// The drug catalogue on the medicine list screen's panel, each job against
// its floor:
//   load_and_fill — the shipped catalogue read and put into the grid,
//                   painted; floor: the same file split into lines and tabs
//                   and put into a QTableView, painted
//   search_*      — "全検索" for a word; floor: a scan of the same
//                   normalised texts, then every row's hidden flag set on a
//                   QTableView of the same rows, painted
//
//   catalogue_bench [--rounds N] [--json]
#include <QApplication>
#include <QLineEdit>

#include "bench_figures.h"
#include "medicine/catalogue_panel.h"
#include "medicine_logic/catalogue.h"
#include "platform/waiter.h"
#include "support/plain.h"
#include "ui/grid.h"

namespace {

int VisibleRows(const Grid& grid) {
  int visible = 0;
  for (int r = 1; r < grid.Rows(); ++r) visible += grid.RowHidden(r) ? 0 : 1;
  return visible;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication app(argc, argv);
  const BenchOptions options = ParseBenchOptions(argc, argv);

  EventLoopWaiter waiter;
  CataloguePanel panel(waiter);
  panel.resize(700, 800);
  panel.show();
  panel.SetCatalogue(LoadCatalogue());
  panel.FillCatalogueGrid();
  Settle();
  Grid& grid = *panel.CatalogueGrid();
  PlainTable table(grid.width(), grid.height());

  std::vector<Pair> pairs;
  pairs.push_back(MeasurePair(
      "catalogue.load_and_fill", options.rounds, nullptr,
      [&] {
        panel.SetCatalogue(LoadCatalogue());
        panel.FillCatalogueGrid();
      },
      [&] {
        const QList<QByteArray> lines = ReadWhole(QString::fromLatin1(kCatalogueResource)).split('\n');
        std::vector<std::pair<QString, QString>> entries;
        entries.reserve(static_cast<size_t>(lines.size()));
        for (const QByteArray& line : lines) {
          const qsizetype tab = line.indexOf('\t');
          if (line.startsWith('#') || tab <= 0) continue;
          entries.emplace_back(QString::fromUtf8(line.first(tab)), QString::fromUtf8(line.sliced(tab + 1)).trimmed());
        }
        table.Fill(static_cast<int>(entries.size()), 3, [&](int r, int c) {
          const auto& e = entries[static_cast<size_t>(r)];
          return c == 0 ? QString::number(r + 1) : c == 1 ? e.first : e.second;
        });
      }));
  pairs.back().note = QStringLiteral("%1 entries").arg(panel.Catalogue().size());

  const std::vector<CatalogueRow> rows = CatalogueGridRows(panel.Catalogue());
  for (const auto& [name, query] : {std::pair{"catalogue.search_all_REKI", QStringLiteral("REKI")},
                                    std::pair{"catalogue.search_all_jou", QStringLiteral("錠")},
                                    std::pair{"catalogue.search_all_no_hit", QStringLiteral("ZZZZZZ")}}) {
    int floor_hits = 0;
    pairs.push_back(MeasurePair(
        name, options.rounds, [&, q = query] { panel.SearchBox()->setText(q); }, [&] { panel.SearchAll(); },
        [&, q = query] {
          QTableView& view = table.View();
          floor_hits = 0;
          std::vector<bool> hidden(rows.size());
          for (size_t i = 0; i < rows.size(); ++i) {
            hidden[i] = !(rows[i].name.contains(q) || rows[i].key.contains(q));
            floor_hits += hidden[i] ? 0 : 1;
          }
          view.setUpdatesEnabled(false);
          for (size_t i = 0; i < rows.size(); ++i) view.setRowHidden(static_cast<int>(i), hidden[i]);
          view.setUpdatesEnabled(true);
        }));
    pairs.back().note = QStringLiteral("%1 hits (floor %2)").arg(VisibleRows(grid)).arg(floor_hits);
  }
  PrintPairs(pairs, options.json);
  return 0;
}
