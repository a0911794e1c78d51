#pragma once
#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "core/app_paths.h"
#include "core/file_error.h"
#include "core/holidays.h"
#include "platform/services.h"
#include "schedule_logic/schedule_state.h"
#include "ui/colours.h"
#include "ui/desktop.h"
#include "ui/hover_help.h"
#include "ui/main_window.h"

class Autostart;
class InstanceLock;
class RecordScreen;
class MedicineListScreen;
class WeeklyScreen;
class RemainingScreen;
class AlarmController;
class EventEditor;
class AlarmOptions;
class BackupPanel;
class SettingsScreen;
class QWidget;

// The composition root: owns the program's state, its screens and
// controllers, connects them to each other, and runs start-up and exit. Each
// screen loads itself; this only builds, connects and calls them in order.
// Nothing here is global: a test builds a whole program in a temporary
// directory with fake services.
class Application : public QObject {
  Q_OBJECT

 public:
  enum class StartResult { kStarted, kAlreadyRunning, kFailed };

  // `autostart` is where the settings screen registers the program to start
  // with the user's session.
  Application(const Services& services, AppPaths paths, Autostart& autostart);
  ~Application() override;

  StartResult StartUp();
  // The exit button's path: save what must survive, let the popup close,
  // close every window, then emit Finished.
  void Exit();
  // A new text size was chosen: the exit path, and then main starts the
  // program again at that size, on the settings screen.
  void RestartForTextSize();
  bool RestartWanted() const { return restart_; }

  // Screen switching of the menu buttons (1..5) and the system buttons (6..8).
  void OnMenuButton(ScreenId screen);
  void OnSystemButton(SystemButton button);
  // Restores the main window and brings it to the front.
  void BringMainWindowForward();
  // Opens a document beside the program with the two status notices.
  void OpenDocument(const QString& path);
  void ShowStatusMessage(const QString& text, double seconds);
  // The report to bring to a consultation, in its own window; returns when
  // the window is closed.
  void OpenVisitReport();

  MainWindow* Window() const { return main_window_.get(); }
  RecordScreen* Record() const { return record_screen_; }
  MedicineListScreen* Medicines() const { return medicine_screen_; }
  WeeklyScreen* Weekly() const { return weekly_screen_; }
  EventEditor* Events() const { return event_editor_; }
  AlarmOptions* Options() const { return alarm_options_; }
  RemainingScreen* Remaining() const { return remaining_screen_; }
  SettingsScreen* Settings() const { return settings_screen_; }
  QWidget* Screen(ScreenId screen) const;
  const AppPaths& Paths() const { return paths_; }
  bool Exiting() const { return exiting_; }
  qint16 LastRow() const { return last_row_; }
  void SetLastRow(qint16 row) { last_row_ = row; }
  qint16 ChimeOn() const;
  const ScheduleState& Schedule() const;
  AlarmController* Alarms() const { return alarms_.get(); }
  const StatusColourTable& StatusColours() const { return status_colours_; }
  const HolidayTable& Holidays() const { return holidays_; }
  const HoverHelpFilter& HoverHelp() const { return hover_help_; }

  static QString VersionText(int major, int minor);
  static bool DeveloperMode();
  static bool IsDeveloperMachine(const QString& computer_name);

 Q_SIGNALS:
  void Finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool restart_ = false;
  // The steps of start-up, in the order they run.
  enum class LockResult { kOurs, kHeldElsewhere, kFailed };
  LockResult TakeInstanceLock();
  void BuildWindows();
  void ConnectScreens();
  FileError PrepareDataFolder(bool first_run);
  void HoldInputWhileLoading();
  FileError PrepareDayFile();
  void FinishInterruptedChanges();
  void CheckMedicineList();
  void LoadScreens();
  void LoadSettings();
  void ShowRecordScreen();
  void LoadMedicineList();
  void StartAlarms();
  void ShowMainWindow();
  // What the first screen does not show is made ready once the main window
  // has been painted, while the window settles.
  void PrepareAfterFirstPaint();
  // The catalogue, read once (later calls do nothing), unless the program is ending.
  void LoadCatalogueUnlessEnding();
  void FitMainWindowToScreen();
  void ReleaseInput();
  void KeepDailyBackup();
  void ReloadRecords();

  // The medicine list screen's two commands, with what follows them.
  void TransferStandardTimes();
  void SaveMedicine();
  void RefillDayGrid();
  void FollowMedicines();
  // The remaining-medicine screen wrote units or a stock into a medicine.
  void FollowRemainingEdit();

  void ReportStartFailure(const FileError& error);
  void HideAllScreens();

  Services s_;
  AppPaths paths_;
  Autostart& autostart_;
  std::unique_ptr<InstanceLock> lock_;
  HoverHelpFilter hover_help_;
  KeyboardActivation keyboard_;
  std::unique_ptr<MainWindow> main_window_;
  RecordScreen* record_screen_ = nullptr;
  MedicineListScreen* medicine_screen_ = nullptr;
  WeeklyScreen* weekly_screen_ = nullptr;
  EventEditor* event_editor_ = nullptr;
  AlarmOptions* alarm_options_ = nullptr;
  BackupPanel* backup_panel_ = nullptr;
  bool backup_failure_told_ = false;
  RemainingScreen* remaining_screen_ = nullptr;
  SettingsScreen* settings_screen_ = nullptr;
  std::unique_ptr<AlarmController> alarms_;  // owns the alarm popup, a window of its own

  StatusColourTable status_colours_;
  HolidayTable holidays_;
  qint16 last_row_ = 1;
  // "保存" brings the schedule up to date itself.
  bool in_save_command_ = false;
  // Set once the user has chosen to exit; until then no window may close.
  bool exiting_ = false;
};
