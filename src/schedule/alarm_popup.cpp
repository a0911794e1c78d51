#include "schedule/alarm_popup.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/colours.h"
#include "ui/desktop.h"
#include "ui/fonts.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

namespace {

const std::array<const char*, AlarmPopup::kSnoozeChoices> kSnoozeCaptions{"１分後", "2分後", "5分後", "10分後"};
QString SnoozeCaption(int n) { return QString::fromUtf8(kSnoozeCaptions[static_cast<size_t>(n - 1)]); }
const PerSlot<const char*> kFrameCaptions{"朝時間", "昼時間", "夜時間", "自由設定"};
// The answers a slot's frame offers, in the order they stand.
constexpr std::array<SlotStatus, 3> kAnswers{SlotStatus::kForgotten, SlotStatus::kTaken, SlotStatus::kStopped};
const char* AnswerCaption(SlotStatus answer) {
  switch (answer) {
    case SlotStatus::kForgotten: return "忘れた";
    case SlotStatus::kTaken: return "飲んだ";
    default: return "中止";
  }
}
// How the help line names each slot's answers.
const PerSlot<const char*> kAnswerHelpSlot{"朝時間", "昼時間", "夜時間", "自由時間"};

QString AnswerHoverText(int slot, const QString& caption) {
  QString text = QString::fromUtf8(kAnswerHelpSlot[slot]) + QStringLiteral("の服薬実績を ") + caption +
                 QStringLiteral(" に設定します。");
  if (slot == kMorning) text += QStringLiteral(" クリック後数秒後に非表示になります。");
  return text;
}

// The band at the top of the window where a drag moves the window.
constexpr int kDragBandTwips = 1500;

void SetForeground(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, colour);
  p.setColor(QPalette::Text, colour);
  w->setPalette(p);
}

void SetButtonColour(QPushButton* b, const QColor& colour) {
  QPalette p = b->palette();
  p.setColor(QPalette::Button, colour);
  p.setColor(QPalette::ButtonText, Qt::black);
  b->setPalette(p);
}

}  // namespace

