// The record screen driven as the user drives it: the fill, status entry by
// F-key and button, cell edits, search, today, the views, the chime, the
// maxims, and the popup's answers reaching the grid. Files are checked byte
// by byte where they change.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/sjis.h"
#include "record/calendar_panel.h"
#include "record/day_grid.h"
#include "record/record_screen.h"
#include "record_logic/maxims.h"
#include "schedule/alarm_popup.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/record_days.h"
#include "support/statuses.h"
#include "support_screen_fixture.h"
#include "ui/timed_notice.h"
#include "ui/twips.h"

namespace {

const QDate kToday(2024, 5, 15);
constexpr int kTodayRow = 136;  // of a file that begins on 2024/01/01

QWidget* View(Grid* grid) { return grid->focusProxy(); }

}  // namespace

class RecordScreenTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScreenFixture> f_;

  DayGrid* days() { return f_->Days(); }
  RecordScreen* screen() { return f_->screen.get(); }

  // Puts the current cell on (row, col) and presses a key there.
  void KeyAt(int row, int col, Qt::Key key) {
    days()->SetCurrentCell(row, col);
    QTest::keyClick(View(days()), key);
  }

  // Types a text into a cell in place and commits it with Enter.
  void TypeInto(int row, int col, const QString& text) {
    days()->SetCurrentCell(row, col);
    View(days())->setFocus();
    QTest::keyClick(View(days()), Qt::Key_Return);
    // Editors of earlier edits may still wait for their deletion.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : days()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    QVERIFY2(editor != nullptr, "no editor opened");
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  QList<int> Statuses(const QDate& date) { return Codes(f_->Day(date).Statuses()); }
  QStringList RowTexts(int row, int from, int to) {
    QStringList out;
    for (int c = from; c <= to; ++c) out << days()->Text(row, c);
    return out;
  }
  QList<int> ShownRows() {
    QList<int> rows;
    for (int r = 1; r <= days()->DataRows(); ++r)
      if (!days()->RowHidden(r)) rows << r;
    return rows;
  }

 private slots:
  void initTestCase() { QuietenPlatformNotices(); }

  void init() {
    f_ = std::make_unique<ScreenFixture>(QDateTime(kToday, QTime(10, 0)));
    f_->Start();
  }
  void cleanup() {
    // Every text the screen wrote found its cell.
    QCOMPARE(days()->TextsOutsideGrid(), 0);
    f_.reset();
  }

  void FillLaysOutTheGrid() {
    QCOMPARE(days()->Rows(), 167);  // January 1 to 30 days after today
    QCOMPARE(days()->Cols(), 12);
    QCOMPARE(RowTexts(0, 0, 11), (QStringList{"No", "年月日", "曜日", "朝飲薬", "昼飲薬", "夜飲薬", "他飲薬",
                                              "１行日記", "記念日", "ゴミの日", "MyRec", "ｺﾒﾝﾄRec"}));
    const QList<int> widths = {700, 1800, 500, 700, 700, 700, 700, 4500};
    for (int c = 0; c < widths.size(); ++c) QCOMPARE(days()->ColWidthTwips(c), widths[c]);
    // The anniversary and garbage columns share the room the grid has left.
    QVERIFY(days()->ColWidthTwips(kColAnniversary) >= 2000);
    QVERIFY(days()->ColWidthTwips(kColGarbage) >= 500);
    int shown = 0;
    for (int c = 0; c < kDayColumns; ++c) shown += days()->ColHidden(c) ? 0 : Twips(days()->ColWidthTwips(c));
    QVERIFY(shown <= days()->width() && shown > days()->width() - 40);
    QVERIFY(days()->ColHidden(kColRec));
    QVERIFY(days()->ColHidden(kColSaveFlag));
    QCOMPARE(days()->RowHeightTwips(0), 350);
    QCOMPARE(days()->RowHeightTwips(50), 550);
    QCOMPARE(RowTexts(46, 0, 2), (QStringList{"46", "2024年02月15日", "木"}));
    QCOMPARE(days()->Text(1, kColAnniversary), QString("元日"));
    QCOMPARE(days()->Text(46, kColRec), QString("46"));
    QCOMPARE(days()->BackColor(46, kColDate), QColor(142, 203, 203));
    QCOMPARE(days()->BackColor(46, kColDiary), QColor(239, 255, 255));
    QCOMPARE(days()->FontSize(46, kColMorning), 7);
    QVERIFY(days()->ColAlignment(kColDiary) & Qt::AlignTop);
    // Today: bold, its texts tinted, the fourth row shown.
    QVERIFY(days()->Bold(kTodayRow, 0) && days()->Bold(kTodayRow, kColGarbage));
    QVERIFY(!days()->Bold(kTodayRow - 1, 0));
    QCOMPARE(days()->BackColor(kTodayRow, kColAnniversary), QColor(255, 255, 192));
    QCOMPARE(days()->TopRow(), kTodayRow - 3);
    QCOMPARE(Control<QLabel>(screen(), RecordScreenNames::kRange)->text(), QString("2024年01月01日～2024年06月14日"));
    QCOMPARE(Control<QPushButton>(screen(), RecordScreenNames::kViewSwitch)->text(), RecordScreen::RecordViewCaption());
    QVERIFY(!Control<QFrame>(screen(), RecordScreenNames::kEventFrame)->isVisible());
    QCOMPARE(screen()->HolderRow(), 0);
  }

  // What a row stands for comes from the record it was filled from: texts
  // put into its cells change nothing of which record a status goes to.
  void RowsAnswerFromTheirRecordsNotFromTheirCells() {
    days()->SetText(kTodayRow, kColRec, "3");
    days()->SetText(kTodayRow, kColDate, "2024年01月03日");
    QCOMPARE(days()->RecordOf(kTodayRow), kTodayRow);
    QCOMPARE(days()->RowOfRecord(kTodayRow), kTodayRow);
    QCOMPARE(days()->RowOfDate(kToday), kTodayRow);
    const QByteArray third = f_->files.DayFileBytes().mid(2 * DayRecord::kSize, DayRecord::kSize);
    KeyAt(kTodayRow, kColMorning, Qt::Key_F4);
    QCOMPARE(screen()->HolderRec(), kTodayRow);
    QCOMPARE(f_->Day(kToday).StatusMorning, SlotStatus::kTaken);
    QCOMPARE(f_->files.DayFileBytes().mid(2 * DayRecord::kSize, DayRecord::kSize), third);
  }

  void StatusesShownBeforeAndAfterAnEntry() {
    // Never recorded: computed from the medicines (morning and evening have
    // units), whatever the bytes say (the file holds 1, 1, 1, 0).
    QCOMPARE(RowTexts(10, kColMorning, kColFree), (QStringList{"待ち", "なし", "待ち", "なし"}));
    QCOMPARE(days()->BackColor(10, kColNoon), QColor(192, 255, 255));
    QCOMPARE(days()->BackColor(10, kColMorning), QColor(192, 255, 192));
    KeyAt(10, kColMorning, Qt::Key_F4);
    QCOMPARE(RowTexts(10, kColMorning, kColFree), (QStringList{"飲んだ", "なし", "待ち", "なし"}));
    screen()->FillDayGrid();
    // Recorded now: all four stored bytes show.
    QCOMPARE(RowTexts(10, kColMorning, kColFree), (QStringList{"飲んだ", "待ち", "待ち", "なし"}));
  }

  void F3OnAPastDayWritesTheRecord() {
    f_->alarms->SetChime(true);
    const QByteArray before = f_->files.DayFileBytes();
    KeyAt(5, kColNoon, Qt::Key_F3);
    QCOMPARE(days()->Text(5, kColNoon), QString("忘れ"));
    QCOMPARE(days()->BackColor(5, kColNoon), QColor(255, 208, 255));
    QByteArray expected = before;
    expected[4 * 409 + 314] = 2;
    expected.replace(4 * 409 + 405, 4, QByteArray("\x01\x00\x00\x00", 4));
    QCOMPARE(f_->files.DayFileBytes(), expected);
    QCOMPARE(f_->tones.played, (std::vector<std::pair<int, int>>{{330, 300}}));
    QVERIFY(f_->dialogs.shown.empty());
  }

  void StatusEntryForTodayMovesTheAlarm() {
    QCOMPARE(screen()->NextAlarmLine(), QString("次のアラームは　07:00 です。"));
    KeyAt(kTodayRow - 1, kColMorning, Qt::Key_F4);  // yesterday
    QCOMPARE(Codes(f_->alarms->State().today_states), (QList<int>{1, 0, 1, 0}));
    QCOMPARE(screen()->NextAlarmLine(), QString("次のアラームは　07:00 です。"));
    KeyAt(kTodayRow, kColMorning, Qt::Key_F4);
    QCOMPARE(Codes(f_->alarms->State().today_states), (QList<int>{3, 0, 1, 0}));
    QCOMPARE(screen()->NextAlarmLine(), QString("次のアラームは　19:00 です。"));
    QCOMPARE(Statuses(kToday), (QList<int>{3, 1, 1, 0}));
    QCOMPARE(f_->Day(kToday).SaveFlag, 1);
  }

  void LaterDaysAreRefused() {
    const QByteArray before = f_->files.DayFileBytes();
    f_->alarms->Snooze(3);
    QVERIFY(f_->alarms->State().snooze_time.isValid());
    QWidget* notice = Control<QLabel>(screen(), RecordScreenNames::kNotice);
    bool shown_during_pause = false;
    f_->waiter.DuringNextWait([&] { shown_during_pause = notice->isVisible(); });
    days()->SetCurrentCell(kTodayRow + 1, kColEvening);
    f_->waiter.asked.clear();
    f_->waiter.timed.clear();
    QTest::mouseClick(Control<QPushButton>(screen(), RecordScreenNames::StatusButton(3)), Qt::LeftButton);
    QVERIFY(shown_during_pause);
    QCOMPARE(qobject_cast<QLabel*>(notice)->text(), QString("本日以降は実績登録できません。"));
    QVERIFY(notice->isVisible());  // still, after the button's pause: a notice stands 3 s
    f_->waiter.RunTimers();
    QVERIFY(!notice->isVisible());
    QCOMPARE(f_->files.DayFileBytes(), before);
    QCOMPARE(days()->Text(kTodayRow + 1, kColEvening), QString("待ち"));
    // The button's own steps still ran: snooze gone, the line says at once
    // what is next instead of the countdown, due check armed.
    QVERIFY(!f_->alarms->State().snooze_time.isValid());
    QCOMPARE(screen()->NextAlarmLine(), QString("次のアラームは　07:00 です。"));
    QVERIFY(f_->alarms->IsDueCheckArmed());
    // The button's pause, and the notice's time.
    QCOMPARE(f_->waiter.asked, (std::vector<double>{0.5}));
    QCOMPARE(f_->waiter.timed, (std::vector<double>{kLeastNoticeSeconds}));
  }

  // The notice stands for a moment on the screen's free room: over the
  // legend or a button it would leave both unreadable.
  void NoticeCoversNoOtherControl_data() {
    QTest::addColumn<bool>("later_day");
    QTest::addRow("a later day refused") << true;
    QTest::addRow("an edit saved") << false;
  }
  void NoticeCoversNoOtherControl() {
    QFETCH(bool, later_day);
    QWidget* notice = Control<QLabel>(screen(), RecordScreenNames::kNotice);
    if (later_day) {
      KeyAt(kTodayRow + 1, kColMorning, Qt::Key_F4);
    } else {
      TypeInto(30, kColDiary, "散歩");
    }
    QVERIFY(notice->isVisible());
    QStringList covered;
    for (QWidget* w : screen()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (w != notice && w->isVisible() && w->geometry().intersects(notice->geometry())) covered << w->objectName();
    }
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(", ")));
    f_->waiter.RunTimers();
    QVERIFY(!notice->isVisible());
    QVERIFY(screen()->rect().contains(notice->geometry()));
  }

  void StatusButtonLooksPressedDuringItsPause() {
    QPushButton* b = Control<QPushButton>(screen(), RecordScreenNames::StatusButton(3));
    QCOMPARE(b->property("faceColour").value<QColor>(), QColor(240, 240, 240));
    QColor during;
    bool bold = false;
    f_->waiter.DuringNextWait([&] {
      during = b->property("faceColour").value<QColor>();
      bold = b->font().bold();
    });
    days()->SetCurrentCell(20, kColEvening);
    b->click();
    QCOMPARE(during, QColor(255, 255, 0));
    QVERIFY(bold);
    QCOMPARE(b->property("faceColour").value<QColor>(), QColor(240, 240, 240));
    QVERIFY(!b->font().bold());
    QCOMPARE(days()->Text(20, kColEvening), QString("飲んだ"));
  }

  void EntriesOutsideTheSlotCells_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addRow("nothing chosen since start") << -1 << -1;
    QTest::addRow("diary column") << 20 << int{kColDiary};
    QTest::addRow("date column") << 20 << int{kColDate};
  }
  void EntriesOutsideTheSlotCells() {
    QFETCH(int, row);
    QFETCH(int, col);
    f_->alarms->SetChime(true);
    const QByteArray before = f_->files.DayFileBytes();
    if (row >= 0) days()->SetCurrentCell(row, col);
    screen()->EnterSlotStatus(113);
    QCOMPARE(f_->dialogs.Told(), QStringList{"服薬実績を登録するセルをクリックしてください。\r  \r"});
    QCOMPARE(f_->dialogs.shown.back().icon, Dialogs::Icon::kError);
    QCOMPARE(f_->files.DayFileBytes(), before);
    // The chime answered the key before the check.
    QCOMPARE(f_->tones.played, (std::vector<std::pair<int, int>>{{294, 300}}));
  }

  // A record file that cannot be written: every failure is reported, and no
  // cell claims a status or a maxim the file does not hold.
  void FailedWritesChangeNoCell() {
    const QString path = f_->files.data_dir + "/Myイベント.dat";
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    KeyAt(5, kColNoon, Qt::Key_F3);
    QCOMPARE(days()->Text(5, kColNoon), QString("なし"));
    f_->dialogs.next_answers = {true};
    screen()->TransferMaxims(MaximMode::kAdd);
    QCOMPARE(days()->Text(1, kColDiary), QString());
    const QStringList told = f_->dialogs.Told();
    QCOMPARE(told.size(), 2);
    QVERIFY(told[0].contains("エラーの場所： 服薬実績登録"));
    QVERIFY(told[1].contains("エラーの場所： 格言転送"));
    QVERIFY(!told.join("").contains("転送が完了しました。"));
  }

  void OtherKeysDoNothing() {
    const QByteArray before = f_->files.DayFileBytes();
    KeyAt(20, kColMorning, Qt::Key_F6);
    screen()->EnterSlotStatus(13);
    QCOMPARE(f_->files.DayFileBytes(), before);
    QVERIFY(f_->dialogs.shown.empty());
  }

  void EnteringTodayKeepsTheOtherSlotsAsDerived() {
    // A free-slot dose: today's record holds 0 there (as created), the
    // schedule derives "waiting" for it, and neither an entry in another slot
    // nor a fill may silence it.
    f_->files.WriteTimes("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"21:00\"\r\n");
    f_->files.AddMedicine("", "", "", "1");
    f_->alarms->RefreshTodayStates();
    QCOMPARE(Codes(f_->alarms->State().today_states), (QList<int>{1, 0, 1, 1}));
    KeyAt(kTodayRow, kColMorning, Qt::Key_F4);
    QCOMPARE(Codes(f_->alarms->State().today_states), (QList<int>{3, 0, 1, 1}));
    screen()->FillDayGrid();
    QCOMPARE(Codes(f_->alarms->State().today_states), (QList<int>{3, 0, 1, 1}));
  }

  void PopupAnswersReachTodaysRow() {
    f_->alarms->Answer(1, SlotStatus::kForgotten);
    QCOMPARE(days()->Text(kTodayRow, kColMorning), QString("忘れ"));
    QCOMPARE(days()->BackColor(kTodayRow, kColMorning), QColor(255, 208, 255));
    QCOMPARE(days()->Text(kTodayRow, kColEvening), QString("待ち"));
  }

  void EditsAreSavedAtOnce() {
    f_->waiter.asked.clear();
    f_->waiter.timed.clear();
    TypeInto(30, kColDiary, "病院の日。血圧128/80");
    QCOMPARE(f_->Day(QDate(2024, 1, 30)).Diary, QString("病院の日。血圧128/80"));
    QCOMPARE(f_->files.DayFileBytes().mid(29 * 409 + 11, 302), FixedField("病院の日。血圧128/80", 302));
    QVERIFY(f_->waiter.asked.empty());
    QCOMPARE(f_->waiter.timed, std::vector<double>{kLeastNoticeSeconds});
    QVERIFY(Control<QLabel>(screen(), RecordScreenNames::kNotice)->isVisible());
    f_->waiter.RunTimers();
    QVERIFY(!Control<QLabel>(screen(), RecordScreenNames::kNotice)->isVisible());
    QCOMPARE(Control<QLabel>(screen(), RecordScreenNames::kNotice)->text(), QString("保存しました。"));
    TypeInto(30, kColGarbage, "紙類");
    QCOMPARE(f_->Day(QDate(2024, 1, 30)).Garbage, QString("紙類"));
    QCOMPARE(f_->Day(QDate(2024, 1, 30)).Diary, QString("病院の日。血圧128/80"));
    QVERIFY(f_->dialogs.shown.empty());
  }

  void TooLongOrUnstorableTextIsNeverLostUnseen_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("told");
    const QString long_diary = QString(150, u'日') + "あいう";
    QTest::addRow("diary over 302 bytes")
        << static_cast<int>(kColDiary) << long_diary << (QString(150, u'日') + "あ") << "「いう」";
    QTest::addRow("anniversary over 42 bytes")
        << static_cast<int>(kColAnniversary) << "おじいちゃんとおばあちゃんの結婚記念日のお祝い"
        << "おじいちゃんとおばあちゃんの結婚記念日のお"
        << "「祝い」";
    QTest::addRow("an emoji in the garbage column") << static_cast<int>(kColGarbage) << "可燃ゴミ🗑"
                                                    << "可燃ゴミ"
                                                    << "「🗑」";
  }
  void TooLongOrUnstorableTextIsNeverLostUnseen() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, told);
    TypeInto(40, col, typed);
    // The cell shows what the record holds, and the user is told the rest.
    QCOMPARE(days()->Text(40, col), stored);
    const DayRecord r = f_->Day(QDate(2024, 2, 9));
    QCOMPARE(col == kColDiary ? r.Diary : col == kColAnniversary ? r.Anniversary : r.Garbage, stored);
    QCOMPARE(f_->dialogs.Told().size(), 1);
    QVERIFY2(f_->dialogs.Told().first().contains(told), qPrintable(f_->dialogs.Told().first()));
    QCOMPARE(f_->dialogs.shown.back().icon, Dialogs::Icon::kWarning);
  }

  // A click puts a date or a text into the search box, to be looked up in
  // every year; a row number or a slot status would find nothing useful.
  void ClickedCellGoesToTheSearchBox_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("box");
    QTest::addRow("date") << int(kColDate) << "2024年05月15日";
    QTest::addRow("anniversary") << int(kColAnniversary) << "憲法記念日";
    QTest::addRow("row number") << int(kColNo) << "";
    QTest::addRow("weekday") << int(kColWeekday) << "";
    QTest::addRow("slot") << int(kColMorning) << "";
  }
  void ClickedCellGoesToTheSearchBox() {
    QFETCH(int, col);
    QFETCH(QString, box);
    const int row = col == kColAnniversary ? f_->Row(QDate(2024, 5, 3)) : kTodayRow;
    days()->SetTopRow(row);
    const QRect cell = days()->CellRect(row, col);
    QVERIFY(!cell.isEmpty());
    QWidget* target = days()->childAt(cell.center());
    const QPoint at = target->mapFrom(days(), cell.center());
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(days()->CurrentCol(), col);
    QCOMPARE(screen()->SearchBox()->text(), box);
  }

  // Home from the diary lands on the row number, which takes no typing.
  void RowNumbersCannotBeEdited() {
    days()->SetCurrentCell(10, kColDiary);
    View(days())->setFocus();
    QVERIFY(days()->Editable());
    QTest::keyClick(View(days()), Qt::Key_Home);
    QCOMPARE(days()->CurrentCol(), int(kColNo));
    QVERIFY(!days()->Editable());
    QTest::keyClicks(View(days()), "99");
    QTest::keyClick(View(days()), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(days()->Text(10, kColNo), QString("10"));
    for (QLineEdit* e : days()->findChildren<QLineEdit*>()) QVERIFY(!e->isVisible());
  }

  // "本日" is the keyboard's way to today's dose as well: the current cell
  // goes to today's first waiting slot, and F4 answers it there.
  void TodayButtonThenF4AnswersTodaysFirstWaitingSlot() {
    days()->SetCurrentCell(3, kColDiary);
    QTest::mouseClick(screen()->findChild<QPushButton*>("Command14"), Qt::LeftButton);
    QCOMPARE(days()->CurrentRow(), kTodayRow);
    QCOMPARE(days()->CurrentCol(), int(kColMorning));
    QCOMPARE(screen()->HolderRec(), kTodayRow);
    QVERIFY(!days()->Editable());
    QTest::keyClick(View(days()), Qt::Key_F4);
    QCOMPARE(f_->Day(kToday).StatusMorning, SlotStatus::kTaken);
    QCOMPARE(days()->Text(kTodayRow, kColMorning), QString("飲んだ"));
    // With the morning answered, the evening is next.
    screen()->ShowToday();
    QCOMPARE(days()->CurrentCol(), int(kColEvening));
  }

  void Search() {
    TypeInto(3, kColDiary, "ｒｅｋｉの散歩");
    TypeInto(75, kColDiary, "Reki と散歩");
    f_->waiter.asked.clear();
    f_->waiter.timed.clear();
    QLineEdit* box = screen()->SearchBox();
    box->setText("3/15");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(ShownRows(), QList<int>{75});
    QVERIFY(days()->isVisible());
    QVERIFY(f_->waiter.asked.empty());
    QCOMPARE(f_->waiter.timed, std::vector<double>{0.5});
    f_->waiter.RunTimers();
    QVERIFY(!Control<QLabel>(screen(), RecordScreenNames::kSearchProgress)->isVisible());

    // Lower case half-width finds full-width and mixed case.
    box->setText("reki");
    screen()->findChild<QPushButton*>("全検索")->click();
    QCOMPARE(ShownRows(), (QList<int>{3, 75}));
    // Narrowing only hides more.
    box->setText("散歩");
    screen()->findChild<QPushButton*>("絞込検索")->click();
    QCOMPARE(ShownRows(), (QList<int>{3, 75}));
    box->setText("3/15");
    screen()->findChild<QPushButton*>("絞込検索")->click();
    QCOMPARE(ShownRows(), QList<int>{75});
    // An empty key leaves the filter as it is; "再表示" shows everything.
    box->setText("  ");
    screen()->SearchDayGrid(true);
    QCOMPARE(ShownRows(), QList<int>{75});
    screen()->findChild<QPushButton*>("再表示2")->click();
    QCOMPARE(ShownRows().size(), 166);
    // Esc empties the box.
    box->setText("x");
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QString());
  }

  void TodayButtonShowsTodayAgain() {
    screen()->SearchBox()->setText("2/1");
    screen()->SearchAll();
    QCOMPARE(ShownRows(), QList<int>{32});
    days()->SetTopRow(1);
    screen()->findChild<QPushButton*>("Command14")->click();
    QCOMPARE(ShownRows(), (QList<int>{32, kTodayRow}));
    // Both rows fit the view now, so today is in sight below the other.
    const QRect today = days()->CellRect(kTodayRow, kColDate);
    QVERIFY(!today.isEmpty() && days()->rect().contains(today.center()));
  }

  void TodayButtonScrollsToTheFourthRow() {
    days()->SetTopRow(1);
    screen()->ShowToday();
    QCOMPARE(days()->TopRow(), kTodayRow - 3);
  }

  void ViewSwitch() {
    QPushButton* view = Control<QPushButton>(screen(), RecordScreenNames::kViewSwitch);
    view->click();
    QCOMPARE(view->text(), RecordScreen::EventViewCaption());
    QVERIFY(Control<QFrame>(screen(), RecordScreenNames::kEventFrame)->isVisible());
    for (int c = kColMorning; c <= kColFree; ++c) QVERIFY(days()->ColHidden(c));
    QVERIFY(days()->ColWidthTwips(kColAnniversary) >= 1500);
    const int event_view_width = days()->ColWidthTwips(kColAnniversary);
    QCOMPARE(Control<QFrame>(screen(), RecordScreenNames::kGridFrame)->width(), Twips(10995));
    QCOMPARE(days()->width(), Twips(10525));
    view->click();
    QCOMPARE(view->text(), RecordScreen::RecordViewCaption());
    QVERIFY(!Control<QFrame>(screen(), RecordScreenNames::kEventFrame)->isVisible());
    for (int c = kColMorning; c <= kColFree; ++c) QVERIFY(!days()->ColHidden(c));
    QVERIFY(days()->ColWidthTwips(kColAnniversary) > event_view_width);
    QCOMPARE(Control<QFrame>(screen(), RecordScreenNames::kGridFrame)->geometry().right() + 1,
             screen()->width() - Twips(350));
    // A fill keeps the view it finds.
    view->click();
    screen()->FillDayGrid();
    QVERIFY(days()->ColHidden(kColMorning));
  }

  void ChimeToggle() {
    const QString path = f_->files.settings_dir + "/チャイムON_OFF.csv";
    QToolButton* chime = Control<QToolButton>(screen(), RecordScreenNames::kChime);
    QVERIFY(!chime->isChecked());
    chime->click();
    QCOMPARE(f_->alarms->State().chime_on, qint16(1));
    QVERIFY(chime->isChecked());
    QCOMPARE(ReadAll(path), QByteArray("1\r\n"));
    chime->click();
    QCOMPARE(f_->alarms->State().chime_on, qint16(0));
    QCOMPARE(ReadAll(path), QByteArray("0\r\n"));
    QCOMPARE(chime->accessibleDescription(), QString("オフ"));
  }

  void MaximsFillEmptyLinesUpToToday() {
    TypeInto(kTodayRow, kColDiary, "今日の日記");
    TypeInto(kTodayRow - 2, kColDiary, "◇古い格言");
    const QByteArray before = f_->files.DayFileBytes();
    f_->dialogs.next_answers = {true};
    screen()->findChild<QPushButton*>("Command16_2")->click();
    QCOMPARE(f_->dialogs.Asked().size(), 1);
    QCOMPARE(f_->dialogs.Told().last(), QString("転送が完了しました。\r  \r"));
    const QStringList maxims = LoadMaxims();
    for (int r = 1; r < kTodayRow; ++r) {
      if (r == kTodayRow - 2) continue;
      const QString diary = f_->Day(QDate(2024, 1, 1).addDays(r - 1)).Diary;
      QVERIFY2(diary.startsWith("◇") && maxims.contains(diary.mid(1)), qPrintable(diary));
      QCOMPARE(days()->Text(r, kColDiary), diary);
    }
    QCOMPARE(f_->Day(kToday).Diary, QString("今日の日記"));
    QCOMPARE(f_->Day(kToday.addDays(-2)).Diary, QString("◇古い格言"));
    // Days after today are not touched at all.
    const int after = kTodayRow * 409;
    QCOMPARE(f_->files.DayFileBytes().mid(after), before.mid(after));

    // Replace mode draws anew for marked lines and leaves the user's alone.
    f_->dialogs.next_answers = {true};
    screen()->TransferMaxims(MaximMode::kReplace);
    QVERIFY(f_->Day(kToday.addDays(-2)).Diary != QString("◇古い格言"));
    QCOMPARE(f_->Day(kToday).Diary, QString("今日の日記"));
  }

  void MaximsAnsweredNoChangeNothing() {
    const QByteArray before = f_->files.DayFileBytes();
    f_->dialogs.next_answers = {false};
    screen()->TransferMaxims(MaximMode::kAdd);
    QCOMPARE(f_->files.DayFileBytes(), before);
    QCOMPARE(f_->dialogs.Told(), QStringList{});
  }

  void HoverTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addRow("status button 3") << "Command1_3"
                                     << "選択したセルを　「飲んだ！」 に設定します。F4 キーを押すのと同じ機能です。";
    QTest::addRow("status button 0") << "Command1_0"
                                     << "選択したセルを　「飲薬なし」 に設定します。F1 キーを押すのと同じ機能です。";
    QTest::addRow("today") << "Command14"
                           << "グリッドの行を移動して本日を上から4行目に表示します。（Alt+H）";
    QTest::addRow("view switch") << "Command3"
                                 << "服薬実績の登録画面と記念日、ゴミ収集日の登録表示を切り替えます。";
    QTest::addRow("chime") << "Image2"
                           << "実績登録ボタンをクリックしたときのBeep音切替をします。";
    QTest::addRow("range") << "Label4"
                           << "グリッドの日付範を表示します。本日から１ヶ月先まで最大15年分を表示します。";
    QTest::addRow("narrow") << "絞込検索"
                            << "現在表示のデータからさらに絞り込んで検索します。";
    QTest::addRow("redisplay") << "再表示2"
                               << "検索結果を破棄して全データを表示します。";
    QTest::addRow("full") << "全検索"
                          << "全データを対象に検索します。　再表示ボタンを押した状態で検索を開始します。";
    QTest::addRow("popup") << "Command10"
                           << "服薬タイマーの画面を表示します。";
    QTest::addRow("maxims replace")
        << "Command16_1"
        << "本日までの1行日記が空白と格言転送済みの場合にことわざ、サラリーマン川柳、格言などを入れ替えます。";
    QTest::addRow("maxims add") << "Command16_2"
                                << "本日までの1行日記が空白の場合にことわざ、サラリーマン川柳、格言などを転送します。";
    QTest::addRow("day grid") << "VSFlexGrid2"
                              << "";
    QTest::addRow("grid frame") << "Frame1"
                                << "";
  }
  void HoverTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(HoverTextOver(screen(), name), text);
  }

  void ControlsCanBeFoundAndReached() {
    for (QWidget* w : screen()->findChildren<QWidget*>()) {
      if (!w->isVisible()) continue;
      if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        QVERIFY2(!b->text().isEmpty() || !b->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
      }
      if (qobject_cast<QLineEdit*>(w) != nullptr) QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
  }
};

