// The floating panel of the remaining-medicine screen that holds the
// consultation date list: the user picks the dates of the fields from it.
// It can be dragged anywhere on the screen by its frame and caption.
#ifndef YAKUTOKI_REMAINING_DATE_LIST_PANEL_H_
#define YAKUTOKI_REMAINING_DATE_LIST_PANEL_H_

#include <QFrame>
#include <QPoint>

class Grid;
class QLabel;
class QPushButton;

// Object names: the panel "Frame1", its caption "Frame1_caption", the list
// "VSFlexGrid2", the instruction "Label2", the calculation button
// "Command1_1".
class DateListPanel : public QFrame {
  Q_OBJECT

 public:
  explicit DateListPanel(QWidget* parent = nullptr);

  Grid* List() const { return list_; }
  QLabel* Instruction() const { return instruction_; }
  QPushButton* CalculateButton() const { return calculate_; }
  // Where the panel may stand for a wished position: its caption stays on
  // the screen, so it can always be dragged back.
  QPoint WithinReach(QPoint to) const;

  static const QString kInitialInstruction;

 signals:
  // Escape in the panel: the user wants it out of the way.
  void CloseRequested();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* caption_;
  QLabel* instruction_;
  Grid* list_;
  QPushButton* calculate_;
  QPoint drag_from_;  // global pointer position at the press, or of the last move
  bool dragging_ = false;
};

#endif  // YAKUTOKI_REMAINING_DATE_LIST_PANEL_H_
