/*
 * Builds the record screen the tests drive. The constructor writes the program files: one
 * medicine, days named with their holidays, and alarm times. Start then creates the alarm
 * controller and the screen over the same fakes, wires the controller's signals, and runs the
 * screen's start-up steps. The destructor drops the screen before the controller. RunTests and the
 * hover helper serve test programs that hold several test objects under one application.
 */
#include "support_screen_fixture.h"

#include <QApplication>
#include <QTest>

#include "record/calendar_panel.h"
#include "record/day_grid.h"
#include "record/record_screen.h"
#include "support/hover_probe.h"
#include "support/quiet_messages.h"
#include "support/record_days.h"

void QuietenPlatformNotices() { QuietOffscreenNotes({QStringLiteral("does not support")}); }

int RunTests(int argc, char** argv, std::initializer_list<QObject*> tests) {
  // One QApplication serves every test object, and qExec runs each in turn. The statuses are
  // OR-ed, so a failure in any object makes the result non-zero.
  QApplication app(argc, argv);
  int status = 0;
  for (QObject* t : tests) status |= QTest::qExec(t, argc, argv);
  return status;
}

QString HoverTextOver(QWidget* root, const QString& name) {
  HoverProbe probe;
  // The probe goes over Command14 first, so the text read afterwards comes from entering the asked
  // control.
  probe.Over(root->findChild<QWidget*>("Command14"));  // something else first
  QWidget* w = root->findChild<QWidget*>(name);
  if (w == nullptr) {
    QTest::qFail(qPrintable("no control " + name), __FILE__, __LINE__);
    // qFail has already marked the test failed. The returned text matches none of the expected
    // texts, the empty one included, so the caller's comparison cannot pass on it.
    return QStringLiteral("\x01");
  }
  return probe.Over(w);
}

// The times file has four CRLF lines, one per slot in the order morning, noon, evening, free; only
// the first and third hold a time.
ScreenFixture::ScreenFixture(const QDateTime& now, const QDate& first, int day_count) : clock(now) {
  colours.Fill();
  holidays.Load();
  files.AddMedicine("1", "", "1", "");
  MakeHolidayDays(files.data_dir, first, day_count);
  files.WriteTimes("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");
}

ScreenFixture::~ScreenFixture() {
  // The screen was handed alarms.get() in Start, so it is destroyed first and never outlives the
  // controller it points at.
  screen.reset();
  alarms.reset();
}

void ScreenFixture::Start() {
  // A single Services bundle of fakes feeds both objects, so a test that moves the clock or queues
  // dialog answers reaches the controller and the screen alike.
  const Services services{clock, waiter, dialogs, shell, tones};
  alarms = std::make_unique<AlarmController>(services, files.Paths());
  screen = std::make_unique<RecordScreen>(services, files.Paths(), holidays, colours);
  screen->SetAlarms(alarms.get());
  QObject::connect(alarms.get(), &AlarmController::NextAlarmLineChanged, screen.get(), &RecordScreen::SetNextAlarmLine);
  // The lambda keeps a copy of each new line in next_alarm_line, so tests can read it without
  // going through the screen's widgets.
  QObject::connect(alarms.get(), &AlarmController::NextAlarmLineChanged,
                   [this](const QString& line) { next_alarm_line = line; });
  QObject::connect(alarms.get(), &AlarmController::TodayRowChanged, screen.get(), &RecordScreen::UpdateTodayRow);
  screen->resize(1200, 640);
  screen->show();
  // If the window is never exposed, QVERIFY returns from Start at this point and the start-up
  // steps below do not run.
  QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
  screen->FillDayGrid();
  screen->ApplyDisplayYear();
  screen->Calendar()->暦表示();
  screen->LoadEventList();
  screen->ShowChimeSetting();
  screen->ShowRecordEntryView();
  // The controller is refreshed after the grid is filled, so the today row and next-alarm line it
  // emits through the connections above reach a grid that already holds the days.
  alarms->RefreshTodayStates();
  alarms->RefreshNextAlarm();
  QApplication::processEvents();
}

DayGrid* ScreenFixture::Days() const { return screen->Days(); }

DayRecord ScreenFixture::Day(const QDate& date) const { return files.Day(date); }

int ScreenFixture::Row(const QDate& date) const { return screen->Days()->RowOfDate(date); }
