#include "remaining/date_list_panel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

const QString DateListPanel::kInitialInstruction = QStringLiteral("残薬確認日のセルクリックしてください。");

namespace {

const QString kPanelHelp = QStringLiteral("この画面移動できます。");

}  // namespace

DateListPanel::DateListPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Frame1"));
  setAccessibleName(QStringLiteral("日付入力リスト"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setLineWidth(3);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(224, 236, 255));
  setPalette(pal);
  setCursor(Qt::SizeAllCursor);
  SetHoverHelp(this, kPanelHelp);

  caption_ = new QLabel(QStringLiteral("日付入力リスト"), this);
  caption_->setObjectName(QStringLiteral("Frame1_caption"));
  QFont cf = caption_->font();
  cf.setBold(true);
  caption_->setFont(cf);

  instruction_ = new QLabel(kInitialInstruction, this);
  instruction_->setObjectName(QStringLiteral("Label2"));
  // The label is read out as what it asks for.
  instruction_->setAccessibleDescription(QStringLiteral("日付入力リストの操作案内"));
  instruction_->setWordWrap(true);
  QFont inf = instruction_->font();
  inf.setBold(true);
  instruction_->setFont(inf);

  list_ = new Grid(this);
  list_->setObjectName(QStringLiteral("VSFlexGrid2"));
  list_->SetAccessibleCaption(QStringLiteral("診察日リスト"));
  list_->setCursor(Qt::PointingHandCursor);
  QFont lf = list_->font();
  lf.setPointSize(10);
  list_->setFont(lf);

  calculate_ = new QPushButton(QStringLiteral("処方数計算"), this);
  calculate_->setObjectName(QStringLiteral("Command1_1"));
  calculate_->setCursor(Qt::ArrowCursor);
  calculate_->setMinimumHeight(Twips(480));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips(120), Twips(90), Twips(120), Twips(120));
  layout->addWidget(caption_);
  layout->addWidget(instruction_);
  layout->addWidget(list_, 1);
  layout->addWidget(calculate_);
}

void DateListPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    drag_from_ = event->globalPosition().toPoint();
    event->accept();
    return;
  }
  QFrame::mousePressEvent(event);
}

void DateListPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
    dragging_ = false;
    QFrame::mouseMoveEvent(event);
    return;
  }
  const QPoint now = event->globalPosition().toPoint();
  move(WithinReach(pos() + (now - drag_from_)));
  drag_from_ = now;
  event->accept();
}

void DateListPanel::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QFrame::mouseReleaseEvent(event);
}

QPoint DateListPanel::WithinReach(QPoint to) const {
  const QWidget* screen = parentWidget();
  if (screen == nullptr) return to;
  const int keep = Twips(900);
  to.setX(std::clamp(to.x(), keep - width(), std::max(0, screen->width() - keep)));
  to.setY(std::clamp(to.y(), 0, std::max(0, screen->height() - keep)));
  return to;
}

void DateListPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit CloseRequested();
    return;
  }
  QFrame::keyPressEvent(event);
}
