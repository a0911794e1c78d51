#pragma once
#include <QElapsedTimer>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>

#include "schedule/schedule_state.h"
#include "schedule/today_schedule.h"

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The object names of the popup's controls, which the popup gives them and
// tests find them by. Slots are 1..4, answer codes 2..4, snoozes 1..4.
struct AlarmPopupNames {
  static constexpr char kPopup[] = "AlarmPopup";
  static constexpr char kScroll[] = "popupScroll";
  static constexpr char kBody[] = "popupBody";
  static constexpr char kTitle[] = "titleLabel";
  static constexpr char kDate[] = "dateLabel";
  static constexpr char kClock[] = "clockLabel";
  static constexpr char kRefill[] = "refillWarning";
  static constexpr char kMinimise[] = "minimiseButton";
  static QString SlotMark(int slot) { return QStringLiteral("slotMark_%1").arg(slot); }
  static QString SlotFrame(int slot) { return QStringLiteral("slotFrame_%1").arg(slot); }
  static QString Medicines(int slot) { return QStringLiteral("medicinesLabel_%1").arg(slot); }
  static QString MedicinesArea(int slot) { return QStringLiteral("medicinesArea_%1").arg(slot); }
  static QString Time(int slot) { return QStringLiteral("timeLabel_%1").arg(slot); }
  static QString Answer(int slot, int code) { return QStringLiteral("answerButton_%1_%2").arg(slot).arg(code); }
  static QString Snooze(int n) { return QStringLiteral("snoozeButton_%1").arg(n); }
};

// The small window that asks, per dose slot, whether today's dose was taken.
// It stands on its own (not inside the main window), rests minimised, and
// only shows what the AlarmController tells it; its clicks go back out as
// signals. Slots are 1..4; answer buttons are indexed by the status code they
// record (2 忘れた, 3 飲んだ, 4 中止); snooze buttons by 1..4.
class AlarmPopup : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kBackground{132, 193, 193};
  static inline const QColor kSnoozeIdle{240, 240, 240};
  // The caption and time colours of each slot tone.
  static inline const QColor kCaptionBlack{0, 0, 0};
  static inline const QColor kOverdueRed{255, 0, 0};
  static inline const QColor kAheadBlue{0, 0, 255};
  static QColor ToneColour(SlotTone tone) {
    return tone == SlotTone::kOverdue ? kOverdueRed : tone == SlotTone::kAhead ? kAheadBlue : kCaptionBlack;
  }
  // The snooze buttons, 1..4: 1, 2, 5 and 10 minutes.
  static constexpr int kSnoozeChoices = 4;
  // The due slot reads at a glance on any screen: a light frame with a
  // thick red border, its caption and time in a deep red that stands out
  // on it (pure red on a light ground, or on the teal, is too faint to
  // read). The next slot, while still ahead, is blue on a light ground.
  static inline const QColor kDueBackground{255, 255, 224};
  static inline const QColor kDueBorder{255, 0, 0};
  static inline const QColor kDueText{176, 0, 0};
  static inline const QColor kAheadBackground{235, 245, 255};
  static constexpr int kMarkTwips = 60;  // the due border's width
  // The medicines list of the due slot scrolls beyond this height.
  static constexpr int kMedicinesMaxTwips = 1800;
  static constexpr int kWidthTwips = 5000;
  // Keys are not taken for an answer this long after the popup gained the
  // focus: a key already on its way was meant for another window.
  static constexpr int kKeyGuardMs = 700;
  // Coming up by itself it takes no focus until the window manager has
  // placed it.
  static constexpr int kMapSettleMs = 1500;

  explicit AlarmPopup(QWidget* parent = nullptr);

  void ApplyView(const NextAlarmView& view);
  // The medicines to take in a slot, one a line, shown under its caption;
  // none shows nothing.
  void SetMedicines(int slot, const QStringList& lines);
  void SetDateText(const QString& text);
  // Medicines that will run out before the next consultation, a sentence
  // each, shown above the snooze buttons until the popup is put away; none
  // hides the box.
  void SetRefillWarnings(const QStringList& sentences);
  void SetClockText(const QString& text);
  // Marks the pressed snooze button until the next snooze press.
  void MarkSnooze(int n);

  // Window states as the schedule speaks of them.
  bool IsNormalState() const;
  void Minimise();
  // Shows the popup in the normal state. With an owner it stays above that
  // window; without one it stands alone. Coming up by itself (activate
  // false) it leaves the keyboard where it is; asked for by the user it
  // takes the focus.
  void ShowNormal(QWidget* owner, bool activate = true);
  // Above every other window, while a dose waits for its answer.
  void SetStaysOnTop(bool on);
  bool StaysOnTop() const;
  // Whether a key would be taken now (the guard after gaining focus is over).
  bool KeysAccepted() const;
  // The answer button the focus starts on when the user activates the
  // popup: the next (due) slot's 飲んだ, or 最小化 when nothing waits.
  QPushButton* FirstFocus() const;
  // The first showing at start-up: laid out, centred, minimised.
  void ShowMinimisedAtStart();
  // The standard width, and the height of its contents as far as the
  // screen's free area allows (the contents scroll below that).
  void SetStandardWidth();
  void FitInto(const QRect& area);
  void CentreOnScreen();

  // Asked on every close request; true lets the window close.
  void SetCloseHandler(std::function<bool()> handler) { close_handler_ = std::move(handler); }

  // The help line text for a pointer position over the window's background.
  static QString BackgroundHoverText(int y_pixels);

 Q_SIGNALS:
  void AnswerClicked(int slot, int code);
  void SnoozeClicked(int n);
  void MinimiseClicked();
  // The first time the window is shown.
  void FirstShown();
  // Shown, or restored from the taskbar.
  void Shown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetSlotTone(int slot, SlotTone tone);

  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* date_ = nullptr;
  QLabel* clock_ = nullptr;
  QLabel* refill_ = nullptr;
  PerSlot<QFrame*> marks_{};  // the band around a slot's frame that marks it due
  PerSlot<QGroupBox*> frames_{};
  PerSlot<QScrollArea*> medicine_areas_{};
  PerSlot<QLabel*> medicine_labels_{};
  PerSlot<QLabel*> time_labels_{};
  struct AnswerButtons {
    QPushButton* forgot = nullptr;
    QPushButton* taken = nullptr;
    QPushButton* stopped = nullptr;
    QPushButton*& For(SlotStatus answer) {
      return answer == SlotStatus::kForgotten ? forgot : answer == SlotStatus::kTaken ? taken : stopped;
    }
  };
  PerSlot<AnswerButtons> answers_{};
  std::array<QPushButton*, kSnoozeChoices> snoozes_{};  // 1 分後 .. 10 分後
  QPushButton* minimise_ = nullptr;
  std::function<bool()> close_handler_;
  bool shown_once_ = false;
  int next_slot_ = 0;
  QElapsedTimer focus_gained_;
  bool dragging_ = false;
  QPoint drag_offset_;
};