// A file that does not reach today, and a today past the dates a day index
// can name.
class RecordScreenRangeTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QuietenPlatformNotices(); }

  // A day whose stored date is damaged shows it as stored; it is still found
  // by the date it reads as (one without a year in the year asked about),
  // and never by a date it does not read as.
  void DamagedDatesAreFoundByWhatTheyReadAs() {
    const StatusColourTable colours;
    DayGrid grid(colours);
    DayGridData data;
    const QStringList stored = {"2024/03/05", "2024/3/6", "3/7", "20x4/03/08"};
    for (int i = 0; i < stored.size(); ++i) {
      DayRecord r;
      r.DayDate = stored[i];
      r.DayRec = i + 1;
      r.Weekday = 3;
      data.rows.push_back(MakeDayRow(i + 1, r, PerSlot<bool>{}));
    }
    data.range.rows = static_cast<int>(data.rows.size());
    grid.LayOut(true, data.range.rows);
    grid.FillRows(data);
    QCOMPARE(grid.Text(2, kColDate), QString("2024/3/6"));
    QCOMPARE(grid.RowOfDate(QDate(2024, 3, 5)), 1);
    QCOMPARE(grid.RowOfDate(QDate(2024, 3, 6)), 2);
    QCOMPARE(grid.RowOfDate(QDate(2025, 3, 7)), 3);
    QCOMPARE(grid.RowOfDate(QDate(2024, 3, 8)), 0);
    QCOMPARE(grid.DateOf(3, QDate(2023, 1, 1)), std::optional<QDate>(QDate(2023, 3, 7)));
    QCOMPARE(grid.DateOf(4, QDate(2024, 1, 1)), std::nullopt);
    QCOMPARE(grid.RecordOf(4), 4);
    QCOMPARE(grid.RowOfRecord(3), 3);
    // A new layout holds no rows until they are filled.
    grid.LayOut(true, 4);
    QCOMPARE(grid.RecordOf(1), 0);
    QCOMPARE(grid.RowOfDate(QDate(2024, 3, 5)), 0);
  }

  void FileEndingBeforeTodayShowsAllItsDays() {
    ScreenFixture f(QDateTime(QDate(2024, 5, 15), QTime(10, 0)), QDate(2024, 1, 1), 100);
    f.Start();
    QCOMPARE(f.Days()->DataRows(), 100);
    for (int c = 0; c < 12; ++c) QVERIFY(!f.Days()->Bold(100, c));
    QCOMPARE(Control<QLabel>(f.screen.get(), RecordScreenNames::kRange)->text(),
             QString("2024年01月01日～2024年04月09日"));
    QCOMPARE(Codes(f.alarms->State().today_states), (QList<int>{0, 0, 0, 0}));
    // "本日" finds no row and changes nothing.
    f.Days()->SetTopRow(10);
    f.screen->ShowToday();
    QCOMPARE(f.Days()->TopRow(), 10);
    QVERIFY(f.dialogs.shown.empty());
  }

  // A file that ends before today (it could not be extended, say) shows
  // every day it has; today has no row, and the commands that need today's
  // row say so plainly.
  void TodayPastTheFileShowsItsDaysWithoutToday() {
    ScreenFixture f(QDateTime(QDate(2039, 12, 20), QTime(10, 0)), QDate(2024, 3, 1), 5479);
    f.Start();
    QCOMPARE(f.Days()->Rows(), 5480);
    QCOMPARE(Control<QLabel>(f.screen.get(), RecordScreenNames::kRange)->text(),
             QString::fromUtf8("2024年03月01日～2039年03月01日"));
    f.screen->EnterSlotStatus(115);
    QCOMPARE(f.dialogs.Told().size(), 1);
    f.dialogs.next_answers = {true};
    f.screen->TransferMaxims(MaximMode::kAdd);
    QCOMPARE(f.dialogs.Told().last(), QString("転送が完了しました。\r  \r"));
    QVERIFY(f.dialogs.unscripted.isEmpty());
  }

  // Files grow ahead of the calendar: a long-kept file needs more rows than
  // any fixed layout would give it, and every one of them is shown and used.
  void LongFilesShowEveryDay_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("today");
    QTest::newRow("past 6,400 rows in 2040") << QDate(2023, 3, 1) << 6700 << QDate(2040, 9, 20);
    QTest::newRow("fifty years") << QDate(2022, 1, 1) << 18262 << QDate(2071, 11, 20);
  }
  void LongFilesShowEveryDay() {
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QDate, today);
    ScreenFixture f(QDateTime(today, QTime(10, 0)), first, days);
    f.Start();
    const QDate last = std::min(today.addDays(30), first.addDays(days - 1));
    const int rows = static_cast<int>(first.daysTo(last)) + 1;
    QCOMPARE(f.Days()->DataRows(), rows);
    QCOMPARE(f.Days()->Text(rows, kColDate), GridDateText(last));
    QCOMPARE(f.Days()->RecordOf(rows), rows);
    QCOMPARE(Control<QLabel>(f.screen.get(), RecordScreenNames::kRange)->text(),
             GridDateText(first) + "～" + GridDateText(last));
    const int t = f.Row(today);
    QCOMPARE(t, static_cast<int>(first.daysTo(today)) + 1);
    QVERIFY(f.Days()->Bold(t, kColDate));
    QCOMPARE(f.Days()->TopRow(), t - 3);
    f.Days()->SetCurrentCell(t, kColMorning);
    QTest::keyClick(f.Days()->focusProxy(), Qt::Key_F4);
    QCOMPARE(f.Days()->Text(t, kColMorning), QString("飲んだ"));
    QCOMPARE(f.Day(today).StatusMorning, SlotStatus::kTaken);
    QCOMPARE(f.Day(today).SaveFlag, 1);
    QVERIFY2(f.dialogs.Told().isEmpty(), qPrintable(f.dialogs.Told().join('|')));
    QCOMPARE(f.Days()->TextsOutsideGrid(), 0);
  }

  // A slot only a stopped medicine has asks for no dose, on the grid and in
  // the popup alike; the morning waits in both.
  void StoppedMedicineSlotIsNoDoseInGridAndPopup() {
    ScreenFixture f(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    f.files.AddMedicine("", "1", "", "", "中止");
    f.files.WriteTimes("\"07:00\"\r\n\"12:00\"\r\n\"19:00\"\r\n\"\"\r\n");
    f.Start();
    const int t = f.Row(QDate(2024, 5, 15));
    QCOMPARE(f.Days()->Text(t, kColNoon), QString("なし"));
    QCOMPARE(f.Days()->Text(t + 1, kColNoon), QString("なし"));
    QCOMPARE(f.alarms->State().today_states[kNoon], SlotStatus::kNone);
    QCOMPARE(Control<QGroupBox>(f.alarms->Popup(), AlarmPopupNames::SlotFrame(kNoon))->title(),
             QString("昼時間 服薬はありません"));
    QCOMPARE(f.Days()->Text(t, kColMorning), QString("待ち"));
    QCOMPARE(f.alarms->State().today_states[kMorning], SlotStatus::kWaiting);
    QCOMPARE(Control<QGroupBox>(f.alarms->Popup(), AlarmPopupNames::SlotFrame(kMorning))->title(),
             QString("朝時間 実績入力待ち"));
  }

  // A write to a row the grid does not have is told, once, not dropped
  // unseen.
  void WritesOutsideTheGridAreTold() {
    ScreenFixture f(QDateTime(QDate(2024, 5, 15), QTime(10, 0)), QDate(2024, 1, 1), 100);
    f.Start();
    f.Days()->ShowStatus(500, kMorning, SlotStatus::kTaken);
    f.Days()->ShowStatus(501, kMorning, SlotStatus::kTaken);
    QCOMPARE(f.Days()->TextsOutsideGrid(), 2);
    QCOMPARE(f.dialogs.Told().size(), 1);
    QVERIFY2(f.dialogs.Told().first().contains("500 行目"), qPrintable(f.dialogs.Told().first()));
  }
};

int main(int argc, char** argv) {
  RecordScreenTest first;
  RecordScreenRangeTest second;
  return RunTests(argc, argv, {&first, &second});
}

#include "test_record_screen.moc"
