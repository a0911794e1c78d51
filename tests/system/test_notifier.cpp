#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QMutex>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

#include <signal.h>
#include <sys/prctl.h>

#include "support/files.h"
#include "system/notifier.h"

namespace {

// What the service received, one call at a time.
struct Call {
  QString method;
  uint id = 0;  // the id handed out (Notify) or named (CloseNotification)
  QString app;
  uint replaces = 0;
  QString summary;
  QString body;
  QStringList actions;
  QVariantMap hints;
  int timeout = -1;
};

// A notification service of our own, on a private bus and in a thread of
// its own as a real one would be in a process of its own.
class NotificationService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList capabilities{"actions", "body"};
  // While set, the answers to Notify are held back until Release().
  bool hold = false;

  QList<Call> Calls() {
    QMutexLocker lock(&mutex_);
    return calls_;
  }

 public Q_SLOTS:
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int timeout) {
    Q_UNUSED(icon);
    QMutexLocker lock(&mutex_);
    const uint id = replaces != 0 ? replaces : ++last_id_;
    Call call{QStringLiteral("Notify"), id, app, replaces, summary, body, actions, hints, timeout};
    calls_.append(call);
    if (hold) {
      setDelayedReply(true);
      held_.append(message().createReply(id));
      return 0;
    }
    return id;
  }
  void CloseNotification(uint id) {
    QMutexLocker lock(&mutex_);
    Call call;
    call.method = QStringLiteral("CloseNotification");
    call.id = id;
    calls_.append(call);
  }
  QStringList GetCapabilities() { return capabilities; }
  // Sends the answers held back.
  void Release() {
    QList<QDBusMessage> held;
    {
      QMutexLocker lock(&mutex_);
      held.swap(held_);
    }
    for (const QDBusMessage& m : held) QDBusConnection(QStringLiteral("service")).send(m);
  }

 Q_SIGNALS:
  void ActionInvoked(uint id, const QString& key);
  void NotificationClosed(uint id, uint reason);

 private:
  QMutex mutex_;
  QList<Call> calls_;
  QList<QDBusMessage> held_;
  uint last_id_ = 0;
};

QList<Call> Named(const QList<Call>& calls, const QString& method) {
  QList<Call> named;
  for (const Call& c : calls)
    if (c.method == method) named.append(c);
  return named;
}

// Time enough for the service's answer to reach the notifier.
constexpr int kReplyMs = 200;

// A session bus without services to start.
constexpr char kBusConfig[] =
    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
    "<busconfig>\n"
    "  <type>session</type>\n"
    "  <listen>unix:dir=%1</listen>\n"
    "  <policy context=\"default\">\n"
    "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
    "    <allow eavesdrop=\"true\"/>\n"
    "    <allow own=\"*\"/>\n"
    "  </policy>\n"
    "</busconfig>\n";

}  // namespace

