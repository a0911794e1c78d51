#pragma once
// A panel that floats over its screen and is moved by dragging it with the
// left button (its frame, its caption, any part that does not take the
// mouse itself). It never goes quite out of reach: its top edge and a strip
// of it stay on the screen, so it can always be dragged back.
#include <QFrame>
#include <QPoint>

class FloatingPanel : public QFrame {
  Q_OBJECT

 public:
  explicit FloatingPanel(QWidget* parent = nullptr);
  // Where the panel may stand for a wished position.
  QPoint WithinReach(QPoint to) const;

 signals:
  // Escape in the panel: the user wants it out of the way.
  void CloseRequested();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPoint drag_from_;  // global pointer position at the press, or of the last move
  bool dragging_ = false;
};
