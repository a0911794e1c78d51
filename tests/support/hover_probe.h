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
  // As the window system does: the move goes to the innermost widget under
  // the point (a grid's viewport, a group box's label).
  QString Over(QWidget* widget, QPoint at = QPoint(2, 2)) {
    QWidget* target = widget;
    while (QWidget* child = target->childAt(at)) {
      at = child->mapFrom(target, at);
      target = child;
    }
    QMouseEvent move(QEvent::MouseMove, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return filter_.Current();
  }
  const HoverHelpFilter& Filter() const { return filter_; }

 private:
  HoverHelpFilter filter_;
};
