// Switching screens in the whole program, started on a lived-in folder, each
// switch against its floor: a QStackedWidget of the same size whose pages
// hold plain tables already filled (the settings page: plain widgets of the
// same kinds and texts as the screen's controls), switched and painted.
// Where the program reads files on the switch, so does the floor:
//   to_weekly    — "服薬実績": the day file read whole, three statuses and
//                  the weekday decoded per day, the weekly rates summed, the
//                  last 24 weeks drawn on a plain widget of the chart's size
//                  (bars, dates, value lines, legend, four-week line) and
//                  the range put into a label
//   to_remaining — the medicine list read, decoded and put into a table of
//                  the remaining screen's columns
//   weekly_chart_redraw — "先週": the chart one week older; floor: the plain
//                  chart and its range label one week older
//
//   screens_bench [--years N] [--rounds N] [--json]
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>

#include "app/application.h"
#include "bench_figures.h"
#include "remaining/remaining_screen.h"
#include "report/weekly_screen.h"
#include "support/fakes.h"
#include "support/plain.h"
#include "ui/grid.h"

namespace {

struct Week {
  int taken = 0;
  int missed = 0;
  QString end;  // the week's last day as stored, yyyy/mm/dd
};

// The chart the plainest way, showing what the program's chart shows: 24
// weeks as bars with their end dates below, the value lines and their
// numbers, the title, the range, the legend, and the four-week rates as a
// line with a circle at every point; the range is also a label's text.
class PlainChart : public QWidget {
 public:
  std::vector<Week> weeks;
  int last = 0;  // the newest week drawn (index into weeks, exclusive)
  QLabel* range = nullptr;

  void Build(const QString& day_file, const QDate& first_day, const QDate& today) {
    const QByteArray bytes = ReadWhole(day_file);
    const int days = static_cast<int>(first_day.daysTo(today));
    weeks.clear();
    Week week;
    for (const PlainDay& d : PlainStatuses(bytes, 1, days + 1)) {
      for (int s = 1; s <= 3; ++s) {
        const quint8 code = d.status[static_cast<size_t>(s)];
        week.taken += code == 3 ? 1 : 0;
        week.missed += code == 1 || code == 2 ? 1 : 0;
      }
      if (d.weekday == 7) {
        week.end = d.date;
        weeks.push_back(week);
        week = Week();
      }
    }
    Show(static_cast<int>(weeks.size()));
  }

  void Show(int newest) {
    last = newest;
    const int first = std::max(0, last - kWeeks);
    if (range != nullptr && last > 0)
      range->setText(weeks[static_cast<size_t>(first)].end + QStringLiteral("～") +
                     weeks[static_cast<size_t>(last - 1)].end);
    update();
  }

 protected:
  static constexpr int kWeeks = 24;

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double w = width() / static_cast<double>(kWeeks + 2);
    const double h = height() * 0.8;
    const double top = height() * 0.1;
    auto y_of = [&](double rate) { return top + h * (1 - rate / 110.0); };
    QFont small = p.font();
    small.setPointSizeF(7);
    p.setFont(small);
    p.setPen(Qt::black);
    for (int v = 0; v <= 110; v += 10) {
      p.drawLine(QPointF(w, y_of(v)), QPointF(w * (kWeeks + 1), y_of(v)));
      p.drawText(QRectF(0, y_of(v) - 8, w - 4, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }
    QFont label = p.font();
    label.setPointSizeF(8);
    p.setFont(label);
    p.drawText(QPointF(w + 4, top - 4), QStringLiteral("服薬達成率%"));
    if (range != nullptr) p.drawText(QPointF(w, height() - 2), range->text());
    QPolygonF line;
    int sum_taken = 0, sum_missed = 0, with_data = 0;
    for (int i = 0; i < kWeeks; ++i) {
      const int k = last - kWeeks + i;
      if (k < 0 || k >= static_cast<int>(weeks.size())) continue;
      const Week& wk = weeks[static_cast<size_t>(k)];
      p.drawText(QPointF(w * (i + 1) - 10, top + h + (i % 2 == 0 ? 14 : 26)), wk.end.right(5));
      if (wk.taken + wk.missed <= 0) continue;
      const double rate = wk.taken * 100.0 / (wk.taken + wk.missed);
      const QRectF bar(QPointF(w * (i + 1.1), y_of(rate)), QPointF(w * (i + 1.45), y_of(0)));
      p.fillRect(bar, QColor(255, 200, 120));
      p.drawRect(bar);
      sum_taken += wk.taken;
      sum_missed += wk.missed;
      if (++with_data % 4 == 0) {
        line << QPointF(w * (i + 1), y_of(sum_taken * 100.0 / (sum_taken + sum_missed)));
        sum_taken = sum_missed = 0;
      }
    }
    p.drawRect(QRectF(QPointF(w, y_of(110)), QPointF(w * (kWeeks + 1), y_of(0))));
    for (int i = 0; i <= kWeeks; i += 4) p.drawLine(QPointF(w * (i + 1), y_of(0)), QPointF(w * (i + 1), y_of(110)));
    p.fillRect(QRectF(w * 5, top + 4, w, 10), QColor(255, 200, 120));
    p.drawText(QPointF(w * 6.2, top + 14), QStringLiteral("週平均服薬実績"));
    p.drawText(QPointF(w * 9.2, top + 14), QStringLiteral("月平均服薬実績"));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::blue, 2));
    p.drawPolyline(line);
    for (const QPointF& at : line) p.drawEllipse(at, 4, 4);
  }
};

