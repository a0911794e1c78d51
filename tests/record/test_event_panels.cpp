// The event entry view driven as the user drives it: the calendar panel, the
// event list with its conditions and transfers, and the event editor. The
// daily record file and the event list file are checked byte by byte.
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/sjis.h"
#include "record/calendar_panel.h"
#include "record/day_grid.h"
#include "record/event_editor.h"
#include "record/event_transfer_panel.h"
#include "record/record_screen.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/grid_input.h"
#include "support/record_days.h"
#include "support_screen_fixture.h"
#include "ui/twips.h"

namespace {

// Every fixture of these tests is built on this day. With the day file starting 2022-01-01 it is
// record 135 (31+28+31+30+15), and the grid's last day, 30 days on, is 2022-06-14.
const QDate kToday(2022, 5, 15);

// The event list lives in the settings directory, not in the data directory that holds the day
// file.
QString EventFile(const ScreenFixture& f) { return QDir(f.files.settings_dir).filePath("イベント.csv"); }

}  // namespace

class EventPanelsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenFixture> f_;

  RecordScreen* screen() { return f_->screen.get(); }
  CalendarPanel* calendar() { return screen()->Calendar(); }
  EventTransferPanel* events() { return Control<EventTransferPanel>(screen(), EventTransferNames::kPanel); }
  DayGrid* days() { return f_->Days(); }

  // Shows a month and clicks one of its days in the calendar.
  void ClickDay(int year, int month, int day) {
    // The calendar is set to the 1st and redrawn. Then the six week rows and seven columns are
    // searched for the day's number, and the first match is clicked.
    calendar()->SetCalendarDate(year, month, 1);
    calendar()->暦表示();
    Grid* grid = calendar()->CalendarGrid();
    for (int r = 1; r <= 6; ++r)
      for (int c = 0; c <= 6; ++c)
        if (grid->Text(r, c) == QString::number(day)) {
          ClickGridCell(grid, r, c);
          return;
        }
    // QFAIL returns from this helper only; the calling test goes on to its own checks, which then
    // fail as well.
    QFAIL("day not in the calendar");
  }
  // Clicks row `row` of the event list.
  void SelectEvent(int row) { ClickGridCell(Control<Grid>(events(), EventTransferNames::kList), row, 1); }
  int Row(const QDate& d) { return f_->Row(d); }
  // Reads the raw anniversary field of a date: 42 bytes at offset 317 of that record's 409,
  // counting from 2022-01-01 as init builds the file. For example, 2022-01-10 is index 9, bytes
  // 3998 to 4039.
  QString AnniversaryBytes(const QDate& d) {
    const int rec = static_cast<int>(QDate(2022, 1, 1).daysTo(d));
    return DecodeSjis(f_->files.DayFileBytes().mid(rec * 409 + 317, 42));
  }

 private slots:
  // Runs once before the first test, so the platform notes are filtered for every slot of this
  // object.
  void initTestCase() { QuietenPlatformNotices(); }

  void init() {
    // Each test gets a new fixture: 2191 days from 2022-01-01 and the clock at 10:00 on kToday.
    // The view is switched after start-up has shown the record entry view.
    f_ = std::make_unique<ScreenFixture>(QDateTime(kToday, QTime(10, 0)), QDate(2022, 1, 1), 2191);
    f_->Start();
    screen()->SwitchRecordView();
    QApplication::processEvents();
  }
  // Dropping the fixture here destroys its screen before the next init builds another.
  void cleanup() { f_.reset(); }

  // After start-up, the calendar shows today's year, month and day. May's button has the cyan face
  // and the others the pale one. The grid has a header row and six week rows.
  void StartShowsTodaysMonth() {
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::DateLabel(1))->text(), QString("2022"));
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::DateLabel(2))->text(), QString("5"));
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::DateLabel(3))->text(), QString("15"));
    QCOMPARE(
        Control<QPushButton>(calendar(), CalendarPanelNames::MonthButton(5))->property("faceColour").value<QColor>(),
        QColor(0, 255, 255));
    QCOMPARE(
        Control<QPushButton>(calendar(), CalendarPanelNames::MonthButton(4))->property("faceColour").value<QColor>(),
        QColor(255, 255, 192));
    Grid* grid = calendar()->CalendarGrid();
    QCOMPARE(grid->Rows(), 7);
    QCOMPARE(grid->Text(0, 0), QString("日"));
    QCOMPARE(grid->ColWidthTwips(3), 400);
    // May 2022 starts on a Sunday; 3, 4, 5 are holidays; the 15th is today.
    QCOMPARE(grid->Text(1, 0), QString("1"));
    // Row 1 is the week of Sunday May 1, so column 2 is May 3, a holiday in red, and column 1 is
    // May 2, in black.
    QCOMPARE(grid->ForeColor(1, 2), QColor(255, 0, 0));
    QCOMPARE(grid->ForeColor(1, 1), QColor(0, 0, 0));
    // The 15th, also a Sunday, is row 3 column 0; it is bold at size 12 as today, and its
    // neighbour is not bold.
    QCOMPARE(grid->Text(3, 0), QString("15"));
    QVERIFY(grid->Bold(3, 0));
    QVERIFY(!grid->Bold(3, 1));
    QCOMPARE(grid->FontSize(3, 0), 12);
    QCOMPARE(grid->BackColor(0, 0), QColor(255, 224, 224));
    QCOMPARE(grid->BackColor(4, 6), QColor(224, 224, 255));
    QVERIFY(Control<QLabel>(calendar(), CalendarPanelNames::kHoliday)->text().isEmpty());
    QCOMPARE(Control<Grid>(events(), EventTransferNames::kList)->Rows(), 20);  // 9 events and 10 spare rows
    QVERIFY(QFile::exists(EventFile(*f_)));
  }

  // 2030 replaces the year label, while 2010 and 2040 leave today's 2022; in every row, month and
  // day stay today's.
  void DisplayYearSetting_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("year");
    QTest::addRow("2030 is shown") << QByteArray("2030\r\n") << "2030";
    QTest::addRow("2040 is ignored") << QByteArray("2040\r\n") << "2022";
    QTest::addRow("2010 is ignored") << QByteArray("2010\r\n") << "2022";
  }
  void DisplayYearSetting() {
    QFETCH(QByteArray, content);
    QFETCH(QString, year);
    WriteRaw(f_->files.settings_dir + "/表示年度.csv", content);
    screen()->ApplyDisplayYear();
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::DateLabel(1))->text(), year);
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::DateLabel(2))->text(), QString("5"));
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::DateLabel(3))->text(), QString("15"));
  }

  void HolidaysOfOtherMonthsAreRed_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QList<int>>("red");
    QTest::addRow("February 2020") << 2020 << 2 << QList<int>{11, 23, 24};
    QTest::addRow("May 2019") << 2019 << 5 << QList<int>{1, 2, 3, 4, 5, 6};
  }
  // With the calendar on the 23rd of a month other than today's, the red numbers must be exactly
  // the listed days, and no cell is bold.
  void HolidaysOfOtherMonthsAreRed() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QList<int>, red);
    calendar()->SetCalendarDate(year, month, 23);
    calendar()->暦表示();
    Grid* grid = calendar()->CalendarGrid();
    QList<int> shown_red;
    for (int r = 1; r <= 6; ++r)
      for (int c = 0; c <= 6; ++c)
        if (!grid->Text(r, c).isEmpty() && grid->ForeColor(r, c) == QColor(255, 0, 0))
          shown_red << grid->Text(r, c).toInt();
    std::sort(shown_red.begin(), shown_red.end());
    QCOMPARE(shown_red, red);
    for (int r = 1; r <= 6; ++r)
      for (int c = 0; c <= 6; ++c) QVERIFY(!grid->Bold(r, c));  // today is not in these months
  }

  // Year button 1 goes back a year, 3 goes forward and 2 returns to today's year. At 2021 the back
  // button and at 2037 the forward button leave the year as it is.
  void YearButtonsStayWithinTheirYears() {
    calendar()->SetCalendarDate(2021, 7, 3);
    Control<QPushButton>(calendar(), CalendarPanelNames::YearButton(1))->click();
    QCOMPARE(calendar()->Year(), 2021);
    QCOMPARE(
        Control<QPushButton>(calendar(), CalendarPanelNames::YearButton(1))->property("faceColour").value<QColor>(),
        QColor(0, 255, 255));
    calendar()->SetCalendarDate(2037, 7, 3);
    Control<QPushButton>(calendar(), CalendarPanelNames::YearButton(3))->click();
    QCOMPARE(calendar()->Year(), 2037);
    QCOMPARE(
        Control<QPushButton>(calendar(), CalendarPanelNames::YearButton(1))->property("faceColour").value<QColor>(),
        QColor(255, 255, 192));
    // Returning to today's year keeps the month and day picked before.
    Control<QPushButton>(calendar(), CalendarPanelNames::YearButton(2))->click();
    QCOMPARE(calendar()->Year(), 2022);
    QCOMPARE(calendar()->Month(), 7);  // month and day stay
    QCOMPARE(calendar()->Day(), 3);
    // Month button 2 moves to February and takes the cyan face from May's button.
    Control<QPushButton>(calendar(), CalendarPanelNames::MonthButton(2))->click();
    QCOMPARE(calendar()->Month(), 2);
    QCOMPARE(
        Control<QPushButton>(calendar(), CalendarPanelNames::MonthButton(2))->property("faceColour").value<QColor>(),
        QColor(0, 255, 255));
    QCOMPARE(
        Control<QPushButton>(calendar(), CalendarPanelNames::MonthButton(5))->property("faceColour").value<QColor>(),
        QColor(255, 255, 192));
  }

  // March 15 is grid row 74 (31+28+15). Its date and weekday cells turn cyan, the row above keeps
  // the normal colour, and the grid scrolls so that the row is the fourth one visible.
  void ClickOnADayFillsTheFieldsAndMarksItsRow() {
    ClickDay(2022, 3, 15);
    QCOMPARE(Control<QLineEdit>(calendar(), CalendarPanelNames::kDateField)->text(), QString("2022/03/15"));
    QCOMPARE(Control<QLineEdit>(calendar(), CalendarPanelNames::kWeekdayField)->text(), QString("火"));
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("表示範囲で2022/03/15 当日に設定します。"));
    const int row = Row(QDate(2022, 3, 15));
    QCOMPARE(row, 74);
    QCOMPARE(days()->BackColor(row, kColDate), QColor(0, 255, 255));
    QCOMPARE(days()->BackColor(row, kColWeekday), QColor(0, 255, 255));
    QCOMPARE(days()->BackColor(row - 1, kColDate), QColor(142, 203, 203));
    QCOMPARE(days()->TopRow(), row - 3);
    // A click on a holiday names it; the next click moves the mark.
    ClickDay(2022, 3, 21);
    // A click on 2022-03-21 names its holiday and moves the mark off the 15th.
    QCOMPARE(Control<QLabel>(calendar(), CalendarPanelNames::kHoliday)->text(), QString("春分の日"));
    QCOMPARE(days()->BackColor(row, kColDate), QColor(142, 203, 203));
    QCOMPARE(days()->BackColor(Row(QDate(2022, 3, 21)), kColDate), QColor(0, 255, 255));
  }

  // ClickDay leaves May 31 picked. Month button 6 shows June with no holiday text. Then an empty
  // cell after June's days gives the first of the next month.
  void ClickOnAnEmptyCellRollsOver() {
    ClickDay(2022, 5, 31);
    Control<QPushButton>(calendar(), CalendarPanelNames::MonthButton(6))->click();
    QVERIFY(Control<QLabel>(calendar(), CalendarPanelNames::kHoliday)->text().isEmpty());
    ClickGridCell(calendar()->CalendarGrid(), 6, 6);  // an empty cell of June 2022
    QCOMPARE(Control<QLineEdit>(calendar(), CalendarPanelNames::kDateField)->text(), QString("2022/07/01"));
    // The header row does nothing.
    ClickGridCell(calendar()->CalendarGrid(), 0, 3);
    QCOMPARE(Control<QLineEdit>(calendar(), CalendarPanelNames::kDateField)->text(), QString("2022/07/01"));
  }

  // July 20 lies past the grid's last day (June 14), so every row keeps the normal colour.
  void ADateOutsideTheGridMarksNothing() {
    ClickDay(2022, 7, 20);
    QCOMPARE(Control<QLineEdit>(calendar(), CalendarPanelNames::kDateField)->text(), QString("2022/07/20"));
    for (int r = 1; r <= days()->DataRows(); ++r) QCOMPARE(days()->BackColor(r, kColDate), QColor(142, 203, 203));
  }

  // List row 1 is 誕生日, of kind 記念日. A spare row shows その他 and empties the field, and the header
  // row is taken as an event whose text is 内容.
  void SelectingEvents() {
    SelectEvent(1);
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kKind)->text(), QString("記念日"));
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kAnniversary)->text(), QString("誕生日"));
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kGarbage)->text(), QString());
    events()->SelectEvent(15);  // a spare row
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kKind)->text(), QString("その他"));
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kAnniversary)->text(), QString());
    events()->SelectEvent(0);  // the header
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kKind)->text(), QString("その他"));
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kAnniversary)->text(), QString("内容"));
  }

  // Picking the garbage event 可燃ゴミ while yearly is set falls back to the same-day condition. It
  // flashes the condition label yellow and disables the yearly button until an event of another
  // kind is picked.
  void GarbageCannotRepeatYearly() {
    ClickDay(2022, 3, 15);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->click();
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("全データの毎年3月15日に設定します。"));
    // Earlier waits are cleared, so the check below sees only the flash's wait.
    f_->waiter.asked.clear();
    f_->waiter.timed.clear();
    SelectEvent(8);  // 可燃ゴミ
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->palette().color(QPalette::Window),
             QColor(255, 255, 0));
    // RunTimers plays out the fake waits; the flash ends with the label white again.
    f_->waiter.RunTimers();
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->palette().color(QPalette::Window),
             QColor(255, 255, 255));
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("表示範囲で2022/03/15 当日に設定します。"));
    QVERIFY(!Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->isEnabled());
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kGarbage)->text(), QString("可燃ゴミ"));
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kAnniversary)->text(), QString());
    // The flash asks the waiter for a single timed wait of 0.5.
    QCOMPARE(f_->waiter.timed, std::vector<double>{0.5});
    QCOMPARE(events()->Mode(), TransferMode::kSameDay);
    QCOMPARE(events()->Kind(), EventKind::kGarbage);
    SelectEvent(1);
    QVERIFY(Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->isEnabled());
  }

  // A second fall-back while the first one's flash is still on: once both
  // flashes are over the label has its own colour again, not the flash's.
  void FlashesThatOverlapEndInTheLabelsColour() {
    ClickDay(2022, 3, 15);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->click();
    SelectEvent(8);  // 可燃ゴミ: the first flash
    SelectEvent(1);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->click();
    // The second flash starts while the label is still yellow from the first; after both waits
    // run, the label is white, not that yellow.
    SelectEvent(8);  // the second, while the first is on
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->palette().color(QPalette::Window),
             QColor(255, 255, 0));
    f_->waiter.RunTimers();
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->palette().color(QPalette::Window),
             QColor(255, 255, 255));
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("表示範囲で2022/03/15 当日に設定します。"));
  }

  // Weekly marks the same weekday from the date on: the 22nd, not the 8th. Monthly marks the same
  // day of the month from the date on: April 15, not February 15. Yearly marks the date itself in
  // yellow.
  void ConditionButtonsMarkRows() {
    ClickDay(2022, 3, 15);
    QCOMPARE(events()->Mode(), TransferMode::kSameDay);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(1))->click();
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("表示範囲で毎週火曜日にイベントを設定します。"));
    QCOMPARE(events()->Mode(), TransferMode::kWeekly);
    QCOMPARE(days()->BackColor(Row(QDate(2022, 3, 22)), kColDate), QColor(0, 255, 255));
    QCOMPARE(days()->BackColor(Row(QDate(2022, 3, 8)), kColDate), QColor(142, 203, 203));
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(2))->click();
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("表示範囲で毎月15日にイベントを設定します。"));
    QCOMPARE(events()->Mode(), TransferMode::kMonthly);
    QCOMPARE(days()->BackColor(Row(QDate(2022, 3, 22)), kColDate), QColor(142, 203, 203));
    QCOMPARE(days()->BackColor(Row(QDate(2022, 4, 15)), kColDate), QColor(0, 255, 255));
    QCOMPARE(days()->BackColor(Row(QDate(2022, 2, 15)), kColDate), QColor(142, 203, 203));
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->click();
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(),
             QString("全データの毎年3月15日に設定します。"));
    QCOMPARE(events()->Mode(), TransferMode::kYearly);
    QCOMPARE(days()->BackColor(Row(QDate(2022, 3, 15)), kColDate), QColor(255, 255, 0));
    QCOMPARE(days()->BackColor(Row(QDate(2022, 4, 15)), kColDate), QColor(142, 203, 203));
    // Nothing was written by choosing conditions.
    QVERIFY(f_->dialogs.shown.empty());
  }

  // Transfers 誕生日 onto January 1, 元日. The grid cell at first shows the written text with a leading
  // space, which FixedField pads to 42 bytes at offset 317 of record 0. After the grid is refilled
  // from the file, the text shows without that space.
  void SameDayKeepsTheHolidayName() {
    const QByteArray before = f_->files.DayFileBytes();
    SelectEvent(1);
    ClickDay(2022, 1, 1);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(days()->Text(1, kColAnniversary), QString(" 誕生日 元日"));
    QByteArray expected = before;
    expected.replace(317, 42, FixedField(" 誕生日 元日", 42));
    QCOMPARE(f_->files.DayFileBytes(), expected);
    screen()->FillDayGrid();
    QCOMPARE(days()->Text(1, kColAnniversary), QString("誕生日 元日"));
    QVERIFY(f_->dialogs.shown.empty());
  }

  // 紙類 goes to the garbage field of 2022-02-02, record 33. A spare event is then transferred onto
  // that same day, which has no holiday; it empties the anniversary in the file and the grid but
  // leaves the garbage.
  void SameDayGarbageAndAnEmptyEvent() {
    SelectEvent(7);  // 紙類
    ClickDay(2022, 2, 2);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->Day(QDate(2022, 2, 2)).Garbage, QString("紙類"));
    // An empty "その他" on a day without holiday empties the anniversary.
    WriteEventTexts(f_->files.data_dir, 33, "お墓参り", "紙類");
    days()->SetText(33, kColAnniversary, "お墓参り");
    events()->SelectEvent(15);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->Day(QDate(2022, 2, 2)).Anniversary, QString());
    QCOMPARE(f_->Day(QDate(2022, 2, 2)).Garbage, QString("紙類"));
  }

  // Monthly from January 31 reaches only January, March and May within the grid, which ends June
  // 14. Each of those days gets 結婚記念日 followed by a space, and every other byte of the file stays
  // as it was.
  void MonthlyOnThe31stTouchesOnly31DayMonths() {
    const QByteArray before = f_->files.DayFileBytes();
    SelectEvent(2);  // 結婚記念日
    ClickDay(2022, 1, 31);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(2))->click();
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QByteArray expected = before;
    for (const QDate& d : {QDate(2022, 1, 31), QDate(2022, 3, 31), QDate(2022, 5, 31)}) {
      expected.replace(static_cast<int>(QDate(2022, 1, 1).daysTo(d)) * 409 + 317, 42, FixedField("結婚記念日 ", 42));
      QCOMPARE(days()->Text(Row(d), kColAnniversary), QString("結婚記念日 "));
    }
    QCOMPARE(f_->files.DayFileBytes(), expected);
  }

  // Weekly from Tuesday March 15 writes every Tuesday up to June 14, the grid's last day; days
  // before the date, after the grid and on other weekdays are left alone.
  void WeeklyOnlyFromTheDateOn() {
    SelectEvent(8);  // 可燃ゴミ
    ClickDay(2022, 3, 15);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(1))->click();
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->Day(QDate(2022, 3, 8)).Garbage, QString());
    QCOMPARE(f_->Day(QDate(2022, 3, 15)).Garbage, QString("可燃ゴミ"));
    QCOMPARE(f_->Day(QDate(2022, 6, 14)).Garbage, QString("可燃ゴミ"));  // the grid's last day
    QCOMPARE(f_->Day(QDate(2022, 6, 21)).Garbage, QString());            // beyond the grid
    QCOMPARE(f_->Day(QDate(2022, 3, 16)).Garbage, QString());
  }

  void WeeklyFromBeforeTheGridStartsAtItsTop() {
    // The fixture built by init is dropped first, so only one screen exists. The new file starts
    // on Monday 2022-01-03.
    f_.reset();
    f_ = std::make_unique<ScreenFixture>(QDateTime(kToday, QTime(10, 0)), QDate(2022, 1, 3), 2000);
    f_->Start();
    screen()->SwitchRecordView();
    SelectEvent(8);
    // Because the picked Tuesday lies before the file, the weekly run starts at the grid's top,
    // and its first Tuesday is January 4.
    ClickDay(2021, 12, 28);  // a Tuesday before the file's first day
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(1))->click();
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->Day(QDate(2022, 1, 4)).Garbage, QString("可燃ゴミ"));
    QCOMPARE(f_->Day(QDate(2022, 1, 3)).Garbage, QString());
  }

  // Yearly asks first, and a queued no leaves Myイベント.dat unchanged. A yes writes May 3 of every
  // year the 2191 days reach, 2022 through 2027, each followed by its holiday name. It leaves May
  // 4 as it was and refills the grid, which clears the hidden row and the mark.
  void YearlyReachesEveryYearOfTheFile() {
    SelectEvent(2);  // 結婚記念日
    ClickDay(2022, 5, 3);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->click();
    days()->SetRowHidden(10, true);
    // The question names the day and the text; いいえ changes nothing.
    const QByteArray before = ReadAll(f_->files.data_dir + "/Myイベント.dat");
    f_->dialogs.next_answers.push_back(false);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QVERIFY(f_->dialogs.Asked().first().startsWith("毎年の5月3日の記念日を「結婚記念日」にします。"));
    QCOMPARE(ReadAll(f_->files.data_dir + "/Myイベント.dat"), before);
    f_->dialogs.next_answers.push_back(true);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    for (int year = 2022; year <= 2027; ++year) {
      QCOMPARE(f_->Day(QDate(year, 5, 3)).Anniversary, QString("結婚記念日 憲法記念日"));
    }
    QCOMPARE(f_->Day(QDate(2022, 5, 4)).Anniversary, QString("みどりの日"));
    // The grid was filled again: marks and the search's hidden rows are gone.
    QVERIFY(!days()->RowHidden(10));
    QCOMPARE(days()->Text(Row(QDate(2022, 5, 3)), kColAnniversary), QString("結婚記念日 憲法記念日"));
    QCOMPARE(days()->BackColor(Row(QDate(2022, 5, 3)), kColDate), QColor(142, 203, 203));
  }

  // January 10 2022 is 成人の日. The yearly transfer joins the holiday's name only where it falls that
  // day, so 2023's January 10 gets the event alone and its January 9 keeps the holiday name.
  void YearlyOnAMovableHolidayNamesItOnlyWhereItFalls() {
    SelectEvent(1);
    ClickDay(2022, 1, 10);
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(3))->click();
    f_->dialogs.next_answers.push_back(true);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(AnniversaryBytes(QDate(2022, 1, 10)).trimmed(), QString("誕生日 成人の日"));
    QCOMPARE(AnniversaryBytes(QDate(2023, 1, 10)).trimmed(), QString("誕生日"));
    QCOMPARE(AnniversaryBytes(QDate(2023, 1, 9)).trimmed(), QString("成人の日"));
  }

  void LongContentIsCutAndTheUserIsTold() {
    SelectEvent(1);
    Control<QLineEdit>(events(), EventTransferNames::kAnniversary)
        ->setText("おじいちゃんとおばあちゃんの金婚式のお祝いの日");
    ClickDay(2022, 2, 2);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    // The text is cut to 21 full-width characters, which fill the field's 42 bytes; one message
    // states the limit.
    const QString stored = "おじいちゃんとおばあちゃんの金婚式のお祝い";
    QCOMPARE(f_->Day(QDate(2022, 2, 2)).Anniversary, stored);
    QCOMPARE(days()->Text(Row(QDate(2022, 2, 2)), kColAnniversary), stored);
    QCOMPARE(f_->dialogs.Told().size(), 1);
    QVERIFY(f_->dialogs.Told().first().startsWith("記念日は全角21文字（半角42文字）までです。"));
  }

  // On a holiday the text is cut, not the holiday's name, and the message
  // says which part was kept.
  void LongContentOnAHolidayKeepsItsName() {
    SelectEvent(1);
    Control<QLineEdit>(events(), EventTransferNames::kAnniversary)
        ->setText("おじいちゃんとおばあちゃんの金婚式のお祝いの日");
    ClickDay(2022, 5, 3);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    // On a holiday, the text is cut to 15 full-width characters, so that it, a space and 憲法記念日
    // still fit within the 42 bytes.
    const QString stored = "おじいちゃんとおばあちゃんの金 憲法記念日";
    QCOMPARE(f_->Day(QDate(2022, 5, 3)).Anniversary.trimmed(), stored);
    QCOMPARE(days()->Text(Row(QDate(2022, 5, 3)), kColAnniversary).trimmed(), stored);
    QCOMPARE(f_->dialogs.Told().size(), 1);
    QVERIFY2(f_->dialogs.Told().first().contains("祝日名は残し"), qPrintable(f_->dialogs.Told().first()));
  }

  // Each case gets exactly one message and leaves the day file unchanged. The cases are: no date
  // picked, no event picked (event_row 0 picks none), and an event text holding a character that
  // cannot be stored.
  void TransfersThatCannotRun_data() {
    QTest::addColumn<bool>("pick_date");
    QTest::addColumn<int>("event_row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("told");
    QTest::addRow("no date") << false << 1 << ""
                             << "登録する日付が未入力または不適切です。\r  \r保存できません。\r  \r";
    QTest::addRow("no event") << true << 0 << ""
                              << "区分が選択されていません。\r  \r";
    QTest::addRow("an emoji in the event") << true << 1 << "誕生日🎂"
                                           << "次の文字は保存できないため、転送できません。\r  \r「🎂」\r  \r"
                                              "この文字を除いてから転送してください。\r  \r";
  }
  void TransfersThatCannotRun() {
    QFETCH(bool, pick_date);
    QFETCH(int, event_row);
    QFETCH(QString, field);
    QFETCH(QString, told);
    const QByteArray before = f_->files.DayFileBytes();
    if (event_row > 0) SelectEvent(event_row);
    if (!field.isEmpty()) Control<QLineEdit>(events(), EventTransferNames::kAnniversary)->setText(field);
    if (pick_date) ClickDay(2022, 2, 2);
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->dialogs.Told(), QStringList{told});
    QCOMPARE(f_->files.DayFileBytes(), before);
  }

  // With the calendar's signals blocked, the date is filled in while the panel hears nothing. Mode
  // stays kNone and the label keeps 設定, and the transfer then reports a missing date with no icon.
  void ConditionWithoutAMode() {
    SelectEvent(1);
    {
      // A date picked without the screen hearing of it: the condition stays unset.
      const QSignalBlocker quiet(calendar());
      ClickDay(2022, 2, 2);
    }
    QCOMPARE(events()->Mode(), TransferMode::kNone);
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(), QString("設定"));
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->dialogs.Told(), QStringList{"日付が選択されていません。\r  \r"});
    QCOMPARE(f_->dialogs.shown.back().icon, Dialogs::Icon::kNone);
  }

  // Monthly with no date entered is refused with a message and sets no condition.
  void ConditionButtonWithoutADate() {
    Control<QPushButton>(events(), EventTransferNames::ConditionButton(2))->click();
    QCOMPARE(f_->dialogs.Told(), QStringList{"登録する日付が未入力です。\r  \r設定してください。\r  \r"});
    QCOMPARE(Control<QLabel>(events(), EventTransferNames::kCondition)->text(), QString("設定"));
  }

  // August 1 lies beyond the grid's last day. For each condition, the transfer reports this and
  // writes nothing to any other day.
  void ADateTheGridDoesNotHoldIsNotWrittenElsewhere_data() {
    QTest::addColumn<int>("condition");  // 0 same day, 1 weekly, 2 monthly
    QTest::addRow("same day") << 0;
    QTest::addRow("weekly") << 1;
    QTest::addRow("monthly") << 2;
  }
  void ADateTheGridDoesNotHoldIsNotWrittenElsewhere() {
    QFETCH(int, condition);
    const QByteArray before = f_->files.DayFileBytes();
    SelectEvent(1);
    ClickDay(2022, 8, 1);  // after the grid's last day
    if (condition > 0) Control<QPushButton>(events(), EventTransferNames::ConditionButton(condition))->click();
    Control<QPushButton>(events(), EventTransferNames::kTransfer)->click();
    QCOMPARE(f_->dialogs.Told().size(), 1);
    QVERIFY(f_->dialogs.Told().first().startsWith("2022/08/01 は日付一覧の表示範囲にありません。"));
    QCOMPARE(f_->files.DayFileBytes(), before);
  }

  void HoverTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addRow("month 4") << "Command12_4"
                             << "カレンダーの表示を 4月にします";
    QTest::addRow("previous year") << "Command5_1"
                                   << "カレンダーの表示を前年にします";
    QTest::addRow("this year") << "Command5_2"
                               << "カレンダーの表示を本年にします";
    QTest::addRow("next year") << "Command5_3"
                               << "カレンダーの表示を次年にします";
    QTest::addRow("calendar") << "VSFlexGrid1"
                              << "クリックした日付を「日付　曜日」欄に転送します。";
    QTest::addRow("date field") << "Text5"
                                << "クリックしたカレンダーの日付が転送されます。";
    QTest::addRow("weekday field") << "Text8"
                                   << "クリックしたカレンダーの曜日が転送されます。";
    QTest::addRow("holiday label") << "Label8"
                                   << "祝日を表示します。";
    QTest::addRow("transfer")
        << "Command2"
        << "設定した条件でイベントをグリッドに上書きで転送します。ゴミ収集日は当日、毎週または毎月で毎年は転送出来ません。";
    QTest::addRow("weekly") << "Command6_1"
                            << "設定した日付以降の同一曜日にイベントを転送します。";
    QTest::addRow("monthly") << "Command6_2"
                             << "設定した日付以降の各月の同日にイベントを転送します。";
    QTest::addRow("yearly") << "Command6_3"
                            << "設定した日付以降の同一月日にイベントを転送します。";
    QTest::addRow("condition") << "Label2"
                               << "設定した転送条件を表示します。";
    QTest::addRow("kind") << "Label5"
                          << "イベントの区分を表示します。記念日、ゴミ収集日以外は「その他」と表示します。";
    QTest::addRow("anniversary field") << "Text6"
                                       << "クリックしたイベントリストの区分が記念日、その他の場合に表示します。";
    QTest::addRow("garbage field") << "Text7"
                                   << "クリックしたイベントリストの区分がゴミ収集日の場合に表示します。";
    QTest::addRow("event list")
        << "VSFlexGrid4"
        << "リストの内容は各種設定で登録。修正できます。ゴミ収集日の区分は毎年の設定は出来ません。";
    // The frame has no help text of its own; over it, the help line is empty.
    QTest::addRow("event frame") << "Frame2"
                                 << "";
  }
  void HoverTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(HoverTextOver(screen(), name), text);
  }

  // Month 13 makes 暦表示 show its error dialog, with the place line naming the routine, and leaves
  // the calendar grid empty.
  void CalendarDateThatNamesNoMonthIsReported() {
    calendar()->SetCalendarDate(2022, 13, 1);
    calendar()->暦表示();
    QCOMPARE(f_->dialogs.shown.size(), size_t{1});
    QCOMPARE(f_->dialogs.shown[0].title, QString("エラー発生表示"));
    QVERIFY(f_->dialogs.shown[0].text.contains("エラーの場所： Sub 暦表示 :  1855   \r"));
    QVERIFY(calendar()->CalendarGrid()->Text(1, 0).isEmpty());
  }

  void CalendarByKeyboard() {
    calendar()->SetCalendarDate(2022, 3, 1);
    calendar()->暦表示();
    Grid* grid = calendar()->CalendarGrid();
    // In March 2022 the 1st is a Tuesday in column 2, so row 3 column 2 is the 15th; Space on the
    // current cell acts as a click on it.
    grid->SetCurrentCell(3, 2);  // March 15, 2022
    QTest::keyClick(grid->focusProxy(), Qt::Key_Space);
    QCOMPARE(Control<QLineEdit>(calendar(), CalendarPanelNames::kDateField)->text(), QString("2022/03/15"));
    Grid* list = Control<Grid>(events(), EventTransferNames::kList);
    list->SetCurrentCell(5, 1);
    // Return on list row 5 picks that event; it is a garbage kind, so its text goes to the garbage
    // field.
    QTest::keyClick(list->focusProxy(), Qt::Key_Return);
    QCOMPARE(Control<QLineEdit>(events(), EventTransferNames::kGarbage)->text(), QString("不燃・有害"));
  }
};

