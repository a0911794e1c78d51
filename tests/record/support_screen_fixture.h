#pragma once
// A record screen over a small program directory, as start-up leaves it:
// fake clock, waits, dialogs and tones; the alarm controller beside it with
// its signals wired the way the program wires them.
#include <QDateTime>
#include <initializer_list>
#include <memory>

#include "core/holidays.h"
#include "schedule/alarm_controller.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "ui/colours.h"

class RecordScreen;
class DayGrid;
class QWidget;

// The offscreen platform reports every size-hint change and raise() it
// cannot do; those lines are dropped from the test output. Called from a
// test object's initTestCase().
void QuietenPlatformNotices();

// Runs the test objects one after another under one application.
int RunTests(int argc, char** argv, std::initializer_list<QObject*> tests);

// What the help line says with the pointer over the control of `root` named
// `name` (after it was over another control first); fails the test when
// there is no such control.
QString HoverTextOver(QWidget* root, const QString& name);

struct ScreenFixture {
  DataFixture files;
  FakeClock clock;
  FakeWaiter waiter{&clock};
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  StatusColourTable colours;
  HolidayTable holidays;
  std::unique_ptr<AlarmController> alarms;
  std::unique_ptr<RecordScreen> screen;
  QString next_alarm_line;

  // One medicine taken morning and evening, times 07:00 and 19:00, the days
  // of `day_count` from `first` with their holiday names.
  explicit ScreenFixture(const QDateTime& now, const QDate& first = QDate(2024, 1, 1), int day_count = 366);
  ~ScreenFixture();
  // Builds the screen and runs what start-up runs for it.
  void Start();
  DayGrid* Days() const;
  // The record of a date as the file holds it now.
  DayRecord Day(const QDate& date) const;
  // The grid row of a date.
  int Row(const QDate& date) const;
};
