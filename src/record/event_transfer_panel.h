// The event controls in the record screen's event frame: the event list
// (VSFlexGrid4), the kind label (Label5), the anniversary and garbage text
// fields (Text6, Text7), the condition label (Label2) with the condition
// buttons (Command6 1..3 "毎週", "毎月", "毎年") and the transfer button
// (Command2 "保存"). A transfer writes an event into the day grid and the
// daily record file at once.
#pragma once
#include <QDate>
#include <QWidget>
#include <array>
#include <vector>

#include "core/numbered.h"
#include "platform/services.h"
#include "record_logic/events.h"

class CalendarPanel;
class DayGrid;
class Grid;
class HolidayTable;
class QLabel;
class QLineEdit;
class QPushButton;

// The object names of the panel's controls (the design names), which the
// panel gives them and tests find them by.
struct EventTransferNames {
  static constexpr char kPanel[] = "EventTransferPanel";
  static constexpr char kList[] = "VSFlexGrid4";
  static constexpr char kKind[] = "Label5";
  static constexpr char kAnniversary[] = "Text6";
  static constexpr char kGarbage[] = "Text7";
  static constexpr char kCondition[] = "Label2";
  static constexpr char kTransfer[] = "Command2";
  // 1 "毎週", 2 "毎月", 3 "毎年".
  static QString ConditionButton(int i) { return QStringLiteral("Command6_%1").arg(i); }
};

class EventTransferPanel : public QWidget {
  Q_OBJECT

 public:
  EventTransferPanel(const Services& services, const QString& data_dir, const QString& settings_dir,
                     const HolidayTable& holidays, DayGrid& days, CalendarPanel& calendar, QWidget* parent = nullptr);

  // Reads the event list file (writing the default one when there is none)
  // into the event list.
  void LoadEventList();
  // A click on row `row` of the event list.
  void SelectEvent(int row);
  // The kind of the chosen event and the transfer condition chosen, which
  // the kind and condition labels show.
  EventKind Kind() const { return kind_chosen_; }
  TransferMode Mode() const { return mode_; }
  // Condition button 1 "毎週", 2 "毎月", 3 "毎年".
  void SetTransferCondition(int i);
  // The transfer button.
  void TransferEvent();
  // A day was clicked in the calendar: the same-day condition for it.
  void SetSameDayCondition(const QDate& date);
  // Empties the anniversary and garbage fields.
  void ClearEventFields();

 Q_SIGNALS:
  // A yearly transfer has rewritten days all over the file: the day grid is
  // to be filled again.
  void YearlyTransferDone();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The content column takes the room the list has beyond its described
  // widths, so the events can be read; the kind keeps at least its own.
  void FitListColumns();
  // The date chosen in the calendar, which the date field shows.
  std::optional<QDate> FieldDate() const;
  // The event a row of the list stands for: the header row reads as its
  // captions, a spare row as an empty event.
  EventEntry EventOfRow(int row) const;
  // Sets the condition and shows it.
  void ShowCondition(TransferMode mode, const QDate& date, const QString& weekday = QString());
  // Sets the anniversary and garbage cells of a row to what their fields
  // will hold and writes them into the row's record. False on a failure,
  // which has been reported.
  bool WriteRow(int row, const QString& anniversary, const QString& garbage, bool* cut);
  // holiday_kept: the cut fell on the user's text so that a holiday's name
  // stays whole.
  void TellCut(EventKind kind, bool holiday_kept);

  Clock& clock_;
  Waiter& waiter_;
  Dialogs& dialogs_;
  QString data_dir_;
  QString settings_dir_;
  const HolidayTable& holidays_;
  DayGrid& days_;
  CalendarPanel& calendar_;

  std::vector<EventEntry> events_;  // what the list shows, row 1 on
  EventKind kind_chosen_ = EventKind::kNone;
  TransferMode mode_ = TransferMode::kNone;

  Grid* list_;
  QLabel* kind_;
  QLineEdit* anniversary_;
  QLineEdit* garbage_;
  QLabel* condition_;
  Numbered<QPushButton*, 3> condition_buttons_{};
  QPushButton* transfer_;
};
