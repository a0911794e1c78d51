#include "support_alarm_harness.h"

Harness::Harness(const QDateTime& now, int day_count) : clock(now) {
  files.AddMedicine("1", "", "1", "");
  files.MakeDays(QDate(2024, 1, 1), day_count);
  files.WriteTimes("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");
}

void Harness::Start(TimeEntryPanel* panel) {
  AlarmHooks hooks;
  hooks.set_next_alarm_line = [this](const QString& t) { line = t; };
  hooks.show_status_message = [this](const QString& t, double s) { status_messages.emplace_back(t, s); };
  hooks.show_hover_help = [this](const QString& t) { hovers << t; };
  hooks.update_today_row = [this](int index, const std::array<qint16, 5>& s) { rows.emplace_back(index, s); };
  hooks.new_day = [this] { ++new_days; };
  controller = std::make_unique<AlarmController>(clock, waiter, dialogs, tones, files.data_dir, files.settings_dir,
                                                 state, hooks);
  controller->SetTimeEntryPanel(panel);
  controller->RefreshTodayStates();
  controller->RefreshNextAlarm();
}

void Harness::TickAt(const QDateTime& t) {
  clock.Set(t);
  controller->OnClockTick();
}