AlarmPopup::AlarmPopup(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(AlarmPopupNames::kPopup);
  // Its own name on the taskbar, apart from the main window's.
  setWindowTitle(QStringLiteral("服薬タイマー — ヤクトキ"));
  // Announced as an alert when it comes up, not as an anonymous panel. The
  // role is set before anything makes Qt create the window's accessible
  // interface (setting the name does).
  SetAccessibleRole(this, QAccessible::AlertMessage);
  setAccessibleName(QStringLiteral("服薬タイマー"));
  setWindowIcon(AppIcon());
  QPalette p = palette();
  p.setColor(QPalette::Window, kBackground);
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  setAutoFillBackground(true);
  setMouseTracking(true);
  SetHoverHelp(this, [](QPoint at) { return BackgroundHoverText(at.y()); });

  StatusColourTable status_colours;
  status_colours.Fill();

  // Everything stands on a body in a scroll area: on a screen too low for
  // the popup at a large text size the window fits the screen and its body
  // scrolls, so no button is out of reach. Otherwise nothing scrolls and
  // the body is the whole window.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(AlarmPopupNames::kScroll);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->viewport()->setMouseTracking(true);
  body_ = new QWidget;
  body_->setObjectName(AlarmPopupNames::kBody);
  body_->setAutoFillBackground(false);
  body_->setMouseTracking(true);
  scroll_->setWidget(body_);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(scroll_);

  auto* outer = new QVBoxLayout(body_);
  outer->setContentsMargins(Twips(120), Twips(90), Twips(120), Twips(90));
  outer->setSpacing(Twips(60));

  title_ = new QLabel(QStringLiteral("服薬タイマー"), this);
  title_->setObjectName(AlarmPopupNames::kTitle);
  title_->setFont(Sized(font(), 14, true));
  title_->setAlignment(Qt::AlignCenter);
  outer->addWidget(title_);

  auto* when = new QHBoxLayout;
  date_ = new QLabel(this);
  date_->setObjectName(AlarmPopupNames::kDate);
  // Labels whose text changes keep their text as their accessible name, so a
  // screen reader reads what they say; the description says what they are.
  date_->setAccessibleDescription(QStringLiteral("日付"));
  date_->setFont(Sized(font(), 11));
  clock_ = new QLabel(this);
  clock_->setObjectName(AlarmPopupNames::kClock);
  clock_->setAccessibleDescription(QStringLiteral("時刻"));
  clock_->setFont(Sized(font(), 11, true));
  clock_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  when->addWidget(date_);
  when->addStretch();
  when->addWidget(clock_);
  outer->addLayout(when);

  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    // The mark keeps its border's room whether drawn or not, so nothing
    // moves when a slot falls due.
    auto* mark = new QFrame(this);
    mark->setObjectName(AlarmPopupNames::SlotMark(s));
    mark->setFrameStyle(QFrame::Box | QFrame::Plain);
    mark->setLineWidth(Twips(kMarkTwips));
    marks_[s] = mark;
    auto* mark_layout = new QVBoxLayout(mark);
    mark_layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(QString::fromUtf8(kFrameCaptions[s]), mark);
    mark_layout->addWidget(frame);
    frame->setObjectName(AlarmPopupNames::SlotFrame(s));
    frame->setFont(Sized(font(), 11, true));
    frames_[s] = frame;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(Twips(90), Twips(45), Twips(90), Twips(60));
    column->setSpacing(Twips(45));
    // What to take, under the caption; long lists scroll inside the frame.
    auto* medicines = new QLabel(frame);
    medicines->setObjectName(AlarmPopupNames::Medicines(s));
    medicines->setFont(Sized(font(), 11));
    medicines->setWordWrap(true);
    medicines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    medicines->setAccessibleDescription(QString::fromUtf8(kFrameCaptions[s]) + QStringLiteral("に飲むおくすり"));
    medicine_labels_[s] = medicines;
    auto* area = new QScrollArea(frame);
    area->setObjectName(AlarmPopupNames::MedicinesArea(s));
    area->setAccessibleName(QString::fromUtf8(kFrameCaptions[s]) + QStringLiteral("に飲むおくすり"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMaximumHeight(Twips(kMedicinesMaxTwips));
    area->viewport()->setAutoFillBackground(false);
    area->setWidget(medicines);
    area->hide();
    medicine_areas_[s] = area;
    column->addWidget(area);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    auto* time = new QLabel(QStringLiteral("未設定"), frame);
    time->setObjectName(AlarmPopupNames::Time(s));
    time->setAccessibleDescription(QString::fromUtf8(kFrameCaptions[s]));
    time->setFont(Sized(font(), 12, true));
    time->setMinimumWidth(Twips(1200));
    SetHoverHelp(time, [time](QPoint) {
      return QStringLiteral("ポップアップの時間は ") + time->text() +
             QStringLiteral(" です。　次回は青字、時間が過ぎた場合は赤字で装飾。");
    });
    time_labels_[s] = time;
    row->addWidget(time);
    row->addStretch();
    for (SlotStatus answer : kAnswers) {
      const int code = StatusCode(answer);
      auto* b = new QPushButton(QString::fromUtf8(AnswerCaption(answer)), frame);
      b->setObjectName(AlarmPopupNames::Answer(s, code));
      b->setAccessibleName(QString::fromUtf8(kFrameCaptions[s]) + u' ' + b->text());
      b->setFont(Sized(font(), 10));
      b->setMinimumWidth(Twips(750));
      SetButtonColour(b, status_colours[answer]);
      SetHoverHelp(b, AnswerHoverText(s, b->text()));
      connect(b, &QPushButton::clicked, this, [this, s, code] { Q_EMIT AnswerClicked(s, code); });
      b->installEventFilter(this);
      answers_[s].For(answer) = b;
      row->addWidget(b);
    }
    outer->addWidget(mark);
  }

  refill_ = new QLabel(this);
  refill_->setObjectName(AlarmPopupNames::kRefill);
  refill_->setAccessibleDescription(QStringLiteral("おくすりの残りのお知らせ"));
  refill_->setWordWrap(true);
  refill_->setFont(Sized(font(), 11, true));
  refill_->setMargin(Twips(60));
  // The due slot's colours: dark red on light yellow, framed.
  refill_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 2px solid %3; }")
                             .arg(kDueText.name(), kDueBackground.name(), kDueBorder.name()));
  refill_->hide();
  outer->addWidget(refill_);

  auto* snooze_row = new QHBoxLayout;
  snooze_row->setSpacing(Twips(45));
  for (int n = 1; n <= AlarmPopup::kSnoozeChoices; ++n) {
    auto* b = new QPushButton(SnoozeCaption(n), this);
    b->setObjectName(AlarmPopupNames::Snooze(n));
    b->setAccessibleName(b->text() + QStringLiteral("に再表示"));
    b->setMinimumWidth(Twips(700));
    SetButtonColour(b, kSnoozeIdle);
    SetHoverHelp(b, QStringLiteral("ポップアップを最少化して ") + b->text() + QStringLiteral(" に再表示します。"));
    connect(b, &QPushButton::clicked, this, [this, n] { Q_EMIT SnoozeClicked(n); });
    b->installEventFilter(this);
    snoozes_[static_cast<size_t>(n - 1)] = b;
    snooze_row->addWidget(b);
  }
  auto* again = new QLabel(QStringLiteral("に再表示"), this);
  snooze_row->addWidget(again);
  outer->addLayout(snooze_row);

  minimise_ = new QPushButton(QStringLiteral("最小化"), this);
  minimise_->setObjectName(AlarmPopupNames::kMinimise);
  SetHoverHelp(minimise_, QStringLiteral("ポップアップメニューを最少化してタスクバーに収納します。"));
  connect(minimise_, &QPushButton::clicked, this, &AlarmPopup::MinimiseClicked);
  minimise_->installEventFilter(this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(minimise_);
  outer->addLayout(bottom);

  SetStandardWidth();
}

