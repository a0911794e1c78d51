#include "medicine/medicine_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/colours.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"
#include "medicine/catalogue.h"
#include "medicine/catalogue_panel.h"
#include "schedule/time_entry_panel.h"

MedicineListScreen::MedicineListScreen(Waiter& waiter, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form2"));
  setAccessibleName(QStringLiteral("おくすり登録"));
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  SetHoverHelp(this, QString());
  catalogue_ = new CataloguePanel(waiter, this);
  catalogue_->setFixedWidth(Twips(6600));
  layout->addWidget(catalogue_);

  list_place_ = new QLabel(QStringLiteral("おくすりリスト"), this);
  list_place_->setObjectName(QStringLiteral("Form2_title"));
  list_place_->setAlignment(Qt::AlignCenter);
  QFont f = list_place_->font();
  f.setPointSize(18);
  list_place_->setFont(f);
  layout->addWidget(list_place_, 1);

  auto* times = new QVBoxLayout;
  time_entry_ = new TimeEntryPanel(this);
  times->addWidget(time_entry_);
  transfer_ = new QPushButton(QStringLiteral("標準時間の転送"), this);
  transfer_->setObjectName(QStringLiteral("Command_標準時間の転送"));
  SetHoverHelp(transfer_, TimeEntryPanel::kTransferHoverText);
  connect(transfer_, &QPushButton::clicked, this, &MedicineListScreen::TransferRequested);
  times->addWidget(transfer_);
  times->addStretch(1);
  layout->addLayout(times);
}

void MedicineListScreen::LoadCatalogue() {
  catalogue_->SetCatalogue(::LoadCatalogue());
  catalogue_->FillCatalogueGrid();
  if (Grid* grid = catalogue_->CatalogueGrid(); grid->Rows() > 2) {
    grid->ShowCell(2, 1);
    grid->SetBackColor(2, 1, 2, grid->Cols() - 1, kRowHighlightColour);
  }
}
