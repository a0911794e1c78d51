#pragma once
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `action` on the dialog of type T once it stands modal on the screen.
// A dialog that has not come up within about four seconds fails the test
// with its name, and whatever modal window stands instead is closed, so an
// outer dialog waiting for this one cannot hold the test until its timeout.
template <typename T>
void WhenModal(std::function<void(T*)> action, const char* name, int tries = 200) {
  QTimer::singleShot(20, [action, name, tries] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<T*>(modal)) {
      action(dialog);
    } else if (tries > 0) {
      WhenModal<T>(action, name, tries - 1);
    } else {
      QTest::qFail(qPrintable(QStringLiteral("the dialog %1 never came up").arg(QString::fromUtf8(name))), __FILE__,
                   __LINE__);
      if (auto* other = qobject_cast<QDialog*>(modal))
        other->reject();
      else if (modal != nullptr)
        modal->close();
    }
  });
}
