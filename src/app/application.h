#pragma once
#include <QObject>
#include <QString>
#include <memory>

#include "core/app_paths.h"
#include "core/app_state.h"
#include "core/file_error.h"
#include "record/holidays.h"
#include "schedule/schedule_state.h"

class Clock;
class Waiter;
class Dialogs;
class Shell;
class TonePlayer;
class InstanceLock;
class MainWindow;
class RecordScreen;
class MedicineListScreen;
class AlarmController;
class QWidget;

// The services the program talks to the outside world through; real ones in
// the program, fakes in tests.
struct Services {
  Clock& clock;
  Waiter& waiter;
  Dialogs& dialogs;
  Shell& shell;
  TonePlayer& tones;
};

// Owns the program's state, its screens and the start-up and exit sequences.
// Nothing here is global: a test builds a whole program in a temporary
// directory with fake services.
class Application : public QObject {
  Q_OBJECT

 public:
  enum class StartResult { kStarted, kAlreadyRunning, kFailed };

  // lock_dir: where the single-instance lock lives.
  Application(Services services, AppPaths paths, QString lock_dir);
  ~Application() override;

  StartResult StartUp();
  // The exit button's path: save what must survive, let the popup close,
  // close every window, then emit Finished.
  void Exit();

  // Screen switching of the menu buttons (1..5) and the system buttons (6..8).
  void OnMenuButton(int k);
  void OnSystemButton(int k);
  // Opens a document beside the program with the two status notices.
  void OpenDocument(const QString& path);
  void ShowStatusMessage(const QString& text, double seconds);
  void ShowHoverHelp(const QString& text);

  MainWindow* Window() const { return main_window_.get(); }
  RecordScreen* Record() const { return record_screen_; }
  MedicineListScreen* Medicines() const { return medicine_screen_; }
  QWidget* Screen(int k) const;
  const AppPaths& Paths() const { return paths_; }
  bool Exiting() const { return schedule_.exiting; }
  qint16 LastRow() const { return last_row_; }
  void SetLastRow(qint16 row) { last_row_ = row; }
  qint16 ChimeOn() const { return schedule_.chime_on; }
  ScheduleState& Schedule() { return schedule_; }
  AlarmController* Alarms() const { return alarms_.get(); }
  const StatusColourTable& StatusColours() const { return status_colours_; }
  const HolidayTable& Holidays() const { return holidays_; }

  static QString VersionText(int major, int minor);
  static bool DeveloperMode();

 Q_SIGNALS:
  void Finished();

 private:
  void ReportStartFailure(const FileError& error);
  void HideAllScreens();

  Services s_;
  AppPaths paths_;
  QString lock_dir_;
  std::unique_ptr<InstanceLock> lock_;
  std::unique_ptr<MainWindow> main_window_;
  RecordScreen* record_screen_ = nullptr;
  MedicineListScreen* medicine_screen_ = nullptr;
  QWidget* screens_[6] = {};  // 1 record, 2 medicine list, 3 remaining, 4 weekly, 5 settings
  std::unique_ptr<AlarmController> alarms_;  // owns the alarm popup, a window of its own

  StatusColourTable status_colours_;
  HolidayTable holidays_;
  qint16 last_row_ = 1;
  ScheduleState schedule_;
};
