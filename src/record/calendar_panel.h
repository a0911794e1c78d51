// The calendar panel in the record screen's event frame: a month as a 7 x 7
// grid (VSFlexGrid1) with weekends tinted, holidays red and today bold; year
// and month buttons; the calendar date (Label6 1..3); the holiday label
// (Label8); and the date and weekday fields (Text5, Text8) a click on a day
// fills for the event transfer.
#pragma once
#include <QDate>
#include <QWidget>
#include <array>
#include <optional>

#include "core/numbered.h"
#include "record_logic/calendar.h"

class Clock;
class Dialogs;
class Grid;
class HolidayTable;
class QLabel;
class QLineEdit;
class QPushButton;

// The object names of the panel's controls (the design names), which the
// panel gives them and tests find them by.
struct CalendarPanelNames {
  static constexpr char kPanel[] = "CalendarPanel";
  static constexpr char kGrid[] = "VSFlexGrid1";
  static constexpr char kHoliday[] = "Label8";
  static constexpr char kFieldsCaption[] = "Label_日付曜日";
  static constexpr char kDateField[] = "Text5";
  static constexpr char kWeekdayField[] = "Text8";
  // 1 year, 2 month, 3 day.
  static QString DateLabel(int i) { return QStringLiteral("Label6_%1").arg(i); }
  static QString DateCaption(int i) { return QStringLiteral("Label6_caption_%1").arg(i); }
  // 1 "<", 2 "本年", 3 ">".
  static QString YearButton(int i) { return QStringLiteral("Command5_%1").arg(i); }
  static QString MonthButton(int month) { return QStringLiteral("Command12_%1").arg(month); }
};

inline const QString kCalendarPlace = QStringLiteral("Sub 暦表示 :  1855   ");

class CalendarPanel : public QWidget {
  Q_OBJECT

 public:
  CalendarPanel(Clock& clock, Dialogs& dialogs, const HolidayTable& holidays, QWidget* parent = nullptr);

  // Empties the calendar grid and lays it out.
  void LayOutCalendar();
  // Draws the month of the calendar date and shows its day's holiday name.
  void 暦表示();
  // A click on a cell (row, column of the grid; the header row and places
  // outside the cells do nothing).
  void ClickCalendarDate(int row, int col);
  // Year button 1 "<", 2 "本年", 3 ">"; month button 1..12.
  void PressYearButton(int i);
  void PressMonthButton(int i);

  // The calendar date: the month shown and its chosen day, as the labels
  // show them. The day may lie past the month's end (a month button keeps the
  // day when it changes the month); a click then rolls it over.
  void SetCalendarDate(int year, int month, int day);
  // The years of the day file (the year buttons stay within them).
  void SetYears(const CalendarYears& years) { years_ = years; }
  const CalendarYears& Years() const { return years_; }
  int Year() const { return year_; }
  int Month() const { return month_; }
  int Day() const { return day_; }
  // The date the last click in the calendar chose, which the date and
  // weekday fields show; none before a click or after ClearDateFields.
  std::optional<QDate> PickedDate() const { return picked_; }
  // The month button of `month` marked as the last pressed one.
  void MarkMonthButton(int month);
  // Empties the date and weekday fields.
  void ClearDateFields();

  Grid* CalendarGrid() const { return grid_; }

  static const QColor kButtonColour;
  static const QColor kPressedColour;

 Q_SIGNALS:
  // A day was clicked: the fields show it; the record screen marks its row
  // and sets the same-day condition.
  void DateClicked(const QDate& date);

 private:
  // The labels show the calendar date.
  void ShowCalendarDate();

  Clock& clock_;
  Dialogs& dialogs_;
  const HolidayTable& holidays_;
  CalendarYears years_;
  int year_ = 0;
  int month_ = 0;
  int day_ = 0;
  std::optional<QDate> picked_;
  // The day each cell of the grid shows (row * 7 + column), 0 for a cell
  // without one.
  std::array<int, 49> cell_days_{};
  Grid* grid_;
  Numbered<QLabel*, 3> date_labels_{};        // 1 year, 2 month, 3 day
  Numbered<QPushButton*, 3> year_buttons_{};  // 1 前年, 2 本年, 3 次年
  Numbered<QPushButton*, 12> month_buttons_{};
  QLabel* holiday_;
  QLineEdit* date_field_;
  QLineEdit* weekday_field_;
};
