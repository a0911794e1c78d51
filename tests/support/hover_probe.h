#pragma once
// What the help line says with the pointer over a widget: the shared hover
// help filter sees the same mouse moves a user makes.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "ui/hover_help.h"

class HoverProbe {
 public:
  HoverProbe() { filter_.Install(); }
  QString Over(QWidget* widget, QPoint at = QPoint(2, 2)) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    return filter_.Current();
  }
  const HoverHelpFilter& Filter() const { return filter_; }

 private:
  HoverHelpFilter filter_;
};
