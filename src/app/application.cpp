#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>

#include "app/first_run.h"
#include "app/visit_report_source.h"
#include "core/backup.h"
#include "core/date_text.h"
#include "core/day_file.h"
#include "core/file_place.h"
#include "core/messages.h"
#include "core/settings_csv.h"
#include "medicine/catalogue_panel.h"
#include "medicine/medicine_screen.h"
#include "medicine_logic/medicine_registry.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/waiter.h"
#include "record/calendar_panel.h"
#include "record/event_editor.h"
#include "record/record_screen.h"
#include "record_logic/events.h"
#include "remaining/remaining_screen.h"
#include "remaining_logic/consultation_dates.h"
#include "report/visit_report_dialog.h"
#include "report/weekly_screen.h"
#include "schedule/alarm_controller.h"
#include "schedule/alarm_popup.h"
#include "schedule/time_entry_panel.h"
#include "schedule_logic/dose_schedule.h"
#include "schedule_logic/today_schedule.h"
#include "settings/alarm_options.h"
#include "settings/backup_panel.h"
#include "settings/settings_screen.h"
#include "settings/settings_texts.h"
#include "ui/main_window.h"
#include "ui/twips.h"

namespace {
constexpr int kVersionMajor = 1;

// Start-up found the daily record file readable but not writable: the days
// ahead could not be added, or no answer can be recorded at all.
Notice DayFileNotWritableNotice(const FileError& not_extended, bool read_only) {
  const QString file = QStringLiteral("記録ファイル「") + QString::fromUtf8(kDayFileName) + u'」';
  if (not_extended) {
    const QString advice = AdviceFor(not_extended);
    return LinesNotice(
        {file + QStringLiteral("に、先の日付を書き足せませんでした。"), DescribeError(not_extended),
         QStringLiteral("今日の日付はあるので、アラームはこのまま動きます。"),
         read_only ? QStringLiteral("ただし、服薬の記録は保存できません。")
                   : QStringLiteral("ただし、記録ファイルの最後の日より先は記録できません。"),
         advice.isEmpty() ? QStringLiteral("原因を取り除いてから、ヤクトキを起動し直してください。") : advice},
        Dialogs::Icon::kWarning);
  }
  return LinesNotice({file + QStringLiteral("は書き込み禁止（読み取り専用）になっています。"),
                      QStringLiteral("アラームはこのまま動きますが、服薬の記録は保存できません。"),
                      QStringLiteral("読み取り専用を解除してから、ヤクトキを起動し直してください。")},
                     Dialogs::Icon::kWarning);
}

constexpr int kVersionMinor = 5;
// The machine the program is developed on shows its version in the top bar.
constexpr const char* kDeveloperMachine = "YAKUTOKI-DEV";
}  // namespace

Application::Application(const Services& services, AppPaths paths, Autostart& autostart)
    : s_(services), paths_(std::move(paths)), autostart_(autostart) {}

Application::~Application() {
  // The window may go before its first paint; the watch for it goes first.
  if (main_window_) main_window_->removeEventFilter(this);
}

QString Application::VersionText(int major, int minor) {
  return QStringLiteral("Ver.") + QString::number(major) + u'.' + QStringLiteral("%1").arg(minor, 2, 10, QChar(u'0'));
}

qint16 Application::ChimeOn() const { return alarms_->ChimeOn() ? 1 : 0; }
const ScheduleState& Application::Schedule() const { return alarms_->State(); }

// The computer's name: COMPUTERNAME where the environment sets it, else the
// host name (which is what that variable holds where it exists).
bool Application::DeveloperMode() {
  return IsDeveloperMachine(qEnvironmentVariable("COMPUTERNAME", QSysInfo::machineHostName()));
}

bool Application::IsDeveloperMachine(const QString& computer_name) {
  return computer_name.compare(QLatin1String(kDeveloperMachine), Qt::CaseInsensitive) == 0;
}

