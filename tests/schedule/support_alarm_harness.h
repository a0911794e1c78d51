#pragma once
#include <QDateTime>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/tone_player.h"
#include "platform/waiter.h"
#include "schedule/alarm_controller.h"
#include "schedule/alarm_popup.h"
#include "schedule/time_entry_panel.h"
#include "support/data_fixture.h"
#include "support/fakes.h"

inline const QDate kToday(2024, 5, 15);
inline constexpr int kTodayIndex = 136;  // of a file that begins on 2024/01/01

// A running schedule over a small program directory: one medicine taken in
// the morning (07:00) and the evening (19:00), a daily record file for 2024,
// fake clock, waits, dialogs, tones, tray and notifications, and every hook
// recorded.
struct Harness {
  DataFixture files;
  FakeClock clock;
  FakeWaiter waiter{&clock};
  FakeDialogs dialogs;
  FakeTonePlayer tones;
  FakeShell shell;
  FakeTray tray;
  FakeNotifier notifier;
  FakeSpeaker speaker;
  // The sound switches as the settings files would give them at start;
  // unset keeps the program's defaults (chime off, tone on, voice off).
  std::optional<bool> chime, tone, voice;
  QString line;
  std::vector<std::pair<QString, double>> status_messages;
  std::vector<std::pair<int, PerSlot<SlotStatus>>> rows;
  int new_days = 0;
  std::unique_ptr<AlarmController> controller;

  explicit Harness(const QDateTime& now, int day_count = 366);
  // Builds the controller and runs what start-up runs.
  void Start(TimeEntryPanel* panel = nullptr);
  AlarmPopup* Popup() const { return controller->Popup(); }
  // Today's schedule, as the controller keeps it.
  const ScheduleState& State() const { return controller->State(); }
  bool PopupMinimised() const { return Popup()->windowState() & Qt::WindowMinimized; }
  void TickAt(const QDateTime& t);
  void TickAt(const QTime& t) { TickAt(QDateTime(clock.Today(), t)); }
};

inline QDateTime At(int h, int m, int s = 0, int ms = 0) { return QDateTime(kToday, QTime(h, m, s, ms)); }
