#include "settings/romaji_panel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include "ui/desktop.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

const QString RomajiPanel::kScrollHelp = QStringLiteral("画像を上下に移動します。+Shiftで大きく移動できます。");

namespace {

// The strip at the top of the panel with its title and the two buttons. It
// is kept low: below it the picture's last rows must still come into view
// at the lowest position "↑" takes it to.
constexpr int kStripTwips = 420;
constexpr int kButtonWidthTwips = 660;
constexpr int kButtonHeightTwips = 360;

// The panel's border, drawn by the panel itself.
constexpr int kBorder = 2;

bool BigStep(Qt::KeyboardModifiers modifiers) {
  return (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

}  // namespace

RomajiPicture::RomajiPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(RomajiPanel::Names::kPicture);
  setAccessibleName(QStringLiteral("ヘボン式ローマ字表の画像"));
  setAccessibleDescription(
      QStringLiteral("清音・濁音・半濁音・拗音のカタカナとローマ字のつづり、のばす音・小さい「ッ」・「ン」の書き方"));
  SetAccessibleRole(this, QAccessible::Graphic);
  resize(Twips(kWidthTwips), Twips(kHeightTwips));
}

void RomajiPicture::paintEvent(QPaintEvent*) {
  // Decoded when first seen: most sessions never open the table, and the
  // settings screen is made at start-up.
  if (picture_.isNull()) picture_.load(QStringLiteral(":/data/romaji_table.png"));
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(rect(), picture_);
}

RomajiPanel::RomajiPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(Names::kPanel);
  setAccessibleName(QStringLiteral("ローマ字表"));
  SetAccessibleRole(this, QAccessible::Grouping);
  setAutoFillBackground(true);
  SetHoverHelp(this, QString());

  title_ = new QLabel(QStringLiteral("ヘボン式ローマ字表"), this);
  title_->setObjectName(Names::kTitle);
  SetBold(title_);
  hint_ = new QLabel(QStringLiteral("Shift を押しながらで大きく移動"), this);
  hint_->setObjectName(Names::kHint);
  hint_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  up_ = new QPushButton(QStringLiteral("↑"), this);
  up_->setObjectName(Names::kUpButton);
  up_->setAccessibleName(QStringLiteral("上へ"));
  up_->setAccessibleDescription(kScrollHelp);
  down_ = new QPushButton(QStringLiteral("↓"), this);
  down_->setObjectName(Names::kDownButton);
  down_->setAccessibleName(QStringLiteral("下へ"));
  down_->setAccessibleDescription(kScrollHelp);
  for (QPushButton* b : {up_, down_}) {
    b->setFont(Sized(b->font(), 11, true));
    SetHoverHelp(b, kScrollHelp);
    // The buttons act when pressed; the keyboard (Space, Return) presses
    // them through their click.
    b->installEventFilter(this);
  }
  connect(up_, &QPushButton::clicked, this,
          [this] { Scroll(RomajiDirection::kUp, BigStep(QApplication::keyboardModifiers())); });
  connect(down_, &QPushButton::clicked, this,
          [this] { Scroll(RomajiDirection::kDown, BigStep(QApplication::keyboardModifiers())); });

  window_ = new QWidget(this);
  window_->setObjectName(Names::kPictureWindow);
  window_->setAccessibleName(QStringLiteral("ローマ字表の表示枠"));
  window_->setAccessibleDescription(QStringLiteral("上下の矢印キーと Page Up / Page Down で画像を移動します。"));
  window_->setFocusPolicy(Qt::StrongFocus);
  SetAccessibleRole(window_, QAccessible::Pane);
  window_->setAutoFillBackground(true);
  QPalette wp = window_->palette();
  wp.setColor(QPalette::Window, Qt::white);
  window_->setPalette(wp);
  window_->installEventFilter(this);
  SetHoverHelp(window_, QString());
  picture_ = new RomajiPicture(window_);
  picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
  SetHoverHelp(picture_, QString());

  setFrameShape(QFrame::NoFrame);
  setTabOrder(up_, down_);
  setTabOrder(down_, window_);
}

void RomajiPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  const bool focused = window_->hasFocus();
  p.setPen(QPen(focused ? QColor(0, 90, 200) : QColor(120, 120, 120), kBorder));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0));
}

void RomajiPanel::Scroll(RomajiDirection direction, bool big) {
  position_ = ScrollRomaji(position_, direction, big);
  PlacePicture();
}

void RomajiPanel::PlacePicture() {
  const int left = std::max(0, (window_->width() - picture_->width()) / 2);
  picture_->move(left, Twips(position_));
}

void RomajiPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const int frame = kBorder;
  const int inner_width = width() - 2 * frame;
  const int strip = Twips(kStripTwips);
  const int button_width = Twips(kButtonWidthTwips);
  const int button_height = Twips(kButtonHeightTwips);
  const int button_top = frame + (strip - button_height) / 2;
  const int gap = Twips(90);
  down_->setGeometry(frame + inner_width - gap - button_width, button_top, button_width, button_height);
  up_->setGeometry(down_->x() - gap - button_width, button_top, button_width, button_height);
  title_->setGeometry(frame + Twips(150), frame, Twips(3000), strip);
  const int hint_left = title_->geometry().right() + gap;
  hint_->setGeometry(hint_left, frame, std::max(0, up_->x() - gap - hint_left), strip);
  // A narrow panel (large text) leaves the hint out rather than cut it; the
  // buttons' hover help says the same.
  hint_->setVisible(hint_->sizeHint().width() <= hint_->width());
  window_->setGeometry(frame, frame + strip, inner_width, std::max(0, height() - 2 * frame - strip));
  PlacePicture();
}

bool RomajiPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == up_ || watched == down_) {
    auto* button = static_cast<QPushButton*>(watched);
    const RomajiDirection direction = watched == up_ ? RomajiDirection::kUp : RomajiDirection::kDown;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // Any mouse button moves the picture at once, as it goes down.
        if (!button->isEnabled()) return true;
        button->setDown(true);
        button->setFocus(Qt::MouseFocusReason);
        Scroll(direction, BigStep(static_cast<QMouseEvent*>(event)->modifiers()));
        return true;
      }
      case QEvent::MouseButtonRelease: button->setDown(false); return true;
      default: return false;
    }
  }
  if (watched == window_) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool big = BigStep(key->modifiers());
      // Keys move the view over the picture as in a document: Down shows
      // what lies below, which moves the picture up.
      switch (key->key()) {
        case Qt::Key_Down: Scroll(RomajiDirection::kUp, big); return true;
        case Qt::Key_Up: Scroll(RomajiDirection::kDown, big); return true;
        case Qt::Key_PageDown: Scroll(RomajiDirection::kUp, true); return true;
        case Qt::Key_PageUp: Scroll(RomajiDirection::kDown, true); return true;
        default: return false;
      }
    }
    if (event->type() == QEvent::Wheel) {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const int dy = wheel->angleDelta().y();
      if (dy != 0) Scroll(dy < 0 ? RomajiDirection::kUp : RomajiDirection::kDown, BigStep(wheel->modifiers()));
      return true;
    }
    // The border shows where the keyboard is.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
  }
  return QFrame::eventFilter(watched, event);
}

void RomajiPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Q_EMIT Dismissed();
    return;
  }
  QFrame::keyPressEvent(event);
}