void AlarmPopup::SetSlotTone(int slot, SlotTone tone) {
  const QColor colour = ToneColour(tone);
  // The described colours say what the slot is; how each is drawn keeps
  // every text readable.
  QColor text = colour;
  QColor ground = kBackground;
  QColor line = kBackground;
  if (colour == kOverdueRed) {
    text = kDueText;
    ground = kDueBackground;
    line = kDueBorder;
  } else if (colour == kAheadBlue) {
    ground = kAheadBackground;
    line = kAheadBackground;
  }
  QFrame* mark = marks_[slot];
  QPalette p = mark->palette();
  p.setColor(QPalette::Window, ground);
  p.setColor(QPalette::WindowText, line);
  mark->setPalette(p);
  mark->setAutoFillBackground(ground != kBackground);
  SetForeground(frames_[slot], text);
  SetForeground(time_labels_[slot], text);
  SetForeground(medicine_labels_[slot], Qt::black);
}

void AlarmPopup::SetMedicines(int slot, const QStringList& lines) {
  if (slot < kFirstSlot || slot > kLastSlot) return;
  medicine_labels_[slot]->setText(lines.join(u'\n'));
  medicine_labels_[slot]->setAccessibleName(lines.join(QStringLiteral("、")));
  // As tall as the list, up to the bound; beyond that it scrolls.
  QLabel* label = medicine_labels_[slot];
  // Measured as drawn: Japanese text takes the taller lines of the CJK
  // font the label falls back to.
  const int wanted = label->sizeHint().height() + 4;
  medicine_areas_[slot]->setFixedHeight(std::min(wanted, Twips(kMedicinesMaxTwips)));
  medicine_areas_[slot]->setVisible(!lines.isEmpty());
}

