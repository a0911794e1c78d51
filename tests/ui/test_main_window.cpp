// The main window's frame at sizes smaller than its layout: a small screen,
// or large text on an ordinary one. Nothing is cut off; it scrolls.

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

  // Half the layout's size, as a 1920 x 1080 screen is at 200 % text: the
  // layout keeps its size, every button is there to scroll to, and Tab
  // brings the one it reaches into view.
  void SmallWindowScrollsAndKeepsItsLayout_data() {
    QTest::addColumn<QSize>("size");
    const QSize layout = MainWindow::LayoutSize();
    QTest::addRow("half") << layout / 2;
    QTest::addRow("narrower") << QSize(layout.width() * 3 / 4, layout.height());
    QTest::addRow("lower") << QSize(layout.width(), layout.height() - 40);
  }
  void SmallWindowScrollsAndKeepsItsLayout() {
    QFETCH(QSize, size);
    FakeWaiter waiter;
    MainWindow window(waiter);
    auto* screen = new QWidget;
    screen->setObjectName(QStringLiteral("Screen"));
    window.AddScreen(screen);
    window.resize(size);
    window.show();
    window.ShowScreenMaximised(screen);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("MainScroll"));
    // Short of width or height, it scrolls that way (a bar that takes room
    // may bring the other).
    if (size.width() < MainWindow::LayoutSize().width()) QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    if (size.height() < MainWindow::LayoutSize().height()) QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The screen keeps the size it is laid out for.
    QCOMPARE(screen->width(), MainWindow::LayoutSize().width());
    QCOMPARE(screen->height() + window.ContentArea()->y(), MainWindow::LayoutSize().height());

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
