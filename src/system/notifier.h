#pragma once
#include <QObject>
#include <QString>

#include "platform/notifier.h"

// Notifications through the desktop's notification service on the session
// bus (org.freedesktop.Notifications). Every call is asynchronous: a service
// that is slow, missing or failing never holds the program up, and its
// errors only mean that there is no notification.
class DesktopNotifier : public Notifier {
  Q_OBJECT

 public:
  explicit DesktopNotifier(QObject* parent = nullptr);
  // Takes a notification still shown away: it would speak of a program
  // that is no longer there to answer it.
  ~DesktopNotifier() override;

  void Show(const QString& title, const QString& body, const QList<Action>& actions) override;
  void Close() override;

 private Q_SLOTS:
  // The service's signals.
  void OnActionInvoked(uint id, const QString& key);
  void OnNotificationClosed(uint id, uint reason);

 private:
  void AskCapabilities();
  void CloseId(uint id);

  bool connected_ = false;
  // The service shows simple markup in the body: text is escaped for it.
  bool body_markup_ = false;
  // The notification shown (0: none, or not known yet).
  uint id_ = 0;
  uint last_closed_ = 0;
  // Closes sent whose answer has not come yet.
  int closes_in_flight_ = 0;
  // Counts the Show and Close calls; a reply that arrives after a later
  // call was made is out of date.
  quint64 generation_ = 0;
};
