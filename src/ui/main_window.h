#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QScrollArea;
class Waiter;

// The five screens, named as their menu buttons are numbered on the top bar
// (Button(1) .. Button(5)).
enum class ScreenId { kRecord = 1, kMedicines, kRemaining, kWeekly, kSettings };
inline constexpr std::array<ScreenId, 5> kScreens{ScreenId::kRecord, ScreenId::kMedicines, ScreenId::kRemaining,
                                                  ScreenId::kWeekly, ScreenId::kSettings};
// The three system buttons right of them (Button(6) .. Button(8)).
enum class SystemButton { kManual = 6, kMinimise, kExit };

// The program's frame: the top bar with the five menu buttons (1..5), the
// three system buttons (6 manual, 7 minimise, 8 exit), the hover help line,
// and the area where one screen at a time is shown, filling it.
//
// The screens are designed in twips for a window of 18000 x 11000 twips,
// and lay themselves out in whatever the window gives them down to about
// 12000 x 6800 twips (large text on a small screen): the bar packs its
// buttons and, narrower still, puts the system buttons beside the help
// line. Only a window smaller than that scrolls.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Waiter& waiter, QWidget* parent = nullptr);

  // Screens live in the content area; only one is visible at a time.
  void AddScreen(QWidget* screen);
  void ShowScreenMaximised(QWidget* screen);
  QWidget* ContentArea() const { return content_; }
  // The size the layout is designed for, in pixels.
  static QSize LayoutSize();

  QPushButton* Button(int k) const { return buttons_.at(static_cast<size_t>(k - 1)); }
  void SetButtonsEnabled(bool enabled);
  // The screen's menu button stands out above the others.
  void RaiseMenuButton(ScreenId screen);
  // The screen's menu button in bold, the others not; none with nullopt.
  void HighlightMenuButton(std::optional<ScreenId> screen);
  void ShowHoverHelp(const QString& text);
  QString HoverHelp() const { return hover_->text(); }
  void ShowVersion(const QString& text);
  QLabel* CloseHint() const { return close_hint_; }
  QLabel* VersionLabel() const { return version_; }

  // Close requests are refused unless this says yes (the exit path).
  void SetCloseAllowed(std::function<bool()> allowed) { close_allowed_ = std::move(allowed); }

  // The hover help of button k of the bar (1..8).
  static QString MenuHoverText(int k);

 Q_SIGNALS:
  // On mouse down (or Space on the focused button).
  void MenuButtonPressed(ScreenId screen);
  void SystemButtonPressed(SystemButton button);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QString ButtonHoverText(int k);
  void LayOutContent();
  // Places the bar's buttons, help line and hints for a window `width`
  // pixels wide; returns the bar's height.
  int LayOutBar(int width);
  // Bold on the button k of the bar (1..8) within its group, off on the rest
  // of the group; 0 takes it off the menu buttons.
  void HighlightButton(int k);
  // A press on button k of the bar (1..8).
  void Press(int k);

  Waiter& waiter_;
  QScrollArea* scroll_;
  QWidget* canvas_;
  QWidget* bar_;
  QWidget* content_;
  QLabel* hover_;
  QLabel* close_hint_;
  QLabel* version_;
  std::array<QPushButton*, 8> buttons_{};  // buttons 1 to 8
  std::vector<QWidget*> screens_;
  int raised_ = 0;  // the menu button standing out (1..5), 0 for none
  std::function<bool()> close_allowed_;
};
