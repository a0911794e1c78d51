#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// A desktop notification: the message a desktop shows in its corner, above
// whatever program the user works in, with buttons of its own. The program
// shows at most one at a time; a new one takes the place of the last.
class Notifier : public QObject {
  Q_OBJECT

 public:
  struct Action {
    QString key;    // what ActionInvoked reports
    QString label;  // the button's text
  };

  using QObject::QObject;
  ~Notifier() override = default;

  // Shows the notification, in place of the one shown before. Where the
  // desktop has no notifications this does nothing, and nothing breaks.
  virtual void Show(const QString& title, const QString& body, const QList<Action>& actions) = 0;
  // Takes the notification away, if one is shown.
  virtual void Close() = 0;

  // The key a click on the notification itself reports (its default action).
  static QString DefaultActionKey() { return QStringLiteral("default"); }

 Q_SIGNALS:
  // The user chose one of the actions of the notification shown.
  void ActionInvoked(const QString& key);
};
