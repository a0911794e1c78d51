#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include "app/application.h"
#include "core/backup.h"
#include "core/day_file.h"
#include "core/medicine_file.h"
#include "medicine/catalogue_panel.h"
#include "medicine/detail_panel.h"
#include "medicine/medicine_screen.h"
#include "medicine/web_search_panel.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_sync.h"
#include "platform/shell.h"
#include "platform/tone_player.h"
#include "platform/waiter.h"
#include "record/calendar_panel.h"
#include "record/day_grid.h"
#include "record/event_editor.h"
#include "record/event_transfer_panel.h"
#include "record/record_screen.h"
#include "remaining/remaining_screen.h"
#include "report/weekly_screen.h"
#include "schedule/alarm_controller.h"
#include "schedule/alarm_popup.h"
#include "settings/alarm_options.h"
#include "settings/backup_panel.h"
#include "settings/romaji_panel.h"
#include "settings/settings_screen.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/files.h"
#include "support/ordinary_user.h"
#include "ui/grid.h"
#include "ui/main_window.h"
#include "ui/text_scale.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

#include <sys/resource.h>
#include <csignal>
#include <optional>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The medicine list screen's panel, list and typed-name box, found by name.
DetailPanel* DetailsOf(const MedicineListScreen* meds) {
  return Control<DetailPanel>(meds, DetailPanel::Names::kPanel);
}
Grid* ListGridOf(const MedicineListScreen* meds) { return Control<Grid>(meds, MedicineListScreen::Names::kListGrid); }
QLineEdit* TypedNameBoxOf(const MedicineListScreen* meds) {
  return Control<QLineEdit>(meds, MedicineListScreen::Names::kTypedNameBox);
}

void MoveOver(QWidget* w) {
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

// A whole program in a temporary directory, with fake services.
struct Fixture {
  explicit Fixture(const QString& dir)
      : clock(QDateTime(QDate(2024, 5, 15), QTime(10, 0))),
        waiter(&clock),
        app(Services{clock, waiter, dialogs, shell, tones, &tray, &notifier, &speaker}, AppPaths::Under(dir, dir),
            autostart) {}
  FakeClock clock;
  FakeWaiter waiter;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  FakeTray tray;
  FakeNotifier notifier;
  FakeSpeaker speaker;
  FakeAutostart autostart;
  Application app;
};

}  // namespace

class ApplicationTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Fixture> f_;

  // A first start, then the sample medicine given one morning unit and the
  // program ended.
  void FirstRunWithMorningDose() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MedicineFile meds(f_->app.Paths().data_dir);
    QVERIFY(!meds.OpenMedicineFile());
    MedicineRecord sample;
    QVERIFY(!meds.Read(1, &sample));
    sample.CountMorning = "1";
    QVERIFY(!meds.Write(1, sample));
    meds.Close();
    f_->app.Exit();
  }

  // A first start, the sample medicine given one morning unit, then a
  // second start on the same day at `time`.
  void StartWithMorningDoseAt(const QTime& time) {
    FirstRunWithMorningDose();
    QVERIFY(!f_->app.Alarms()->Popup()->isVisible());
    f_.reset();

    f_ = std::make_unique<Fixture>(dir_->path());
    f_->clock.Set(QDateTime(QDate(2024, 5, 15), time));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
  }

 private slots:
  void init() {
    // A folder of its own for every test.
    f_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    f_ = std::make_unique<Fixture>(dir_->path());
  }
  void cleanup() { f_.reset(); }

  void FirstStartCreatesTheDataTree() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const AppPaths& p = f_->app.Paths();
    QVERIFY(QDir(p.settings_dir).exists());
    QVERIFY(QDir(p.image_dir).exists());
    MedicineFile meds(p.data_dir);
    QVERIFY(!meds.OpenMedicineFile());
    QCOMPARE(meds.MedicineCount(), 1);
    DayFile days(p.data_dir);
    QVERIFY(!days.OpenDayFile());
    QCOMPARE(days.DayCount(), 5479);
    QCOMPARE(f_->app.LastRow(), qint16(2));
    QCOMPARE(ReadAll(p.settings_dir + QString::fromUtf8("チャイムON_OFF.csv")), QByteArray("0\r\n"));

    MainWindow* w = f_->app.Window();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QString::fromUtf8("ヤクトキ"));
    for (int k = 1; k <= 8; ++k) QVERIFY(w->Button(k)->isEnabled());
    QCOMPARE(w->Button(1)->height(), Twips(900));
    QCOMPARE(w->Button(2)->height(), Twips(660));
    QVERIFY(f_->app.Record()->isVisible());
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("服薬の予定がないのでアラームはありません。"));
    QVERIFY(!w->VersionLabel()->isVisible());
    QCOMPARE(f_->waiter.total_seconds, 1.5);
  }

  // An empty DataCabinet/ beside the program (the portable layout chosen by
  // making the folder) is filled as at a first run.
  void EmptyDataFolderIsFilledAsAFirstRun() {
    QVERIFY(QDir().mkpath(f_->app.Paths().data_dir));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QCOMPARE(QFileInfo(f_->app.Paths().data_dir + QString::fromUtf8("おくすりリスト.dat")).size(), qint64(2984));
    QVERIFY(QFileInfo(f_->app.Paths().image_dir + "G0001.jpg").exists());
  }

  void SecondInstanceTouchesNothing() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QFile::remove(f_->app.Paths().settings_dir + QString::fromUtf8("チャイムON_OFF.csv"));
    Fixture second(dir_->path());
    QCOMPARE(second.app.StartUp(), Application::StartResult::kAlreadyRunning);
    QCOMPARE(second.dialogs.shown.size(), size_t{1});
    QCOMPARE(second.dialogs.LastText(), QString::fromUtf8("このアプリケーションは　すでに起動されています。"));
    QVERIFY(!QFile::exists(f_->app.Paths().settings_dir + QString::fromUtf8("チャイムON_OFF.csv")));
    QVERIFY(second.app.Window() == nullptr);
  }

  // The same data reached another way (a symbolic link to the program's
  // folder) is the same data: refused as well.
  void SecondInstanceThroughALinkIsRefused() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QTemporaryDir other;
    const QString link = other.filePath("link");
    QVERIFY(QFile::link(dir_->path(), link));
    Fixture second(link);
    QCOMPARE(second.app.StartUp(), Application::StartResult::kAlreadyRunning);
    QCOMPARE(second.dialogs.LastText(), QString::fromUtf8("このアプリケーションは　すでに起動されています。"));
    f_->app.Exit();
    Fixture third(link);
    QCOMPARE(third.app.StartUp(), Application::StartResult::kStarted);
    third.app.Exit();
  }

  void ExistingDataIsKeptAndMissingFoldersAreMade() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const AppPaths p = f_->app.Paths();
    f_->app.SetLastRow(2);
    f_->app.Exit();
    f_.reset();

    // The user removed the day file and the picture folder.
    const QByteArray meds = ReadAll(p.data_dir + QString::fromUtf8("おくすりリスト.dat"));
    QFile::remove(p.data_dir + QString::fromUtf8("Myイベント.dat"));
    QDir(p.image_dir).removeRecursively();
    f_ = std::make_unique<Fixture>(dir_->path());
    f_->clock.Set(QDateTime(QDate(2025, 1, 20), QTime(8, 0)));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QVERIFY(QDir(p.image_dir).exists());
    QCOMPARE(ReadAll(p.data_dir + QString::fromUtf8("おくすりリスト.dat")), meds);
    DayFile days(p.data_dir);
    QVERIFY(!days.OpenDayFile());
    DayRecord first;
    QVERIFY(!days.Read(1, &first));
    QCOMPARE(first.DayDate, QString("2024/11/01"));
  }

  void CloseIsRefusedAndOnlyExitEnds() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    const double waited = f_->waiter.total_seconds;
    f_->waiter.timed.clear();
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(f_->waiter.total_seconds, waited);  // the close box pauses nothing
    QVERIFY(w->CloseHint()->isVisible());
    QCOMPARE(f_->waiter.timed, std::vector<double>{kLeastNoticeSeconds});
    f_->waiter.RunTimers();
    QVERIFY(!w->CloseHint()->isVisible());

    QSignalSpy finished(&f_->app, &Application::Finished);
    f_->app.SetLastRow(4);
    QTest::mouseClick(w->Button(8), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QVERIFY(f_->app.Exiting());
    QVERIFY(!w->isVisible());
    QCOMPARE(ReadAll(f_->app.Paths().settings_dir + QString::fromUtf8("最終確認行.csv")), QByteArray("4\r\n"));
  }

  void MenuButtonsShowOneScreen() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    for (int k : {2, 4, 3, 5, 1}) {
      QTest::mousePress(w->Button(k), Qt::LeftButton);
      for (int j = 1; j <= 5; ++j) {
        QCOMPARE(f_->app.Screen(static_cast<ScreenId>(j))->isVisible(), j == k);
        QCOMPARE(w->Button(j)->height(), Twips(j == k ? 900 : 660));
      }
    }
  }

  // The keyboard's way: Alt+1 .. Alt+5 reach the screens, and Ctrl+F takes
  // the shown screen's search box.
  void KeysReachTheScreensAndTheirSearchBoxes() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (int k : {2, 4, 3, 5, 1}) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w,
                      static_cast<Qt::Key>(Qt::Key_0 + k), Qt::AltModifier);
      QTRY_VERIFY2(f_->app.Screen(static_cast<ScreenId>(k))->isVisible(), qPrintable(QString::number(k)));
      for (int j = 1; j <= 5; ++j) QCOMPARE(f_->app.Screen(static_cast<ScreenId>(j))->isVisible(), j == k);
    }
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(RecordScreenNames::kSearchBox));
    // Alt+H (本日): today's row in the day grid takes the keys.
    auto* days = f_->app.Screen(ScreenId::kRecord)->findChild<DayGrid*>();
    QVERIFY(days != nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QTRY_COMPARE(days->CurrentRow(), days->RowOfDate(f_->clock.Today()));
    QVERIFY(days->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == days);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::AltModifier);
    QTRY_VERIFY(f_->app.Screen(ScreenId::kMedicines)->isVisible());
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(CataloguePanel::Names::kSearchBox));
  }

  // Menu button 4 builds the weekly table from the file and draws it each
  // time: an answer recorded in between counts at the next opening.
  void WeeklyChartIsRebuiltOnEveryOpening() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    QTest::mousePress(w->Button(4), Qt::LeftButton);
    WeeklyScreen* weekly = f_->app.Weekly();
    QVERIFY(weekly->isVisible());
    // The first start made days from 2024/03/01; Saturday 2024/05/11 closed
    // the eleventh week, every slot still waiting.
    QCOMPARE(weekly->Table().WeekCount(), 11);
    QCOMPARE(weekly->Table().WeekEnd(11), QStringLiteral("2024/05/11"));
    QCOMPARE(weekly->Table().Missed(11), 21);
    QCOMPARE(Control<QLabel>(weekly, WeeklyScreenNames::kRange)->text(), QStringLiteral("2024/03/09～"));

    DayFile days(f_->app.Paths().data_dir);
    QVERIFY(!days.OpenDayFile());
    const int n = DayIndexOf(QDate(2024, 5, 11), days.FirstDay(), days.DayCount());
    DayRecord saturday;
    QVERIFY(!days.Read(n, &saturday));
    saturday.StatusMorning = SlotStatus::kTaken;
    QVERIFY(!days.Write(n, saturday));
    days.Close();

    QTest::mousePress(w->Button(1), Qt::LeftButton);
    QTest::mousePress(w->Button(4), Qt::LeftButton);
    QCOMPARE(weekly->Table().Taken(11), 1);
    QCOMPARE(weekly->Table().Missed(11), 20);
  }

  void HoverHelpAndBold() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    MoveOver(w->Button(3));
    QCOMPARE(w->HoverHelp(), MainWindow::MenuHoverText(3));
    QVERIFY(w->Button(3)->font().bold());
    MoveOver(w->Button(7));
    QCOMPARE(w->HoverHelp(), QString::fromUtf8("このアプリをタスクバーに収納し最小化します。"));
    QVERIFY(w->Button(7)->font().bold());
    // Back over the bar: menu buttons lose their bold, the system button keeps it.
    MoveOver(w->findChild<QWidget*>("TopBar"));
    QCOMPARE(w->HoverHelp(), QString());
    QVERIFY(!w->Button(3)->font().bold());
    QVERIFY(w->Button(7)->font().bold());
  }

  void ManualOpensOrSaysItIsMissing() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    f_->waiter.timed.clear();
    QTest::mousePress(w->Button(6), Qt::LeftButton);
    QVERIFY(f_->shell.opened.isEmpty());
    QCOMPARE(Control<QLabel>(f_->app.Record(), RecordScreenNames::kMessage)->text(),
             QString::fromUtf8("指定のファイルにアクセス出来ません。"));
    QCOMPARE(f_->waiter.timed, std::vector<double>{kLeastNoticeSeconds});
    f_->waiter.RunTimers();
    QVERIFY(!Control<QLabel>(f_->app.Record(), RecordScreenNames::kMessage)->isVisible());

    const QString manual = f_->app.Paths().shared_dir + QString::fromUtf8("【ユーザーマニュアル】ヤクトキ.pdf");
    QFile file(manual);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QTest::mousePress(w->Button(6), Qt::LeftButton);
    QCOMPARE(f_->shell.opened, QStringList{manual});
    QCOMPARE(Control<QLabel>(f_->app.Record(), RecordScreenNames::kMessage)->text(),
             QString::fromUtf8("ユーザーマニアルを読み込んでいます。"));
  }

  // A user with a morning dose at 07:00 starts the program at 07:30 and does
  // nothing: the first due check brings the popup up.
  void OverdueDoseBringsThePopupUpAfterStart() {
    StartWithMorningDoseAt(QTime(7, 30));
    AlarmController* alarms = f_->app.Alarms();
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("次のアラームは　07:00 です。"));
    QVERIFY(alarms->IsDueCheckArmed());
    QVERIFY(alarms->Popup()->isMinimized());
    alarms->OnDueCheck();
    QVERIFY(alarms->Popup()->isVisible());
    QVERIFY(!alarms->Popup()->isMinimized());
    QVERIFY(!alarms->IsDueCheckArmed());

    // Switching screens puts the asking popup away, but the question stands.
    QTest::mousePress(f_->app.Window()->Button(2), Qt::LeftButton);
    QVERIFY(!alarms->Popup()->isVisible());
    QVERIFY(alarms->IsDueCheckArmed());
    alarms->OnDueCheck();
    QVERIFY(alarms->Popup()->isVisible());

    // Minimised main window: the popup still comes up on its own.
    f_->app.Window()->showMinimized();
    alarms->MinimisePopup();
    alarms->OnDueCheck();
    QVERIFY(alarms->Popup()->isVisible() && !alarms->Popup()->isMinimized());
    QVERIFY(alarms->Popup()->windowHandle()->transientParent() == nullptr);

    // The popup cannot be closed while the program runs; the exit closes it.
    QVERIFY(!alarms->Popup()->close());
    f_->app.Exit();
    QVERIFY(!alarms->Popup()->isVisible());
  }

  // The alarm beyond the popup as the program wires it: the tray icon from
  // the start, the notification's answer landing in today's record and row,
  // the main window from the tray's menu, and nothing left at exit.
  void NotificationAndTrayFromStartToExit() {
    StartWithMorningDoseAt(QTime(7, 30));
    AlarmController* alarms = f_->app.Alarms();
    QVERIFY(f_->tray.shown);
    QVERIFY(f_->tray.waiting);
    QCOMPARE(f_->tray.tool_tip, QString::fromUtf8("次のアラームは　07:00 です。"));
    QVERIFY(f_->notifier.shown.empty());
    alarms->OnDueCheck();
    QVERIFY(f_->notifier.open);
    QCOMPARE(f_->notifier.shown.back().body.section(u'\n', 0, 0), QString::fromUtf8("朝時間 07:00"));

    f_->notifier.Invoke(QStringLiteral("taken"));
    QVERIFY(!f_->notifier.open);
    QVERIFY(!f_->tray.waiting);
    DayFile days(f_->app.Paths().data_dir);
    QVERIFY(!days.OpenDayFile());
    DayRecord today;
    QVERIFY(!days.Read(76, &today));  // 2024/05/15 in a file from 2024/03/01
    QCOMPARE(today.StatusMorning, SlotStatus::kTaken);
    QCOMPARE(today.SaveFlag, 1);
    QVERIFY(alarms->Popup()->isMinimized());

    // "ヤクトキを表示" brings the minimised main window back.
    f_->app.Window()->showMinimized();
    Q_EMIT f_->tray.MainWindowRequested();
    QVERIFY(f_->app.Window()->isVisible() && !f_->app.Window()->isMinimized());

    // The tray's "服薬タイマーを表示" is the record screen's popup button.
    Q_EMIT f_->tray.PopupRequested();
    QVERIFY(alarms->Popup()->isVisible() && !alarms->Popup()->isMinimized());

    f_->app.Exit();
    QVERIFY(!f_->tray.shown);
  }

  // The alarm tone follows its own settings file, read at start: on when
  // the file is missing (and the file is not made for it), off when it
  // says 0.
  void AlarmToneSettingIsReadAtStart_data() {
    QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
    QTest::addColumn<int>("tones");
    QTest::addRow("missing") << QByteArray("<missing>") << 2;
    QTest::addRow("off") << QByteArray("0\r\n") << 0;
    QTest::addRow("on") << QByteArray("1\r\n") << 2;
  }
  void AlarmToneSettingIsReadAtStart() {
    QFETCH(QByteArray, content);
    QFETCH(int, tones);
    const QString file = dir_->filePath(QString::fromUtf8("DataCabinet/設定Data/アラーム音ON_OFF.csv"));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    f_->app.Exit();
    f_.reset();
    if (content != "<missing>") QVERIFY(WriteRaw(file, content));
    f_ = std::make_unique<Fixture>(dir_->path());
    StartWithMorningDoseAt(QTime(7, 30));
    QCOMPARE(QFile::exists(file), content != "<missing>");
    f_->tones.played.clear();
    f_->app.Alarms()->OnDueCheck();
    QCOMPARE(int(f_->tones.played.size()), tones);
    QCOMPARE(f_->app.Alarms()->AlarmToneOn(), tones > 0);
  }

  // A menu button pressed in the half second after the buttons come alive
  // at start is the one that stays raised: start-up raises the record
  // screen's button only while that screen is still the one shown.
  void MenuChosenWhileStartingStaysRaised() {
    bool pressed_when_enabled = false;
    f_->waiter.DuringNextWait([] {});  // the first pause: the buttons are still held
    f_->waiter.DuringNextWait([&] {
      pressed_when_enabled = f_->app.Window()->Button(3)->isEnabled();
      QTest::mousePress(f_->app.Window()->Button(3), Qt::LeftButton);
    });
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QVERIFY(pressed_when_enabled);
    QVERIFY(!f_->app.Remaining()->isHidden());
    QVERIFY(f_->app.Record()->isHidden());
    QVERIFY(f_->app.Window()->Button(3)->y() < f_->app.Window()->Button(1)->y());
  }

  // The user presses 終了 while an answer's 4-second pause runs: the answer
  // is kept, the program ends, and nothing the pause still had to do (put
  // the popup away, arm the due check) brings a window back.
  void ExitDuringTheAnswerPause() {
    StartWithMorningDoseAt(QTime(7, 30));
    AlarmController* alarms = f_->app.Alarms();
    alarms->OnDueCheck();
    QSignalSpy finished(&f_->app, &Application::Finished);
    f_->waiter.DuringNextWait([&] { QTest::mousePress(f_->app.Window()->Button(8), Qt::LeftButton); });
    QTest::mouseClick(Control<QPushButton>(alarms->Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!alarms->Popup()->isVisible());
    QVERIFY(!f_->app.Window()->isVisible());
    QVERIFY(!alarms->IsDueCheckArmed());
    QVERIFY(!alarms->IsClockTicking());
    DayFile days(f_->app.Paths().data_dir);
    QVERIFY(!days.OpenDayFile());
    DayRecord today;
    QVERIFY(!days.Read(76, &today));  // 2024/05/15 in a file from 2024/03/01
    QCOMPARE(today.DayDate, QString("2024/05/15"));
    QCOMPARE(today.StatusMorning, SlotStatus::kTaken);
  }

  // A message shown while another one stands stays until its own time is
  // up: the first one's time does not hide it.
  void LaterStatusMessageIsNotHiddenByTheEarlierOne() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    f_->app.ShowStatusMessage(QStringLiteral("一つ目"), 1.5);
    f_->app.ShowStatusMessage(QStringLiteral("二つ目"), 0);
    f_->waiter.RunTimers();
    QVERIFY(Control<QLabel>(f_->app.Record(), RecordScreenNames::kMessage)->isVisible());
    QCOMPARE(Control<QLabel>(f_->app.Record(), RecordScreenNames::kMessage)->text(), QStringLiteral("二つ目"));
  }

  // Start-up shows the medicine the user confirmed last, with the dose times
  // beside every medicine's units.
  // A list that went missing, or was emptied, zeroed, overwritten or cut
  // short outside the program, is told once at start-up with its name and
  // what it means for the alarms, and left exactly as it is.
  void DamagedMedicineListIsToldAtStart_data() {
    QTest::addColumn<QByteArray>("damage");  // "missing" or a byte recipe
    QTest::addColumn<QString>("told");
    QTest::addRow("missing") << QByteArray("missing") << QString("が見つかりません");
    QTest::addRow("empty") << QByteArray("empty") << QString("おくすりが一つもありません");
    QTest::addRow("zeros") << QByteArray("zeros") << QString("1番目のおくすりの記録が読めません");
    QTest::addRow("garbage") << QByteArray("garbage") << QString("1番目のおくすりの記録が読めません");
    QTest::addRow("cut short") << QByteArray("cut") << QString("途中で切れています（2000バイト）");
    QTest::addRow("a name that does not decode") << QByteArray("name") << QString("1番目のおくすりの記録が読めません");
  }
  void DamagedMedicineListIsToldAtStart() {
    QFETCH(QByteArray, damage);
    QFETCH(QString, told);
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const QString list = f_->app.Paths().data_dir + QString::fromUtf8("おくすりリスト.dat");
    f_->app.Exit();
    f_.reset();
    QByteArray bytes = ReadAll(list);
    QCOMPARE(bytes.size(), qsizetype(MedicineRecord::kSize));
    if (damage == "missing") {
      QVERIFY(QFile::remove(list));
    } else {
      if (damage == "empty") bytes.clear();
      if (damage == "zeros") bytes.fill('\0');
      if (damage == "garbage") {
        for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 256);
      }
      if (damage == "cut") bytes = bytes + bytes.left(2000);
      if (damage == "name") bytes[0] = '\xFF';
      WriteRaw(list, bytes);
    }

    f_ = std::make_unique<Fixture>(dir_->path());
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const QStringList texts = f_->dialogs.Told();
    QCOMPARE(texts.filter(QString::fromUtf8("おくすりリスト.dat")).size(), 1);
    const QString text = texts.filter(QString::fromUtf8("おくすりリスト.dat")).first();
    QVERIFY2(text.contains(told), qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8("アラーム")));
    f_->app.Exit();
    if (damage == "missing") {
      QVERIFY(!QFile::exists(list));
    } else {
      QCOMPARE(ReadAll(list), bytes);
    }
  }

  // A removal cut off by a crash (its picture moved aside, the list not yet
  // replaced) is undone before the list is read, and the user is told.
  void InterruptedRemovalIsUndoneAtStart() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const AppPaths p = f_->app.Paths();
    f_->app.Exit();
    f_.reset();
    const QByteArray picture = ReadAll(p.image_dir + "G0001.jpg");
    QVERIFY(!picture.isEmpty());
    QVERIFY(QFile::rename(p.image_dir + "G0001.jpg", p.image_dir + QString::fromUtf8("削除中_G0001.jpg")));
    WriteRaw(p.data_dir + QString::fromUtf8("おくすりリスト_削除中.txt"), "remove\r\n1\r\n1\r\n");

    f_ = std::make_unique<Fixture>(dir_->path());
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QVERIFY(f_->dialogs.Told().join("").contains(QString::fromUtf8("削除は取り消され")));
    QCOMPARE(ReadAll(p.image_dir + "G0001.jpg"), picture);
    QVERIFY(!QFile::exists(p.data_dir + QString::fromUtf8("おくすりリスト_削除中.txt")));
  }

  void MedicineListAtStart() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MedicineListScreen* meds = f_->app.Medicines();
    QCOMPARE(meds->CurrentRow(), qint16(2));
    QCOMPARE(meds->View(), MedicineView::kRegister);
    QVERIFY(meds->RowTracking());
    QCOMPARE(Control<Grid>(meds, DetailPanel::Names::kDetailGrid)->Text(kDetailName, 1), QString::fromUtf8("ﾉﾙﾊﾞｽｸ錠"));
    QCOMPARE(ListGridOf(meds)->Text(2, 3), QString("07:00"));
    QCOMPARE(ListGridOf(meds)->Text(2, 7), QString("19:00"));
    QVERIFY(DetailsOf(meds)->WebSearch()->SiteButton(5) != nullptr);
  }

  // Edits of the medicine shown are asked about before another screen is
  // shown, and before the program ends; the medicine screen's own button
  // does not ask.
  void UnsavedEditsAreAskedAboutBeforeLeaving() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MainWindow* w = f_->app.Window();
    MedicineListScreen* meds = f_->app.Medicines();
    QTest::mousePress(w->Button(2), Qt::LeftButton);
    meds->ShowView(MedicineView::kDetails);
    Control<QPlainTextEdit>(meds, DetailPanel::Names::kMemoBox)->setPlainText(QString::fromUtf8("朝食後"));
    QCOMPARE(DetailsOf(meds)->Modified(ModifiedArea::kUnits), qint16(1));
    QTest::mousePress(w->Button(2), Qt::LeftButton);
    QVERIFY(f_->dialogs.Asked().isEmpty());

    f_->dialogs.next_answers.push_back(true);
    QTest::mousePress(w->Button(1), Qt::LeftButton);
    QCOMPARE(f_->dialogs.Asked().size(), 1);
    QVERIFY(f_->app.Record()->isVisible());
    MedicineFile file(f_->app.Paths().data_dir);
    QVERIFY(!file.OpenMedicineFile());
    MedicineRecord saved;
    QVERIFY(!file.Read(1, &saved));
    file.Close();
    QCOMPARE(saved.Remarks, QString::fromUtf8("朝食後"));

    Control<QPlainTextEdit>(meds, DetailPanel::Names::kMemoBox)->setPlainText(QString::fromUtf8("破棄"));
    f_->dialogs.next_answers.push_back(false);
    QSignalSpy finished(&f_->app, &Application::Finished);
    QTest::mousePress(w->Button(8), Qt::LeftButton);
    QCOMPARE(f_->dialogs.Asked().size(), 2);
    QCOMPARE(finished.count(), 1);
  }

  // "保存" saves the medicine, and the schedule follows at once: the units
  // per slot, today's states, the next alarm, and the check of units against
  // times, which here finds the evening time without evening units.
  void SaveBringsTheScheduleUpToDate() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("服薬の予定がないのでアラームはありません。"));
    MedicineListScreen* meds = f_->app.Medicines();
    QTest::mousePress(f_->app.Window()->Button(2), Qt::LeftButton);
    meds->ShowView(MedicineView::kDetails);
    DetailsOf(meds)->SelectCountRow(1);
    DetailsOf(meds)->PickUnits(QStringLiteral("   1"));
    QTest::mouseClick(Control<QPushButton>(meds, DetailPanel::Names::kSaveButton), Qt::LeftButton);

    MedicineFile file(f_->app.Paths().data_dir);
    QVERIFY(!file.OpenMedicineFile());
    MedicineRecord saved;
    QVERIFY(!file.Read(1, &saved));
    file.Close();
    QCOMPARE(saved.CountMorning, QString("1"));
    QCOMPARE(f_->app.Schedule().slot_totals[1], qint16(1));
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("次のアラームは　07:00 です。"));
    QVERIFY(meds->isVisible());
    QCOMPARE(meds->View(), MedicineView::kDetails);
    const QStringList told = f_->dialogs.Told();
    QCOMPARE(told.size(), 2);
    QCOMPARE(told[0], QString::fromUtf8("服薬数と時間の整合性チェックをします。"));
    QVERIFY(told[1].contains(QString::fromUtf8("夜の服薬数が０なのに服薬時間 「19:00」が設定されています。")));
  }

  // Units saved on the way to another screen, or a medicine removed: the
  // alarm follows at once, as after "保存".
  void TheAlarmFollowsEverySave() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MedicineListScreen* meds = f_->app.Medicines();
    QTest::mousePress(f_->app.Window()->Button(2), Qt::LeftButton);
    meds->ShowView(MedicineView::kDetails);
    DetailsOf(meds)->SelectCountRow(1);
    DetailsOf(meds)->PickUnits(QStringLiteral("   2"));
    f_->dialogs.next_answers.push_back(true);
    QTest::mousePress(f_->app.Window()->Button(1), Qt::LeftButton);
    QCOMPARE(f_->app.Schedule().slot_totals[1], qint16(2));
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("次のアラームは　07:00 です。"));

    f_->dialogs.next_answers.push_back(true);
    meds->RemoveMedicine();
    QCOMPARE(f_->app.Schedule().slot_totals[1], qint16(0));
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 0);
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("服薬の予定がないのでアラームはありません。"));
  }

  // Menu button 3 opens the remaining-medicine screen with the medicines and
  // their hospitals. Units written there are what the alarm, the list and
  // the detail panel go by: a later "保存" does not put the old ones back.
  void RemainingScreenFollowsTheMedicines() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QTest::mousePress(f_->app.Window()->Button(3), Qt::LeftButton);
    RemainingScreen* remaining = f_->app.Remaining();
    QCOMPARE(f_->app.Screen(ScreenId::kRemaining), remaining);
    QVERIFY(remaining->isVisible());
    QCOMPARE(remaining->MedicineRows(), 1);
    QCOMPARE(remaining->Table()->Text(1, 7), QString("10"));
    auto* hospitals = Control<QComboBox>(remaining, RemainingScreen::Names::kHospitalSelector);
    QCOMPARE(hospitals->count(), 2);
    QCOMPARE(hospitals->itemText(1), QString::fromUtf8("双葉クリニック"));
    QCOMPARE(remaining->DateFieldBox(1)->text(), QString("2024/05/15"));

    remaining->Table()->SetText(1, 2, QStringLiteral("1"));
    remaining->WriteBackRow(1, 2);
    QCOMPARE(f_->app.Schedule().slot_totals[1], qint16(1));
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("次のアラームは　07:00 です。"));
    MedicineListScreen* meds = f_->app.Medicines();
    QCOMPARE(ListGridOf(meds)->Text(2, 4), QString("1"));
    QCOMPARE(DetailsOf(meds)->CountGrid()->Text(1, 1), QString("1"));

    QTest::mousePress(f_->app.Window()->Button(2), Qt::LeftButton);
    meds->ShowView(MedicineView::kDetails);
    QTest::mouseClick(Control<QPushButton>(meds, DetailPanel::Names::kSaveButton), Qt::LeftButton);
    MedicineFile file(f_->app.Paths().data_dir);
    QVERIFY(!file.OpenMedicineFile());
    MedicineRecord saved;
    QVERIFY(!file.Read(1, &saved));
    file.Close();
    QCOMPARE(saved.CountMorning, QString("1"));
  }

  // A screen reader hears of the focus only on what is shown: a save on the
  // details, units written back and a calculation and report on 残薬管理
  // move the focus onto no control of a hidden screen or grid.
  void FocusStaysOnShownControls() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QWidget* window = f_->app.Window()->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QStringList hidden_focus;
    QObject::connect(qApp, &QApplication::focusChanged, window, [&hidden_focus](QWidget*, QWidget* now) {
      if (now != nullptr && !now->isVisible()) hidden_focus << now->objectName();
    });
    const auto focus_shown = [] {
      QWidget* now = QApplication::focusWidget();
      return now == nullptr || now->isVisible();
    };

    MedicineListScreen* meds = f_->app.Medicines();
    QTest::mousePress(f_->app.Window()->Button(2), Qt::LeftButton);
    meds->ShowView(MedicineView::kDetails);
    DetailsOf(meds)->SelectCountRow(1);
    DetailsOf(meds)->PickUnits(QStringLiteral("   1"));
    auto* save = Control<QPushButton>(meds, DetailPanel::Names::kSaveButton);
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Space);
    QVERIFY(focus_shown());
    QCOMPARE(hidden_focus, QStringList());

    QTest::mousePress(f_->app.Window()->Button(3), Qt::LeftButton);
    RemainingScreen* remaining = f_->app.Remaining();
    remaining->Table()->SetText(1, 2, QStringLiteral("2"));
    remaining->WriteBackRow(1, 2);
    QVERIFY(focus_shown());
    remaining->DateFieldBox(2)->setText(QStringLiteral("2024/05/29"));
    remaining->DateFieldBox(3)->setText(QStringLiteral("2024/06/26"));
    for (const char* name : {RemainingScreen::Names::kCalculateButton, RemainingScreen::Names::kReportButton}) {
      auto* button = Control<QPushButton>(remaining, name);
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
      QVERIFY(focus_shown());
    }
    QCOMPARE(f_->shell.opened.size(), 1);
    QCOMPARE(hidden_focus, QStringList());
  }

  // Start-up asks whether the program starts with the computer, so the
  // settings screen's button says so; menu button 5 shows that screen with
  // the event editor on it, whose saves still reach the record screen.
  void SettingsScreenIsLoadedAndWired_data() {
    QTest::addColumn<bool>("registered");
    QTest::addRow("not registered") << false;
    QTest::addRow("registered") << true;
  }
  void SettingsScreenIsLoadedAndWired() {
    QFETCH(bool, registered);
    f_->autostart.registered = registered;
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    SettingsScreen* settings = f_->app.Settings();
    QCOMPARE(f_->app.Screen(ScreenId::kSettings), settings);
    QCOMPARE(settings->objectName(), QStringLiteral("Form5"));
    QCOMPARE(Control<QPushButton>(settings, SettingsScreen::Names::kStartupButton)->text(),
             registered ? QStringLiteral("スタートアップから解除") : QStringLiteral("スタートアップへ登録"));
    QCOMPARE(f_->autostart.registrations + f_->autostart.removals, 0);

    QTest::mousePress(f_->app.Window()->Button(5), Qt::LeftButton);
    QVERIFY(settings->isVisible());
    QCOMPARE(Control<EventEditor>(settings, SettingsScreen::Names::kEditor), f_->app.Events());
    QVERIFY(f_->app.Events()->isVisible());
    QVERIFY(Control<RomajiPanel>(settings, RomajiPanel::Names::kPanel)->isVisible());

    f_->dialogs.next_answers = {true};
    Control<QPushButton>(settings, SettingsScreen::Names::kStartupButton)->click();
    QCOMPARE(f_->autostart.registered, !registered);

    Control<QPushButton>(settings, SettingsScreen::Names::kEditorButton)->click();
    f_->app.Events()->EditorGrid()->SetText(10, 1, QString::fromUtf8("資源ゴミ"));
    f_->dialogs.next_answers = {true};
    Control<QPushButton>(f_->app.Events(), EventEditorNames::kSave)->click();
    QCOMPARE(Control<Grid>(f_->app.Record(), EventTransferNames::kList)->Text(10, 1), QString::fromUtf8("資源ゴミ"));

    Control<QPushButton>(settings, SettingsScreen::Names::kAllDataButton)->click();
    QCOMPARE(Control<Grid>(settings, SettingsScreen::Names::kAllDataGrid)->Rows(), 5479 + 1);
    QVERIFY(f_->dialogs.unscripted.isEmpty());
  }

  // The row the user confirms in the list is the one saved at exit.
  void ConfirmedRowIsSavedAtExit() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    MedicineListScreen* meds = f_->app.Medicines();
    TypedNameBoxOf(meds)->setText(QString::fromUtf8("胃薬"));
    f_->dialogs.next_answers.push_back(true);
    meds->RegisterTypedName();
    QCOMPARE(f_->app.LastRow(), qint16(1));
    meds->ShowView(MedicineView::kDetails);
    ListGridOf(meds)->SetCurrentCell(3, 1);
    QCOMPARE(meds->CurrentRow(), qint16(3));
    QCOMPARE(f_->app.LastRow(), qint16(3));
    f_->app.Exit();
    QCOMPARE(ReadAll(f_->app.Paths().settings_dir + QString::fromUtf8("最終確認行.csv")), QByteArray("3\r\n"));
  }

  // Start-up fills the record screen; a new day, the popup's answers and the
  // event editor reach it through the program's wiring.
  void RecordScreenIsLoadedAndWired() {
    StartWithMorningDoseAt(QTime(7, 30));
    RecordScreen* record = f_->app.Record();
    DayGrid* days = record->Days();
    QCOMPARE(days->Rows(), 107);  // 2024/03/01 .. 2024/06/14
    QVERIFY(days->Bold(76, 1));
    QCOMPARE(days->Text(76, kColMorning), QString::fromUtf8("待ち"));
    QCOMPARE(Control<QLabel>(record, RecordScreenNames::kRange)->text(),
             QString::fromUtf8("2024年03月01日～2024年06月14日"));
    QCOMPARE(Control<QLabel>(record->Calendar(), CalendarPanelNames::DateLabel(1))->text(), QString("2024"));
    QCOMPARE(Control<Grid>(record, EventTransferNames::kList)->Rows(), 20);
    QCOMPARE(f_->app.Events()->EditorGrid()->Rows(), 20);
    QCOMPARE(Control<QPushButton>(record, RecordScreenNames::kViewSwitch)->text(), RecordScreen::RecordViewCaption());

    // The popup's answer shows in today's row.
    f_->app.Alarms()->Answer(1, SlotStatus::kTaken);
    QCOMPARE(days->Text(76, kColMorning), QString::fromUtf8("飲んだ"));

    // The event editor's save reaches the record screen's list at once.
    f_->app.Events()->EditorGrid()->SetText(10, 1, QString::fromUtf8("資源ゴミ"));
    f_->dialogs.next_answers = {true};
    f_->app.Events()->SaveEventList();
    QCOMPARE(Control<Grid>(record, EventTransferNames::kList)->Text(10, 1), QString::fromUtf8("資源ゴミ"));

    // The screen's background takes the bold mark off the menu buttons.
    MoveOver(f_->app.Window()->Button(3));
    QVERIFY(f_->app.Window()->Button(3)->font().bold());
    MoveOver(record);
    QVERIFY(!f_->app.Window()->Button(3)->font().bold());
    QCOMPARE(f_->app.Window()->HoverHelp(), QString());

    // Past midnight the grid moves on to the new day.
    f_->clock.Set(QDateTime(QDate(2024, 5, 16), QTime(0, 0, 1)));
    f_->app.Alarms()->OnClockTick();
    QCOMPARE(days->Rows(), 108);
    QVERIFY(days->Bold(77, 1));
    QVERIFY(!days->Bold(76, 1));
  }

  // A user who started in 2024 and still takes the medicine in 2038: the
  // days are there (the file grew at start-up), the popup asks, the answer
  // lands in the day's record.
  void RecordsGoOnPast2037() {
    FirstRunWithMorningDose();
    const AppPaths p = f_->app.Paths();
    const QByteArray before = ReadAll(p.data_dir + QString::fromUtf8("Myイベント.dat"));
    QCOMPARE(before.size(), 5479 * 409);
    f_.reset();

    f_ = std::make_unique<Fixture>(dir_->path());
    f_->clock.Set(QDateTime(QDate(2038, 1, 5), QTime(7, 30)));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
    f_->app.Alarms()->OnDueCheck();
    QVERIFY(!f_->app.Alarms()->Popup()->isMinimized());
    QTest::mouseClick(Control<QPushButton>(f_->app.Alarms()->Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    const DayLookup today = FindDay(p.data_dir, QDate(2038, 1, 5));
    QCOMPARE(today.record.StatusMorning, SlotStatus::kTaken);
    QCOMPARE(today.record.SaveFlag, 1);
    f_->app.Exit();
    f_.reset();

    // Within a year of the file's end (2039/03/01) it grows to two years
    // past today; nothing stored changes.
    const QByteArray answered = ReadAll(p.data_dir + QString::fromUtf8("Myイベント.dat"));
    QCOMPARE(answered.size(), before.size());
    f_ = std::make_unique<Fixture>(dir_->path());
    f_->clock.Set(QDateTime(QDate(2038, 3, 5), QTime(7, 30)));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const QByteArray grown = ReadAll(p.data_dir + QString::fromUtf8("Myイベント.dat"));
    QCOMPARE(grown.left(answered.size()), answered);
    QVERIFY(FindDay(p.data_dir, QDate(2040, 3, 5)).index > 0);
    QCOMPARE(f_->app.Record()->Calendar()->Years().last, 2040);
  }

  // A file whose last day was yesterday gains its days at start-up.
  void FileEndingYesterdayGrowsAtStart() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const AppPaths p = f_->app.Paths();
    f_->app.Exit();
    f_.reset();
    const QString days = p.data_dir + QString::fromUtf8("Myイベント.dat");
    QByteArray bytes = ReadAll(days);
    bytes.truncate(100 * 409);  // 2024/03/01 .. 2024/06/08
    QVERIFY(WriteRaw(days, bytes));
    f_ = std::make_unique<Fixture>(dir_->path());
    f_->clock.Set(QDateTime(QDate(2024, 6, 9), QTime(10, 0)));
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QCOMPARE(ReadAll(days).left(bytes.size()), bytes);
    QCOMPARE(FindDay(p.data_dir, QDate(2024, 6, 9)).index, 101);
    QCOMPARE(FindDay(p.data_dir, QDate(2026, 6, 9)).index, 101 + 730);
  }

  // A day file that can be read but not written still starts the program
  // when it holds today: the user is told what cannot be recorded, and the
  // alarm asks as always. Without today there is nothing to remind of.
  void StartsWhenTheRecordsCannotBeWritten_data() {
    QTest::addColumn<QString>("fault");  // "protected" (write-protected file) or "full" (size limit)
    QTest::addColumn<int>("last_day");   // of the file, counted from 2024/03/01 (record 1)
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("told");
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    QTest::addRow("write-protected, nothing to add")
        << "protected" << 5479 << true << u("書き込み禁止（読み取り専用）になっています。");
    QTest::addRow("write-protected, days due") << "protected" << 100 << true << u("先の日付を書き足せませんでした。");
    QTest::addRow("disk full, days due") << "full" << 100 << true << u("先の日付を書き足せませんでした。");
    QTest::addRow("disk full, today past the end") << "full" << 70 << false << u("エラーの場所： 起動処理");
  }
  void StartsWhenTheRecordsCannotBeWritten() {
    QFETCH(QString, fault);
    QFETCH(int, last_day);
    QFETCH(bool, started);
    QFETCH(QString, told);
    FirstRunWithMorningDose();
    const AppPaths p = f_->app.Paths();
    f_.reset();
    const QString days = p.data_dir + QString::fromUtf8("Myイベント.dat");
    QByteArray bytes = ReadAll(days);
    bytes.truncate(last_day * 409);
    QVERIFY(WriteRaw(days, bytes));

    // 2024/05/15 07:30: the morning dose is due, record 76.
    f_ = std::make_unique<Fixture>(dir_->path());
    f_->clock.Set(QDateTime(QDate(2024, 5, 15), QTime(7, 30)));
    rlimit unlimited{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
    const auto size_signal = std::signal(SIGXFSZ, SIG_IGN);
    std::optional<AsOrdinaryUser> user;
    if (fault == "protected") {
      QVERIFY(QFile::setPermissions(days, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
      user.emplace();
    } else {
      // The day file cannot grow; the small settings files still can.
      rlimit small = unlimited;
      small.rlim_cur = static_cast<rlim_t>(bytes.size());
      QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    }
    const Application::StartResult result = f_->app.StartUp();
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, size_signal);

    QCOMPARE(result, started ? Application::StartResult::kStarted : Application::StartResult::kFailed);
    QStringList shown;
    for (const auto& s : f_->dialogs.shown) shown << s.text;
    QVERIFY2(shown.join('|').contains(told), qPrintable(shown.join('|')));
    QCOMPARE(ReadAll(days), bytes);
    if (!started) return;
    QVERIFY(f_->app.Window()->Button(1)->isEnabled());
    QCOMPARE(f_->app.Record()->NextAlarmLine(), QString::fromUtf8("次のアラームは　07:00 です。"));
    f_->app.Alarms()->OnDueCheck();
    QVERIFY(f_->app.Alarms()->Popup()->isVisible() && !f_->app.Alarms()->Popup()->isMinimized());
    if (fault == "protected") {
      // The answer cannot be recorded: said so, and the dose still waits.
      f_->dialogs.shown.clear();
      f_->app.Alarms()->Answer(1, SlotStatus::kTaken);
      QCOMPARE(f_->dialogs.shown.size(), size_t{1});
      QVERIFY(f_->dialogs.shown[0].text.contains(QString::fromUtf8("書き込み禁止")));
      QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
      QVERIFY(f_->app.Alarms()->IsDueCheckArmed());
    }
    f_->app.Exit();
  }

  // An answer counts once it is on the disk: a flush that fails (a failing
  // device) is told, the dose still waits and the record is as it was; the
  // next answer that reaches the disk is shown as taken.
  void AnswerCountsOnceItIsOnTheDisk() {
    StartWithMorningDoseAt(QTime(7, 30));
    const QString days = f_->app.Paths().data_dir + QString::fromUtf8("Myイベント.dat");
    const QByteArray before = ReadAll(days);
    f_->app.Alarms()->OnDueCheck();
    f_->dialogs.shown.clear();
    static int flushes = 0;
    flushes = 0;
    FileSyncFunction real = SetFileSyncFunction([](int) {
      ++flushes;
      return EIO;
    });
    f_->app.Alarms()->Answer(1, SlotStatus::kTaken);
    SetFileSyncFunction(real);
    QVERIFY(flushes > 0);
    QCOMPARE(f_->dialogs.shown.size(), size_t{1});
    QVERIFY(f_->dialogs.shown[0].text.contains(QString::fromUtf8("ディスクのエラー")));
    QCOMPARE(StatusCode(f_->app.Schedule().today_states[1]), 1);
    QCOMPARE(ReadAll(days), before);

    flushes = 0;
    real = SetFileSyncFunction([](int) {
      ++flushes;
      return 0;
    });
    f_->app.Alarms()->Answer(1, SlotStatus::kTaken);
    SetFileSyncFunction(real);
    QCOMPARE(flushes, 1);
    QCOMPARE(FindDay(f_->app.Paths().data_dir, QDate(2024, 5, 15)).record.StatusMorning, SlotStatus::kTaken);
    f_->app.Exit();
  }

  // A save the disk does not take (here its flush fails as on a full disk)
  // is told as failed, never as done, and the former event list stays.
  void FailedEventListSaveIsNotReportedAsSaved() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const QString path = f_->app.Paths().settings_dir + QString::fromUtf8("イベント.csv");
    const QByteArray before = ReadAll(path);
    QVERIFY(!before.isEmpty());
    f_->app.Events()->EditorGrid()->SetText(10, 1, QString::fromUtf8("資源ゴミ"));
    f_->dialogs.shown.clear();
    f_->dialogs.next_answers = {true};
    const FileSyncFunction real = SetFileSyncFunction([](int) { return ENOSPC; });
    f_->app.Events()->SaveEventList();
    SetFileSyncFunction(real);
    QCOMPARE(f_->dialogs.shown.size(), size_t{2});  // the question, then the report
    const QString report = f_->dialogs.shown[1].text;
    QVERIFY2(report.contains(QString::fromUtf8("ディスクがいっぱいで、「イベント.csv」を書き込めませんでした。")),
             qPrintable(report));
    QVERIFY(!report.contains(QString::fromUtf8("保存が完了しました")));
    QCOMPARE(ReadAll(path), before);
    f_->app.Exit();
  }

  // A backup at start-up and one at the first tick of a new day; a restore
  // from the settings screen puts the morning's medicine list back, and the
  // medicine screen shows it at once.
  void BackupsEveryDayAndARestoreReloads() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    const AppPaths p = f_->app.Paths();
    QVERIFY(HasDailyBackup(p.data_dir, QDate(2024, 5, 15)));
    f_->clock.Set(QDateTime(QDate(2024, 5, 16), QTime(0, 0, 30)));
    f_->app.Alarms()->OnClockTick();
    QVERIFY(HasDailyBackup(p.data_dir, QDate(2024, 5, 16)));

    MedicineListScreen* meds = f_->app.Medicines();
    const int before = ListGridOf(meds)->Rows();
    TypedNameBoxOf(meds)->setText(QString::fromUtf8("胃薬"));
    f_->dialogs.next_answers.push_back(true);
    meds->RegisterTypedName();
    QCOMPARE(ListGridOf(meds)->Rows(), before + 1);

    auto* backups = f_->app.Settings()->findChild<BackupPanel*>();
    QVERIFY(backups != nullptr);
    const QList<BackupInfo> list = ListBackups(p.data_dir);
    QCOMPARE(list.size(), 2);
    f_->dialogs.next_answers.push_back(true);
    backups->Restore(list.first());
    QCOMPARE(ListGridOf(meds)->Rows(), before);
    QVERIFY(f_->dialogs.LastText().contains(QString::fromUtf8("戻しました")));
    QCOMPARE(ListBackups(p.data_dir).size(), 3);
  }

  // The two settings of the program's own on the settings screen: the tone
  // follows at once and is kept. A size picked in the list (the arrow keys
  // go through it) shows a sample at that size and changes nothing more;
  // "この大きさにする" keeps it, and the program ends to start again at it
  // (main does the starting).
  void AlarmToneAndTextSizeOptions() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    AlarmOptions* options = f_->app.Options();
    QVERIFY(options->isVisibleTo(f_->app.Screen(ScreenId::kSettings)));
    QVERIFY(Control<QCheckBox>(options, AlarmOptions::Names::kToneBox)->isChecked());  // on by default
    Control<QCheckBox>(options, AlarmOptions::Names::kToneBox)->click();
    QVERIFY(!f_->app.Alarms()->AlarmToneOn());
    QCOMPARE(ReadAll(f_->app.Paths().settings_dir + QString::fromUtf8("アラーム音ON_OFF.csv")), QByteArray("0\r\n"));

    QComboBox* sizes = Control<QComboBox>(options, AlarmOptions::Names::kSizeList);
    QCOMPARE(sizes->currentData().toInt(), 100);
    QLabel* preview = Control<QLabel>(options, AlarmOptions::Names::kSizePreview);
    QPushButton* apply = Control<QPushButton>(options, AlarmOptions::Names::kSizeApply);
    QVERIFY(!preview->isVisibleTo(options));
    QVERIFY(!apply->isEnabled());
    QSignalSpy finished(&f_->app, &Application::Finished);
    QTest::keyClick(sizes, Qt::Key_Down);
    QTest::keyClick(sizes, Qt::Key_Down);
    QCOMPARE(sizes->currentData().toInt(), 150);
    QVERIFY(preview->isVisibleTo(options));
    QCOMPARE(preview->font().pointSizeF(), QApplication::font().pointSizeF() * 1.5);
    QVERIFY(preview->text().contains(QStringLiteral("150%")));
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QCOMPARE(SavedTextSize(f_->app.Paths().settings_dir), 100);

    QVERIFY(apply->isEnabled());
    apply->click();
    QCOMPARE(SavedTextSize(f_->app.Paths().settings_dir), 150);
    QVERIFY(finished.wait(2000));
    QVERIFY(f_->app.RestartWanted());
    QVERIFY(f_->dialogs.Told().empty());
    f_.reset();

    // The next start shows what is kept.
    f_ = std::make_unique<Fixture>(dir_->path());
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QVERIFY(!Control<QCheckBox>(f_->app.Options(), AlarmOptions::Names::kToneBox)->isChecked());
    QCOMPARE(Control<QComboBox>(f_->app.Options(), AlarmOptions::Names::kSizeList)->currentData().toInt(), 150);
  }

  // "声でお知らせ": off by default, kept in a file of its own; without a
  // Japanese voice it cannot be chosen and says why.
  void VoiceOption() {
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    QCheckBox* voice = Control<QCheckBox>(f_->app.Options(), AlarmOptions::Names::kVoiceBox);
    QVERIFY(voice->isEnabled());
    QVERIFY(!voice->isChecked());
    QVERIFY(
        !Control<QLabel>(f_->app.Options(), AlarmOptions::Names::kVoiceUnavailable)->isVisibleTo(f_->app.Options()));
    voice->click();
    QVERIFY(f_->app.Alarms()->VoiceOn());
    QCOMPARE(ReadAll(f_->app.Paths().settings_dir + QString::fromUtf8("声でお知らせON_OFF.csv")), QByteArray("1\r\n"));
    const QString dir = qEnvironmentVariable("YAKUTOKI_SNAPSHOT_DIR");
    if (!dir.isEmpty()) f_->app.Screen(ScreenId::kSettings)->grab().save(dir + QStringLiteral("/settings_voice.png"));
    f_->app.Exit();
    f_.reset();

    f_ = std::make_unique<Fixture>(dir_->path());
    f_->speaker.unavailable = QStringLiteral("音声合成エンジンに日本語の声がないため、声でお知らせは使えません。");
    QCOMPARE(f_->app.StartUp(), Application::StartResult::kStarted);
    voice = Control<QCheckBox>(f_->app.Options(), AlarmOptions::Names::kVoiceBox);
    QVERIFY(!voice->isEnabled());
    QVERIFY(!voice->isChecked());
    QLabel* why = Control<QLabel>(f_->app.Options(), AlarmOptions::Names::kVoiceUnavailable);
    QVERIFY(why->isVisibleTo(f_->app.Options()));
    QCOMPARE(why->text(), f_->speaker.unavailable);
    QVERIFY(!f_->app.Alarms()->VoiceUnavailable().isEmpty());
  }

  void VersionText() {
    QCOMPARE(Application::VersionText(1, 5), QString("Ver.1.05"));
    QCOMPARE(Application::VersionText(12, 34), QString("Ver.12.34"));
    // The developer machine is known by its name, as a host name (lower
    // case) or as the environment gives it (upper case); no other name.
    QVERIFY(Application::IsDeveloperMachine("yakutoki-dev"));
    QVERIFY(Application::IsDeveloperMachine("YAKUTOKI-DEV"));
    QVERIFY(!Application::IsDeveloperMachine("yakutoki-dev2"));
    QVERIFY(!Application::IsDeveloperMachine(""));
  }
};

QTEST_MAIN(ApplicationTest)
#include "test_application.moc"
