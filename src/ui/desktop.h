#pragma once
// What the program needs from the desktop beyond single widgets: its own
// icon, a focus mark that can be seen, push buttons that Return presses,
// windows that assistive technology knows as windows, and a way to ask for
// the user's attention.
#include <QAccessible>
#include <QIcon>
#include <QObject>
#include <QPainter>

class QAbstractButton;
class QKeySequence;
class QLineEdit;
class QWidget;

// The program's icon, drawn rather than shipped: a two-tone capsule on a
// round teal badge with a check mark.
QIcon AppIcon();
QImage AppIconImage(int size);

// A two-tone capsule filling `body`, its ends round: the left half in one
// colour, the right in the other, outlined with `outline`. The painter's
// transform places and turns it.
void PaintCapsule(QPainter& p, const QRectF& body, const QColor& left, const QColor& right, const QPen& outline);

// Makes Return and Enter press a focused push button (Space already does),
// everywhere in the program, so that every button works from the keyboard.
class KeyboardActivation : public QObject {
 public:
  explicit KeyboardActivation(QObject* parent = nullptr) : QObject(parent) {}
  void Install();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The role assistive technology announces for a top-level widget that is a
// plain QWidget (otherwise exposed as a mere filler): a window, or an alert
// for the alarm popup.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// Brings a window that came up by itself to the user's notice: raised,
// flagged for attention on the taskbar (urgency, demands-attention) and
// announced to screen readers. It is not activated: the user may be typing
// into another program, and a key meant for that must not land here.
void AskForAttention(QWidget* window);

// Ctrl+F (the desktop's Find key) takes the keyboard to `box` and selects
// what it holds, while `screen` is shown.
void AddFindShortcut(QWidget* screen, QLineEdit* box);

// A key (Alt+K, say) that presses `button` from anywhere on `screen`, while
// the screen and the button are shown; the button's hover help names it.
void AddPressKey(QWidget* screen, QAbstractButton* button, const QKeySequence& keys);

// A style whose keyboard focus mark is a clear 2-pixel frame, not the
// faint dotted line older eyes miss. Applied to the whole program.
void UseClearFocusStyle();
