#pragma once
// Hover help: every control carries the text that explains it, and one filter
// on the whole application writes that text into the main window's help line
// while the pointer is over the control, and clears the line when the pointer
// leaves. Screens only say what a control's help is.
//
// The help of a widget is its own, or else that of the nearest ancestor in
// the same window that has one; a window part without any help clears the
// line. A screen declares "nothing here" by giving its background the empty
// text.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

// A fixed text.
void SetHoverHelp(QWidget* control, const QString& text);
// A text that depends on what the control shows or where the pointer is
// (position in the control's coordinates).
void SetHoverHelp(QWidget* control, std::function<QString(QPoint)> provider);
// The help line's text for a pointer over `widget` at `position` (in the
// widget's coordinates).
QString HoverHelpAt(QWidget* widget, QPoint position);

class HoverHelpFilter : public QObject {
  Q_OBJECT

 public:
  explicit HoverHelpFilter(QObject* parent = nullptr);
  // Watches every widget of the application.
  void Install();
  const QString& Current() const { return current_; }

 Q_SIGNALS:
  void Changed(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Set(const QString& text);
  QString current_;
};