void AlarmPopup::ApplyView(const NextAlarmView& view) {
  next_slot_ = view.next_slot;
  for (int s = kFirstSlot; s <= kLastSlot; ++s) {
    const SlotView& v = view.slot_views[s];
    answers_[s].forgot->setVisible(v.forgot_visible);
    answers_[s].taken->setVisible(v.taken_visible);
    answers_[s].stopped->setVisible(v.stopped_visible);
    time_labels_[s]->setText(v.time_text);
    if (v.caption) frames_[s]->setTitle(*v.caption);
    const bool waiting = v.forgot_visible && v.taken_visible && v.stopped_visible;
    if (v.tone) {
      SetSlotTone(s, *v.tone);
    } else if (!waiting) {
      // An answered slot keeps its caption, but no longer the look of a
      // due one.
      SetSlotTone(s, SlotTone::kPlain);
    }
  }
}

void AlarmPopup::SetDateText(const QString& text) { date_->setText(text); }
void AlarmPopup::SetClockText(const QString& text) { clock_->setText(text); }

void AlarmPopup::MarkSnooze(int n) {
  for (QPushButton* b : snoozes_) SetButtonColour(b, kSnoozeIdle);
  if (n >= 1 && n <= kSnoozeChoices) SetButtonColour(snoozes_[static_cast<size_t>(n - 1)], kLightCyan);
}

QPushButton* AlarmPopup::FirstFocus() const {
  if (next_slot_ >= kFirstSlot && next_slot_ <= kLastSlot && !answers_[next_slot_].taken->isHidden())
    return answers_[next_slot_].taken;
  return minimise_;
}

bool AlarmPopup::KeysAccepted() const { return !focus_gained_.isValid() || focus_gained_.elapsed() >= kKeyGuardMs; }

void AlarmPopup::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && IsNormalState() && isVisible()) Q_EMIT Shown();
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  // Activated by the user (a click, the taskbar, Alt+Tab): the focus starts
  // on the answer the popup asks for, never on 忘れた or 中止.
  focus_gained_.start();
  FirstFocus()->setFocus(Qt::ActiveWindowFocusReason);
}

bool AlarmPopup::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && !KeysAccepted()) {
    // Tab still moves the focus; nothing else answers yet.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void AlarmPopup::SetStaysOnTop(bool on) {
  winId();
  if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, on);
}

bool AlarmPopup::StaysOnTop() const {
  const QWindow* handle = windowHandle();
  return handle != nullptr && handle->flags().testFlag(Qt::WindowStaysOnTopHint);
}

bool AlarmPopup::IsNormalState() const {
  return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void AlarmPopup::SetRefillWarnings(const QStringList& sentences) {
  const QString text = sentences.join(u'\n');
  refill_->setText(text);
  refill_->setAccessibleName(text);
  refill_->setVisible(!text.isEmpty());
  if (isVisible()) SetStandardWidth();
}

void AlarmPopup::Minimise() {
  // Put away, the day's warning has been seen.
  if (!refill_->isHidden()) SetRefillWarnings({});
  SetStaysOnTop(false);
  // A hidden popup (the user is on another screen) stays hidden; it comes
  // back minimised when the main window shows it again.
  if (isVisible()) {
    showMinimized();
  } else {
    setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
  }
}

void AlarmPopup::ShowNormal(QWidget* owner, bool activate) {
  setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  winId();  // the native window must exist before it can have an owner
  if (QWindow* handle = windowHandle()) {
    // What the platform reads when the window is mapped (zero user time on
    // X11, so the window manager does not hand it the focus); the widget
    // attribute alone reaches it only when the native window is made.
    handle->setProperty("_q_showWithoutActivating", !activate);
    // Some window managers hand a new window the focus all the same while
    // the user types elsewhere. Mapped taking no focus, the window gets none
    // then; a moment later, once it stands, it takes the focus again as any
    // window, for a click, Alt+Tab or the taskbar.
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, !activate);
    if (!activate) {
      QTimer::singleShot(kMapSettleMs, this, [this] {
        if (QWindow* h = windowHandle()) h->setFlag(Qt::WindowDoesNotAcceptFocus, false);
      });
    }
    // Window managers give the focus to a window brought back from the
    // taskbar; coming up by itself it is mapped afresh instead.
    if (!activate && isVisible() && isMinimized()) hide();
    // A window manager may keep the transients of a minimised or hidden
    // window out of sight with it; an alarm must be seen, so it then stands
    // on its own.
    QWidget* owner_window = owner != nullptr ? owner->window() : nullptr;
    const bool owner_shown = owner_window != nullptr && owner_window->isVisible() && !owner_window->isMinimized();
    QWindow* owner_handle = owner_shown ? owner_window->windowHandle() : nullptr;
    if (handle->transientParent() != owner_handle) {
      // Window managers read the owner when a window is mapped; a change on
      // a window already on the desktop only takes effect after a new map.
      if (isVisible()) hide();
      handle->setTransientParent(owner_handle);
    }
  }
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  show();
  raise();
  if (activate) activateWindow();
}

