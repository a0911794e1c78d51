/*
 * Builds the calendar panel: year and month buttons that change year_ and month_, labels showing
 * the calendar date, a 7-by-7 day grid, a holiday line, and read-only date and weekday fields. A
 * year or month button updates the state and the labels, then redraws through 暦表示. 暦表示 lays out
 * the grid, fills it from CalendarDays and records each cell's day in cell_days_. A click on a day
 * cell, or Return or space on one, sets day_, fills the fields with the resolved date and emits
 * DateClicked. The constructor sets the date to today but does not draw the grid.
 */
#include "record/calendar_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/date_text.h"
#include "core/holidays.h"
#include "core/messages.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "record/button_look.h"
#include "record_logic/calendar.h"
#include "ui/fonts.h"
#include "ui/grid.h"
#include "ui/hover_help.h"
#include "ui/twips.h"

// The face of every button at rest; kPressedColour marks the year button last pressed and the
// month shown.
const QColor CalendarPanel::kButtonColour{255, 255, 192};
const QColor CalendarPanel::kPressedColour{0, 255, 255};

namespace {

constexpr int kCellTwips = 400;
// Seven cells of 400 twips plus 80, so 2880 twips, used for both the grid's fixed width and its
// fixed height.
constexpr int kGridTwips = 7 * kCellTwips + 80;
constexpr int kDayPoints = 12;
const QColor kSundayColour{255, 224, 224};
const QColor kSaturdayColour{224, 224, 255};
const QColor kHolidayText{255, 0, 0};
const QColor kDayText{0, 0, 0};

// Runtime failures of the calendar drawing, in the classic numbering: a
// calendar date that names no month.
constexpr int kErrorInvalidCall = 5;

// Every year and month button starts in the resting colour. The accessible name is set only when
// one is given.
QPushButton* MakeButton(const QString& caption, const QString& name, const QString& accessible, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!accessible.isEmpty()) b->setAccessibleName(accessible);
  SetButtonColour(b, CalendarPanel::kButtonColour);
  return b;
}

}  // namespace

