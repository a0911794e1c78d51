#include "system/notifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kCloseAtExitMs = 1000;

// The program's icon as the notification's picture, in the service's raw
// image format (width, height, row stride, alpha, bits per sample,
// channels, RGBA bytes): no icon file needs to be installed for it.
struct NotificationImage {
  int width = 0;
  int height = 0;
  int row_stride = 0;
  bool has_alpha = true;
  int bits_per_sample = 8;
  int channels = 4;
  QByteArray data;
};

QDBusArgument& operator<<(QDBusArgument& out, const NotificationImage& image) {
  out.beginStructure();
  out << image.width << image.height << image.row_stride << image.has_alpha << image.bits_per_sample << image.channels
      << image.data;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, NotificationImage& image) {
  in.beginStructure();
  in >> image.width >> image.height >> image.row_stride >> image.has_alpha >> image.bits_per_sample >> image.channels >>
      image.data;
  in.endStructure();
  return in;
}

}  // namespace

Q_DECLARE_METATYPE(NotificationImage)

namespace {

QVariant IconImage() {
  const QIcon icon = QGuiApplication::windowIcon();
  if (icon.isNull()) return {};
  const QImage image = icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_RGBA8888);
  if (image.isNull()) return {};
  NotificationImage raw;
  raw.width = image.width();
  raw.height = image.height();
  raw.row_stride = static_cast<int>(image.bytesPerLine());
  raw.data = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
  return QVariant::fromValue(raw);
}

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent) : Notifier(parent) {
  qDBusRegisterMetaType<NotificationImage>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  connected_ = bus.isConnected();
  if (!connected_) return;
  bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(OnActionInvoked(uint, QString)));
  bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(OnNotificationClosed(uint, uint)));
  AskCapabilities();
}

DesktopNotifier::~DesktopNotifier() {
  if (!connected_) return;
  if (id_ != 0) {
    QDBusMessage close =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    close << id_;
    QDBusConnection::sessionBus().call(close, QDBus::Block, kCloseAtExitMs);
  } else if (closes_in_flight_ > 0) {
    // A close sent just before the program ends must not be lost with the
    // process: one round trip to the bus, after it in line, sees it out.
    const QDBusMessage ping =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    QDBusConnection::sessionBus().call(ping, QDBus::Block, kCloseAtExitMs);
  }
}

void DesktopNotifier::AskCapabilities() {
  const QDBusMessage ask =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<QStringList> reply = *w;
    if (!reply.isError()) body_markup_ = reply.value().contains(QStringLiteral("body-markup"));
  });
}

void DesktopNotifier::Show(const QString& title, const QString& body, const QList<Action>& actions) {
  if (!connected_) return;
  const quint64 generation = ++generation_;
  QStringList action_list;
  for (const Action& a : actions) action_list << a.key << a.label;
  QVariantMap hints;
  // Critical: the desktop keeps it until it is answered or taken away, so a
  // user who was away from the screen still finds it.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar{2}));
  if (!QGuiApplication::desktopFileName().isEmpty())
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
  if (const QVariant image = IconImage(); image.isValid()) hints.insert(QStringLiteral("image-data"), image);
  QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // A medicine named "A<B>" or "A&B" must read as typed where the service
  // takes the body as markup.
  notify << QGuiApplication::applicationDisplayName() << id_ << QString() << title
         << (body_markup_ ? body.toHtmlEscaped() : body) << action_list << hints << qint32{0};
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusPendingReply<uint> reply = *w;
    // No service, or one that failed: the popup alone tells the user.
    if (reply.isError()) return;
    const uint id = reply.value();
    if (generation == generation_) {
      id_ = id;
    } else if (id != id_ && id != last_closed_) {
      // Closed or replaced while the service was still answering.
      CloseId(id);
    }
  });
}

void DesktopNotifier::Close() {
  if (!connected_) return;
  ++generation_;
  if (id_ != 0) CloseId(id_);
  id_ = 0;
}

void DesktopNotifier::CloseId(uint id) {
  last_closed_ = id;
  QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
  close << id;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(close), this);
  ++closes_in_flight_;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    --closes_in_flight_;
  });
}

void DesktopNotifier::OnActionInvoked(uint id, const QString& key) {
  // Other programs' notifications come from the same service.
  if (id == 0 || id != id_) return;
  Q_EMIT ActionInvoked(key);
}

void DesktopNotifier::OnNotificationClosed(uint id, uint reason) {
  Q_UNUSED(reason);
  if (id != 0 && id == id_) id_ = 0;
}
