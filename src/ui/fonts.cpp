#include "ui/fonts.h"

#include <QWidget>

QFont Sized(QFont font, int points, bool bold) {
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

void SetBold(QWidget* widget, bool bold) {
  QFont f = widget->font();
  if (f.bold() == bold) return;
  f.setBold(bold);
  widget->setFont(f);
}
