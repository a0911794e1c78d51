#include "medicine/medicine_screen.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/twips.h"
#include "medicine/catalogue_panel.h"

MedicineListScreen::MedicineListScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form2"));
  setAccessibleName(QStringLiteral("おくすり登録"));
  setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(this);
  catalogue_ = new CataloguePanel(this);
  catalogue_->setFixedWidth(Twips(6600));
  layout->addWidget(catalogue_);
  list_place_ = new QLabel(QStringLiteral("おくすりリスト"), this);
  list_place_->setObjectName(QStringLiteral("Form2_title"));
  list_place_->setAlignment(Qt::AlignCenter);
  QFont f = list_place_->font();
  f.setPointSize(18);
  list_place_->setFont(f);
  layout->addWidget(list_place_, 1);
}
