// The program's own settings on the settings screen: whether the alarm tone
// sounds when the popup comes up by itself, and the size of all text. The
// tone follows at once; the text size applies at the next start (every
// layout is laid out once, at start).
#pragma once
#include <QWidget>

class AlarmController;
class Dialogs;
class QCheckBox;
class QComboBox;

// Object names: "AlarmToneOption" (the check box), "TextSizeOption" (the
// list of sizes).
class AlarmOptions : public QWidget {
  Q_OBJECT

 public:
  AlarmOptions(AlarmController& alarms, Dialogs& dialogs, QString settings_dir, QWidget* parent = nullptr);

  // Shows what is in force: the tone setting and the saved text size.
  void Refresh();

  QCheckBox* ToneBox() const { return tone_; }
  QComboBox* SizeList() const { return size_; }

  static const QString kToneHelp;
  static const QString kSizeHelp;

 private:
  void OnToneToggled(bool on);
  void OnSizeChosen(int index);

  AlarmController& alarms_;
  Dialogs& dialogs_;
  QString settings_dir_;
  QCheckBox* tone_;
  QComboBox* size_;
  int saved_size_ = 100;
};
