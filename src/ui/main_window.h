#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

class QScrollArea;
class Waiter;

// The program's frame: the top bar with the five menu buttons (1..5), the
// three system buttons (6 manual, 7 minimise, 8 exit), the hover help line,
// and the area where one screen at a time is shown, filling it.
//
// The screens are laid out in twips for a window of 18000 x 11000 twips.
// A window smaller than that (a small screen, or large text on an ordinary
// one) scrolls instead of cutting its right or bottom part off: every
// button stays within reach, and Tab brings the control it reaches into
// view.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Waiter& waiter, QWidget* parent = nullptr);

  // Screens live in the content area; only one is visible at a time.
  void AddScreen(QWidget* screen);
  void ShowScreenMaximised(QWidget* screen);
  QWidget* ContentArea() const { return content_; }
  // The size the layout is made for, in pixels; the window scrolls below it.
  static QSize LayoutSize();

  QPushButton* Button(int k) const { return buttons_.at(static_cast<size_t>(k)); }
  void SetButtonsEnabled(bool enabled);
  // Button k stands out above the other menu buttons.
  void RaiseMenuButton(int k);
  // Menu buttons (k = 0 or 1..5) or system buttons (k = 6..8) in bold.
  void HighlightMenuButton(int k);
  void HighlightSystemButton(int k);
  void ShowHoverHelp(const QString& text);
  QString HoverHelp() const { return hover_->text(); }
  void ShowVersion(const QString& text);
  QLabel* CloseHint() const { return close_hint_; }
  QLabel* VersionLabel() const { return version_; }

  // Close requests are refused unless this says yes (the exit path).
  void SetCloseAllowed(std::function<bool()> allowed) { close_allowed_ = std::move(allowed); }

  static QString MenuHoverText(int k);

 Q_SIGNALS:
  void MenuButtonPressed(int k);    // 1..5, on mouse down
  void SystemButtonPressed(int k);  // 6..8, on mouse down

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutContent();

  Waiter& waiter_;
  QScrollArea* scroll_;
  QWidget* canvas_;
  QWidget* bar_;
  QWidget* content_;
  QLabel* hover_;
  QLabel* close_hint_;
  QLabel* version_;
  std::array<QPushButton*, 9> buttons_{};  // index 0 unused
  std::vector<QWidget*> screens_;
  std::function<bool()> close_allowed_;
};
