#pragma once
#include <QString>

#include "platform/dialogs.h"

class QWidget;

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetOwnerWindow(QWidget* window) override { parent_ = window; }
  void KeepClear(const QRect& on_screen) override { keep_clear_ = on_screen; }
  bool AskYesNo(const QString& text, Icon icon, const QString& title) override;
  void Tell(const QString& text, Icon icon, const QString& title) override;
  int Choose(const QString& text, const QStringList& buttons, int default_button, Icon icon,
             const QString& title) override;
  bool InputText(const QString& prompt, const QString& initial, QString* result, const QString& title) override;
  QString OpenFileName(const QString& caption, const QString& directory, const QString& filter) override;
  QString SaveFileName(const QString& caption, const QString& suggested, const QString& filter) override;
  QString ExistingFolder(const QString& caption, const QString& directory) override;
  // CR alone is not a line break for a label; turn it into one.
  static QString DisplayText(const QString& text);

 private:
  // Moves the box off the part of the screen to keep clear, once.
  void PlaceClear(QWidget* box);

  QWidget* parent_;
  QRect keep_clear_;
};
