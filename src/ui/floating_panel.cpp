#include "ui/floating_panel.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "ui/twips.h"

FloatingPanel::FloatingPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(3);
  setAutoFillBackground(true);
  setCursor(Qt::SizeAllCursor);
}

void FloatingPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    drag_from_ = event->globalPosition().toPoint();
    event->accept();
    return;
  }
  QFrame::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    dragging_ = false;
    QFrame::mouseMoveEvent(event);
    return;
  }
  const QPoint now = event->globalPosition().toPoint();
  move(WithinReach(pos() + (now - drag_from_)));
  drag_from_ = now;
  event->accept();
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QFrame::mouseReleaseEvent(event);
}

QPoint FloatingPanel::WithinReach(QPoint to) const {
  const QWidget* screen = parentWidget();
  if (screen == nullptr) return to;
  const int keep = Twips(900);
  to.setX(std::clamp(to.x(), keep - width(), std::max(0, screen->width() - keep)));
  to.setY(std::clamp(to.y(), 0, std::max(0, screen->height() - keep)));
  return to;
}

void FloatingPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit CloseRequested();
    return;
  }
  QFrame::keyPressEvent(event);
}
