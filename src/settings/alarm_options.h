// The program's own settings on the settings screen: whether the alarm tone
// sounds when the popup comes up by itself, and the size of all text. Both
// apply at once: a size picked or looked at in the list shows a sample line
// at that size, and "この大きさにする" saves it and hands it on
// (TextSizeChosen) for the windows to be built again at it. Going through
// the list with the arrow keys changes nothing until then.
#pragma once
#include <QWidget>

class AlarmController;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class AlarmOptions : public QWidget {
  Q_OBJECT

 public:
  // The object names of the options: the tone's check box, the spoken
  // announcement's check box with the line saying why it cannot be had
  // (shown only then), and the list of text sizes.
  struct Names {
    static constexpr char kOptions[] = "AlarmOptions";
    static constexpr char kToneBox[] = "AlarmToneOption";
    static constexpr char kVoiceBox[] = "VoiceOption";
    static constexpr char kVoiceUnavailable[] = "VoiceUnavailable";
    static constexpr char kSizeList[] = "TextSizeOption";
    static constexpr char kSizePreview[] = "TextSizePreview";
    static constexpr char kSizeApply[] = "TextSizeApply";
  };

  AlarmOptions(AlarmController& alarms, Dialogs& dialogs, QString settings_dir, QWidget* parent = nullptr);

  // Shows what is in force: the tone setting and the saved text size.
  void Refresh();

  // The sample line under the list, at `percent` of the normal size.
  static QString PreviewText() { return QStringLiteral("見本：朝 8:00 ノルバスク錠"); }

  static const QString kToneHelp;
  static const QString kSizeHelp;
  static const QString kVoiceHelp;

 Q_SIGNALS:
  // A new size is saved; the program builds its windows again at it.
  void TextSizeChosen(int percent);

 private:
  void ShowPreview(int index);
  void OnToneToggled(bool on);
  void OnSizeApplied();
  void OnVoiceToggled(bool on);

  AlarmController& alarms_;
  Dialogs& dialogs_;
  QString settings_dir_;
  QCheckBox* tone_;
  QCheckBox* voice_;
  QLabel* voice_unavailable_;
  QComboBox* size_;
  QLabel* preview_;
  QPushButton* apply_;
  int saved_size_ = 100;
};
