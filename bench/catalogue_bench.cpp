// Times the drug catalogue on the medicine list screen's panel with the
// shipped catalogue: loading and filling the grid, and the searches. Prints
// one JSON object with the median and spread of each figure in milliseconds.
//
//   catalogue_bench [runs]      (default 21 runs per figure)
//
// Each figure includes the grid catching up with its model (the events the
// operation leaves pending), since that is part of what the user waits for.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "ui/grid.h"
#include "medicine/catalogue.h"
#include "medicine/catalogue_panel.h"
#include "platform/waiter.h"

namespace {

struct Figure {
  const char* name = "";
  double median = 0;
  double min = 0;
  double max = 0;
  int runs = 0;
  QString note;
};

// `prepare` runs untimed before every timed `work`.
Figure Measure(const char* name, int runs, const std::function<void()>& prepare,
               const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    work();
    QCoreApplication::processEvents();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  Figure figure;
  figure.name = name;
  figure.runs = runs;
  figure.min = times.front();
  figure.max = times.back();
  figure.median = times[times.size() / 2];
  return figure;
}

// The offscreen platform notes every size-hint change of a top-level window,
// and each search hides and shows the grid; keep stderr readable.
QtMessageHandler previous_handler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("propagateSizeHints"))) return;
  previous_handler(type, context, message);
}

int VisibleRows(const Grid& grid) {
  int visible = 0;
  for (int r = 1; r < grid.Rows(); ++r) visible += grid.RowHidden(r) ? 0 : 1;
  return visible;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  previous_handler = qInstallMessageHandler(QuietHandler);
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
  figures.back().note = QStringLiteral("%1 entries, %2 rows").arg(panel.Catalogue().size()).arg(panel.CatalogueGrid()->Rows() - 1);

  const auto search_all = [&](const char* name, const QString& query) {
    Figure figure = Measure(name, runs, [&] { panel.SearchBox()->setText(query); },
                            [&] { panel.SearchAll(); });
    figure.note = QStringLiteral("%1 hits").arg(VisibleRows(*panel.CatalogueGrid()));
    figures.push_back(figure);
  };
  search_all("search_all_REKI", QStringLiteral("REKI"));
  search_all("search_all_jou", QStringLiteral("錠"));
  search_all("search_all_no_hit", QStringLiteral("ZZZZZZ"));

  Figure within = Measure(
      "search_within_OD_after_jou", runs,
      [&] {
        panel.SearchBox()->setText(QStringLiteral("錠"));
        panel.SearchAll();
        panel.SearchBox()->setText(QStringLiteral("OD"));
      },
      [&] { panel.SearchWithin(); });
  within.note = QStringLiteral("%1 hits").arg(VisibleRows(*panel.CatalogueGrid()));
  figures.push_back(within);

  std::printf("{\n");
  for (size_t i = 0; i < figures.size(); ++i) {
    const Figure& f = figures[i];
    std::printf("  \"%s\": {\"median_ms\": %.2f, \"min_ms\": %.2f, \"max_ms\": %.2f, \"runs\": %d, \"note\": \"%s\"}%s\n",
                f.name, f.median, f.min, f.max, f.runs, f.note.toUtf8().constData(),
                i + 1 < figures.size() ? "," : "");
  }
  std::printf("}\n");
  return 0;
}