// The controls `from` shows, as plain Qt widgets of the same kinds with the
// same texts, at the same places in `to`: a table of the same cells for a
// grid, the picture for the romaji table, a frame for a panel (with its
// controls inside).
void CopyControls(QWidget* from, QWidget* to) {
  for (QObject* child : from->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || !w->isVisible()) continue;
    QWidget* copy = nullptr;
    bool panel = false;
    if (auto* grid = qobject_cast<Grid*>(w)) {
      auto* view = new QTableView(to);
      const int fixed = grid->FixedRows();
      auto* model = new QStandardItemModel(std::max(0, grid->Rows() - fixed), grid->Cols(), view);
      for (int c = 0; c < grid->Cols(); ++c) {
        if (fixed > 0) model->setHorizontalHeaderItem(c, new QStandardItem(grid->Text(0, c)));
        for (int r = fixed; r < grid->Rows(); ++r) model->setItem(r - fixed, c, new QStandardItem(grid->Text(r, c)));
      }
      view->setModel(model);
      copy = view;
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      auto* plain = new QCheckBox(box->text(), to);
      plain->setChecked(box->isChecked());
      copy = plain;
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      copy = new QPushButton(button->text(), to);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      copy = new QLabel(label->text(), to);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      auto* plain = new QComboBox(to);
      plain->addItem(combo->currentText());
      copy = plain;
    } else if (w->inherits("RomajiPicture")) {
      auto* picture = new QLabel(to);
      picture->setPixmap(QPixmap(QStringLiteral(":/data/romaji_table.png")));
      picture->setScaledContents(true);
      copy = picture;
    } else {
      auto* frame = new QFrame(to);
      if (auto* own = qobject_cast<QFrame*>(w)) frame->setFrameShape(own->frameShape());
      copy = frame;
      panel = true;
    }
    copy->setGeometry(w->geometry());
    if (panel) CopyControls(w, copy);
  }
}

}  // namespace

