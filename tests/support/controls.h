#pragma once
// Tests reach a screen's controls the way a user's tools do: by the object
// names each screen's header lists in its table of names. A control that is
// not there, or not there once, stops the test at once with its name, the
// type asked for and the widget searched, instead of a null pointer crashing
// somewhere later.
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <type_traits>

template <typename T>
T* Control(const QObject* root, const QString& name) {
  const char* type = std::remove_cv_t<T>::staticMetaObject.className();
  if (root == nullptr) qFatal("no control %s of type %s: the widget to search is null", qUtf8Printable(name), type);
  const QList<T*> found = root->findChildren<T*>(name);
  const QString where =
      root->objectName().isEmpty() ? QString::fromUtf8(root->metaObject()->className()) : root->objectName();
  if (found.isEmpty()) qFatal("no control %s of type %s under %s", qUtf8Printable(name), type, qUtf8Printable(where));
  if (found.size() > 1) {
    qFatal("%lld controls named %s of type %s under %s", static_cast<long long>(found.size()), qUtf8Printable(name),
           type, qUtf8Printable(where));
  }
  return found.front();
}
