#include "ui/main_window.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include "platform/waiter.h"
#include "ui/desktop.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

namespace {

struct ButtonPlace {
  const char* caption;
  int left;
  int width;
};
// Positions in twips inside the top bar, of buttons 1 to 8.
constexpr std::array<ButtonPlace, 8> kButtons = {{
    {"お知らせタイマー", 3120, 1710},
    {"おくすり登録", 4890, 1710},
    {"残薬管理", 6660, 1710},
    {"服薬実績", 8430, 1710},
    {"各種設定", 10200, 1710},
    {"ユーザーヘルプ", 13290, 1710},
    {"最小化", 15060, 1350},
    {"終了", 16470, 1170},
}};
const ButtonPlace& Place(int k) { return kButtons.at(static_cast<size_t>(k - 1)); }
constexpr int kTop = 650, kHeight = 660, kRaisedTop = 600, kRaisedHeight = 900;
constexpr int kBarHeight = 1620;
constexpr int kLayoutWidth = 18000, kLayoutHeight = 11000;
// The least the screens are laid out in; below it the window scrolls.
constexpr int kLeastWidth = 12000, kLeastHeight = 6800;
// A narrower bar: the buttons from its left end, the system buttons at the
// right end; narrower still, the system buttons go up beside the help line.
constexpr int kNarrowLeft = 150, kEdge = 150, kGap = 60;
constexpr int kTwoRowShift = 480;

const char* const kSystemHover[3] = {"ユーザーマニュアルを起動します。", "このアプリをタスクバーに収納し最小化します。",
                                     "このアプリを終了します。"};

// The top bar's background: our own picture, drawn rather than shipped.
class TopBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(214, 238, 238));
    sky.setColorAt(1, QColor(150, 204, 204));
    p.fillRect(rect(), sky);
    // A quiet row of capsules along the left end, behind the help line.
    for (int i = 0; i < 3; ++i) {
      p.save();
      p.translate(Twips(700 + i * 650), Twips(1000));
      p.rotate(-30);
      QPainterPath capsule;
      capsule.addRoundedRect(QRectF(-Twips(300), -Twips(110), Twips(600), Twips(220)), Twips(110), Twips(110));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 150));
      p.drawPath(capsule);
      p.setClipRect(QRectF(0, -Twips(200), Twips(400), Twips(400)));
      p.setBrush(QColor(90, 160, 190, 150));
      p.drawPath(capsule);
      p.restore();
    }
    p.setPen(QColor(100, 150, 150));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
};

}  // namespace

MainWindow::MainWindow(Waiter& waiter, QWidget* parent) : QWidget(parent), waiter_(waiter) {
  setObjectName(QStringLiteral("MDIForm1"));
  setWindowTitle(QStringLiteral("ヤクトキ"));
  setWindowIcon(AppIcon());
  SetAccessibleRole(this, QAccessible::Window);
  setMouseTracking(true);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("MainScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  // Not a stop of its own on the way through the controls with Tab.
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->viewport()->setMouseTracking(true);
  canvas_ = new QWidget;
  canvas_->setObjectName(QStringLiteral("MainCanvas"));
  canvas_->setMinimumSize(Twips(kLeastWidth), Twips(kLeastHeight));
  canvas_->setMouseTracking(true);
  canvas_->installEventFilter(this);
  SetHoverHelp(canvas_, QString());
  scroll_->setWidget(canvas_);

  bar_ = new TopBar(canvas_);
  bar_->setObjectName(QStringLiteral("TopBar"));
  bar_->setMouseTracking(true);
  bar_->installEventFilter(this);
  SetHoverHelp(bar_, QString());
  SetHoverHelp(this, QString());

  hover_ = new QLabel(bar_);
  hover_->setObjectName(QStringLiteral("HoverHelp"));
  // Read out as what it says, not as a fixed name.
  hover_->setAccessibleDescription(QStringLiteral("ヘルプ"));
  hover_->setWordWrap(true);
  hover_->setMouseTracking(true);
  hover_->installEventFilter(this);

  close_hint_ = new QLabel(QStringLiteral("アプリ終了はこの下の終了をクリック"), bar_);
  close_hint_->setObjectName(QStringLiteral("CloseHint"));
  close_hint_->setStyleSheet(QStringLiteral("color: rgb(200,0,0); font-weight: bold;"));
  close_hint_->adjustSize();
  close_hint_->hide();

  version_ = new QLabel(bar_);
  version_->setObjectName(QStringLiteral("VersionLabel"));
  version_->move(Twips(300), Twips(1250));
  version_->hide();

  for (int k = 1; k <= 8; ++k) {
    auto* b = new QPushButton(QString::fromUtf8(Place(k).caption), bar_);
    b->setObjectName(QStringLiteral("Command1_%1").arg(k));
    b->setMouseTracking(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->installEventFilter(this);
    SetHoverHelp(b, MenuHoverText(k));
    // Alt+1 .. Alt+5 reach the five screens from anywhere in the window.
    if (k <= 5) b->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + k)));
    buttons_[static_cast<size_t>(k - 1)] = b;
    // Keyboard users press the focused button with space: same as a mouse down.
    // (mouse presses are taken in the event filter and never become clicks).
    connect(b, &QPushButton::clicked, this, [this, k] { Press(k); });
  }

  content_ = new QWidget(canvas_);
  content_->setObjectName(QStringLiteral("ContentArea"));
  SetHoverHelp(content_, QString());
  resize(LayoutSize());
}

