// The main window's frame at sizes smaller than its design: a small screen,
// or large text on an ordinary one. It packs its bar; only below its least
// size does it scroll, and then nothing is out of reach.

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <QAccessible>
#include <QSignalSpy>
#include "support/fakes.h"
#include "ui/desktop.h"
#include "ui/main_window.h"
#include "ui/twips.h"

namespace {

// Where a control lies within the part of the window the user sees.
bool SeenWhole(QWidget* window, QWidget* control) {
  auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("MainScroll"));
  const QRect seen = scroll->viewport()->rect();
  const QRect at(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
  return seen.contains(at);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Return and Enter press a focused push button anywhere in the program,
  // as Space does; without the focus, or disabled, nothing happens.
  void ReturnPressesTheFocusedButton() {
    KeyboardActivation keys;
    keys.Install();
    QWidget window;
    auto* first = new QPushButton("a", &window);
    auto* second = new QPushButton("b", &window);
    second->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QSignalSpy clicked_first(first, &QPushButton::clicked);
    QSignalSpy clicked_second(second, &QPushButton::clicked);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Return);
    QTRY_COMPARE(clicked_second.count(), 1);
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_COMPARE(clicked_second.count(), 2);
    QCOMPARE(clicked_first.count(), 0);
    second->setEnabled(false);
    QTest::keyClick(second, Qt::Key_Return);
    QTest::qWait(200);
    QCOMPARE(clicked_second.count(), 2);
  }

  // Both windows are announced as windows (the popup as an alert), not as
  // anonymous panels.
  void WindowsHaveTheirRoles() {
    FakeWaiter waiter;
    MainWindow main(waiter);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&main);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::Window);
    QWidget alert;
    SetAccessibleRole(&alert, QAccessible::AlertMessage);
    QCOMPARE(QAccessible::queryAccessibleInterface(&alert)->role(), QAccessible::AlertMessage);
    QVERIFY(!main.windowIcon().isNull());
  }

  void LayoutSizeNeedsNoScrolling() {
    FakeWaiter waiter;
    MainWindow window(waiter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), MainWindow::LayoutSize());
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("MainScroll"));
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    for (int k = 1; k <= 8; ++k) QVERIFY2(SeenWhole(&window, window.Button(k)), qPrintable(window.Button(k)->text()));
    QCOMPARE(window.ContentArea()->width(), window.width());
  }

  // Smaller windows, as large text makes them: down to its least size the
  // window does not scroll, the screen fills what is left under the bar and
  // every button of the bar is seen whole, none over another or over the
  // help line. Below it, it scrolls, and Tab brings the button it reaches
  // into view.
  void SmallerWindows_data() {
    QTest::addColumn<int>("width_twips");
    QTest::addColumn<int>("height_twips");
    QTest::addColumn<bool>("scrolls");
    QTest::addRow("the design") << 18000 << 11000 << false;
    QTest::addRow("150 percent on 1366 x 768") << 13600 << 7200 << false;
    QTest::addRow("200 percent on 1920 x 1080") << 14300 << 7700 << false;
    QTest::addRow("the least") << 12000 << 6800 << false;
    QTest::addRow("below the least") << 9000 << 5500 << true;
  }
  void SmallerWindows() {
    QFETCH(int, width_twips);
    QFETCH(int, height_twips);
    QFETCH(bool, scrolls);
    FakeWaiter waiter;
    MainWindow window(waiter);
    auto* screen = new QWidget;
    screen->setObjectName(QStringLiteral("Screen"));
    window.AddScreen(screen);
    window.resize(Twips(width_twips), Twips(height_twips));
    window.show();
    window.ShowScreenMaximised(screen);
    window.RaiseMenuButton(ScreenId::kRecord);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("MainScroll"));
    QCOMPARE(scroll->horizontalScrollBar()->maximum() > 0, scrolls);
    if (!scrolls) {
      QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
      QCOMPARE(screen->width(), window.width());
      QCOMPARE(screen->mapTo(&window, QPoint(0, screen->height())).y(), window.height());
      const QLabel* help = window.findChild<QLabel*>(QStringLiteral("HoverHelp"));
      for (int k = 1; k <= 8; ++k) {
        QWidget* b = window.Button(k);
        QVERIFY2(SeenWhole(&window, b), qPrintable(window.Button(k)->text()));
        QVERIFY2(!b->geometry().intersects(help->geometry()), qPrintable(window.Button(k)->text()));
        for (int j = k + 1; j <= 8; ++j)
          QVERIFY2(!b->geometry().intersects(window.Button(j)->geometry()), qPrintable(window.Button(j)->text()));
      }
      return;
    }
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Button(7)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window.Button(7), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.Button(8));
    QVERIFY(SeenWhole(&window, window.Button(8)));
  }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
