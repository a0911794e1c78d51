// The settings screen "各種設定": starting the program with the computer,
// the list of every day's record and its export, the romaji table picture
// and the event editor. One or two panels are shown at a time; the buttons
// on the left switch between them.
#pragma once
#include <QString>
#include <QWidget>

#include "core/app_paths.h"
#include "platform/services.h"
#include "settings_logic/all_data.h"

class Autostart;
class EventEditor;
class Grid;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RomajiPanel;

class SettingsScreen : public QWidget {
  Q_OBJECT

 public:
  // The object names of the screen's controls. The romaji panel names its
  // own (RomajiPanel::Names); the event editor, which the screen only
  // places, carries the name kEditor.
  struct Names {
    static constexpr char kScreen[] = "Form5";
    static constexpr char kAllDataButton[] = "Command1";
    static constexpr char kStartupButton[] = "Command2";
    static constexpr char kRomajiButton[] = "Command3";
    static constexpr char kEditorButton[] = "Command9";
    static constexpr char kExportButton[] = "Command4";
    static constexpr char kAllDataGrid[] = "VSFlexGrid1";
    static constexpr char kOptions[] = "OptionsPanel";
    static constexpr char kEditor[] = "Frame4";
  };

  // The event editor is the record layer's widget; the screen places it.
  SettingsScreen(const Services& services, AppPaths paths, Autostart& autostart, EventEditor* editor,
                 QWidget* parent = nullptr);
  ~SettingsScreen() override;

  // "検査" sets the startup button's caption from the entry that is there;
  // "削除" and "登録" ask, remove or write the entry and tell. Returns the
  // mode, or "キャンセル" when the user said No or the change failed.
  QString StartupShortcut(const QString& mode);

  // The buttons.
  void OnStartupButton();
  void ShowAllData();
  void OnRomajiButton();
  void OpenEventEditor();
  // The export button: "全データ出力.xls" from the list, opened for the user.
  void ExportAllData();

  // Room for settings of the program's own (each a row of controls): the
  // area stays hidden until something is put there.
  void AddOption(QWidget* option);

  static const QString kAllDataHelp;
  static const QString kStartupHelp;
  static const QString kRomajiHelp;
  static const QString kEditorHelp;
  static const QString kExportHelp;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowStartup(bool on);
  void PlaceButtons();
  // Where the panels stand in twips.
  void PlacePanel(QWidget* panel, int left, int top);
  void FitPanels();
  void HideKindPicker();
  void FillAllDataGrid();
  void FitAllDataGrid(bool first_placing);

  Services s_;
  AppPaths paths_;
  Autostart& autostart_;
  EventEditor* editor_;
  QPushButton* all_data_;
  QPushButton* startup_;
  // Start with the computer is on as far as the screen knows: the startup
  // button offers to remove the entry. Its caption follows this.
  bool startup_on_ = false;
  QPushButton* romaji_button_;
  QPushButton* editor_button_;
  QPushButton* export_;
  QScrollArea* options_scroll_;
  QWidget* options_;
  // The sizes the panels are wanted at, in twips; a small screen gets less.
  QSize romaji_size_;
  QSize editor_size_;
  // Where the panels belong, in twips.
  QPoint romaji_at_;
  QPoint editor_at_;
  QVBoxLayout* options_layout_;
  // The list as last read; the grid shows it and the export writes it.
  AllData list_;
  Grid* grid_;
  RomajiPanel* romaji_;
  // Hides the kind picker when the focus goes elsewhere; cut in the
  // destructor, before the children (the editor among them) go and move the
  // focus while this object is already half gone.
  QMetaObject::Connection focus_watch_;
};
