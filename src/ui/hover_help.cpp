#include "ui/hover_help.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

constexpr char kTextProperty[] = "yakutokiHoverHelp";
constexpr char kProviderName[] = "yakutokiHoverHelpProvider";

class Provider : public QObject {
 public:
  Provider(QObject* owner, std::function<QString(QPoint)> fn) : QObject(owner), fn_(std::move(fn)) {
    setObjectName(QString::fromLatin1(kProviderName));
  }
  QString Text(QPoint position) const { return fn_ ? fn_(position) : QString(); }

 private:
  std::function<QString(QPoint)> fn_;
};

const Provider* ProviderOf(const QWidget* w) {
  return w->findChild<const Provider*>(QString::fromLatin1(kProviderName), Qt::FindDirectChildrenOnly);
}

}  // namespace

void SetHoverHelp(QWidget* control, const QString& text) {
  if (control == nullptr) return;
  delete ProviderOf(control);
  control->setProperty(kTextProperty, text);
}

void SetHoverHelp(QWidget* control, std::function<QString(QPoint)> provider) {
  if (control == nullptr) return;
  delete ProviderOf(control);
  control->setProperty(kTextProperty, QVariant());
  new Provider(control, std::move(provider));
}

QString HoverHelpAt(QWidget* widget, QPoint position) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (const Provider* p = ProviderOf(w)) return p->Text(position);
    const QVariant text = w->property(kTextProperty);
    if (text.isValid()) return text.toString();
    if (w->isWindow()) break;
    position = w->mapToParent(position);
  }
  return QString();
}

HoverHelpFilter::HoverHelpFilter(QObject* parent) : QObject(parent) {}

void HoverHelpFilter::Install() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

void HoverHelpFilter::Set(const QString& text) {
  if (text == current_) return;
  current_ = text;
  Q_EMIT Changed(text);
}

bool HoverHelpFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w == nullptr) break;
      // A drag carries the pointer over other controls; the help stays.
      if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton) break;
      const QPoint position = event->type() == QEvent::Enter ? static_cast<QEnterEvent*>(event)->position().toPoint()
                                                             : static_cast<QMouseEvent*>(event)->position().toPoint();
      // A control that ignores a mouse move (a radio button, a check box)
      // lets it travel on to its parents; the help is that of the control
      // under the pointer, which has had its say already.
      if (event->type() == QEvent::MouseMove && w->childAt(position) != nullptr) break;
      Set(HoverHelpAt(w, position));
      break;
    }
    case QEvent::Leave: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (w == nullptr) break;
      // Back onto the parent (which gets no Enter of its own), onto another
      // window, or off the program altogether.
      const QPoint global = QCursor::pos();
      QWidget* under = QApplication::widgetAt(global);
      Set(under != nullptr && under != w ? HoverHelpAt(under, under->mapFromGlobal(global)) : QString());
      break;
    }
    case QEvent::Hide:
    case QEvent::DeferredDelete: {
      // A control that goes away under the pointer takes its help with it.
      auto* w = qobject_cast<QWidget*>(watched);
      if (w != nullptr && w->underMouse()) Set(QString());
      break;
    }
    default: break;
  }
  return false;
}
