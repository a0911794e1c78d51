// The weekly adherence chart: what it shows for a window of weeks, and its
// drawing onto any paint device.
//
// The drawing works in the chart's own coordinates: x counts weeks, running
// from p − dx at the left edge to q + dx at the right edge; y is the value,
// growing upward from s − 2·dy at the lower edge to top + dy at the upper
// edge (dx = (q − p) / 15, dy = (top − s) / 10). Week i's bar stands from
// x = i + 0.1 to i + 0.45.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

#include "report_logic/weekly_table.h"

class QPainter;

// The chart's parameters: weeks p .. q - 1, vertical grid lines every r
// weeks, values from s to top with a horizontal grid line every step.
struct ChartScale {
  int p = 2, q = 26, r = 4;
  double s = 0, top = 110, step = 10;
};

// The chart's colours (palette entries of the classic 16 colours, and the frame's grey).
inline const QColor kChartBarFill{255, 255, 0};
inline const QColor kChartBarOutline{0, 0, 255};
inline const QColor kChartLine{255, 0, 0};
inline const QColor kChartFrame{50, 50, 50};
inline const QColor kChartRangeText{0, 0, 255};

struct ChartBar {
  int week = 0;
  int rate = 0;  // floor(100 × taken / (taken + missed))
  bool operator==(const ChartBar&) const = default;
};

// What the chart shows for a table and a window.
struct ChartContent {
  // "yyyy/mm/dd～yyyy/mm/dd" of the first and the last week shown; a week
  // beyond the table gives an empty date.
  QString range;
  // "MM/DD" of every shown week, p first (empty beyond the table).
  std::vector<QString> labels;
  // A bar for each week with any counted dose.
  std::vector<ChartBar> bars;
  // One point for every four weeks with data, counted from the first shown
  // week: at the fourth week's x, the rate of those four weeks together.
  std::vector<QPointF> points;
};
ChartContent ComputeChart(const WeeklyTable& table, const ChartScale& scale);

// What the chart shows, as sentences a screen reader reads: the range, then
// each shown week's end and its rate ("05/18の週 95%"), or that nothing was
// due that week.
QString ChartDescription(const ChartContent& content, const ChartScale& scale);

// Where a chart coordinate lies in `area` (device coordinates).
QPointF ChartToDevice(const ChartScale& scale, const QRectF& area, double x, double y);

// Draws the whole chart into `area`, starting from a clear (white) surface.
// Its texts are drawn at `text_scale` times their sizes (the text size the
// user chose on screen; 1 on paper).
void PaintWeeklyChart(QPainter& painter, const QRectF& area, const WeeklyTable& table, const ChartScale& scale,
                      double text_scale = 1.0);
