/*
 * Builds the panel's contents and stacks them top to bottom: the floating panel's caption, a bold,
 * word-wrapped instruction, the date list grid and the calculation button. The list takes any
 * spare height. The screen that owns the panel reaches the controls through the accessors and
 * wires their signals itself.
 */
#include "remaining/date_list_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/fonts.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

// The screen puts this text back each time it opens, after the instruction has named a field.
const QString DateListPanel::kInitialInstruction = QStringLiteral("残薬確認日のセルクリックしてください。");

DateListPanel::DateListPanel(QWidget* parent)
    : FloatingPanel(QStringLiteral("日付入力リスト"), QColor(224, 236, 255), parent) {
  setObjectName(Names::kPanel);
  instruction_ = new QLabel(kInitialInstruction, this);
  instruction_->setObjectName(Names::kInstruction);
  // The label is read out as what it asks for.
  instruction_->setAccessibleDescription(QStringLiteral("日付入力リストの操作案内"));
  instruction_->setWordWrap(true);
  SetBold(instruction_);

  // The pointing-hand cursor marks the rows as things to click; a click picks a date.
  list_ = new Grid(this);
  list_->setObjectName(Names::kList);
  list_->SetAccessibleCaption(QStringLiteral("診察日リスト"));
  list_->setCursor(Qt::PointingHandCursor);
  list_->setFont(Sized(list_->font(), 10));

  calculate_ = new QPushButton(QStringLiteral("処方数計算"), this);
  calculate_->setObjectName(Names::kCalculateButton);
  // The button sets the arrow cursor back explicitly.
  calculate_->setCursor(Qt::ArrowCursor);
  calculate_->setMinimumHeight(Twips(480));

  auto* layout = new QVBoxLayout(this);
  // The margins are given in twips and converted to pixels.
  layout->setContentsMargins(Twips(120), Twips(90), Twips(120), Twips(120));
  layout->addWidget(Caption());
  layout->addWidget(instruction_);
  // A stretch of 1 gives the list all the height the other widgets leave.
  layout->addWidget(list_, 1);
  layout->addWidget(calculate_);
}