CalendarPanel::CalendarPanel(Clock& clock, Dialogs& dialogs, const HolidayTable& holidays, QWidget* parent)
    : QWidget(parent), clock_(clock), dialogs_(dialogs), holidays_(holidays) {
  setObjectName(CalendarPanelNames::kPanel);
  SetHoverHelp(this, QString());

  auto* years = new QHBoxLayout;
  const char* year_captions[] = {"<", "本年", ">"};
  const char* year_names[] = {"前年", "本年", "次年"};
  const char* year_help[] = {"カレンダーの表示を前年にします", "カレンダーの表示を本年にします",
                             "カレンダーの表示を次年にします"};
  // Numbered from 1, so that YearButton(i), year_buttons_[i] and PressYearButton(i) agree: 1 is
  // the previous year, 2 this year, 3 the next year.
  for (int i = 1; i <= 3; ++i) {
    QPushButton* b = MakeButton(QString::fromUtf8(year_captions[i - 1]), CalendarPanelNames::YearButton(i),
                                QString::fromUtf8(year_names[i - 1]), this);
    SetHoverHelp(b, QString::fromUtf8(year_help[i - 1]));
    connect(b, &QPushButton::clicked, this, [this, i] { PressYearButton(i); });
    year_buttons_[i] = b;
    years->addWidget(b);
  }

  auto* months = new QGridLayout;
  months->setSpacing(2);
  for (int i = 1; i <= 12; ++i) {
    QPushButton* b = MakeButton(QString::number(i), CalendarPanelNames::MonthButton(i),
                                QString::number(i) + QStringLiteral("月"), this);
    b->setMinimumWidth(Twips(420));
    SetHoverHelp(b, QStringLiteral("カレンダーの表示を ") + QString::number(i) + QStringLiteral("月にします"));
    connect(b, &QPushButton::clicked, this, [this, i] { PressMonthButton(i); });
    month_buttons_[i] = b;
    // Two rows of six buttons. For example, month 7 lands at row 1, column 0, and month 12 at row
    // 1, column 5.
    months->addWidget(b, (i - 1) / 6, (i - 1) % 6);
  }

  auto* date_row = new QHBoxLayout;
  const char* captions[] = {"年", "月", "日"};
  const char* what[] = {"表示年", "表示月", "選択日"};
  // Label 1 holds the year, 2 the month and 3 the day, the indices ShowCalendarDate writes to.
  for (int i = 1; i <= 3; ++i) {
    auto* value = new QLabel(this);
    value->setObjectName(CalendarPanelNames::DateLabel(i));
    // The number is what a screen reader should say; what it is goes with it.
    value->setAccessibleDescription(QString::fromUtf8(what[i - 1]));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(Twips(i == 1 ? 700 : 400));
    value->setFont(Sized(value->font(), 12, true));
    date_labels_[i] = value;
    auto* caption = new QLabel(QString::fromUtf8(captions[i - 1]), this);
    caption->setObjectName(CalendarPanelNames::DateCaption(i));
    date_row->addWidget(value);
    date_row->addWidget(caption);
  }
  date_row->addStretch(1);

  grid_ = new Grid(this);
  grid_->setObjectName(CalendarPanelNames::kGrid);
  grid_->SetAccessibleCaption(QStringLiteral("カレンダー"));
  grid_->setFixedSize(Twips(kGridTwips), Twips(kGridTwips));
  SetHoverHelp(grid_, QStringLiteral("クリックした日付を「日付　曜日」欄に転送します。"));
  connect(grid_, &Grid::Clicked, this, &CalendarPanel::ClickCalendarDate);
  connect(grid_, &Grid::KeyDown, this, [this](int key, Qt::KeyboardModifiers) {
    // Return or space on a day does what a click does.
    if (key == 13 || key == 32) ClickCalendarDate(grid_->CurrentRow(), grid_->CurrentCol());
  });

  holiday_ = new QLabel(QStringLiteral("祝日"), this);
  holiday_->setObjectName(CalendarPanelNames::kHoliday);
  holiday_->setAccessibleDescription(QStringLiteral("祝日"));
  holiday_->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
  holiday_->setMinimumHeight(Twips(300));
  SetHoverHelp(holiday_, QStringLiteral("祝日を表示します。"));

  auto* fields_caption = new QLabel(QStringLiteral("日付　曜日"), this);
  fields_caption->setObjectName(CalendarPanelNames::kFieldsCaption);
  date_field_ = new QLineEdit(this);
  date_field_->setObjectName(CalendarPanelNames::kDateField);
  date_field_->setAccessibleName(QStringLiteral("日付"));
  // Filled from the calendar only: a date typed here would not move the
  // condition shown beside the transfer button.
  date_field_->setReadOnly(true);
  date_field_->setFixedWidth(Twips(1500));
  SetHoverHelp(date_field_, QStringLiteral("クリックしたカレンダーの日付が転送されます。"));
  weekday_field_ = new QLineEdit(this);
  weekday_field_->setObjectName(CalendarPanelNames::kWeekdayField);
  weekday_field_->setAccessibleName(QStringLiteral("曜日"));
  weekday_field_->setReadOnly(true);
  weekday_field_->setFixedWidth(Twips(500));
  weekday_field_->setAlignment(Qt::AlignCenter);
  SetHoverHelp(weekday_field_, QStringLiteral("クリックしたカレンダーの曜日が転送されます。"));
  auto* fields = new QHBoxLayout;
  fields->addWidget(date_field_);
  fields->addWidget(weekday_field_);
  fields->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Twips(60));
  layout->addLayout(years);
  layout->addLayout(months);
  layout->addLayout(date_row);
  layout->addWidget(grid_);
  layout->addWidget(holiday_);
  layout->addWidget(fields_caption);
  layout->addLayout(fields);
  layout->addStretch(1);

  // Tab goes from the last year button straight to the first month button.
  setTabOrder(year_buttons_[3], month_buttons_[1]);
  const QDate today = clock_.Today();
  // Only the state and the labels are set here; the grid stays empty until a year or month button
  // is pressed.
  SetCalendarDate(today.year(), today.month(), today.day());
}

// Clears the grid and cell_days_ together, so no cell keeps a day from the month shown before. Row
// 0 holds the weekday names, Sunday first, as a fixed header row.
void CalendarPanel::LayOutCalendar() {
  GridUpdateGuard batch(*grid_);
  grid_->Clear();
  cell_days_.fill(0);
  grid_->SetRows(7);
  grid_->SetCols(7);
  grid_->SetFixedRows(1);
  grid_->SetFixedCols(0);
  grid_->SetEditable(false);
  const QString names = QStringLiteral("日月火水木金土");
  for (int c = 0; c < 7; ++c) {
    grid_->SetText(0, c, QString(names[c]));
    grid_->SetColWidthTwips(c, kCellTwips);
    grid_->SetColAlignment(c, Qt::AlignCenter);
  }
  for (int r = 0; r < 7; ++r) grid_->SetRowHeightTwips(r, kCellTwips);
  grid_->SetAlignment(0, 0, 6, 6, Qt::AlignCenter);
}

