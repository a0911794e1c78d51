// Times the drug catalogue on the medicine list screen's panel with the
// shipped catalogue: loading and filling the grid, and the searches. Prints
// one JSON object with the median and spread of each figure in milliseconds.
//
//   catalogue_bench [runs]      (default 21 runs per figure)
//
// Each figure includes the grid catching up with its model (the events the
// operation leaves pending), since that is part of what the user waits for.
//
// Every search is timed beside its floor, in turns within the same run: the
// least any search must do, a plain scan of the normalised texts followed by
// the same view update (the rows' hidden flags set, the grid shown again).
// "ratio" is the search's median over the floor's.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_figures.h"
#include "medicine/catalogue_panel.h"
#include "medicine_logic/catalogue.h"
#include "platform/waiter.h"
#include "support/quiet_messages.h"
#include "ui/grid.h"

namespace {

// The search and its floor in turns, so both see the same machine.
Figure MeasureBeside(const char* name, int runs, const std::function<void()>& prepare,
                     const std::function<void()>& work, const std::function<void()>& floor) {
  std::vector<double> times, floors;
  for (int i = 0; i < runs; ++i) {
    prepare();
    times.push_back(TimeOnce(work));
    prepare();
    floors.push_back(TimeOnce(floor));
  }
  Figure figure;
  figure.name = name;
  figure.runs = runs;
  figure.min = *std::min_element(times.begin(), times.end());
  figure.max = *std::max_element(times.begin(), times.end());
  figure.median = Median(times);
  figure.floor_median = Median(floors);
  return figure;
}

// A plain scan of the normalised rows, then the view update every search ends with.
void Floor(Grid& grid, const std::vector<CatalogueRow>& rows, const QString& query, bool within) {
  std::vector<bool> hidden(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (within && grid.RowHidden(static_cast<int>(i) + 1)) {
      hidden[i] = true;
      continue;
    }
    hidden[i] = !(rows[i].name.contains(query) || rows[i].key.contains(query));
  }
  grid.setVisible(false);
  {
    GridUpdateGuard batch(grid);
    for (size_t i = 0; i < rows.size(); ++i) grid.SetRowHidden(static_cast<int>(i) + 1, hidden[i]);
  }
  grid.setVisible(true);
}

int VisibleRows(const Grid& grid) {
  int visible = 0;
  for (int r = 1; r < grid.Rows(); ++r) visible += grid.RowHidden(r) ? 0 : 1;
  return visible;
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QuietOffscreenNotes();
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

  EventLoopWaiter waiter;
  CataloguePanel panel(waiter);
  panel.resize(700, 800);
  panel.show();
  QCoreApplication::processEvents();

  std::vector<Figure> figures;
  figures.push_back(Measure("load_and_fill", runs, nullptr, [&] {
    panel.SetCatalogue(LoadCatalogue());
    panel.FillCatalogueGrid();
  }));
  figures.back().note =
      QStringLiteral("%1 entries, %2 rows").arg(panel.Catalogue().size()).arg(panel.CatalogueGrid()->Rows() - 1);

  const std::vector<CatalogueRow> rows = CatalogueGridRows(panel.Catalogue());
  Grid& grid = *panel.CatalogueGrid();
  const auto search_all = [&](const char* name, const QString& query) {
    Figure figure = MeasureBeside(
        name, runs, [&] { panel.SearchBox()->setText(query); }, [&] { panel.SearchAll(); },
        [&] { Floor(grid, rows, query, /*within=*/false); });
    figure.note = QStringLiteral("%1 hits").arg(VisibleRows(grid));
    figures.push_back(figure);
  };
  search_all("search_all_REKI", QStringLiteral("REKI"));
  search_all("search_all_jou", QStringLiteral("錠"));
  search_all("search_all_no_hit", QStringLiteral("ZZZZZZ"));

  Figure within = MeasureBeside(
      "search_within_OD_after_jou", runs,
      [&] {
        panel.SearchBox()->setText(QStringLiteral("錠"));
        panel.SearchAll();
        panel.SearchBox()->setText(QStringLiteral("OD"));
      },
      [&] { panel.SearchWithin(); }, [&] { Floor(grid, rows, QStringLiteral("OD"), /*within=*/true); });
  within.note = QStringLiteral("%1 hits").arg(VisibleRows(grid));
  figures.push_back(within);

  std::printf("{\n");
  for (size_t i = 0; i < figures.size(); ++i) {
    const Figure& f = figures[i];
    QString floor;
    if (f.floor_median > 0) {
      floor = QStringLiteral(", \"floor_median_ms\": %1, \"ratio\": %2")
                  .arg(f.floor_median, 0, 'f', 2)
                  .arg(f.median / f.floor_median, 0, 'f', 2);
    }
    std::printf(
        "  \"%s\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"runs\": %d%s, \"note\": \"%s\"}%s\n",
        f.name, f.median, f.min, f.max, f.runs, floor.toUtf8().constData(), f.note.toUtf8().constData(),
        i + 1 < figures.size() ? "," : "");
  }
  std::printf("}\n");
  return 0;
}
