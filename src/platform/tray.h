#pragma once
#include <QObject>
#include <QString>

// The program's icon in the desktop's tray (its notification area), where
// the desktop has one. It shows at a glance whether a dose waits for its
// answer, says the next alarm when the pointer rests on it, and brings the
// popup or the main window forward.
class Tray : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~Tray() override = default;

  // Puts the icon into the tray; nothing on a desktop without one.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The icon with or without the mark of a dose waiting for its answer.
  virtual void SetWaiting(bool waiting) = 0;
  virtual void SetToolTip(const QString& text) = 0;

  // The menu's entries, in their order.
  static QString ShowPopupText() { return QStringLiteral("服薬タイマーを表示"); }
  static QString ShowMainWindowText() { return QStringLiteral("ヤクトキを表示"); }

 Q_SIGNALS:
  // A click on the icon, or the menu's "服薬タイマーを表示".
  void PopupRequested();
  // The menu's "ヤクトキを表示".
  void MainWindowRequested();
};
