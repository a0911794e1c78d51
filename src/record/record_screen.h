#pragma once
#include <QLabel>
#include <QWidget>
#include <array>

#include "core/app_paths.h"
#include "core/numbered.h"
#include "core/slots.h"
#include "platform/services.h"
#include "record_logic/maxims.h"
#include "ui/colours.h"

class AlarmController;
class CalendarPanel;
class DayGrid;
class EventTransferPanel;
class HolidayTable;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// The object names of the record screen's controls (the design names), which
// the screen gives them and tests find them by. The calendar panel and the
// event controls inside the event frame have tables of their own.
struct RecordScreenNames {
  static constexpr char kScreen[] = "Form1";
  static constexpr char kNextAlarm[] = "NextAlert";
  static constexpr char kMessage[] = "MessageBox";
  static constexpr char kLegend[] = "Label_凡例";
  static constexpr char kToday[] = "Command14";
  static constexpr char kViewSwitch[] = "Command3";
  static constexpr char kPopup[] = "Command10";
  static constexpr char kChime[] = "Image2";
  static constexpr char kRangeCaption[] = "Label_表示範囲";
  static constexpr char kRange[] = "Label4";
  static constexpr char kNotice[] = "Label10";
  static constexpr char kSearchBox[] = "検索箱";
  static constexpr char kNarrowSearch[] = "絞込検索";
  static constexpr char kFullSearch[] = "全検索";
  static constexpr char kShowAll[] = "再表示2";
  static constexpr char kSearchProgress[] = "Text1";
  static constexpr char kGridFrame[] = "Frame1";
  static constexpr char kDays[] = "VSFlexGrid2";
  static constexpr char kEventFrame[] = "Frame2";
  // Status buttons 0..4, the status codes they record (F1..F5).
  static QString StatusButton(int i) { return QStringLiteral("Command1_%1").arg(i); }
  // 1 "格言の埋込入替", 2 "格言の埋込追加".
  static QString MaximButton(int i) { return QStringLiteral("Command16_%1").arg(i); }
};

// The home screen (Form1): the day grid of every day with its slot statuses,
// one-line diary, anniversary and garbage texts; status entry by button and
// F1..F5; search; today; the maxims; the chime toggle; the next-alarm line and
// the message box every subsystem's short notices use. In the event entry
// view the calendar panel and the event controls stand beside the grid.
// Its controls carry the names of RecordScreenNames.
class RecordScreen : public QWidget {
  Q_OBJECT

 public:
  RecordScreen(const Services& services, const AppPaths& paths, const HolidayTable& holidays,
               const StatusColourTable& colours, QWidget* parent = nullptr);
  ~RecordScreen() override;

  // The alarm controller that status entries for today, the status buttons
  // and the popup button talk to.
  void SetAlarms(AlarmController* alarms) { alarms_ = alarms; }

  void SetNextAlarmLine(const QString& text);
  QString NextAlarmLine() const { return next_alarm_->text(); }
  // Shows text in the message box; with seconds > 0 hides it again after
  // that long (events keep running meanwhile).
  void ShowStatusMessage(const QString& text, double seconds);
  // Writes today's four slot states into the row of record day_index.
  void UpdateTodayRow(int day_index, const PerSlot<SlotStatus>& states);

  // Start-up's steps for this screen.
  // Rebuilds the day grid from the files (and redraws the calendar).
  void FillDayGrid();
  // Button colours, today's date in the calendar (the display year setting
  // may replace its year), empty event fields.
  void ApplyDisplayYear();
  void LoadEventList();
  // The chime toggle shows the chime setting.
  void ShowChimeSetting();
  // The record entry view, as start-up leaves the screen, with no cell chosen.
  void ShowRecordEntryView();

  // Operations of the screen.
  void EnterSlotStatus(int key_code);
  void PressStatusButton(int i);
  void SaveDayCells(int row, int col);
  void SearchDayGrid(bool narrow);
  // "全検索" and Enter in the search box: every row shown, then a full search.
  void SearchAll();
  // "再表示".
  void ShowAllRows();
  void ShowToday();
  void SwitchRecordView();
  void ToggleChime();
  void TransferMaxims(MaximMode mode);
  void ShowPopup();

  bool RecordEntryView() const { return record_view_; }
  // The day grid's current cell as the last move left it, and the record of
  // its row: what a status entry is for.
  int HolderRow() const { return holder_row_; }
  int HolderCol() const { return holder_col_; }
  int HolderRec() const { return holder_rec_; }

  DayGrid* Days() const { return days_; }
  CalendarPanel* Calendar() const { return calendar_; }
  QLineEdit* SearchBox() const { return search_box_; }

  // Captions of the view switch button: the view it shows now.
  static QString RecordViewCaption();
  static QString EventViewCaption();

 Q_SIGNALS:
  // The pointer is over the screen's background: no menu button stays bold.
  void BackgroundHovered();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildTopControls();
  void BuildFrames();
  void LayOutFrames();
  // The status message: after the next-alarm line, where it hides nothing.
  void PlaceMessage();
  void OnCurrentCellChanged();
  void OnCellEdited(int row, int col);
  void OnCalendarDate(const QDate& date);
  // Shows the notice label for a moment.
  void FlashNotice(const QString& text, double seconds);
  void SetHolders(int row, int col, int rec);
  // A text meant for a row the day grid does not have: the user is told.
  void TellTextOutsideGrid(int row);

  Clock& clock_;
  Waiter& waiter_;
  Dialogs& dialogs_;
  const Services services_;
  QString data_dir_;
  QString settings_dir_;
  const HolidayTable& holidays_;
  const StatusColourTable& colours_;
  AlarmController* alarms_ = nullptr;

  QLabel* next_alarm_;
  QLabel* message_;

  std::array<QPushButton*, 5> status_buttons_{};
  std::array<QColor, 5> status_button_colours_{};
  std::array<int, 5> status_button_presses_{};
  QLabel* legend_;
  QLabel* range_caption_;
  QLabel* range_;
  QLabel* notice_;
  QLineEdit* search_box_;
  QPushButton* narrow_button_;
  QPushButton* full_button_;
  QPushButton* redisplay_button_;
  QLabel* progress_;
  QPushButton* today_button_;
  QPushButton* view_button_;
  QPushButton* popup_button_;
  QToolButton* chime_;
  Numbered<QPushButton*, 2> maxim_buttons_{};

  QFrame* grid_frame_;
  DayGrid* days_;
  QFrame* event_frame_;
  CalendarPanel* calendar_;
  EventTransferPanel* events_;

  bool record_view_ = true;
  // Where the frames begin, in twips: below the rows of buttons.
  int frames_top_ = 2250;
  // The screen is too narrow for the designed row of buttons (large text).
  bool narrow_ = false;
  int holder_row_ = 0;
  int holder_col_ = 0;
  int holder_rec_ = 0;
  bool searching_ = false;
  bool outside_told_ = false;
  // Counts the searches, so a late hide of the progress line leaves a newer
  // search's line alone.
  quint64 searches_ = 0;
};
