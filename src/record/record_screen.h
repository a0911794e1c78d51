#pragma once
#include <QLabel>
#include <QWidget>

#include "core/slots.h"

class Waiter;

// The home screen: the next-alarm line and the message box that every
// subsystem's short notices use. The day grid and calendar fill the rest.
class RecordScreen : public QWidget {
  Q_OBJECT

 public:
  explicit RecordScreen(Waiter& waiter, QWidget* parent = nullptr);

  void SetNextAlarmLine(const QString& text);
  QString NextAlarmLine() const { return next_alarm_->text(); }
  // Shows text in the message box; with seconds > 0 hides it again after
  // that long (events keep running meanwhile).
  void ShowStatusMessage(const QString& text, double seconds);
  QLabel* MessageBox() const { return message_; }
  // Writes today's four slot states into today's row of the day grid.
  void UpdateTodayRow(int day_index, const PerSlot<SlotStatus>& states);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  Waiter& waiter_;
  QLabel* next_alarm_;
  QLabel* message_;
  QLabel* title_;
  quint64 message_serial_ = 0;
};
