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
class QLabel;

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
  };

  AlarmOptions(AlarmController& alarms, Dialogs& dialogs, QString settings_dir, QWidget* parent = nullptr);

  // Shows what is in force: the tone setting and the saved text size.
  void Refresh();

  static const QString kToneHelp;
  static const QString kSizeHelp;
  static const QString kVoiceHelp;

 private:
  void OnToneToggled(bool on);
  void OnSizeChosen(int index);
  void OnVoiceToggled(bool on);

  AlarmController& alarms_;
  Dialogs& dialogs_;
  QString settings_dir_;
  QCheckBox* tone_;
  QCheckBox* voice_;
  QLabel* voice_unavailable_;
  QComboBox* size_;
  int saved_size_ = 100;
};
