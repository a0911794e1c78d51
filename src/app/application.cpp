#include "core/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "core/date_text.h"
#include "core/day_file.h"
#include "core/first_run.h"
#include "core/main_window.h"
#include "core/messages.h"
#include "core/placeholder_screen.h"
#include "core/settings_csv.h"
#include "core/twips.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/instance_lock.h"
#include "platform/shell.h"
#include "platform/waiter.h"
#include "core/grid.h"
#include "medicine/catalogue_panel.h"
#include "medicine/medicine_screen.h"
#include "record/record_screen.h"
#include "schedule/alarm_controller.h"
#include "schedule/alarm_popup.h"

namespace {
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 5;
// The machine the program is developed on shows its version in the top bar.
constexpr const char* kDeveloperMachine = "YAKUTOKI-DEV";
const QString kRead = QStringLiteral("読込み");
const QString kWrite = QStringLiteral("書込み");
}  // namespace

Application::Application(Services services, AppPaths paths, QString lock_dir)
    : s_(services), paths_(std::move(paths)), lock_dir_(std::move(lock_dir)) {}

Application::~Application() = default;

QString Application::VersionText(int major, int minor) {
  return QStringLiteral("Ver.") + QString::number(major) + u'.' + QStringLiteral("%1").arg(minor, 2, 10, QChar(u'0'));
}

bool Application::DeveloperMode() { return qEnvironmentVariable("COMPUTERNAME") == QLatin1String(kDeveloperMachine); }

QWidget* Application::Screen(int k) const { return k >= 1 && k <= 5 ? screens_[k] : nullptr; }

void Application::ReportStartFailure(const FileError& error) {
  ReportError(s_.dialogs, QStringLiteral("起動処理"), error);
}

void Application::HideAllScreens() {
  for (int k = 1; k <= 5; ++k)
    if (screens_[k] != nullptr) screens_[k]->hide();
  if (alarms_) alarms_->Popup()->hide();
}

Application::StartResult Application::StartUp() {
  // 1. One instance per data directory; a second start touches no file.
  lock_ = std::make_unique<InstanceLock>(lock_dir_, paths_.data_dir);
  if (!lock_->TryAcquire()) {
    s_.dialogs.Tell(QStringLiteral("このアプリケーションは　すでに起動されています。"));
    return StartResult::kAlreadyRunning;
  }
  main_window_ = std::make_unique<MainWindow>(s_.waiter);
  main_window_->SetCloseAllowed([this] { return schedule_.exiting; });
  connect(main_window_.get(), &MainWindow::MenuButtonPressed, this, &Application::OnMenuButton);
  connect(main_window_.get(), &MainWindow::SystemButtonPressed, this, &Application::OnSystemButton);
  if (DeveloperMode()) main_window_->ShowVersion(VersionText(kVersionMajor, kVersionMinor));

  record_screen_ = new RecordScreen(s_.waiter);
  screens_[1] = record_screen_;
  medicine_screen_ = new MedicineListScreen;
  screens_[2] = medicine_screen_;
  connect(medicine_screen_->Catalogue(), &CataloguePanel::HoverHelp, this, &Application::ShowHoverHelp);
  connect(medicine_screen_, &MedicineListScreen::HoverHelp, this, &Application::ShowHoverHelp);
  screens_[3] = new PlaceholderScreen(QStringLiteral("Form3"), QStringLiteral("残薬管理"));
  screens_[4] = new PlaceholderScreen(QStringLiteral("Form4"), QStringLiteral("服薬実績"));
  screens_[5] = new PlaceholderScreen(QStringLiteral("Form5"), QStringLiteral("各種設定"));
  for (int k = 1; k <= 5; ++k) main_window_->AddScreen(screens_[k]);

  AlarmHooks hooks;
  hooks.set_next_alarm_line = [this](const QString& text) { record_screen_->SetNextAlarmLine(text); };
  hooks.show_status_message = [this](const QString& text, double seconds) { ShowStatusMessage(text, seconds); };
  hooks.show_hover_help = [this](const QString& text) { ShowHoverHelp(text); };
  hooks.update_today_row = [this](int day_index, const std::array<qint16, 5>& states) {
    record_screen_->UpdateTodayRow(day_index, states);
  };
  alarms_ = std::make_unique<AlarmController>(s_.clock, s_.waiter, s_.dialogs, s_.tones, paths_.data_dir,
                                              paths_.settings_dir, schedule_, hooks, main_window_.get());
  alarms_->SetTimeEntryPanel(medicine_screen_->TimeEntry());
  connect(medicine_screen_, &MedicineListScreen::TransferRequested, this, [this] {
    alarms_->TransferStandardTimes([this] { OnMenuButton(2); });
  });

  // 2. Colours and directories; first-run data when there is no data directory.
  status_colours_.Fill();
  const QDate today = s_.clock.Today();
  if (!QFileInfo(paths_.data_dir).isDir()) {
    MakeDirectoryPath(paths_.data_dir);
    MakeDirectoryPath(paths_.settings_dir);
    MakeDirectoryPath(paths_.image_dir);
    if (FileError e = CreateInitialDatabase(paths_, today)) {
      ReportStartFailure(e);
      return StartResult::kFailed;
    }
  } else {
    // A data directory without its settings or picture folder would fail at
    // the first file written there; make them now.
    MakeDirectoryPath(paths_.settings_dir);
    MakeDirectoryPath(paths_.image_dir);
  }

  // 3. Nothing can be pressed while the screens are being filled.
  main_window_->showMinimized();
  main_window_->SetButtonsEnabled(false);
  HideAllScreens();

  // 4. The daily record file gets its days when it has none.
  holidays_.Load();
  if (FileError e = CreateDayFile(paths_, today, holidays_)) {
    ReportStartFailure(e);
    return StartResult::kFailed;
  }

  // 5. Drug catalogue.
  CataloguePanel* catalogue = medicine_screen_->Catalogue();
  catalogue->SetCatalogue(LoadCatalogue());
  catalogue->FillCatalogueGrid();

  // 6. The medicine row confirmed last.
  if (FileError e = LastRowSetting(kRead, paths_.settings_dir, last_row_)) ReportStartFailure(e);

  // 7. The catalogue's first entry is marked. (The day grid's mark, the day
  // grid itself, display year, calendar and the record screen's captions
  // (8.-9.) come with those screens.)
  if (Grid* grid = catalogue->CatalogueGrid(); grid->Rows() > 2) {
    grid->ShowCell(2, 1);
    grid->SetBackColor(2, 1, 2, grid->Cols() - 1, kRowHighlightColour);
  }

  // 10. Event list, chime, start-up registration.
  if (FileError e = ChimeSetting(kRead, paths_.settings_dir, schedule_.chime_on)) ReportStartFailure(e);

  // 11.-12.
  main_window_->HighlightMenuButton(0);
  HideAllScreens();
  main_window_->showMinimized();

  // 13. The record screen, with no alarm announced yet.
  main_window_->ShowScreenMaximised(record_screen_);
  record_screen_->SetNextAlarmLine(QStringLiteral("次のアラームはありません。"));
  alarms_->Popup()->SetDateText(FormatDate(today, QStringLiteral("yyyy年mm月dd日")));

  // 14.-15. Medicine list screen layouts come with that screen.

  // 16. The clock starts ticking.
  main_window_->showMinimized();
  alarms_->Start();

  // 17. Today's slots and the next alarm.
  alarms_->RefreshTodayStates();
  alarms_->RefreshNextAlarm();

  // 18. Normal size, centred on the screen.
  main_window_->showNormal();
  main_window_->resize(Twips(18000), Twips(11000));
  if (QScreen* screen = main_window_->screen()) {
    const QRect avail = screen->availableGeometry();
    const QSize frame = main_window_->frameGeometry().size();
    main_window_->move(avail.x() + (avail.width() - frame.width()) / 2,
                       avail.y() + (avail.height() - frame.height()) / 2);
  }
  main_window_->show();

  // 19. Let the window settle before it can be used.
  WaitWithEvents(s_.waiter, 1.0);
  main_window_->SetButtonsEnabled(true);
  WaitWithEvents(s_.waiter, 0.5);

  // 20. The record screen's button stands out.
  main_window_->RaiseMenuButton(1);
  // The record screen, now loaded, arms the first due check: an overdue dose
  // brings the popup up five seconds after start.
  alarms_->ArmDueCheck();
  return StartResult::kStarted;
}