QSize MainWindow::LayoutSize() { return {Twips(kLayoutWidth), Twips(kLayoutHeight)}; }

void MainWindow::AddScreen(QWidget* screen) {
  screen->setParent(content_);
  screen->setGeometry(content_->rect());
  screen->hide();
  screens_.push_back(screen);
}

void MainWindow::ShowScreenMaximised(QWidget* screen) {
  screen->setGeometry(content_->rect());
  screen->show();
  screen->raise();
}

void MainWindow::SetButtonsEnabled(bool enabled) {
  for (int k = 1; k <= 8; ++k) Button(k)->setEnabled(enabled);
}

void MainWindow::Press(int k) {
  if (k >= 1 && k <= 5)
    Q_EMIT MenuButtonPressed(static_cast<ScreenId>(k));
  else if (k >= 6 && k <= 8)
    Q_EMIT SystemButtonPressed(static_cast<SystemButton>(k));
}

void MainWindow::RaiseMenuButton(ScreenId screen) {
  raised_ = static_cast<int>(screen);
  LayOutBar(canvas_->width());
}

int MainWindow::LayOutBar(int width) {
  // Where each button's left end lies, in twips: as designed when the whole
  // design fits, otherwise packed from the left end and the right end.
  const int available = PixelsToTwips(width);
  std::array<int, 8> lefts{};
  const auto left = [&lefts](int k) -> int& { return lefts.at(static_cast<size_t>(k - 1)); };
  const int design_right = Place(8).left + Place(8).width + kEdge;
  int shift = 0;  // how far the menu row moves down for a second row
  int hover_right = Place(8).left + Place(8).width - kEdge;
  if (available >= design_right) {
    for (int k = 1; k <= 8; ++k) left(k) = Place(k).left;
  } else {
    int x = kNarrowLeft;
    for (int k = 1; k <= 5; ++k) {
      left(k) = x;
      x += Place(k).width + kGap;
    }
    const int menu_right = x - kGap;
    int right = available - kEdge;
    for (int k = 8; k >= 6; --k) {
      right -= Place(k).width;
      left(k) = right;
      right -= kGap;
    }
    const int system_left = right + kGap;
    if (system_left < menu_right + 2 * kGap) shift = kTwoRowShift;
    hover_right = shift ? system_left - 2 * kGap : available - kEdge;
  }
  const int system_top = shift ? kRaisedTop - kTwoRowShift + 20 : kTop;
  for (int k = 1; k <= 8; ++k) {
    const bool raised = k == raised_;
    const int top = k <= 5 ? (raised ? kRaisedTop : kTop) + shift : system_top;
    const int height = raised ? kRaisedHeight : kHeight;
    Button(k)->setGeometry(Twips(left(k)), Twips(top), Twips(Place(k).width), Twips(height));
  }
  // The help line: one line above the buttons, two beside the system
  // buttons when they share its row.
  const int hover_lines = shift ? 2 : 1;
  hover_->setGeometry(Twips(kNarrowLeft), Twips(shift ? 40 : 120), Twips(std::max(1000, hover_right - kNarrowLeft)),
                      hover_->fontMetrics().lineSpacing() * hover_lines + 2);
  const QRect exit = Button(8)->geometry();
  close_hint_->move(std::max(0, exit.right() - close_hint_->width()), exit.top() - close_hint_->height() - Twips(20));
  version_->move(Twips(300), Twips(1250 + shift));
  return Twips(kBarHeight + shift);
}