// year_ and month_ are copied before anything else runs.
void CalendarPanel::暦表示() {
  const int year = year_;
  const int month = month_;
  // The layout runs before the validity check, so an invalid month still leaves a cleared grid
  // with its headers, next to the error box.
  LayOutCalendar();
  // For example, month_ 0 or 13 gives an invalid first day, and error 5 is reported instead of
  // days being drawn.
  if (!QDate(year, month, 1).isValid()) {
    ReportError(dialogs_, kCalendarPlace,
                FileError{kErrorInvalidCall, QStringLiteral("プロシージャの呼び出し、または引数が不正です。")});
    return;
  }
  GridUpdateGuard batch(*grid_);
  // Column 0 (Sunday) and column 6 (Saturday) are tinted down all seven rows, the header included.
  grid_->SetBackColor(0, 0, 6, 0, kSundayColour);
  grid_->SetBackColor(0, 6, 6, 6, kSaturdayColour);
  // All day rows are reset to black, non-bold text first, so that only the cells filled below turn
  // red for a holiday or bold for today.
  grid_->SetForeColor(1, 0, 6, 6, kDayText);
  grid_->SetBold(1, 0, 6, 6, false);
  for (const CalendarDay& d : CalendarDays(year, month, clock_.Today(), holidays_, years_)) {
    grid_->SetFontSize(d.row, d.col, kDayPoints);
    grid_->SetText(d.row, d.col, QString::number(d.day));
    // The same row*7+col index ClickCalendarDate reads; for example, row 2, column 3 is entry 17.
    cell_days_[static_cast<size_t>(d.row * 7 + d.col)] = d.day;
    grid_->SetForeColor(d.row, d.col, d.holiday ? kHolidayText : kDayText);
    grid_->SetBold(d.row, d.col, d.today);
  }
  // Shows the holiday of day_ in the newly shown month, whether or not that day was clicked.
  holiday_->setText(holidays_.HolidayName(year, month, day_));
  // The keyboard starts from the calendar date's own day.
  for (const CalendarDay& d : CalendarDays(year, month, clock_.Today(), holidays_, years_))
    if (d.day == day_) grid_->SetCurrentCell(d.row, d.col);
}

void CalendarPanel::ClickCalendarDate(int row, int col) {
  // Row 0 is the weekday header and gives nothing. A negative column is a click outside any cell.
  if (row <= 0 || col < 0) return;
  // A cell without a day (before the 1st, after the month's end) keeps the
  // chosen day, which then rolls over past the month's end.
  if (row < 7 && col < 7) {
    // An entry of 0 marks a cell that LayOutCalendar cleared and no day filled.
    if (const int day = cell_days_[static_cast<size_t>(row * 7 + col)]; day > 0) {
      day_ = day;
      ShowCalendarDate();
    }
  }
  const int y = year_;
  const int m = month_;
  const int d = day_;
  if (d < 1) return;
  // When the result is invalid, the fields keep their former date and no signal goes out.
  const QDate date = CalendarClickDate(y, m, d);
  if (!date.isValid()) return;
  // picked_ holds the date the fields now show; ClearDateFields resets both together.
  picked_ = date;
  date_field_->setText(FormatDate(date, QStringLiteral("yyyy/mm/dd")));
  weekday_field_->setText(WeekdayChar(date));
  holiday_->setText(holidays_.HolidayName(y, m, d));
  Q_EMIT DateClicked(date);
}

void CalendarPanel::PressYearButton(int i) {
  // Indices outside 1..3 are ignored. Otherwise only the button pressed is marked, and the other
  // two return to the resting colour.
  if (i < 1 || i > 3) return;
  for (int k = 1; k <= 3; ++k) SetButtonColour(year_buttons_[k], kButtonColour);
  SetButtonColour(year_buttons_[i], kPressedColour);
  // The new year comes from SteppedYear, given the button, the current year_, today's year and
  // years_.
  year_ = SteppedYear(i, year_, clock_.Today().year(), years_);
  // The labels are updated before the grid is redrawn, in both button handlers.
  ShowCalendarDate();
  暦表示();
}

void CalendarPanel::PressMonthButton(int i) {
  if (i < 1 || i > 12) return;
  // Any month 1..12 is taken as is, with no check of the year; 暦表示 then draws that month.
  month_ = i;
  ShowCalendarDate();
  MarkMonthButton(i);
  暦表示();
}

void CalendarPanel::MarkMonthButton(int month) {
  for (int k = 1; k <= 12; ++k) {
    SetButtonColour(month_buttons_[k], k == month ? kPressedColour : kButtonColour);
  }
}

// Sets the state and the labels only: no button is marked and the grid is not redrawn.
void CalendarPanel::SetCalendarDate(int year, int month, int day) {
  year_ = year;
  month_ = month;
  day_ = day;
  ShowCalendarDate();
}

void CalendarPanel::ShowCalendarDate() {
  date_labels_[1]->setText(QString::number(year_));
  date_labels_[2]->setText(QString::number(month_));
  date_labels_[3]->setText(QString::number(day_));
}

// Leaves year_, month_, day_ and the grid as they are; only the transferred date is forgotten.
void CalendarPanel::ClearDateFields() {
  picked_.reset();
  date_field_->clear();
  weekday_field_->clear();
}
