/*
 * Draws one picture of the chime toggle into a transparent pixmap. The bell, clapper and loop are
 * drawn in a 100 x 100 space that the painter scales to the requested size, then either blue sound
 * arcs (on) or a red diagonal stroke (off) go over them.
 */
#include "record/chime_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The bell in a 100 x 100 box.
QPainterPath BellPath() {
  QPainterPath bell;
  bell.moveTo(50, 14);
  bell.cubicTo(30, 14, 27, 32, 27, 46);
  bell.cubicTo(27, 60, 22, 66, 16, 72);
  bell.lineTo(84, 72);
  bell.cubicTo(78, 66, 73, 60, 73, 46);
  bell.cubicTo(73, 32, 70, 14, 50, 14);
  bell.closeSubpath();
  return bell;
}

}  // namespace

QPixmap ChimePicture(bool on, int size, qreal device_pixel_ratio) {
  // The pixmap holds size times ratio device pixels: size 32 at ratio 1.5 gives 48 x 48, and
  // setDevicePixelRatio keeps its logical size at 32.
  QPixmap pixmap(qRound(size * device_pixel_ratio), qRound(size * device_pixel_ratio));
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 100.0, size / 100.0);

  const QColor body = on ? QColor(240, 180, 30) : QColor(170, 170, 170);
  const QColor edge = on ? QColor(150, 100, 0) : QColor(110, 110, 110);
  p.setPen(QPen(edge, 4));
  p.setBrush(body);
  p.drawPath(BellPath());
  p.drawEllipse(QPointF(50, 80), 8, 8);  // the clapper
  p.drawEllipse(QPointF(50, 11), 5, 5);  // the loop on top

  if (on) {
    // Sound going out on both sides.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 120, 200), 5, Qt::SolidLine, Qt::RoundCap));
    for (int r : {14, 24}) {
      // Angles are in sixteenths of a degree, so the left arcs run from 120 to 240 degrees and the
      // right ones from -60 to 60, centred 36 units either side of the bell's middle.
      p.drawArc(QRectF(50 - 36 - r, 44 - r, 2 * r, 2 * r), 120 * 16, 120 * 16);
      p.drawArc(QRectF(50 + 36 - r, 44 - r, 2 * r, 2 * r), -60 * 16, 120 * 16);
    }
  } else {
    // Struck through: silent.
    p.setPen(QPen(QColor(210, 30, 30), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(86, 86));
  }
  return pixmap;
}