void Application::OnMenuButton(int k) {
  if (k < 1 || k > 5) return;
  main_window_->RaiseMenuButton(k);
  // The popup is put away with the screens; if it was asking, the question
  // still stands, so the due check brings it back unless the dose is answered.
  const bool popup_asking = alarms_ && alarms_->Popup()->isVisible() && !alarms_->Popup()->isMinimized();
  HideAllScreens();
  if (popup_asking) alarms_->ArmDueCheck();
  main_window_->ShowScreenMaximised(screens_[k]);
  s_.waiter.ProcessEvents();
}

void Application::OnSystemButton(int k) {
  switch (k) {
    case 6:
      OpenDocument(paths_.program_dir + QStringLiteral("【ユーザーマニュアル】ヤクトキ.pdf"));
      break;
    case 7:
      main_window_->showMinimized();
      // A pending alarm stays on the screen.
      if (alarms_ && !alarms_->Popup()->isMinimized()) {
        alarms_->Popup()->showNormal();
        s_.waiter.ProcessEvents();
      }
      break;
    case 8:
      Exit();
      break;
  }
}

void Application::OpenDocument(const QString& path) {
  const QString notice = QStringLiteral("ユーザーマニアルを読み込んでいます。");
  if (QFileInfo(path).isFile()) {
    ShowStatusMessage(notice, 0);
    s_.shell.OpenDocument(path);
    ShowStatusMessage(notice, 1);
  } else {
    ShowStatusMessage(QStringLiteral("指定のファイルにアクセス出来ません。"), 1.5);
  }
}

void Application::ShowStatusMessage(const QString& text, double seconds) {
  if (record_screen_ != nullptr) record_screen_->ShowStatusMessage(text, seconds);
}

void Application::ShowHoverHelp(const QString& text) {
  if (main_window_) main_window_->ShowHoverHelp(text);
}

void Application::Exit() {
  if (schedule_.exiting) return;
  if (FileError e = LastRowSetting(kWrite, paths_.settings_dir, last_row_)) {
    ReportError(s_.dialogs, QStringLiteral("終了処理"), e);
  }
  schedule_.exiting = true;
  WaitWithEvents(s_.waiter, 0.2);
  main_window_->showMinimized();
  s_.waiter.ProcessEvents();
  if (alarms_) alarms_->Popup()->close();
  for (int k = 1; k <= 5; ++k)
    if (screens_[k] != nullptr) screens_[k]->close();
  main_window_->close();
  lock_->Release();
  Q_EMIT Finished();
}
