// A control of a screen, panel or dialog found by its object name, as the
// screen's table of names gives it. A name that is not there (renamed, never
// built, of another type) stops the test at once and names the control, so
// it never turns into a crash on a null pointer further on.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

template <typename T>
T* FindControl(const QObject* root, const QString& name) {
  if (root == nullptr) qFatal("no control %s: there is no screen to look in", qUtf8Printable(name));
  T* found = root->findChild<T*>(name);
  if (found == nullptr) {
    const QString root_name =
        root->objectName().isEmpty() ? QString::fromUtf8(root->metaObject()->className()) : root->objectName();
    qFatal("no control %s (a %s) under %s", qUtf8Printable(name), T::staticMetaObject.className(),
           qUtf8Printable(root_name));
  }
  return found;
}