int main(int argc, char** argv) {
  UseOffscreenWithoutDisplay();
  QApplication qt(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const BenchOptions options = ParseBenchOptions(argc, argv);
  BenchFolder bench(options.size);
  const LivedIn& folder = bench.folder;

  FakeClock clock(QDateTime(folder.today, QTime(10, 0)));
  FakeWaiter waiter(&clock);
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  FakeTray tray;
  FakeNotifier notifier;
  FakeSpeaker speaker;
  FakeAutostart autostart;
  Application app(Services{clock, waiter, dialogs, shell, tones, &tray, &notifier, &speaker}, folder.paths, autostart);
  if (app.StartUp() != Application::StartResult::kStarted) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  // A lived-in folder starts without a word; anything said means the folder
  // is not what the program writes.
  for (const FakeDialogs::Shown& shown : dialogs.shown)
    std::fprintf(stderr, "start-up said: %s\n", qPrintable(shown.text));
  Settle();

  // The floor's screens, as big as the program's.
  const QSize size = app.Screen(ScreenId::kRecord)->size();
  QStackedWidget pages;
  pages.resize(size);
  const QDir data(folder.paths.data_dir);
  const QString day_file = data.filePath(QStringLiteral("Myイベント.dat"));
  const QString medicine_file = data.filePath(QStringLiteral("おくすりリスト.dat"));
  PlainTable record(size.width(), size.height());
  const std::vector<PlainDay> days = PlainDays(ReadWhole(day_file), 1, folder.days);
  record.Fill(static_cast<int>(days.size()), 10, [&](int r, int c) {
    const PlainDay& d = days[static_cast<size_t>(r)];
    return c == 0 ? d.date : c < 5 ? PlainStatusLabel(d.status[static_cast<size_t>(c)]) : d.diary;
  });
  PlainTable medicines(size.width(), size.height());
  const std::vector<PlainMedicine> list = PlainMedicines(ReadWhole(medicine_file));
  medicines.Fill(static_cast<int>(list.size()), 14,
                 [&](int r, int c) { return list[static_cast<size_t>(r)].fields[static_cast<size_t>(c)]; });
  PlainTable remaining(size.width(), size.height());
  // The controls the settings screen shows, where it shows them.
  QWidget settings;
  app.OnMenuButton(ScreenId::kSettings);
  CopyControls(app.Screen(ScreenId::kSettings), &settings);
  app.OnMenuButton(ScreenId::kRecord);
  QWidget weekly;
  PlainChart chart;
  const QSize chart_size = app.Weekly()->findChild<QWidget*>(QString::fromUtf8(WeeklyScreenNames::kChart))->size();
  chart.setParent(&weekly);
  chart.resize(chart_size);
  chart.range = new QLabel(&weekly);
  chart.range->setGeometry(0, chart_size.height(), chart_size.width(), 30);
  for (QWidget* page : {static_cast<QWidget*>(&record.View()), static_cast<QWidget*>(&medicines.View()),
                        static_cast<QWidget*>(&remaining.View()), &weekly, &settings}) {
    pages.addWidget(page);
  }
  pages.show();
  Settle();
  const int remaining_cols = app.Remaining()->Table()->Cols();

  std::vector<Pair> pairs;
  // Every switch starts from the record screen (to the record screen: from
  // the medicine list), as the user goes from one to another.
  auto from = [&](ScreenId screen, int page) {
    return [&app, &pages, screen, page] {
      app.OnMenuButton(screen);
      pages.setCurrentIndex(page);
    };
  };
  auto plain_switch = [&](int page) { return [&pages, page] { pages.setCurrentIndex(page); }; };
  pairs.push_back(MeasurePair(
      "screens.to_record", options.rounds, from(ScreenId::kMedicines, 1), [&] { app.OnMenuButton(ScreenId::kRecord); },
      plain_switch(0)));
  pairs.push_back(MeasurePair(
      "screens.to_medicines", options.rounds, from(ScreenId::kRecord, 0),
      [&] { app.OnMenuButton(ScreenId::kMedicines); }, plain_switch(1)));
  pairs.push_back(MeasurePair(
      "screens.to_settings", options.rounds, from(ScreenId::kRecord, 0), [&] { app.OnMenuButton(ScreenId::kSettings); },
      plain_switch(4)));
  pairs.push_back(MeasurePair(
      "screens.to_remaining", options.rounds, from(ScreenId::kRecord, 0),
      [&] { app.OnMenuButton(ScreenId::kRemaining); },
      [&] {
        const std::vector<PlainMedicine> now = PlainMedicines(ReadWhole(medicine_file));
        remaining.Fill(static_cast<int>(now.size()), remaining_cols, [&](int r, int c) {
          const PlainMedicine& m = now[static_cast<size_t>(r)];
          return c < 14 ? m.fields[static_cast<size_t>(c)] : QString::number(m.Stock().toDouble() / 2.0);
        });
        pages.setCurrentIndex(2);
      }));
  pairs.push_back(MeasurePair(
      "screens.to_weekly", options.rounds, from(ScreenId::kRecord, 0), [&] { app.OnMenuButton(ScreenId::kWeekly); },
      [&] {
        chart.Build(day_file, folder.first_day, folder.today);
        pages.setCurrentIndex(3);
      }));
  pairs.back().note = QStringLiteral("%1 weeks").arg(app.Weekly()->Table().WeekCount());
  // "先週" as far as the rounds go, from the newest weeks.
  app.OnMenuButton(ScreenId::kWeekly);
  pages.setCurrentIndex(3);
  chart.Build(day_file, folder.first_day, folder.today);
  Settle();
  pairs.push_back(MeasurePair(
      "screens.weekly_chart_redraw", options.rounds, nullptr, [&] { app.Weekly()->OnWeekButton(1); },
      [&] { chart.Show(std::max(24, chart.last - 1)); }));
  for (Pair& p : pairs)
    if (p.note.isEmpty()) p.note = bench.Note();
  PrintPairs(pairs, options.json);
  app.Exit();
  return 0;
}