// The event editor on its own, as the settings screen will host it.
class EventEditorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DataFixture> files_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<EventEditor> editor_;

  QString Path() { return QDir(files_->settings_dir).filePath("イベント.csv"); }
  Grid* grid() { return editor_->EditorGrid(); }

 private slots:
  void initTestCase() { QuietenPlatformNotices(); }

  // Files, dialogs and editor are built in that order, because the editor takes the dialogs and
  // the settings directory. cleanup resets them in reverse order.
  void init() {
    files_ = std::make_unique<DataFixture>();
    dialogs_ = std::make_unique<FakeDialogs>();
    editor_ = std::make_unique<EventEditor>(*dialogs_, files_->settings_dir);
    editor_->resize(500, 560);
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    editor_->LoadEventList();
  }
  void cleanup() {
    editor_.reset();
    dialogs_.reset();
    files_.reset();
  }

  // 20 rows: the header, nine events and ten spare rows; column 0 is hidden. The kind picker holds
  // four entries, the first of them empty, and is hidden until a kind cell is current.
  void LoadsTheListWithSpareRows() {
    QCOMPARE(grid()->Rows(), 20);
    QCOMPARE(grid()->Text(0, 1), QString("内容"));
    QVERIFY(grid()->Editable());
    QVERIFY(grid()->ColHidden(0));
    // Given room, the columns take what their texts need (at least 2000 and 300).
    const QFontMetrics metrics(grid()->font());
    QVERIFY(grid()->ColWidthTwips(1) >= 2000);
    QVERIFY(Twips(grid()->ColWidthTwips(1)) > metrics.horizontalAdvance("その他プラスチック類容器包装"));
    QVERIFY(Twips(grid()->ColWidthTwips(2)) > metrics.horizontalAdvance("ゴミ収集日"));
    QCOMPARE(grid()->RowHeightTwips(4), 450);
    QCOMPARE(grid()->Text(9, 1), QString("その他プラスチック類容器包装"));
    QCOMPARE(grid()->Text(3, 2), QString("記念日"));
    QVERIFY(!editor_->KindPicker()->isVisible());
    QCOMPARE(editor_->KindPicker()->count(), 4);
    QCOMPARE(editor_->KindPicker()->item(0)->text(), QString());
  }

  // Making row 11's kind cell current shows the picker for that row. A click on item 2 writes
  // ゴミ収集日 into the cell, and moving to column 1 hides the picker.
  void KindPickerFollowsTheKindColumn() {
    grid()->SetCurrentCell(11, 2);
    QVERIFY(editor_->KindPicker()->isVisible());
    QCOMPARE(editor_->KindRow(), 11);
    editor_->KindPicker()->setCurrentRow(2);
    QTest::mouseClick(editor_->KindPicker()->viewport(), Qt::LeftButton, {},
                      editor_->KindPicker()->visualItemRect(editor_->KindPicker()->item(2)).center());
    QCOMPARE(grid()->Text(11, 2), QString("ゴミ収集日"));
    grid()->SetCurrentCell(11, 1);
    QVERIFY(!editor_->KindPicker()->isVisible());
  }

  // Row 10's two texts add a tenth event, and the save signal fires once. Row 2's text holds
  // quotes and a comma, so it is written quoted with each inner quote doubled. The file ends with
  // ten CRLF lines, one per event; spare rows are not written.
  void SaveWritesTheRowsAndReloads() {
    QSignalSpy saved(editor_.get(), &EventEditor::EventListSaved);
    grid()->SetText(10, 1, "資源ゴミ");
    grid()->SetText(10, 2, "ゴミ収集日");
    grid()->SetText(2, 1, "\"金婚式\",50年");
    dialogs_->next_answers = {true};
    Control<QPushButton>(editor_.get(), EventEditorNames::kSave)->click();
    QCOMPARE(dialogs_->Asked(), QStringList{"現在表示されているイベントデータを保存します。\r  \r実行しますか?\r  \r"});
    QCOMPARE(dialogs_->Told(), QStringList{"保存が完了しました。\r  \r"});
    QCOMPARE(saved.count(), 1);
    QCOMPARE(grid()->Rows(), 21);  // 10 events and 10 spare rows again
    QCOMPARE(grid()->Text(2, 1), QString("\"金婚式\",50年"));
    QCOMPARE(grid()->Text(10, 1), QString("資源ゴミ"));
    const QByteArray bytes = ReadAll(Path());
    QVERIFY(bytes.startsWith(EncodeSjis("\"誕生日\",\"記念日\"\r\n\"\"\"金婚式\"\",50年\",\"記念日\"\r\n").bytes));
    QVERIFY(bytes.endsWith(EncodeSjis("\"資源ゴミ\",\"ゴミ収集日\"\r\n").bytes));
    QCOMPARE(bytes.count("\r\n"), 10);
    // Saving again without changes leaves the file as it is.
    dialogs_->next_answers = {true};
    // A second save with nothing changed leaves the file's bytes as they were.
    editor_->SaveEventList();
    QCOMPARE(ReadAll(Path()), bytes);
  }

  // A no answer writes nothing and shows no further message.
  void AnsweringNoKeepsTheFile() {
    const QByteArray before = ReadAll(Path());
    grid()->SetText(1, 1, "変更");
    dialogs_->next_answers = {false};
    editor_->SaveEventList();
    QCOMPARE(ReadAll(Path()), before);
    QCOMPARE(dialogs_->Told(), QStringList{});
  }

  // Text that cannot be stored is caught before the question is asked; the message names row 4,
  // and the file stays.
  void UnstorableTextIsRefusedBeforeAsking() {
    const QByteArray before = ReadAll(Path());
    grid()->SetText(4, 1, "ペットボトル♻️");
    editor_->SaveEventList();
    QCOMPARE(dialogs_->Asked(), QStringList{});
    QCOMPARE(dialogs_->Told().size(), 1);
    QVERIFY(dialogs_->Told().first().startsWith("4行目に保存できない文字があります。"));
    QCOMPARE(ReadAll(Path()), before);
  }
};

int main(int argc, char** argv) {
  EventPanelsTest first;
  EventEditorTest second;
  // Both test objects run under one application, and the exit status is non-zero if either fails.
  return RunTests(argc, argv, {&first, &second});
}

#include "test_event_panels.moc"
