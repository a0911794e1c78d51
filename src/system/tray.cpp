#include "system/tray.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace {

// The program's icon with a red badge in its top right corner: a dose is
// waiting. Large sizes carry an exclamation mark in the badge; at tray
// sizes the red dot alone is what the eye finds.
QIcon WithWaitingMark(const QIcon& base) {
  QIcon marked;
  for (int size : {16, 22, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    base.paint(&p, QRect(0, 0, size, size));
    const double r = size * 0.27;
    const QPointF centre(size - r - size / 32.0, r + size / 32.0);
    p.setPen(QPen(Qt::white, std::max(1.0, size / 20.0)));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(centre, r, r);
    if (size >= 22) {
      p.setPen(QPen(Qt::white, std::max(1.5, size / 14.0), Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(centre.x(), centre.y() - r * 0.55), QPointF(centre.x(), centre.y() + r * 0.15));
      p.drawPoint(QPointF(centre.x(), centre.y() + r * 0.55));
    }
    p.end();
    marked.addPixmap(pixmap);
  }
  return marked;
}

}  // namespace

SystemTray::SystemTray(QObject* parent)
    : Tray(parent), menu_(std::make_unique<QMenu>()), icon_(new QSystemTrayIcon(this)) {
  menu_->setObjectName(QStringLiteral("TrayMenu"));
  QAction* popup = menu_->addAction(ShowPopupText());
  popup->setObjectName(QStringLiteral("TrayShowPopup"));
  connect(popup, &QAction::triggered, this, &Tray::PopupRequested);
  QAction* window = menu_->addAction(ShowMainWindowText());
  window->setObjectName(QStringLiteral("TrayShowMainWindow"));
  connect(window, &QAction::triggered, this, &Tray::MainWindowRequested);
  icon_->setContextMenu(menu_.get());
  icon_->setIcon(QGuiApplication::windowIcon());
  icon_->setToolTip(QGuiApplication::applicationDisplayName());
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) Q_EMIT PopupRequested();
  });
}

SystemTray::~SystemTray() {
  icon_->hide();
  icon_->setContextMenu(nullptr);
}

// Shown whether or not a tray is there now: a tray that comes later (a
// panel started after the program) takes the icon in then.
void SystemTray::Show() { icon_->show(); }

void SystemTray::Hide() { icon_->hide(); }

void SystemTray::SetWaiting(bool waiting) {
  if (waiting == waiting_) return;
  waiting_ = waiting;
  const QIcon base = QGuiApplication::windowIcon();
  icon_->setIcon(waiting ? WithWaitingMark(base) : base);
}

void SystemTray::SetToolTip(const QString& text) {
  const QString tip = text.isEmpty() ? QGuiApplication::applicationDisplayName() : text;
  if (icon_->toolTip() != tip) icon_->setToolTip(tip);
}
