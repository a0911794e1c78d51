/*
 * Makes a raised, coloured frame that the left button drags around its parent. A press records the
 * pointer's global position, each move shifts the panel by the pointer's travel, limited by
 * WithinReach, and release emits Moved only when a drag was under way. Escape emits CloseRequested
 * instead of passing the key on.
 */
#include "ui/floating_panel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

#include "ui/fonts.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

const QString FloatingPanel::kMoveHelp = QStringLiteral("この画面移動できます。");

FloatingPanel::FloatingPanel(const QString& caption, const QColor& background, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Frame1"));
  setAccessibleName(caption);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, background);
  setPalette(pal);
  SetHoverHelp(this, kMoveHelp);
  caption_ = new QLabel(caption, this);
  caption_->setObjectName(QStringLiteral("Frame1_caption"));
  SetBold(caption_);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(3);
  setAutoFillBackground(true);
  setCursor(Qt::SizeAllCursor);
}

void FloatingPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    // Global coordinates, since local ones would shift as the panel moves under the pointer.
    drag_from_ = event->globalPosition().toPoint();
    event->accept();
    return;
  }
  QFrame::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event) {
  // A move with the left button no longer held ends the drag, even if its release was missed.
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
  if (dragging_) Q_EMIT Moved();
  dragging_ = false;
  QFrame::mouseReleaseEvent(event);
}

QPoint FloatingPanel::WithinReach(QPoint to) const {
  const QWidget* screen = parentWidget();
  if (screen == nullptr) return to;
  const int keep = Twips(900);
  // x runs from keep minus the width, where a keep-wide strip still shows at the left, to the
  // screen width less keep; std::max(0, …) keeps that upper bound from going negative on a narrow
  // screen.
  to.setX(std::clamp(to.x(), keep - width(), std::max(0, screen->width() - keep)));
  // The top never goes above the screen, so the caption stays reachable.
  to.setY(std::clamp(to.y(), 0, std::max(0, screen->height() - keep)));
  return to;
}

void FloatingPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT CloseRequested();
    return;
  }
  QFrame::keyPressEvent(event);
}
