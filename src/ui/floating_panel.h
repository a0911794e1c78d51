#pragma once
// A panel that floats over its screen and is moved by dragging it with the
// left button (its frame, its caption, any part that does not take the
// mouse itself). It never goes quite out of reach: its top edge and a strip
// of it stay on the screen, so it can always be dragged back.
#include <QColor>
#include <QFrame>
#include <QPoint>
#include <QString>

class QLabel;

// Object names: the panel "Frame1", its caption "Frame1_caption".
class FloatingPanel : public QFrame {
  Q_OBJECT

 public:
  // The panel's hover text: it says the panel can be moved.
  static const QString kMoveHelp;

  // A panel in the background colour with a bold caption, which is also its
  // accessible name; the panel puts the caption where its layout wants it.
  FloatingPanel(const QString& caption, const QColor& background, QWidget* parent = nullptr);
  QLabel* Caption() const { return caption_; }
  // Where the panel may stand for a wished position.
  QPoint WithinReach(QPoint to) const;

 Q_SIGNALS:
  // Escape in the panel: the user wants it out of the way.
  void CloseRequested();
  // The user has dropped the panel somewhere else.
  void Moved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* caption_;
  QPoint drag_from_;  // global pointer position at the press, or of the last move
  bool dragging_ = false;
};
