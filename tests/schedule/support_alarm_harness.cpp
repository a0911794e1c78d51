/*
 * Builds the test harness. The constructor lays down a program directory with one medicine and a
 * times file. Start wires an AlarmController to the fakes and records its signals into the harness
 * fields. TickAt sets the fake clock and then delivers a tick, so Start must run before it.
 */
#include "support_alarm_harness.h"

Harness::Harness(const QDateTime& now, int day_count) : clock(now) {
  files.AddMedicine("1", "", "1", "");
  files.MakeDays(QDate(2024, 1, 1), day_count);
  // One quoted line per slot; the second and fourth are empty.
  files.WriteTimes("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");
}

void Harness::Start(TimeEntryPanel* panel) {
  const Services services{clock, waiter, dialogs, shell, tones, &tray, &notifier, &speaker};
  controller = std::make_unique<AlarmController>(services, files.Paths());
  // Unset switches are skipped so the controller keeps its own defaults.
  if (chime) controller->SetChime(*chime);
  if (tone) controller->SetAlarmTone(*tone);
  if (voice) controller->SetVoice(*voice);
  QObject::connect(controller.get(), &AlarmController::NextAlarmLineChanged, [this](const QString& t) { line = t; });
  QObject::connect(controller.get(), &AlarmController::StatusMessage,
                   [this](const QString& t, double s) { status_messages.emplace_back(t, s); });
  QObject::connect(controller.get(), &AlarmController::TodayRowChanged,
                   [this](int index, const PerSlot<SlotStatus>& s) { rows.emplace_back(index, s); });
  QObject::connect(controller.get(), &AlarmController::NewDay, [this] { ++new_days; });
  if (panel != nullptr) {
    QObject::connect(controller.get(), &AlarmController::StandardTimesLoaded, panel,
                     &TimeEntryPanel::ShowStandardTimes);
  }
  controller->RefreshTodayStates();
  controller->RefreshNextAlarm();
  controller->PutPopupOnTaskbar();
}

void Harness::TickAt(const QDateTime& t) {
  // Set first, so the tick reads the new time.
  clock.Set(t);
  controller->OnClockTick();
}
