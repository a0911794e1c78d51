#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "report/weekly_chart.h"
#include "report_logic/weekly_table.h"
#include "support_days.h"

Q_DECLARE_METATYPE(ChartScale)
Q_DECLARE_METATYPE(DayCodes)

namespace {

// 2024/01/01 is a Monday: the first week is six days long and ends on
// Saturday 2024/01/06; week n ends 7 × (n − 1) days later.
const QDate kFirstDay(2024, 1, 1);
QDate WeekEndOf(int n) { return QDate(2024, 1, 6).addDays(7 * (n - 1)); }

// A table of weeks with the given (taken, missed) each.
WeeklyTable Weeks(const std::vector<std::pair<int, int>>& counts) {
  WeeklyTable t;
  for (size_t i = 0; i < counts.size(); ++i) {
    t.weeks.push_back({WeekEndOf(static_cast<int>(i) + 1).toString(QStringLiteral("yyyy/MM/dd")),
                       static_cast<quint16>(counts[i].first), static_cast<quint16>(counts[i].second)});
  }
  return t;
}

// True when some pixel within `reach` of the point has the colour, give or
// take `tolerance` per channel (smoothed lines blend at their edges).
bool ColourNear(const QImage& image, QPointF at, const QColor& colour, int reach = 1, int tolerance = 0) {
  const QPoint c = at.toPoint();
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p = c + QPoint(dx, dy);
      if (!image.rect().contains(p)) continue;
      const QColor got = image.pixelColor(p);
      if (std::abs(got.red() - colour.red()) <= tolerance && std::abs(got.green() - colour.green()) <= tolerance &&
          std::abs(got.blue() - colour.blue()) <= tolerance)
        return true;
    }
  return false;
}

QImage Render(const WeeklyTable& table, const ChartScale& scale, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);  // 96 DPI, as a screen
  image.setDotsPerMeterY(3780);
  image.fill(Qt::gray);
  QPainter painter(&image);
  PaintWeeklyChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), table, scale);
  return image;
}

}  // namespace

class WeeklyChartTest : public QObject {
  Q_OBJECT

 private slots:
  void CountDay_data() {
    QTest::addColumn<DayCodes>("codes");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("missed");
    QTest::addRow("all taken, free slot not counted") << DayCodes{3, 3, 3, 3} << 3 << 0;
    QTest::addRow("waiting and forgotten are missed") << DayCodes{1, 2, 3, 0} << 1 << 2;
    QTest::addRow("none and stopped do not count") << DayCodes{0, 4, 0, 2} << 0 << 0;
    QTest::addRow("unknown code does not count") << DayCodes{9, 3, 255, 1} << 1 << 0;
  }
  void CountDay() {
    QFETCH(DayCodes, codes);
    QFETCH(int, taken);
    QFETCH(int, missed);
    const DayRecord day = MakeDayRecords(kFirstDay, 1, [&](const QDate&) { return codes; }).front();
    const DayCounts counts = ::CountDay(day);
    QCOMPARE(counts.taken, taken);
    QCOMPARE(counts.missed, missed);
  }

