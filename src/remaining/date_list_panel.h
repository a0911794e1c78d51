// The floating panel of the remaining-medicine screen that holds the
// consultation date list: the user picks the dates of the fields from it.
// It can be dragged about the screen by its frame and caption.
#pragma once

#include "ui/floating_panel.h"

class Grid;
class QLabel;
class QPushButton;

class DateListPanel : public FloatingPanel {
  Q_OBJECT

 public:
  // The object names of the panel and its controls (the caption is
  // "Frame1_caption", named by the floating panel).
  struct Names {
    static constexpr char kPanel[] = "Frame1";
    static constexpr char kInstruction[] = "Label2";
    static constexpr char kList[] = "VSFlexGrid2";
    static constexpr char kCalculateButton[] = "Command1_1";
  };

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
