#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "platform/tray.h"

class QMenu;
class QSystemTrayIcon;

// The tray of the desktop the program runs on (a system tray icon). The
// icon is the program's window icon, as set before this is made; the mark
// is drawn over it here.
class SystemTray : public Tray {
  Q_OBJECT

 public:
  explicit SystemTray(QObject* parent = nullptr);
  ~SystemTray() override;

  void Show() override;
  void Hide() override;
  void SetWaiting(bool waiting) override;
  void SetToolTip(const QString& text) override;

 private:
  std::unique_ptr<QMenu> menu_;
  QSystemTrayIcon* icon_;
  bool waiting_ = false;
};