  // Weeks close on Saturdays up to today; the first may be short; the days
  // after the last Saturday are no week yet.
  void WeeksFromRecords_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<QString>("last_end");
    QTest::addColumn<int>("last_taken");
    QTest::addColumn<int>("last_missed");
    // Every slot of every day taken, except Saturdays' evenings still waiting.
    QTest::addRow("first Saturday") << QDate(2024, 1, 6) << 1 << "2024/01/06" << 17 << 1;
    QTest::addRow("before the first Saturday") << QDate(2024, 1, 5) << 0 << "" << 0 << 0;
    QTest::addRow("mid-week leaves the week out") << QDate(2024, 3, 13) << 10 << "2024/03/09" << 20 << 1;
    QTest::addRow("on Saturday the week closes") << QDate(2024, 3, 16) << 11 << "2024/03/16" << 20 << 1;
  }
  void WeeksFromRecords() {
    QFETCH(QDate, today);
    QFETCH(int, weeks);
    QFETCH(QString, last_end);
    QFETCH(int, last_taken);
    QFETCH(int, last_missed);
    const std::vector<DayRecord> days = MakeDayRecords(kFirstDay, 120, [](const QDate& d) {
      return d.dayOfWeek() == 6 ? DayCodes{3, 3, 1, 1} : DayCodes{3, 3, 3, 3};
    });
    const WeeklyTable t = WeeklyTableOf(days, static_cast<int>(kFirstDay.daysTo(today)) + 1);
    QCOMPARE(t.WeekCount(), weeks);
    QCOMPARE(t.WeekEnd(weeks), last_end);
    QCOMPARE(t.Taken(weeks), last_taken);
    QCOMPARE(t.Missed(weeks), last_missed);
    QCOMPARE(t.WeekEnd(weeks + 1), QString());
    QCOMPARE(t.WeekEnd(0), QString());
  }

  // A damaged file whose records do not hold today's number has no weeks.
  void TodayNotInTheRecords() {
    std::vector<DayRecord> days = MakeDayRecords(kFirstDay, 30);
    for (DayRecord& d : days) d.DayRec = 0;
    QCOMPARE(WeeklyTableOf(days, 20).WeekCount(), 0);
    QCOMPARE(WeeklyTableOf(MakeDayRecords(kFirstDay, 30), 0).WeekCount(), 0);
  }

  // The table from the file: today is found from the file's own days, so a
  // file that reaches past 2037 still charts, and a today outside gives none.
  void TableFromTheFile_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("weeks");
    QTest::addRow("inside") << kFirstDay << 366 << QDate(2024, 5, 15) << 19;
    QTest::addRow("before the file") << kFirstDay << 366 << QDate(2023, 12, 31) << 0;
    QTest::addRow("after the file") << kFirstDay << 366 << QDate(2025, 1, 1) << 0;
    QTest::addRow("last day of the file") << kFirstDay << 366 << QDate(2024, 12, 31) << 52;
    QTest::addRow("past 2037") << QDate(2037, 12, 1) << 120 << QDate(2038, 2, 10) << 10;
    QTest::addRow("no days") << kFirstDay << 0 << QDate(2024, 5, 15) << 0;
  }
  void TableFromTheFile() {
    QFETCH(QDate, first);
    QFETCH(int, count);
    QFETCH(QDate, today);
    QFETCH(int, weeks);
    QTemporaryDir dir;
    WriteDayFile(dir.path(), MakeDayRecords(first, count, [](const QDate&) { return DayCodes{3, 2, 1, 0}; }));
    WeeklyTable t;
    t.weeks.push_back({"stale", 1, 1});
    QVERIFY(!BuildWeeklyTable(dir.path(), today, &t));
    QCOMPARE(t.WeekCount(), weeks);
    if (weeks > 0) QCOMPARE(t.Taken(weeks), 7);
  }

  void TableFromAMissingFolder() {
    QTemporaryDir dir;
    WeeklyTable t;
    QVERIFY(BuildWeeklyTable(dir.filePath(QStringLiteral("gone")), QDate(2024, 5, 15), &t));
    QCOMPARE(t.WeekCount(), 0);
  }

  // The window of 24 weeks: the latest first, weeks 2 to 25 for a short
  // table, and how far the week buttons may move it.
  void Windows_data() {
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("p");  // 0: no window ("No Data")
    QTest::addColumn<int>("q");
    QTest::addRow("10 weeks, older") << 10 << -1 << 0 << 0;
    QTest::addRow("10 weeks, newer") << 10 << 1 << 0 << 0;
    QTest::addRow("30 weeks") << 30 << 0 << 7 << 31;
    QTest::addRow("30 weeks, 6 older") << 30 << -6 << 1 << 25;
    QTest::addRow("30 weeks, 7 older") << 30 << -7 << 0 << 0;
    QTest::addRow("30 weeks, 23 newer") << 30 << 23 << 30 << 54;
    QTest::addRow("30 weeks, 24 newer") << 30 << 24 << 0 << 0;
    QTest::addRow("24 weeks") << 24 << 0 << 1 << 25;
  }
  void Windows() {
    QFETCH(int, weeks);
    QFETCH(int, offset);
    QFETCH(int, p);
    QFETCH(int, q);
    const std::optional<ChartWindow> w = ChartWindowAt(weeks, offset);
    QCOMPARE(w.has_value(), p != 0);
    if (w) QCOMPARE(*w, (ChartWindow{p, q}));
  }

  void FirstWindows_data() {
    QTest::addColumn<int>("weeks");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q");
    QTest::addRow("none") << 0 << 2 << 25;
    QTest::addRow("10") << 10 << 2 << 25;
    QTest::addRow("23") << 23 << 2 << 25;
    QTest::addRow("24") << 24 << 1 << 25;
    QTest::addRow("30") << 30 << 7 << 31;
    QTest::addRow("1000") << 1000 << 977 << 1001;
  }
  void FirstWindows() {
    QFETCH(int, weeks);
    QFETCH(int, p);
    QFETCH(int, q);
    QCOMPARE(FirstChartWindow(weeks), (ChartWindow{p, q}));
  }

  // Bars are the floor of the week's rate; weeks without a counted dose have
  // no bar and do not count towards the four-week points.
  void Content() {
    const WeeklyTable t = Weeks({{14, 7}, {0, 0}, {21, 0}, {10, 10}, {0, 0}, {0, 21}, {1, 2}, {20, 1}});
    const ChartContent c = ComputeChart(t, ChartScale{1, 25, 4, 0, 110, 10});
    QCOMPARE(c.bars, (std::vector<ChartBar>{{1, 66}, {3, 100}, {4, 50}, {6, 0}, {7, 33}, {8, 95}}));
    // Weeks 1, 3, 4 and 6 make the first point (45 taken of 83), at week 6;
    // weeks 7 and 8 are only two of the next four.
    QCOMPARE(c.points.size(), size_t{1});
    QCOMPARE(c.points[0], QPointF(6, 54));
    QCOMPARE(c.range, QStringLiteral("2024/01/06～"));
    QCOMPARE(c.labels.size(), size_t{24});
    QCOMPARE(c.labels[0], QStringLiteral("01/06"));
    QCOMPARE(c.labels[7], QStringLiteral("02/24"));
    QCOMPARE(c.labels[8], QString());
    QCOMPARE(ComputeChart(t, ChartScale{2, 9, 4, 0, 110, 10}).range, QStringLiteral("2024/01/13～2024/02/24"));
    // Read out: every shown week with its rate, 0 % and nothing due apart.
    const ChartScale three{5, 8, 4, 0, 110, 10};
    QCOMPARE(ChartDescription(ComputeChart(t, three), three),
             QStringLiteral("表示範囲 2024/02/03～2024/02/17、02/03の週 服薬予定なし、02/10の週 0%、02/17の週 33%"));
  }

  // The picture: a bar's top edge in the outline colour with its yellow
  // fill below, the frame in its grey, the grid lines black, the four-week
  // line red — wherever the chart coordinates put them at any size.
  void Pixels_data() {
    QTest::addColumn<QSize>("size");
    QTest::addRow("wide") << QSize(1200, 600);
    QTest::addRow("small") << QSize(500, 300);
  }
  void Pixels() {
    QFETCH(QSize, size);
    std::vector<std::pair<int, int>> counts(24, {21, 0});
    counts[9] = {14, 7};   // week 10: 66
    counts[11] = {0, 0};   // week 12: no bar
    counts[13] = {0, 21};  // week 14: 0 %
    const WeeklyTable t = Weeks(counts);
    const ChartScale scale{1, 25, 4, 0, 110, 10};
    const QImage image = Render(t, scale, size);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    auto at = [&](double x, double y) { return ChartToDevice(scale, area, x, y); };

    QVERIFY(ColourNear(image, at(10.275, 66), kChartBarOutline));
    QCOMPARE(image.pixelColor(at(10.275, 60).toPoint()), kChartBarFill);
    QCOMPARE(image.pixelColor(at(10.275, 68).toPoint()), QColor(Qt::white));
    QCOMPARE(image.pixelColor(at(12.275, 35).toPoint()), QColor(Qt::white));   // the empty week
    QCOMPARE(image.pixelColor(at(11.275, 104).toPoint()), QColor(Qt::white));  // a full bar ends at 100
    QVERIFY(ColourNear(image, at(11.275, 100), kChartBarOutline));
    // A 0 % week is marked on the base line; a week with nothing due is not.
    QVERIFY(ColourNear(image, at(14.275, 3), kChartBarOutline, 2));
    QVERIFY(!ColourNear(image, at(12.275, 3), kChartBarOutline, 2));

    QVERIFY(ColourNear(image, at(1, 55), kChartFrame));      // left side of the frame
    QVERIFY(ColourNear(image, at(25, 55), kChartFrame));     // right side
    QVERIFY(ColourNear(image, at(12.7, 110), kChartFrame));  // top
    QVERIFY(ColourNear(image, at(5, 35), kChartFrame));      // a vertical grid line
    QVERIFY(ColourNear(image, at(12.7, 50), Qt::black));     // a horizontal grid line over the empty week
    // The first four-week point: weeks 1..4 all taken, at week 4's x.
    QVERIFY(ColourNear(image, at(4, 100), kChartLine, 6, 60));
    // The lower margin holds the labels; outside the frame nothing else is drawn.
    QCOMPARE(image.pixelColor(at(0.5, 55).toPoint()), QColor(Qt::white));
  }

  // Nothing to draw or a scale that makes no sense: a blank surface, no crash.
  void DegenerateSpecs_data() {
    QTest::addColumn<ChartScale>("scale");
    QTest::addRow("no weeks") << ChartScale{5, 5, 4, 0, 110, 10};
    QTest::addRow("no range") << ChartScale{1, 25, 4, 110, 110, 10};
    QTest::addRow("no step") << ChartScale{1, 25, 4, 0, 110, 0};
  }
  void DegenerateSpecs() {
    QFETCH(ChartScale, scale);
    const QImage image = Render(Weeks({{1, 1}}), scale, QSize(200, 100));
    QCOMPARE(image.pixelColor(100, 50), QColor(Qt::white));
  }
};

QTEST_MAIN(WeeklyChartTest)
#include "test_weekly_chart.moc"
