/*
 * Checks the tray wrapper from outside: each test builds a SystemTray, finds the QSystemTrayIcon
 * child it owns, then drives the wrapper's setters or the icon's own signals and reads back the
 * icon image, tooltip, menu and emitted requests. initTestCase must run first, because the plain
 * teal window icon and display name it sets are what the tray draws from and falls back to, so any
 * red found can only come from the waiting mark.
 */
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include "system/tray.h"

namespace {

// Red pixels in the icon's top right quarter: the waiting-dose mark.
int RedPixelsTopRight(const QIcon& icon, int size) {
  // Rendering at the requested size and converting to ARGB32 makes pixelColor report real alpha
  // whatever format the icon engine returns.
  const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
  int red = 0;
  for (int y = 0; y < image.height() / 2; ++y)
    for (int x = image.width() / 2; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Only nearly opaque, strongly red pixels count, so antialiased edges and the teal base stay
      // out.
      if (c.alpha() > 200 && c.red() > 180 && c.green() < 80 && c.blue() < 80) ++red;
    }
  return red;
}

}  // namespace

class TrayTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The program's icon: plain teal, nothing red in it.
    QPixmap icon(64, 64);
    icon.fill(QColor(60, 150, 150));
    QApplication::setWindowIcon(QIcon(icon));
    QApplication::setApplicationDisplayName(QStringLiteral("ヤクトキ"));
  }

  void WaitingMarkComesAndGoes_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 32, 64}) QTest::addRow("%d px", size) << size;
  }
  void WaitingMarkComesAndGoes() {
    QFETCH(int, size);
    SystemTray tray;
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QVERIFY(icon != nullptr);
    QCOMPARE(RedPixelsTopRight(icon->icon(), size), 0);
    tray.SetWaiting(true);
    // The quarter holds size*size/4 pixels, so the mark must fill over a tenth of it: more than
    // 102 pixels at 64 px, more than 6 at 16 px.
    QVERIFY(RedPixelsTopRight(icon->icon(), size) > size * size / 40);
    tray.SetWaiting(false);
    QCOMPARE(RedPixelsTopRight(icon->icon(), size), 0);
  }

  void ToolTipIsTheNextAlarmOrTheProgramsName() {
    SystemTray tray;
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    tray.SetToolTip(QStringLiteral("次のアラームは　07:00 です。"));
    QCOMPARE(icon->toolTip(), QStringLiteral("次のアラームは　07:00 です。"));
    tray.SetToolTip(QString());
    // An empty tooltip falls back to the display name set in initTestCase.
    QCOMPARE(icon->toolTip(), QStringLiteral("ヤクトキ"));
  }

  void MenuAndClickAskForThePopupOrTheWindow() {
    SystemTray tray;
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QSignalSpy popup(&tray, &Tray::PopupRequested);
    QSignalSpy window(&tray, &Tray::MainWindowRequested);
    QMenu* menu = icon->contextMenu();
    QVERIFY(menu != nullptr);
    const QList<QAction*> entries = menu->actions();
    // The menu's order is fixed: popup entry first, main window second.
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("服薬タイマーを表示"));
    QCOMPARE(entries[1]->text(), QStringLiteral("ヤクトキを表示"));
    entries[0]->trigger();
    QCOMPARE(popup.size(), 1);
    entries[1]->trigger();
    QCOMPARE(window.size(), 1);
    // A left click on the icon is the popup; the menu's own click is not.
    Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
    QCOMPARE(popup.size(), 2);
    Q_EMIT icon->activated(QSystemTrayIcon::Context);
    QCOMPARE(popup.size(), 2);
    QCOMPARE(window.size(), 1);
  }
};

QTEST_MAIN(TrayTest)
#include "test_tray.moc"