QWidget* Application::Screen(ScreenId screen) const {
  switch (screen) {
    case ScreenId::kRecord: return record_screen_;
    case ScreenId::kMedicines: return medicine_screen_;
    case ScreenId::kRemaining: return remaining_screen_;
    case ScreenId::kWeekly: return weekly_screen_;
    case ScreenId::kSettings: return settings_screen_;
  }
  return nullptr;
}

void Application::ReportStartFailure(const FileError& error) {
  ReportError(s_.dialogs, QStringLiteral("起動処理"), error);
}

void Application::HideAllScreens() {
  for (ScreenId id : kScreens)
    if (QWidget* screen = Screen(id)) screen->hide();
  if (alarms_) alarms_->HidePopup();
}

Application::StartResult Application::StartUp() {
  // The lock lives inside the data folder, so the folder is made first; a
  // first run is one that found no data folder, or an empty one (made
  // beside the program to choose the portable layout).
  const bool first_run = !QFileInfo(paths_.data_dir).isDir() ||
                         QDir(paths_.data_dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  if (first_run) MakeDirectoryPath(paths_.data_dir);
  switch (TakeInstanceLock()) {
    case LockResult::kOurs: break;
    case LockResult::kHeldElsewhere: return StartResult::kAlreadyRunning;
    case LockResult::kFailed: return StartResult::kFailed;
  }
  BuildWindows();
  ConnectScreens();
  if (FileError e = PrepareDataFolder(first_run)) {
    ReportStartFailure(e);
    return StartResult::kFailed;
  }
  HoldInputWhileLoading();
  if (FileError e = PrepareDayFile()) {
    ReportStartFailure(e);
    return StartResult::kFailed;
  }
  FinishInterruptedChanges();
  CheckMedicineList();
  LoadScreens();
  LoadSettings();
  ShowRecordScreen();
  LoadMedicineList();
  StartAlarms();
  PrepareAfterFirstPaint();
  ShowMainWindow();
  ReleaseInput();
  KeepDailyBackup();
  return StartResult::kStarted;
}

// One instance per data folder; a second start touches no file.
Application::LockResult Application::TakeInstanceLock() {
  lock_ = std::make_unique<InstanceLock>(paths_.data_dir);
  switch (lock_->TryAcquire()) {
    case InstanceLock::Result::kAcquired: return LockResult::kOurs;
    case InstanceLock::Result::kHeldElsewhere:
      s_.dialogs.Tell(QStringLiteral("このアプリケーションは　すでに起動されています。"), Dialogs::Icon::kNone);
      return LockResult::kHeldElsewhere;
    case InstanceLock::Result::kFailed: break;
  }
  ReportStartFailure(FileErrorFromErrno(lock_->FailureErrno(), lock_->LockFilePath()));
  return LockResult::kFailed;
}

void Application::BuildWindows() {
  main_window_ = std::make_unique<MainWindow>(s_.waiter);
  main_window_->SetCloseAllowed([this] { return exiting_; });
  if (DeveloperMode()) main_window_->ShowVersion(VersionText(kVersionMajor, kVersionMinor));
  s_.dialogs.SetOwnerWindow(main_window_.get());
  hover_help_.Install();
  keyboard_.Install();

  // Today's schedule lives in the alarm controller; the screens read it there.
  alarms_ = std::make_unique<AlarmController>(s_, paths_);
  alarms_->SetRefillDates([this] { return SavedRefillDates(paths_.settings_dir, s_.clock.Today()); });
  record_screen_ = new RecordScreen(s_, paths_, holidays_, status_colours_);
  medicine_screen_ = new MedicineListScreen(s_, paths_, alarms_->State());
  remaining_screen_ = new RemainingScreen(s_, paths_);
  weekly_screen_ = new WeeklyScreen(s_, paths_);
  // The event editor is the record layer's; the settings screen hosts it.
  event_editor_ = new EventEditor(s_.dialogs, paths_.settings_dir);
  settings_screen_ = new SettingsScreen(s_, paths_, autostart_, event_editor_);
  for (ScreenId screen : kScreens) main_window_->AddScreen(Screen(screen));

  alarms_->SetOwner(main_window_.get());
  alarms_->SetHolidays(&holidays_);
  connect(alarms_.get(), &AlarmController::StandardTimesLoaded, medicine_screen_->TimeEntry(),
          &TimeEntryPanel::ShowStandardTimes);
  record_screen_->SetAlarms(alarms_.get());
  alarm_options_ = new AlarmOptions(*alarms_, s_.dialogs, paths_.settings_dir);
  settings_screen_->AddOption(alarm_options_);
  // After the list's own handling: the windows are built again at the new size.
  connect(alarm_options_, &AlarmOptions::TextSizeChosen, this, &Application::RestartForTextSize, Qt::QueuedConnection);
  backup_panel_ = new BackupPanel(s_.clock, s_.dialogs, paths_.data_dir);
  settings_screen_->AddOption(backup_panel_);
}

// Who tells whom: every call between two screens goes through here.
void Application::ConnectScreens() {
  connect(main_window_.get(), &MainWindow::MenuButtonPressed, this, &Application::OnMenuButton);
  connect(weekly_screen_, &WeeklyScreen::VisitReportRequested, this, &Application::OpenVisitReport);
  connect(remaining_screen_, &RemainingScreen::VisitReportRequested, this, &Application::OpenVisitReport);
  connect(main_window_.get(), &MainWindow::SystemButtonPressed, this, &Application::OnSystemButton);
  if (s_.tray != nullptr) connect(s_.tray, &Tray::MainWindowRequested, this, &Application::BringMainWindowForward);
  connect(&hover_help_, &HoverHelpFilter::Changed, main_window_.get(), &MainWindow::ShowHoverHelp);

  connect(alarms_.get(), &AlarmController::NextAlarmLineChanged, record_screen_, &RecordScreen::SetNextAlarmLine);
  connect(alarms_.get(), &AlarmController::StatusMessage, this, &Application::ShowStatusMessage);
  connect(alarms_.get(), &AlarmController::TodayRowChanged, record_screen_, &RecordScreen::UpdateTodayRow);
  // A new day moves the grid's window, today's bold row and the calendar's today.
  connect(alarms_.get(), &AlarmController::NewDay, record_screen_, &RecordScreen::FillDayGrid);
  // The day's backup: at start-up and at the first tick of a new day.
  connect(alarms_.get(), &AlarmController::NewDay, this, &Application::KeepDailyBackup);
  connect(backup_panel_, &BackupPanel::Restored, this, &Application::ReloadRecords);
  connect(record_screen_, &RecordScreen::BackgroundHovered, main_window_.get(),
          [this] { main_window_->HighlightMenuButton(std::nullopt); });
  connect(event_editor_, &EventEditor::EventListSaved, record_screen_, &RecordScreen::LoadEventList);
  connect(medicine_screen_, &MedicineListScreen::TransferRequested, this, &Application::TransferStandardTimes);
  connect(medicine_screen_, &MedicineListScreen::SaveRequested, this, &Application::SaveMedicine);
  connect(medicine_screen_, &MedicineListScreen::CurrentRowChanged, this, &Application::SetLastRow);
  connect(medicine_screen_, &MedicineListScreen::MedicinesChanged, this, [this] {
    if (!in_save_command_) FollowMedicines();
  });
  // The hospital filter is filled with the medicine screen's hospital list,
  // at start-up too: this is connected before the list loads.
  connect(medicine_screen_, &MedicineListScreen::HospitalsRebuilt, remaining_screen_,
          &RemainingScreen::SetHospitalEntries);
  connect(remaining_screen_, &RemainingScreen::MedicinesChanged, this, &Application::FollowRemainingEdit);
  // Units that came in with an import are checked against the dose times
  // as a save checks them.
  connect(medicine_screen_, &MedicineListScreen::MedicinesImported, this,
          [this] { alarms_->CheckScheduleWithNotice(QStringLiteral("服薬数と時間の整合性チェックをします。")); });
}

// A medicine saved on the way to another screen, or removed: today's states,
// the next alarm and the day grid follow the medicines at once, as after
// "保存".
void Application::FollowMedicines() {
  alarms_->RefreshTodayStates();
  alarms_->RefreshNextAlarm();
  RefillDayGrid();
}

// The list, the units per slot, the detail panel and the alarm follow the
// record the remaining-medicine screen wrote. The panel is shown afresh so
// that a later "保存" there does not write the former units back.
void Application::FollowRemainingEdit() {
  medicine_screen_->RefreshMedicineList();
  medicine_screen_->ShowCurrentMedicine();
  FollowMedicines();
}

// "標準時間の転送": the times are saved, the screens follow them.
void Application::TransferStandardTimes() {
  // The record screen is put away for the medicine list.
  const bool saved = alarms_->TransferStandardTimes(medicine_screen_->TimeEntry()->TimeCells(), [this] {
    RefillDayGrid();
    record_screen_->hide();
    main_window_->ShowScreenMaximised(medicine_screen_);
  });
  // The list shows the times beside every medicine's units.
  if (saved) medicine_screen_->ShowStandardTimes();
}

// "保存": the medicine shown is saved, and everything that depends on the
// medicines follows it: the units per slot, today's states, the hospitals,
// the next alarm and the day grid.
void Application::SaveMedicine() {
  in_save_command_ = true;
  const MedicineListScreen::SaveResult saved = medicine_screen_->SaveMedicineDetails();
  in_save_command_ = false;
  if (saved != MedicineListScreen::SaveResult::kSaved) return;
  if (s_.waiter.WaitsEnded()) return;
  medicine_screen_->RefreshMedicineList();
  if (!medicine_screen_->ShowSavedNotices()) return;
  alarms_->RefreshTodayStates();
  medicine_screen_->RebuildHospitalLists();
  alarms_->RefreshNextAlarm();
  RefillDayGrid();
  medicine_screen_->HideHospitalList();
  record_screen_->hide();
  main_window_->ShowScreenMaximised(medicine_screen_);
  medicine_screen_->ShowView(MedicineView::kDetails);
  alarms_->CheckScheduleWithNotice(QStringLiteral("服薬数と時間の整合性チェックをします。"));
}

// One backup a day of the records. A backup that fails is told once with
// its reason; it never stands in the way of an answer or the alarm.
void Application::KeepDailyBackup() {
  const QDateTime now = s_.clock.Now();
  if (HasDailyBackup(paths_.data_dir, now.date())) return;
  const BackupOutcome outcome = WriteBackup(paths_.data_dir, BackupKind::kDaily, now);
  if (outcome.ok() || backup_failure_told_) return;
  backup_failure_told_ = true;
  s_.dialogs.Tell(QStringLiteral("今日の記録のバックアップを作れませんでした。\r") + outcome.problem +
                      QStringLiteral("\r服薬のお知らせと記録は、このまま続きます。"),
                  Dialogs::Icon::kWarning);
}

// A backup was put in place of the records: every screen and the alarm
// read them again, as at start-up.
void Application::ReloadRecords() {
  if (FileError e = PrepareDayFile()) ReportError(s_.dialogs, QStringLiteral("バックアップから戻す"), e);
  record_screen_->LoadEventList();
  event_editor_->LoadEventList();
  LoadSettings();
  LoadMedicineList();
  record_screen_->ShowChimeSetting();
  alarms_->RefreshTodayStates();
  alarms_->RefreshNextAlarm();
  medicine_screen_->ShowStandardTimes();
  RefillDayGrid();
}

// The day grid shows the medicines' slots: it follows every change of them.
void Application::RefillDayGrid() { record_screen_->FillDayGrid(); }

// Colours and directories; first-run data when there was no data directory.
FileError Application::PrepareDataFolder(bool first_run) {
  status_colours_.Fill();
  // A data directory without its settings or picture folder would fail at
  // the first file written there; make them now.
  MakeDirectoryPath(paths_.settings_dir);
  MakeDirectoryPath(paths_.image_dir);
  if (first_run) return CreateInitialDatabase(paths_, s_.clock.Today());
  return {};
}

// Nothing can be pressed while the screens are being filled.
void Application::HoldInputWhileLoading() {
  main_window_->showMinimized();
  main_window_->SetButtonsEnabled(false);
  HideAllScreens();
}

// The daily record file gets its days when it has none.
FileError Application::PrepareDayFile() {
  holidays_.Load();
  const QDate today = s_.clock.Today();
  if (FileError e = CreateDayFile(paths_, today, holidays_)) return e;
  // A file made years ago keeps going: days are added well before it ends.
  const FileError extended = ExtendDayFile(paths_.data_dir, today, holidays_);
  // A file that can be read but not written (a full disk, a write-protected
  // file) still holds today: the reminders work, so the program starts and
  // says what it cannot do. Without today there is nothing to remind of.
  if (extended && FindDay(paths_.data_dir, today).index == 0) return extended;
  DayFile days(paths_.data_dir);
  const bool read_only = !days.OpenExisting() && days.IsReadOnly();
  days.Close();
  if (extended || read_only) Show(s_.dialogs, DayFileNotWritableNotice(extended, read_only));
  return {};
}

// A removal or a yearly transfer cut off by a crash is finished or undone
// before anything reads the list or the days, and the user hears of it.
void Application::FinishInterruptedChanges() {
  const RemovalRecovery removal = FinishInterruptedRemoval(paths_.data_dir, paths_.image_dir);
  if (removal.error) ReportError(s_.dialogs, kRemovePlace, removal.error);
  Show(s_.dialogs, removal.notice);
  const YearlyRecovery yearly = FinishInterruptedYearlyTransfer(paths_.data_dir, holidays_);
  if (yearly.error) ReportError(s_.dialogs, kEventTransferPlace, yearly.error);
  Show(s_.dialogs, yearly.notice);
}

// The alarms come from the medicine list: a list missing, empty or damaged
// is told before anything reads it, not taken for "no medicines".
void Application::CheckMedicineList() { Show(s_.dialogs, MedicineListNotice(::CheckMedicineList(paths_.data_dir))); }

void Application::LoadScreens() {
  record_screen_->FillDayGrid();
  record_screen_->ApplyDisplayYear();
  record_screen_->Calendar()->暦表示();
  record_screen_->LoadEventList();
  event_editor_->LoadEventList();
}

// The medicine list, at the row the user confirmed last, with the detail
// panel and the web search ready.
void Application::LoadMedicineList() { medicine_screen_->LoadMedicineList(last_row_); }

void Application::LoadSettings() {
  if (FileError e = LastRowSetting(SettingsMode::kRead, paths_.settings_dir, last_row_)) ReportStartFailure(e);
  for (const FileError& e : alarms_->ReadSwitches()) ReportStartFailure(e);
  record_screen_->ShowChimeSetting();
  // The startup button says whether the program starts with the computer.
  settings_screen_->StartupShortcut(kStartupCheck);
  alarm_options_->Refresh();
}

// The record screen, with no alarm announced yet.
void Application::ShowRecordScreen() {
  main_window_->HighlightMenuButton(std::nullopt);
  HideAllScreens();
  main_window_->showMinimized();
  record_screen_->ShowRecordEntryView();
  main_window_->ShowScreenMaximised(record_screen_);
  record_screen_->SetNextAlarmLine(kNoAlarmYetLine);
  alarms_->Popup()->SetDateText(PopupDateText(s_.clock.Today()));
}

// The clock starts ticking; today's slots and the next alarm.
void Application::StartAlarms() {
  alarms_->Start();
  alarms_->RefreshTodayStates();
  alarms_->RefreshNextAlarm();
  // The list was filled before the times were loaded; it shows them now.
  medicine_screen_->ShowStandardTimes();
}

// Normal size, centred on the screen. A screen smaller than the window (a
// 1366 x 768 laptop with its panel) gets a window that fits its free area;
// the layout inside keeps its sizes.
void Application::ShowMainWindow() {
  main_window_->showNormal();
  main_window_->resize(MainWindow::LayoutSize());
  main_window_->show();
  s_.waiter.ProcessEvents();  // the window manager adds its frame
  FitMainWindowToScreen();
  alarms_->PutPopupOnTaskbar();
}

void Application::PrepareAfterFirstPaint() {
  main_window_->installEventFilter(this);
  // A window that is never painted (kept minimised by the desktop) still
  // gets its catalogue before long.
  QTimer::singleShot(3000, medicine_screen_, [this] { LoadCatalogueUnlessEnding(); });
}

void Application::LoadCatalogueUnlessEnding() {
  if (!exiting_) medicine_screen_->LoadCatalogue();
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
  if (watched == main_window_.get() && event->type() == QEvent::Paint) {
    main_window_->removeEventFilter(this);
    // After the paint has reached the screen: the catalogue (read, its
    // search keys prepared, its grid filled) is the largest piece of
    // start-up, and only the medicine screen shows it.
    QTimer::singleShot(0, medicine_screen_, [this] { LoadCatalogueUnlessEnding(); });
  }
  return QObject::eventFilter(watched, event);
}

void Application::FitMainWindowToScreen() {
  QScreen* screen = main_window_->screen();
  if (screen == nullptr) return;
  const QRect avail = screen->availableGeometry();
  const QRect frame = main_window_->frameGeometry();
  const QSize margins = frame.size() - main_window_->size();
  const QSize fitted(std::min(MainWindow::LayoutSize().width(), avail.width() - margins.width()),
                     std::min(MainWindow::LayoutSize().height(), avail.height() - margins.height()));
  if (fitted != main_window_->size()) main_window_->resize(fitted);
  const QSize outer = main_window_->size() + margins;
  main_window_->move(avail.x() + (avail.width() - outer.width()) / 2,
                     avail.y() + (avail.height() - outer.height()) / 2);
}

// Let the window settle before it can be used; then the record screen's
// button stands out, and the first due check is armed: an overdue dose
// brings the popup up five seconds after start. A screen the user chose
// during the last pause keeps its own button raised.
void Application::ReleaseInput() {
  WaitWithEvents(s_.waiter, 1.0);
  main_window_->SetButtonsEnabled(true);
  WaitWithEvents(s_.waiter, 0.5);
  if (!record_screen_->isHidden()) main_window_->RaiseMenuButton(ScreenId::kRecord);
  alarms_->ArmDueCheck();
}

void Application::OpenVisitReport() {
  const QDate today = s_.clock.Today();
  FileError failure;
  VisitReportDialog::Source source;
  source.report = [this, today, &failure](const QDate& from, const QDate& to, const std::vector<QDate>& diary) {
    return BuildVisitReport(paths_, alarms_->State().standard_times, from, to, today, diary, &failure);
  };
  source.diary = [this](const QDate& from, const QDate& to) { return DiaryLines(paths_.data_dir, from, to); };
  // Saved where a user keeps documents; the file dialog shows the place.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  VisitReportDialog dialog(s_.dialogs, s_.shell, source, today, folder, main_window_.get());
  // What could not be read is told once, over the report's window.
  if (failure) {
    QTimer::singleShot(0, &dialog,
                       [this, failure] { ReportError(s_.dialogs, QStringLiteral("受診用レポート"), failure); });
  }
  dialog.exec();
}

void Application::OnMenuButton(ScreenId screen) {
  // Edits of the medicine shown are saved or let go before it is left.
  if (screen != ScreenId::kMedicines && !medicine_screen_->CheckUnsavedEdits()) return;
  // The catalogue is read after the first paint; a user who gets here
  // sooner finds it ready all the same.
  if (screen == ScreenId::kMedicines) medicine_screen_->LoadCatalogue();
  main_window_->RaiseMenuButton(screen);
  HideAllScreens();
  main_window_->ShowScreenMaximised(Screen(screen));
  // The chart is built from the file on every opening: answers given since
  // the last one count.
  if (screen == ScreenId::kWeekly) weekly_screen_->ShowWeeklyScreen();
  if (screen == ScreenId::kRemaining) remaining_screen_->OpenRemainingScreen();
  if (screen == ScreenId::kMedicines) medicine_screen_->HideHospitalList();
  s_.waiter.ProcessEvents();
}

void Application::OnSystemButton(SystemButton button) {
  switch (button) {
    case SystemButton::kManual:
      OpenDocument(paths_.shared_dir + QStringLiteral("【ユーザーマニュアル】ヤクトキ.pdf"));
      break;
    case SystemButton::kMinimise:
      main_window_->showMinimized();
      // A pending alarm stays on the screen.
      if (alarms_ && !alarms_->Popup()->isMinimized()) {
        alarms_->Popup()->showNormal();
        s_.waiter.ProcessEvents();
      }
      break;
    case SystemButton::kExit: Exit(); break;
  }
}

// The tray's "ヤクトキを表示": the main window back from the taskbar and in
// front, as the user left it otherwise.
void Application::BringMainWindowForward() {
  if (exiting_) return;
  main_window_->setWindowState(main_window_->windowState() & ~Qt::WindowMinimized);
  main_window_->show();
  main_window_->raise();
  main_window_->activateWindow();
}

void Application::OpenDocument(const QString& path) {
  const QString notice = QStringLiteral("ユーザーマニアルを読み込んでいます。");
  if (QFileInfo(path).isFile()) {
    ShowStatusMessage(notice, 0);
    const bool opened = s_.shell.OpenDocument(path);
    ShowStatusMessage(notice, 1);
    // With no program for PDF files nothing would happen at all: say so,
    // and where the manual is.
    if (!opened)
      TellFilePlace(s_.dialogs, s_.shell,
                    {QStringLiteral("ユーザーマニュアル（PDF）を開くアプリケーションが見つかりませんでした。"),
                     QStringLiteral("マニュアルは次の場所にあります。")},
                    path);
  } else {
    ShowStatusMessage(QStringLiteral("指定のファイルにアクセス出来ません。"), 1.5);
  }
}

void Application::ShowStatusMessage(const QString& text, double seconds) {
  if (record_screen_ != nullptr) record_screen_->ShowStatusMessage(text, seconds);
}

void Application::RestartForTextSize() {
  restart_ = true;
  Exit();
  // An edit the user kept keeps the program open at the size it has.
  if (!exiting_) restart_ = false;
}

void Application::Exit() {
  if (exiting_) return;
  // Nothing the user typed is dropped without a word; a save that cannot be
  // made keeps the program open with the edits.
  if (medicine_screen_ != nullptr && !medicine_screen_->CheckUnsavedEdits()) return;
  if (exiting_) return;
  if (FileError e = LastRowSetting(SettingsMode::kWrite, paths_.settings_dir, last_row_)) {
    ReportError(s_.dialogs, QStringLiteral("終了処理"), e);
  }
  exiting_ = true;
  if (alarms_) {
    alarms_->Stop();
    alarms_->AllowPopupClose();
  }
  WaitWithEvents(s_.waiter, 0.2);
  // Whatever was paused when the user chose to exit (an answer's pause, a
  // message) stops waiting now and finds the program ending.
  s_.waiter.EndAllWaits();
  main_window_->showMinimized();
  s_.waiter.ProcessEvents();
  if (alarms_) alarms_->Popup()->close();
  for (ScreenId id : kScreens)
    if (QWidget* screen = Screen(id)) screen->close();
  main_window_->close();
  lock_->Release();
  Q_EMIT Finished();
}
