/*
 * Adjusts fonts: Sized scales points through ScaledPoints; SetBold skips setFont when the weight
 * already matches.
 */
#include "ui/fonts.h"

#include <QWidget>

#include "ui/twips.h"

QFont Sized(QFont font, int points, bool bold) {
  font.setPointSizeF(ScaledPoints(points));
  font.setBold(bold);
  return font;
}

void SetBold(QWidget* widget, bool bold) {
  QFont f = widget->font();
  if (f.bold() == bold) return;
  f.setBold(bold);
  widget->setFont(f);
}
