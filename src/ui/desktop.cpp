/*
 * Draws the program's icon and gives the helpers that tie screens to the desktop: Return pressing
 * buttons, accessible roles, attention requests, per-screen shortcuts and a clear focus frame.
 * AppIcon renders AppIconImage at several sizes, and AppIconImage draws its capsule with
 * PaintCapsule on a 64-unit grid scaled to the requested size. SetAccessibleRole stores the role
 * as a widget property, and RoleFactory, installed on the first call, reads it back when Qt builds
 * a widget's accessible interface. KeyboardActivation does nothing until Install puts it on the
 * application object.
 */
#include "ui/desktop.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// Dynamic property carrying the role from SetAccessibleRole to RoleFactory.
constexpr char kRoleProperty[] = "yakutokiAccessibleRole";

QAccessibleInterface* RoleFactory(const QString& class_name, QObject* object) {
  Q_UNUSED(class_name);
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  // Widgets without the property get nullptr, so Qt falls back to its usual interface for them.
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

// Replaces only the focus rectangle with a solid blue 2-pixel frame; every other primitive goes to
// the base style.
class ClearFocusStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) {
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing, false);
      painter->setPen(QPen(QColor(0, 70, 200), 2));
      painter->setBrush(Qt::NoBrush);
      // Inset by one pixel so the 2-pixel pen, centred on the path, stays inside the widget's
      // rectangle.
      painter->drawRect(QRectF(option->rect).adjusted(1, 1, -1, -1));
      painter->restore();
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

}  // namespace

void PaintCapsule(QPainter& p, const QRectF& body, const QColor& left, const QColor& right, const QPen& outline) {
  // Half the height as corner radius makes both ends full semicircles: a 40x16 body gets radius 8.
  const qreal radius = body.height() / 2;
  QPainterPath capsule;
  capsule.addRoundedRect(body, radius, radius);
  // Each half clipped with room to spare, so the smoothed edge is kept whole.
  const QRectF around = body.adjusted(-radius, -radius, radius, radius);
  const qreal middle = body.center().x();
  p.save();
  // Left half: clipped at the centre line, padded by the radius on the other three sides.
  p.setClipRect(QRectF(QPointF(around.left(), around.top()), QPointF(middle, around.bottom())));
  p.fillPath(capsule, left);
  p.setClipRect(QRectF(QPointF(middle, around.top()), QPointF(around.right(), around.bottom())));
  p.fillPath(capsule, right);
  p.setClipping(false);
  p.setPen(outline);
  p.drawPath(capsule);
  p.restore();
}

QImage AppIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // All coordinates below are on a 64x64 grid; at size 32 every length is halved.
  p.scale(size / 64.0, size / 64.0);
  // Badge.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 150, 150));
  p.drawEllipse(QRectF(2, 2, 60, 60));
  p.setBrush(QColor(132, 193, 193));
  p.drawEllipse(QRectF(6, 6, 52, 52));
  // Capsule, two colours.
  p.save();
  p.translate(30, 30);
  // The capsule's body is given around the origin, so it turns about its own centre, 35 degrees
  // anticlockwise.
  p.rotate(-35);
  PaintCapsule(p, QRectF(-20, -8, 40, 16), QColor(230, 80, 70), QColor(255, 255, 255), QPen(QColor(40, 60, 70), 1.6));
  p.restore();
  // Check mark: the dose taken.
  QPainterPath check;
  check.moveTo(36, 46);
  check.lineTo(42, 52);
  check.lineTo(56, 36);
  // A wide white stroke first, then the narrower green one over it, leaves a white rim around the
  // check.
  p.setPen(QPen(QColor(255, 255, 255), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(check);
  p.setPen(QPen(QColor(20, 120, 60), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(check);
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

void KeyboardActivation::Install() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool KeyboardActivation::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Any modifier other than the keypad flag (set for the keypad's Enter) lets the key through, so
  // Ctrl+Return and the like keep their own meaning.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  auto* button = qobject_cast<QAbstractButton*>(watched);
  // Only an enabled, visible, focused button is pressed; anything else continues on its usual way.
  if (button == nullptr || !button->isEnabled() || !button->isVisible() || !button->hasFocus()) return false;
  // Returning true stops the key from also reaching the button or a dialog's default button.
  button->animateClick();
  return true;
}

void SetAccessibleRole(QWidget* widget, QAccessible::Role role) {
  // The function-local static runs its initialiser once, so the factory is installed a single
  // time.
  static const bool installed = [] {
    QAccessible::installFactory(&RoleFactory);
    return true;
  }();
  Q_UNUSED(installed);
  widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void AskForAttention(QWidget* window) {
  window->raise();
  QApplication::alert(window);
  QAccessibleEvent alert(window, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void AddFindShortcut(QWidget* screen, QLineEdit* box) {
  // A window-wide shortcut of a hidden screen does not fire, so each shown
  // screen answers for its own box.
  auto* find = new QShortcut(QKeySequence::Find, screen);
  // The box as context object drops the connection when the box is destroyed.
  QObject::connect(find, &QShortcut::activated, box, [box] {
    box->setFocus(Qt::ShortcutFocusReason);
    box->selectAll();
  });
}

void AddPressKey(QWidget* screen, QAbstractButton* button, const QKeySequence& keys) {
  // Like the Find key, each screen answers for its own buttons.
  auto* key = new QShortcut(keys, screen);
  QObject::connect(key, &QShortcut::activated, button, [button] {
    // A hidden button ignores its key, even while the screen is shown.
    if (button->isVisible()) button->click();
  });
}

void UseClearFocusStyle() {
  // Fusion as the base look; the proxy takes ownership of it, and the application of the proxy.
  QStyle* base = QStyleFactory::create(QStringLiteral("Fusion"));
  QApplication::setStyle(new ClearFocusStyle(base));
}
