/*
 * Works out what the weekly adherence chart shows and paints it. ComputeChart turns a WeeklyTable
 * and a window of weeks into week labels, one bar per week with doses and one point per four such
 * weeks; ChartDescription reads the same content back as text, and PaintWeeklyChart draws it.
 * Every position passes through ChartToDevice, which maps chart coordinates (weeks across, values
 * up) into the device rectangle; the local Chart helper wraps that mapping with font, pen and text
 * calls. PaintWeeklyChart saves and restores the painter, so the caller's pen, font and hints come
 * back unchanged.
 */
#include "report/weekly_chart.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Range and week label texts are stored "yyyy/mm/dd"; the labels show "MM/DD".
// A text in exactly that form with a real date is cut rather than parsed: a
// chart shows some fifty of them at every redraw.
bool IsStoredDate(const QString& text) {
  // Example: "2024/05/18" passes with year 2024, month 5, day 18; "2024/02/30" fails the date
  // check and falls back to QDate::fromString, which also rejects it.
  if (text.size() != 10 || text[4] != u'/' || text[7] != u'/') return false;
  int digits[8];
  int n = 0;
  for (qsizetype i = 0; i < 10; ++i) {
    if (i == 4 || i == 7) continue;
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    digits[n++] = c - u'0';
  }
  const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
  return QDate::isValid(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

QString ShortDate(const QString& text) {
  // Any text that neither the fast check nor QDate::fromString accepts comes back unchanged, so an
  // empty label stays empty.
  if (IsStoredDate(text)) return text.right(5);
  const QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
  return d.isValid() ? d.toString(QStringLiteral("MM/dd")) : text;
}

QString LongDate(const QString& text) {
  if (IsStoredDate(text)) return text;
  const QDate d = QDate::fromString(text, QStringLiteral("yyyy/MM/dd"));
  return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : text;
}

// Integer division rounds down; callers must ensure taken + missed is above zero. Example: 19
// taken and 1 missed give 95.
int Rate(int taken, int missed) { return taken * 100 / (taken + missed); }

class Chart {
 public:
  Chart(QPainter& painter, const QRectF& area, const ChartScale& scale, double text_scale)
      : p_(painter), area_(area), scale_(scale), text_scale_(text_scale) {}

  QPointF At(double x, double y) const { return ChartToDevice(scale_, area_, x, y); }
  // Device units per week, used to size the point circles.
  double XUnit() const { return At(1, 0).x() - At(0, 0).x(); }

  // Scales by the text size given to PaintWeeklyChart and always clears bold, so callers pass
  // sizes as if on paper.
  void Font(double points) {
    QFont f = p_.font();
    f.setPointSizeF(points * text_scale_);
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
    // The 1e5 square with TextDontClip lets the text run as far as it needs from the point.
    p_.drawText(QRectF(at, QSizeF(1e5, 1e5)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  }
  // Text ending at x, centred vertically on y.
  void TextLeftOf(double x, double y, const QString& text) {
    const QPointF at = At(x, y);
    const QFontMetricsF m(p_.font());
    p_.drawText(QRectF(at.x() - 1e5, at.y() - m.height() / 2, 1e5, m.height()),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, text);
  }
  // Gives the font's height in chart value units; 0 when the value range is degenerate, which
  // keeps label rows on one level.
  double LineHeightInUnits() const {
    const double per_unit = At(0, 0).y() - At(0, 1).y();
    return per_unit > 0 ? QFontMetricsF(p_.font()).height() / per_unit : 0;
  }

  QPainter& p_;
  QRectF area_;
  ChartScale scale_;
  double text_scale_;
};

}  // namespace

QPointF ChartToDevice(const ChartScale& scale, const QRectF& area, double x, double y) {
  // Example with the default scale p 2, q 26, s 0, top 110: dx 1.6 and dy 11, so x runs 0.4 to
  // 27.6 and y runs −22 to 121, leaving room below s for labels and the range text at y = −9. A
  // zero width or height maps to the area's left or top edge.
  const double dx = (scale.q - scale.p) / 15.0, dy = (scale.top - scale.s) / 10.0;
  const double left = scale.p - dx, right = scale.q + dx;
  const double upper = scale.top + dy, lower = scale.s - 2 * dy;
  const double w = right - left, h = upper - lower;
  return {area.left() + (w != 0 ? (x - left) / w : 0) * area.width(),
          area.top() + (h != 0 ? (upper - y) / h : 0) * area.height()};
}

ChartContent ComputeChart(const WeeklyTable& table, const ChartScale& scale) {
  ChartContent c;
  // The range runs from the week end of the first shown week to that of the last, q − 1.
  c.range = LongDate(table.WeekEnd(scale.p)) + QStringLiteral("～") + LongDate(table.WeekEnd(scale.q - 1));
  int sum_taken = 0, sum_missed = 0, weeks_with_data = 0;
  for (int i = scale.p; i < scale.q; ++i) {
    c.labels.push_back(ShortDate(table.WeekEnd(i)));
    const int taken = table.Taken(i), missed = table.Missed(i);
    // A week with nothing taken or missed gets a label but no bar and does not count toward the
    // four weeks of a point.
    if (taken + missed <= 0) continue;
    sum_taken += taken;
    sum_missed += missed;
    ++weeks_with_data;
    // Example: four weeks with data at 6/1, 7/0, 5/2 and 7/0 taken/missed give a point at the
    // fourth week's x with Rate(25, 3) = 89, and the sums restart; fewer than four trailing weeks
    // give no point.
    if (weeks_with_data % 4 == 0) {
      c.points.emplace_back(i, Rate(sum_taken, sum_missed));
      sum_taken = sum_missed = 0;
    }
    c.bars.push_back({i, Rate(taken, missed)});
  }
  return c;
}

QString ChartDescription(const ChartContent& content, const ChartScale& scale) {
  QStringList parts{QStringLiteral("表示範囲 ") + content.range};
  for (size_t k = 0; k < content.labels.size(); ++k) {
    const QString& label = content.labels[k];
    if (label.isEmpty()) continue;
    // Labels are stored one per week from p, so index k is week p + k.
    const int week = scale.p + static_cast<int>(k);
    QString text = label + QStringLiteral("の週 服薬予定なし");
    for (const ChartBar& bar : content.bars)
      if (bar.week == week) text = label + QStringLiteral("の週 %1%").arg(bar.rate);
    parts.append(text);
  }
  return parts.join(QStringLiteral("、"));
}

void PaintWeeklyChart(QPainter& painter, const QRectF& area, const WeeklyTable& table, const ChartScale& scale,
                      double text_scale) {
  // Antialiasing starts off so grid lines and boxes land on whole pixels; it is turned on only for
  // the four-week line.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(area, Qt::white);
  // A degenerate scale or an empty area leaves only the white fill.
  if (scale.q <= scale.p || scale.top <= scale.s || scale.step <= 0 || area.isEmpty()) {
    painter.restore();
    return;
  }
  Chart c(painter, area, scale, text_scale);
  const ChartContent content = ComputeChart(table, scale);

  // Horizontal grid lines and their values.
  c.Pen(Qt::black, 1);
  // The small epsilon keeps a ratio such as 110 / 10 from rounding down to 10 and losing the top
  // line; the defaults give lines at 0, 10, … 110.
  const int lines = static_cast<int>(std::floor((scale.top - scale.s) / scale.step + 1e-9));
  for (int k = 0; k <= lines; ++k) c.Line(scale.p, scale.s + k * scale.step, scale.q, scale.s + k * scale.step);
  c.Font(7);
  for (int k = 0; k <= lines; ++k) {
    const double y = scale.s + k * scale.step;
    // Values sit 0.2 week left of the first week, rounded to whole numbers.
    c.TextLeftOf(scale.p - 0.2, y, QString::number(static_cast<long long>(std::llround(y))));
  }

  c.Font(8);
  c.Text(scale.p + 0.2, scale.top + scale.step / 2, QStringLiteral("服薬達成率%"));

  c.Font(10);
  painter.setPen(kChartRangeText);
  c.Text(scale.p, -9, content.range);

  // Week labels in two alternating rows about s − step / 3.
  c.Font(8);
  painter.setPen(Qt::black);
  const double level = scale.s - scale.step / 3;
  const double half_line = c.LineHeightInUnits() / 2;
  for (size_t k = 0; k < content.labels.size(); ++k) {
    // Neighbouring labels alternate half a line above and below the level, so adjacent dates do
    // not overlap.
    const double y = k % 2 == 0 ? level + half_line : level - half_line;
    c.Text(scale.p + static_cast<double>(k) - 0.4, y, content.labels[k]);
  }

  // Bars.
  c.Pen(kChartBarOutline, 1);
  for (const ChartBar& bar : content.bars) {
    // Each bar runs from its rate down to s; Box normalises the corners so the fill works
    // whichever way y points on the device.
    const QRectF box = c.Box(bar.week + 0.1, bar.rate, bar.week + 0.45, scale.s);
    painter.fillRect(box, kChartBarFill);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }

  // Frame and the vertical grid lines.
  c.Pen(kChartFrame, 1);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(c.Box(scale.p, scale.top, scale.q, scale.s));
  if (scale.r > 0) {
    // Vertical lines stand every r weeks counted from p, including p itself and q when q − p is a
    // multiple of r.
    for (int x = scale.p; x <= scale.q; x += scale.r) c.Line(x, scale.s, x, scale.top);
  }

  // A week at 0 % has a bar of no height, which the base line would hide:
  // it gets a low hollow box on the base line in the bars' outline, so the
  // worst weeks stand apart from weeks with nothing due (no mark at all).
  c.Pen(kChartBarOutline, 2);
  painter.setBrush(Qt::NoBrush);
  for (const ChartBar& bar : content.bars) {
    if (bar.rate != 0 || bar.week < scale.p || bar.week >= scale.q) continue;
    // The box is 0.3 step tall, drawn with a 2-unit pen so it stays visible over the base line.
    painter.drawRect(c.Box(bar.week + 0.1, scale.s + scale.step * 0.3, bar.week + 0.45, scale.s));
  }

  // Legends.
  const QRectF legend =
      c.Box(scale.p + scale.r, scale.top + scale.step / 4, scale.p + 1.5 * scale.r, scale.top + scale.step / 2);
  // Legend positions are measured in r weeks and fractions of step from the top-left of the plot.
  painter.fillRect(legend, kChartBarFill);
  c.Pen(Qt::black, 1);
  painter.drawRect(legend);
  c.Text(scale.p + 1.6 * scale.r, scale.top + scale.step / 1.7, QStringLiteral("週平均服薬実績"));
  c.Pen(kChartLine, 2);
  c.Line(scale.p + 2.5 * scale.r, scale.top + scale.step / 3, scale.p + 3.1 * scale.r, scale.top + scale.step / 3);
  c.Pen(Qt::black, 1);
  c.Text(scale.p + 3.2 * scale.r, scale.top + scale.step / 1.7, QStringLiteral("月平均服薬実績"));

  // The four-week line: a dot and a circle on every point, lines between.
  const double radius = std::max(2.0, scale.r / 50.0 * c.XUnit());
  painter.setRenderHint(QPainter::Antialiasing, true);
  const std::vector<QPointF>& pts = content.points;
  // Each point except the last gets a dot, a circle and the line to the next point; the last gets
  // only its circle below.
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
