// The floating panel of the remaining-medicine screen that holds the
// consultation date list: the user picks the dates of the fields from it.
// It can be dragged about the screen by its frame and caption.
#pragma once

#include "ui/floating_panel.h"

class Grid;
class QLabel;
class QPushButton;

// Object names: the panel "Frame1", its caption "Frame1_caption", the list
// "VSFlexGrid2", the instruction "Label2", the calculation button
// "Command1_1".
class DateListPanel : public FloatingPanel {
  Q_OBJECT

 public:
  explicit DateListPanel(QWidget* parent = nullptr);

  Grid* List() const { return list_; }
  QLabel* Instruction() const { return instruction_; }
  QPushButton* CalculateButton() const { return calculate_; }

  static const QString kInitialInstruction;

 private:
  QLabel* instruction_;
  Grid* list_;
  QPushButton* calculate_;
};
