#include "report/weekly_chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Range and week label texts are stored "yyyy/mm/dd"; the labels show "MM/DD".
QString ShortDate(const QString& text) {
  const QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
  return d.isValid() ? d.toString(QStringLiteral("MM/dd")) : text;
}

QString LongDate(const QString& text) {
  const QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
  return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : text;
}

int Rate(int taken, int missed) { return taken * 100 / (taken + missed); }

class Chart {
 public:
  Chart(QPainter& painter, const QRectF& area, const ChartSpec& spec)
      : p_(painter), area_(area), spec_(spec) {}

  QPointF At(double x, double y) const { return ChartToDevice(spec_, area_, x, y); }
  double XUnit() const { return At(1, 0).x() - At(0, 0).x(); }

  void Font(double points) {
    QFont f = p_.font();
    f.setPointSizeF(points);
    f.setBold(false);
    p_.setFont(f);
  }
  void Pen(const QColor& colour, int width) {
    QPen pen(colour);
    pen.setWidth(width);
    pen.setCapStyle(Qt::FlatCap);
    p_.setPen(pen);
  }
  void Line(double x1, double y1, double x2, double y2) { p_.drawLine(At(x1, y1), At(x2, y2)); }
  QRectF Box(double x1, double y1, double x2, double y2) const { return QRectF(At(x1, y1), At(x2, y2)).normalized(); }
  // Text with its top-left corner at the point.
  void Text(double x, double y, const QString& text) {
    const QPointF at = At(x, y);
    p_.drawText(QRectF(at, QSizeF(1e5, 1e5)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
  // Text ending at x, centred vertically on y.
  void TextLeftOf(double x, double y, const QString& text) {
    const QPointF at = At(x, y);
    const QFontMetricsF m(p_.font());
    p_.drawText(QRectF(at.x() - 1e5, at.y() - m.height() / 2, 1e5, m.height()),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
  }
  double LineHeightInUnits() const {
    const double per_unit = At(0, 0).y() - At(0, 1).y();
    return per_unit > 0 ? QFontMetricsF(p_.font()).height() / per_unit : 0;
  }

  QPainter& p_;
  QRectF area_;
  ChartSpec spec_;
};

}  // namespace

QPointF ChartToDevice(const ChartSpec& spec, const QRectF& area, double x, double y) {
  const double dx = (spec.q - spec.p) / 15.0, dy = (spec.top - spec.s) / 10.0;
  const double left = spec.p - dx, right = spec.q + dx;
  const double upper = spec.top + dy, lower = spec.s - 2 * dy;
  const double w = right - left, h = upper - lower;
  return {area.left() + (w != 0 ? (x - left) / w : 0) * area.width(),
          area.top() + (h != 0 ? (upper - y) / h : 0) * area.height()};
}

ChartContent ComputeChart(const WeeklyTable& table, const ChartSpec& spec) {
  ChartContent c;
  c.range = LongDate(table.WeekEnd(spec.p)) + QStringLiteral("～") + LongDate(table.WeekEnd(spec.q - 1));
  int sum_taken = 0, sum_missed = 0, weeks_with_data = 0;
  for (int i = spec.p; i < spec.q; ++i) {
    c.labels.push_back(ShortDate(table.WeekEnd(i)));
    const int taken = table.Taken(i), missed = table.Missed(i);
    if (taken + missed <= 0) continue;
    sum_taken += taken;
    sum_missed += missed;
    ++weeks_with_data;
    if (weeks_with_data % 4 == 0) {
      c.points.emplace_back(i, Rate(sum_taken, sum_missed));
      sum_taken = sum_missed = 0;
    }
    c.bars.push_back({i, Rate(taken, missed)});
  }
  return c;
}

void PaintWeeklyChart(QPainter& painter, const QRectF& area, const WeeklyTable& table, const ChartSpec& spec) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, Qt::white);
  if (spec.q <= spec.p || spec.top <= spec.s || spec.step <= 0 || area.isEmpty()) {
    painter.restore();
    return;
  }
  Chart c(painter, area, spec);
  const ChartContent content = ComputeChart(table, spec);

  // Horizontal grid lines and their values.
  c.Pen(Qt::black, 1);
  const int lines = static_cast<int>(std::floor((spec.top - spec.s) / spec.step + 1e-9));
  for (int k = 0; k <= lines; ++k) c.Line(spec.p, spec.s + k * spec.step, spec.q, spec.s + k * spec.step);
  c.Font(7);
  for (int k = 0; k <= lines; ++k) {
    const double y = spec.s + k * spec.step;
    c.TextLeftOf(spec.p - 0.2, y, QString::number(static_cast<long long>(std::llround(y))));
  }

  c.Font(8);
  c.Text(spec.p + 0.2, spec.top + spec.step / 2, QStringLiteral("服薬達成率%"));

  c.Font(10);
  painter.setPen(kChartRangeText);
  c.Text(spec.p, -9, content.range);

  // Week labels in two alternating rows about s − step / 3.
  c.Font(8);
  painter.setPen(Qt::black);
  const double level = spec.s - spec.step / 3;
  const double half_line = c.LineHeightInUnits() / 2;
  for (size_t k = 0; k < content.labels.size(); ++k) {
    const double y = k % 2 == 0 ? level + half_line : level - half_line;
    c.Text(spec.p + static_cast<double>(k) - 0.4, y, content.labels[k]);
  }

  // Bars.
  c.Pen(kChartBarOutline, 1);
  for (const ChartBar& bar : content.bars) {
    const QRectF box = c.Box(bar.week + 0.1, bar.rate, bar.week + 0.45, spec.s);
    painter.fillRect(box, kChartBarFill);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }

  // Frame and the vertical grid lines.
  c.Pen(kChartFrame, 1);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(c.Box(spec.p, spec.top, spec.q, spec.s));
  if (spec.r > 0) {
    for (int x = spec.p; x <= spec.q; x += spec.r) c.Line(x, spec.s, x, spec.top);
  }

  // Legends.
  const QRectF legend = c.Box(spec.p + spec.r, spec.top + spec.step / 4, spec.p + 1.5 * spec.r, spec.top + spec.step / 2);
  painter.fillRect(legend, kChartBarFill);
  c.Pen(Qt::black, 1);
  painter.drawRect(legend);
  c.Text(spec.p + 1.6 * spec.r, spec.top + spec.step / 1.7, QStringLiteral("週平均服薬実績"));
  c.Pen(kChartLine, 2);
  c.Line(spec.p + 2.5 * spec.r, spec.top + spec.step / 3, spec.p + 3.1 * spec.r, spec.top + spec.step / 3);
  c.Pen(Qt::black, 1);
  c.Text(spec.p + 3.2 * spec.r, spec.top + spec.step / 1.7, QStringLiteral("月平均服薬実績"));

  // The four-week line: a dot and a circle on every point, lines between.
  const double radius = std::max(2.0, spec.r / 50.0 * c.XUnit());
  painter.setRenderHint(QPainter::Antialiasing, true);
  const std::vector<QPointF>& pts = content.points;
  for (size_t k = 1; k < pts.size(); ++k) {
    const QPointF a = c.At(pts[k - 1].x(), pts[k - 1].y());
    const QPointF b = c.At(pts[k].x(), pts[k].y());
    c.Pen(Qt::black, 2);
    painter.drawPoint(a);
    c.Pen(kChartLine, 2);
    painter.drawEllipse(a, radius, radius);
    painter.drawLine(a, b);
  }
  if (!pts.empty()) {
    c.Pen(kChartLine, 2);
    painter.drawEllipse(c.At(pts.back().x(), pts.back().y()), radius, radius);
  }
  painter.restore();
}