void AlarmPopup::ShowMinimisedAtStart() {
  // Mapped straight into the minimised state: a window shown normal and
  // minimised in the same breath is shown before the window manager has
  // taken it on, and the minimise request is lost.
  SetStandardWidth();
  CentreOnScreen();
  showMinimized();
}

void AlarmPopup::SetStandardWidth() {
  const QScreen* s = screen();
  FitInto(s != nullptr ? s->availableGeometry() : QRect());
}

void AlarmPopup::FitInto(const QRect& area) {
  // A fixed size: a window whose size follows its layout is resized by the
  // layout when it is first shown or when buttons come and go, and some
  // window managers restore a minimised window on such a resize.
  // Layouts inside the frames (a medicines list shown or hidden) tell
  // their frames through posted events; they are settled first.
  // Each level passes the change up with an event of its own.
  for (QWidget* w = medicine_areas_[kFirstSlot]; w != nullptr && w != this; w = w->parentWidget()) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (w->layout() != nullptr) w->layout()->activate();
  }
  body_->layout()->activate();
  int height = body_->sizeHint().height();
  if (area.isValid()) {
    // Room for the window manager's title bar as well.
    const int title = std::max(Twips(450), isVisible() ? frameGeometry().height() - this->height() : 0);
    height = std::max(Twips(1500), std::min(height, area.height() - title));
  }
  setFixedSize(Twips(kWidthTwips), height);
  // A window that now reaches below the area moves up into it.
  if (area.isValid() && isVisible()) {
    const int frame_extra = frameGeometry().height() - this->height();
    if (y() + frame_extra + height > area.bottom() + 1)
      move(x(), std::max(area.top(), area.bottom() + 1 - frame_extra - height));
  }
}

void AlarmPopup::CentreOnScreen() {
  const QScreen* s = screen();
  if (s == nullptr) return;
  const QRect area = s->geometry();
  // A popup larger than the screen keeps its top-left corner on the screen.
  const int left = qMax(area.left(), area.left() + area.width() / 2 - width() / 2);
  const int top = qMax(area.top(), area.top() + area.height() / 2 - height() / 2);
  move(left, top);
}

QString AlarmPopup::BackgroundHoverText(int y_pixels) {
  if (y_pixels < Twips(kDragBandTwips))
    return QStringLiteral("このポップアップ画面はドラッグ＆ドロップで移動できます。");
  return QString();
}

void AlarmPopup::closeEvent(QCloseEvent* event) {
  if (close_handler_ && !close_handler_()) {
    event->ignore();
    return;
  }
  event->accept();
}

void AlarmPopup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_once_) {
    shown_once_ = true;
    Q_EMIT FirstShown();
  }
  Q_EMIT Shown();
}

void AlarmPopup::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    drag_offset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
  QWidget::mousePressEvent(event);
}

void AlarmPopup::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - drag_offset_);
  }
  QWidget::mouseMoveEvent(event);
}

void AlarmPopup::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}