void MainWindow::HighlightMenuButton(std::optional<ScreenId> screen) {
  HighlightButton(screen ? static_cast<int>(*screen) : 0);
}

void MainWindow::HighlightButton(int k) {
  if (k <= 5) {
    for (int i = 1; i <= 5; ++i) SetBold(Button(i), i == k);
  } else {
    for (int i = 6; i <= 8; ++i) SetBold(Button(i), i == k);
  }
}

void MainWindow::ShowHoverHelp(const QString& text) {
  if (hover_->text() != text) hover_->setText(text);
}

void MainWindow::ShowVersion(const QString& text) {
  version_->setText(text);
  version_->adjustSize();
  version_->show();
}

QString MainWindow::MenuHoverText(int k) {
  // A screen's button names its key.
  if (k >= 1 && k <= 5) return ButtonHoverText(k) + QStringLiteral("（Alt+%1）").arg(k);
  return ButtonHoverText(k);
}

QString MainWindow::ButtonHoverText(int k) {
  switch (k) {
    case 1: return QStringLiteral("服薬実績の一覧および記念日、ゴミ収集日および１行日記のメイン画面を表示します。");
    case 2:
      return QStringLiteral(
          "薬DBから処方された薬を読み込み、自分の「おくすりリスト」を作成。詳細をリストに登録します。服薬数や服薬時間の設定をします。");
    case 3:
      return QStringLiteral(
          "残薬数と次回および次々回の診察日を入力することで必要処方数を計算します。　残薬がゼロになる日の計算もできます。");
    case 4:
      return QStringLiteral("服薬実績を「週ごと」に表示します。飲み忘れ防止ワンポイントアドバイスの表示をします。");
    case 5: return QStringLiteral("スタートアップへのアプリ登録／解除、イベント登録／修正などができます。");
    case 6:
    case 7:
    case 8: return QString::fromUtf8(kSystemHover[k - 6]);
  }
  return {};
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas_) {
    if (event->type() == QEvent::Resize) LayOutContent();
    return QWidget::eventFilter(watched, event);
  }
  // The help line itself is written by the shared hover help; here only
  // the bold marking of the button under the pointer.
  if (event->type() == QEvent::MouseMove) {
    if (watched == bar_ || watched == hover_) {
      HighlightButton(0);
    } else {
      for (int k = 1; k <= 8; ++k) {
        if (watched != Button(k)) continue;
        HighlightButton(k);
        // A button ignores moves, which would pass them on to the bar and
        // take the bold mark away again.
        return true;
      }
    }
  } else if (event->type() == QEvent::MouseButtonPress) {
    for (int k = 1; k <= 8; ++k) {
      QPushButton* b = Button(k);
      if (watched != b || !b->isEnabled()) continue;
      // The action runs on mouse down; the press never becomes a click.
      Press(k);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (close_allowed_ && close_allowed_()) {
    event->accept();
    return;
  }
  event->ignore();
  ShowNoticeFor(waiter_, close_hint_, 0.5);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scroll_->setGeometry(rect());
}

void MainWindow::LayOutContent() {
  const int width = canvas_->width();
  const int bar_height = LayOutBar(width);
  bar_->setGeometry(0, 0, width, bar_height);
  content_->setGeometry(0, bar_height, width, std::max(0, canvas_->height() - bar_height));
  for (QWidget* s : screens_) s->setGeometry(content_->rect());
}
