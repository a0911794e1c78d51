#include "medicine/medicine_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/twips.h"
#include "medicine/catalogue_panel.h"
#include "schedule/time_entry_panel.h"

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

  auto* times = new QVBoxLayout;
  time_entry_ = new TimeEntryPanel(this);
  times->addWidget(time_entry_);
  transfer_ = new QPushButton(QStringLiteral("標準時間の転送"), this);
  transfer_->setObjectName(QStringLiteral("Command_標準時間の転送"));
  transfer_->setMouseTracking(true);
  transfer_->installEventFilter(this);
  connect(transfer_, &QPushButton::clicked, this, &MedicineListScreen::TransferRequested);
  times->addWidget(transfer_);
  times->addStretch(1);
  layout->addLayout(times);
}

bool MedicineListScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == transfer_ && event->type() == QEvent::MouseMove) {
    Q_EMIT HoverHelp(TimeEntryPanel::kTransferHoverText);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