// The real notifier against a service on a bus of the test's own (a bus
// with no services to start, so "no service" means none).
class NotifierTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(config_dir_.isValid());
    const QString config = config_dir_.filePath("bus.conf");
    // The bus's socket lives in the test's own temporary folder.
    QVERIFY(WriteRaw(config, QString::fromLatin1(kBusConfig).arg(config_dir_.path()).toUtf8()));
    // The bus ends with the test, even one that crashes.
    bus_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                               QStringLiteral("--print-address=1")});
    QVERIFY(bus_.waitForStarted());
    QVERIFY(bus_.waitForReadyRead(10000));
    const QByteArray address = bus_.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before anything of the program touches the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    service_connection_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("service")));
    QVERIFY(service_connection_->isConnected());
    QPixmap icon(32, 32);
    icon.fill(Qt::darkCyan);
    QGuiApplication::setWindowIcon(QIcon(icon));
  }
  void cleanupTestCase() {
    service_connection_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    bus_.kill();
    bus_.waitForFinished();
  }
  void init() { StartService(); }
  void cleanup() { StopService(); }

  void NotificationGoesOutAndReplacesTheLastOne() {
    DesktopNotifier notifier;
    notifier.Show(QStringLiteral("服薬の時間です"), QStringLiteral("朝時間 07:00\n薬1　1"),
                  {{"taken", "飲んだ"}, {"snooze", "5分後"}});
    QTRY_COMPARE(Named(service_->Calls(), "Notify").size(), 1);
    const Call first = Named(service_->Calls(), "Notify").first();
    QCOMPARE(first.summary, QStringLiteral("服薬の時間です"));
    QCOMPARE(first.body, QStringLiteral("朝時間 07:00\n薬1　1"));
    QCOMPARE(first.actions, (QStringList{"taken", "飲んだ", "snooze", "5分後"}));
    QCOMPARE(first.replaces, 0u);
    QCOMPARE(first.timeout, 0);
    QCOMPARE(first.hints.value("urgency").value<uchar>(), uchar{2});
    QVERIFY(first.hints.contains("image-data"));

    // The next one takes its place rather than piling up beside it.
    QTest::qWait(kReplyMs);
    notifier.Show(QStringLiteral("服薬の時間です"), QStringLiteral("夜時間 19:00"), {});
    QTRY_COMPARE(Named(service_->Calls(), "Notify").size(), 2);
    QCOMPARE(Named(service_->Calls(), "Notify").last().replaces, first.id);

    notifier.Close();
    QTRY_COMPARE(Named(service_->Calls(), "CloseNotification").size(), 1);
    QCOMPARE(Named(service_->Calls(), "CloseNotification").first().id, first.id);
  }

  void OnlyItsOwnNotificationsActionsArrive() {
    DesktopNotifier notifier;
    QSignalSpy actions(&notifier, &Notifier::ActionInvoked);
    notifier.Show(QStringLiteral("t"), QStringLiteral("b"), {{"taken", "飲んだ"}});
    QTRY_COMPARE(Named(service_->Calls(), "Notify").size(), 1);
    const uint id = Named(service_->Calls(), "Notify").first().id;
    QTest::qWait(kReplyMs);  // the id comes back to the notifier
    QMetaObject::invokeMethod(service_, [this, id] {
      Q_EMIT service_->ActionInvoked(id + 100, QStringLiteral("taken"));  // another program's
      Q_EMIT service_->ActionInvoked(id, QStringLiteral("snooze"));
    });
    QTRY_COMPARE(actions.size(), 1);
    QTest::qWait(100);
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first().first().toString(), QStringLiteral("snooze"));

    // Once the service has closed it, a stray action is not ours.
    QMetaObject::invokeMethod(service_, [this, id] {
      Q_EMIT service_->NotificationClosed(id, 2);
      Q_EMIT service_->ActionInvoked(id, QStringLiteral("taken"));
    });
    QTest::qWait(150);
    QCOMPARE(actions.size(), 1);
  }

  // Closed (or replaced) while the service was still answering: the late
  // notification is taken away as soon as its id is known.
  void ClosedBeforeTheServiceAnswered() {
    service_->hold = true;
    DesktopNotifier notifier;
    notifier.Show(QStringLiteral("t"), QStringLiteral("b"), {});
    QTRY_COMPARE(Named(service_->Calls(), "Notify").size(), 1);
    notifier.Close();
    QMetaObject::invokeMethod(service_, &NotificationService::Release);
    QTRY_COMPARE(Named(service_->Calls(), "CloseNotification").size(), 1);
    QCOMPARE(Named(service_->Calls(), "CloseNotification").first().id, Named(service_->Calls(), "Notify").first().id);
  }

  void BodyIsEscapedWhereTheServiceReadsMarkup_data() {
    QTest::addColumn<bool>("markup");
    QTest::addColumn<QString>("body");
    QTest::addRow("markup") << true << "A&lt;B&gt; &amp; C";
    QTest::addRow("plain") << false << "A<B> & C";
  }
  void BodyIsEscapedWhereTheServiceReadsMarkup() {
    QFETCH(bool, markup);
    QFETCH(QString, body);
    if (markup) service_->capabilities << QStringLiteral("body-markup");
    DesktopNotifier notifier;
    QTest::qWait(100);  // the capabilities come back
    notifier.Show(QStringLiteral("t"), QStringLiteral("A<B> & C"), {});
    QTRY_COMPARE(Named(service_->Calls(), "Notify").size(), 1);
    QCOMPARE(Named(service_->Calls(), "Notify").first().body, body);
  }

  void NotificationShownIsTakenAwayWhenTheProgramEnds() {
    auto notifier = std::make_unique<DesktopNotifier>();
    notifier->Show(QStringLiteral("t"), QStringLiteral("b"), {});
    QTRY_COMPARE(Named(service_->Calls(), "Notify").size(), 1);
    QTest::qWait(kReplyMs);
    notifier.reset();
    QTRY_COMPARE(Named(service_->Calls(), "CloseNotification").size(), 1);
  }

  // No service on the bus: nothing shows, nothing breaks, nothing waits.
  void WithoutAServiceNothingBreaks() {
    StopService();
    DesktopNotifier notifier;
    QSignalSpy actions(&notifier, &Notifier::ActionInvoked);
    QElapsedTimer timer;
    timer.start();
    notifier.Show(QStringLiteral("t"), QStringLiteral("b"), {{"taken", "飲んだ"}});
    notifier.Close();
    notifier.Show(QStringLiteral("t"), QStringLiteral("b"), {});
    QVERIFY(timer.elapsed() < 500);
    QTest::qWait(200);
    QCOMPARE(actions.size(), 0);
  }

 private:
  // The service object is registered from its own thread: the bus gives
  // it helpers that must live where it lives.
  void StartService() {
    service_thread_ = std::make_unique<QThread>();
    service_ = new NotificationService;
    service_->moveToThread(service_thread_.get());
    service_thread_->start();
    bool registered = false;
    QMetaObject::invokeMethod(
        service_,
        [this, &registered] {
          registered =
              service_connection_->registerObject(QStringLiteral("/org/freedesktop/Notifications"), service_,
                                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(registered);
    QVERIFY(service_connection_->registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  void StopService() {
    if (!service_thread_) return;
    service_connection_->unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QMetaObject::invokeMethod(
        service_,
        [this] {
          service_connection_->unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
          delete service_;
        },
        Qt::BlockingQueuedConnection);
    service_ = nullptr;
    service_thread_->quit();
    service_thread_->wait();
    service_thread_.reset();
  }

  QTemporaryDir config_dir_;
  QProcess bus_;
  std::unique_ptr<QDBusConnection> service_connection_;
  std::unique_ptr<QThread> service_thread_;
  NotificationService* service_ = nullptr;
};

QTEST_MAIN(NotifierTest)
#include "test_notifier.moc"
