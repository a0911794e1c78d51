/*
 * Tests the weekly screen end to end over fakes. Each test builds a Fixture: a temporary program
 * directory holding a year of daily records from 2024/01/01 with weekly counts that differ, a fake
 * clock set to 10:00 on the chosen day, and the screen wired to fake dialogs, shell and tone
 * player. The tests drive the screen through its week buttons, the keyboard and the mouse. They
 * check which weeks the chart window holds, the range label, the "No Data" label, the advice
 * panel, hover texts and what assistive technology reads. The tests call ShowWeeklyScreen before
 * they read Table() or the chart's scale.
 */
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "core/messages.h"
#include "report/weekly_screen.h"
#include "support/controls.h"
#include "support/fakes.h"
#include "support/hover_probe.h"
#include "support_days.h"

namespace {

using N = WeeklyScreenNames;

// 2024/01/01 is a Monday; week n ends on Saturday 2024/01/06 + 7 (n − 1).
const QDate kFirstDay(2024, 1, 1);

// A program directory with a daily record file of a year from 2024/01/01, a
// clock on `today`, and the screen over fakes.
struct Fixture {
  // The clock stands at 10:00 on `today`, the waiter runs on that clock, and data and program
  // paths both sit under the one temporary directory, so every test starts from its own empty
  // folder.
  explicit Fixture(const QDate& today)
      : clock(QDateTime(today, QTime(10, 0))),
        waiter(&clock),
        paths(AppPaths::Under(dir.path(), dir.path())),
        screen(Services{clock, waiter, dialogs, shell, tones}, paths) {
    // Varied weeks: week n has (n × 5) % 22 taken of 21 due (a few weeks
    // empty), so bars differ.
    WriteDayFile(paths.data_dir, MakeDayRecords(kFirstDay, 366, [](const QDate& d) {
                   // 2023/12/31 is a Sunday, so weeks run Sunday to Saturday: 2024/01/06 gives 6 /
                   // 7 + 1 = 1, and 2024/01/07 gives 7 / 7 + 1 = 2.
                   const int week = static_cast<int>(QDate(2023, 12, 31).daysTo(d) / 7) + 1;
                   // For example, week 30 gives 150 % 22 = 18 taken; week 22 gives 110 % 22 = 0.
                   const int taken = (week * 5) % 22;
                   // A week with none taken gets none missed either, so nothing is due and it has
                   // no bar. The third argument is the weekday with Sunday as 0 and Saturday as 6.
                   return SpreadCounts(taken, taken == 0 ? 0 : 21 - taken, d.dayOfWeek() % 7);
                 }));
    // A fixed size gives the chart and the advice panel known geometry for the size and position
    // checks.
    screen.resize(1200, 800);
  }
  // Puts the rich-text advice document from the test data where the screen reads it; tests that
  // open the advice panel successfully call this first.
  void CopyAdvice() {
    QVERIFY(QFile::copy(QFINDTESTDATA("../../data/beside/飲みわすれ防止.rtf"), screen.AdvicePath()));
  }
  // Declaration order is construction order: the directory comes first because `paths` is built
  // from it, and the screen comes last so that every fake and `paths` exist before it is
  // constructed.
  QTemporaryDir dir;
  FakeClock clock;
  FakeWaiter waiter;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTonePlayer tones;
  AppPaths paths;
  WeeklyScreen screen;
};

}  // namespace

class WeeklyScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // 30 weeks: weeks 7 to 30 first; "次週" 23 times, "先週" 6 times, one more
  // shows "No Data" and leaves the chart where it was.
  void ThirtyWeeks() {
    // 2024/07/31 is a Wednesday; the last Saturday, 2024/07/27, is 203 days after 2024/01/06, and
    // 203 / 7 = 29 gives week 30.
    Fixture f(QDate(2024, 7, 31));
    f.screen.ShowWeeklyScreen();
    QCOMPARE(f.screen.Table().WeekCount(), 30);
    // FirstChartWindow(30) is weeks 7 to 31; week 7 ends 2024/01/06 + 42 days = 2024/02/17, which
    // is where the label starts.
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 7);
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().q, 31);
    QCOMPARE(Control<QLabel>(&f.screen, N::kRange)->text(), QStringLiteral("2024/02/17～2024/07/27"));

    for (int i = 1; i <= 23; ++i) {
      // WeekButton(2) moves one week newer; each of these 23 presses still has a week to move to,
      // so "No Data" stays hidden.
      QTest::mouseClick(Control<QPushButton>(&f.screen, N::WeekButton(2)), Qt::LeftButton);
      QVERIFY(!Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
    }
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 30);
    // The window now starts at week 30 and reaches past the table, so the label shows no end date.
    QCOMPARE(Control<QLabel>(&f.screen, N::kRange)->text(), QStringLiteral("2024/07/27～"));
    // A 24th press would start the window past week 30, so "No Data" shows while the offset and p
    // stay where they were.
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::WeekButton(2)), Qt::LeftButton);
    QVERIFY(Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
    QCOMPARE(f.screen.Offset(), 23);
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 30);

    // Opening the screen again starts from the latest weeks.
    f.screen.ShowWeeklyScreen();
    QVERIFY(!Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
    QCOMPARE(f.screen.Offset(), 0);
    // WeekButton(1) moves one week older; six presses take p from 7 to 1.
    for (int i = 1; i <= 6; ++i) QTest::mouseClick(Control<QPushButton>(&f.screen, N::WeekButton(1)), Qt::LeftButton);
    QVERIFY(!Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 1);
    // Week 24 ends 2024/01/06 + 161 days = 2024/06/15.
    QCOMPARE(Control<QLabel>(&f.screen, N::kRange)->text(), QStringLiteral("2024/01/06～2024/06/15"));
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::WeekButton(1)), Qt::LeftButton);
    QVERIFY(Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 1);
    // The next press that can move hides "No Data" again.
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::WeekButton(2)), Qt::LeftButton);
    QVERIFY(!Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 2);
  }

  // 10 weeks: weeks 2 to 25, and neither button can move.
  void TenWeeks() {
    // 2024/03/13 is a Wednesday; its last Saturday, 2024/03/09, is week 10, and with fewer than 24
    // weeks the window is fixed at weeks 2 to 25.
    Fixture f(QDate(2024, 3, 13));
    f.screen.ShowWeeklyScreen();
    QCOMPARE(f.screen.Table().WeekCount(), 10);
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 2);
    QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().q, 25);
    // Week 2 ends 2024/01/13; week 25 is not in the table, so the range is open-ended.
    QCOMPARE(Control<QLabel>(&f.screen, N::kRange)->text(), QStringLiteral("2024/01/13～"));
    for (int button : {1, 2}) {
      // The label is hidden before each click, so its being visible afterwards proves this click
      // showed it.
      Control<QLabel>(&f.screen, N::kNoData)->hide();
      QTest::mouseClick(Control<QPushButton>(&f.screen, N::WeekButton(button)), Qt::LeftButton);
      QVERIFY(Control<QLabel>(&f.screen, N::kNoData)->isVisibleTo(&f.screen));
      QCOMPARE(f.screen.Offset(), 0);
      QCOMPARE(Control<WeeklyChartView>(&f.screen, N::kChart)->Scale().p, 2);
    }
  }

  // Each opening reads the file again: an answer given since shows.
  void OpeningRebuildsFromTheFile() {
    Fixture f(QDate(2024, 1, 13));
    f.screen.ShowWeeklyScreen();
    QCOMPARE(f.screen.Table().WeekCount(), 2);
    // The week-2 count from the first file, kept to compare with the count after the file is
    // rewritten.
    const int before = f.screen.Table().Taken(2);
    // In the new file only 2024/01/13 has answers, three taken; every other day has code 0, which
    // counts neither as taken nor as missed.
    std::vector<DayRecord> days = MakeDayRecords(kFirstDay, 366, [](const QDate& d) {
      return d == QDate(2024, 1, 13) ? DayCodes{3, 3, 3, 0} : DayCodes{0, 0, 0, 0};
    });
    WriteDayFile(f.paths.data_dir, days);
    // 2024/01/20 is a Saturday and closes a third week.
    f.clock.Set(QDateTime(QDate(2024, 1, 20), QTime(9, 0)));
    f.screen.ShowWeeklyScreen();
    QCOMPARE(f.screen.Table().WeekCount(), 3);
    QCOMPARE(f.screen.Table().Taken(2), 3);
    // Shows the first file did not already give 3, so the equality above proves the file was read
    // again.
    QVERIFY(before != 3);
  }

  // The chart drawn on the screen's surface: a bar and the frame where the
  // chart's coordinates put them, at the size the surface has now.
  void ChartIsDrawnAtEverySize() {
    Fixture f(QDate(2024, 7, 31));
    f.screen.show();
    f.screen.ShowWeeklyScreen();
    for (const QSize size : {QSize(900, 450), QSize(600, 320)}) {
      Control<WeeklyChartView>(&f.screen, N::kChart)->setFixedSize(size);
      // Lets the new fixed size take effect before the chart is grabbed.
      QApplication::processEvents();
      const QImage image = Control<WeeklyChartView>(&f.screen, N::kChart)->grab().toImage();
      QCOMPARE(image.size(), size);
      const ChartScale scale = Control<WeeklyChartView>(&f.screen, N::kChart)->Scale();
      const QRectF area(QPointF(0, 0), QSizeF(size));
      // Week 30 has (30 × 5) % 22 = 18 of 21 taken: 85.
      QVERIFY(f.screen.Table().Taken(30) == 18 && f.screen.Table().Missed(30) == 3);
      // x = 30.275 lies inside week 30's bar, and y = 40 is below its top at floor(18 × 100 / 21)
      // = 85, so the pixel is bar fill.
      const QPoint inside = ChartToDevice(scale, area, 30.275, 40).toPoint();
      QCOMPARE(image.pixelColor(inside), kChartBarFill);
      // The right side of the frame lies at x = q. Rounding to device pixels can shift it, so one
      // pixel on each side is accepted.
      const QPoint frame = ChartToDevice(scale, area, scale.q, 45).toPoint();
      bool found = false;
      for (int dx = -1; dx <= 1 && !found; ++dx) found = image.pixelColor(frame + QPoint(dx, 0)) == kChartFrame;
      QVERIFY(found);
    }
  }

  // The advice button opens the panel inside the screen without any dialog, and Back closes it.
  void AdviceShownAndHidden() {
    Fixture f(QDate(2024, 7, 31));
    f.CopyAdvice();
    f.screen.show();
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::kAdviceButton), Qt::LeftButton);
    QVERIFY(f.dialogs.shown.empty());
    QVERIFY(Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    const QString text = Control<QTextBrowser>(&f.screen, N::kAdviceViewer)->document()->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("飲みわすれを防ぐ　ワンポイントアドバイス")));
    QVERIFY(text.contains(QStringLiteral("かかりつけの医師や薬剤師に聞いておきましょう。")));
    QVERIFY(Control<QTextBrowser>(&f.screen, N::kAdviceViewer)->isReadOnly());
    QVERIFY(f.screen.rect().contains(Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->geometry()));
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::kBack), Qt::LeftButton);
    QVERIFY(!Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    // Shown again, the document is read again.
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::kAdviceButton), Qt::LeftButton);
    QVERIFY(Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    QVERIFY(!Control<QTextBrowser>(&f.screen, N::kAdviceViewer)->document()->isEmpty());
  }

  void AdviceMissing_data() {
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<int>("code");
    // Both failures report the same place and differ only in the error number: 53 when no file
    // exists, 321 when the file is not rich text.
    QTest::addRow("missing") << QByteArray() << 53;
    QTest::addRow("not rich text") << QByteArray("plain words") << 321;
  }
  void AdviceMissing() {
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    Fixture f(QDate(2024, 7, 31));
    // Empty content writes no file at all, which leaves the advice path missing.
    if (!content.isEmpty()) {
      QFile file(f.screen.AdvicePath());
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    f.screen.show();
    QTest::mouseClick(Control<QPushButton>(&f.screen, N::kAdviceButton), Qt::LeftButton);
    // On failure the panel stays hidden and exactly one error dialog is shown.
    QVERIFY(!Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    QCOMPARE(f.dialogs.shown.size(), size_t{1});
    QCOMPARE(f.dialogs.shown[0].title, kErrorReportTitle);
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("エラーの場所：  リッチテキスト読込:  4128  ")));
    QVERIFY(f.dialogs.shown[0].text.contains(QStringLiteral("　エラー番号： %1").arg(code)));
  }

  // The panel follows a drag on its frame, and stays within reach.
  void AdviceIsDragged() {
    Fixture f(QDate(2024, 7, 31));
    f.CopyAdvice();
    f.screen.show();
    f.screen.ShowAdvice();
    AdvicePanel* panel = Control<AdvicePanel>(&f.screen, N::kAdvicePanel);
    const QPoint start = panel->pos();
    const QPoint grip(4, 4);  // on the frame, outside the viewer and the button
    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, grip);
    // The move event is built by hand with the left button in its held-button set, so the panel
    // sees a drag rather than a bare move.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 30)),
                     panel->mapToGlobal(QPointF(grip + QPoint(40, 30))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, grip + QPoint(40, 30));
    // The panel moves by exactly the pointer's offset.
    QCOMPARE(panel->pos(), start + QPoint(40, 30));

    QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, grip);
    QMouseEvent far(QEvent::MouseMove, QPointF(grip + QPoint(5000, 5000)),
                    panel->mapToGlobal(QPointF(grip + QPoint(5000, 5000))), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(panel, &far);
    // A drag 5000 px away still leaves the panel's top-left corner inside the screen's width and
    // height.
    QVERIFY(panel->x() < f.screen.width());
    QVERIFY(panel->y() < f.screen.height());
  }

  // Every control is reached with Tab and works from the keyboard.
  void Keyboard() {
    Fixture f(QDate(2024, 7, 31));
    f.CopyAdvice();
    f.screen.show();
    // The window is made active and the test waits for it, so keyboard focus and Tab reach the
    // screen's controls.
    QApplication::setActiveWindow(&f.screen);
    QVERIFY(QTest::qWaitForWindowActive(&f.screen));
    // Focus is set before the screen is opened, and the Space press that follows must act on the
    // older-week button.
    Control<QPushButton>(&f.screen, N::WeekButton(1))->setFocus();
    f.screen.ShowWeeklyScreen();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // One week older: offset −1.
    QCOMPARE(f.screen.Offset(), -1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(&f.screen, N::WeekButton(2)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(f.screen.Offset(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(&f.screen, N::kVisitReport));
    // The spy is attached before the press so it catches the request signal.
    QSignalSpy report(&f.screen, &WeeklyScreen::VisitReportRequested);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(report.count(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(&f.screen, N::kAdviceButton));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    // Opening the panel moves focus into the viewer, and Tab goes on from there to Back.
    QCOMPARE(QApplication::focusWidget(), Control<QTextBrowser>(&f.screen, N::kAdviceViewer));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(&f.screen, N::kBack));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    // Closing the panel returns focus to the button that opened it.
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(&f.screen, N::kAdviceButton));
    // Esc in the panel puts it away too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
    QTest::keyClick(Control<AdvicePanel>(&f.screen, N::kAdvicePanel), Qt::Key_Escape);
    QVERIFY(!Control<AdvicePanel>(&f.screen, N::kAdvicePanel)->isVisible());
  }

  void HoverTexts() {
    Fixture f(QDate(2024, 7, 31));
    f.CopyAdvice();
    f.screen.show();
    f.screen.ShowAdvice();
    // Over returns the hover text the probe finds for the widget it is given.
    HoverProbe probe;
    const QString weeks = QStringLiteral(
        "グラフの日付範囲を移動します。データは週単位です。実績が週に満たない場合は表示されません。本日以降はデータがありません。");
    QCOMPARE(probe.Over(Control<QPushButton>(&f.screen, N::WeekButton(1))), weeks);
    QCOMPARE(probe.Over(Control<QPushButton>(&f.screen, N::WeekButton(2))), weeks);
    QCOMPARE(probe.Over(Control<QPushButton>(&f.screen, N::kAdviceButton)),
             QStringLiteral("ワンポイントアドバイスの画面を表示します。"));
    QCOMPARE(probe.Over(Control<QPushButton>(&f.screen, N::kBack)),
             QStringLiteral("ワンポイントアドバイスの画面を非表示にします。"));
    QCOMPARE(probe.Over(Control<AdvicePanel>(&f.screen, N::kAdvicePanel)), QStringLiteral("この画面移動できます。"));
    QCOMPARE(probe.Over(Control<QLabel>(&f.screen, N::kRange)),
             QStringLiteral("描画されているデータの日付範囲を表示します。"));
    QCOMPARE(probe.Over(Control<QTextBrowser>(&f.screen, N::kAdviceViewer)->viewport()), QString());
    // Hovering a week button first means each empty result below comes right after a non-empty
    // text.
    probe.Over(Control<QPushButton>(&f.screen, N::WeekButton(1)));
    QCOMPARE(probe.Over(Control<WeeklyChartView>(&f.screen, N::kChart)), QString());
    probe.Over(Control<QPushButton>(&f.screen, N::WeekButton(1)));
    QCOMPARE(probe.Over(&f.screen), QString());
  }

  // What assistive technology reads: the chart by name, the range label by
  // the range it shows now.
  void Accessible() {
    Fixture f(QDate(2024, 7, 31));
    f.screen.show();
    f.screen.ShowWeeklyScreen();
    QVERIFY(!Control<WeeklyChartView>(&f.screen, N::kChart)->accessibleName().isEmpty());
    // The chart's description names the range it currently shows.
    QVERIFY(Control<WeeklyChartView>(&f.screen, N::kChart)
                ->accessibleDescription()
                .contains(QStringLiteral("2024/02/17～2024/07/27")));
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(Control<QLabel>(&f.screen, N::kRange));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("2024/02/17～2024/07/27"));
    // Called directly, one week older: the window moves to weeks 6 to 30, 2024/02/10 to
    // 2024/07/20, and the label's accessible name follows.
    f.screen.OnWeekButton(1);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("2024/02/10～2024/07/20"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             Control<QPushButton>(&f.screen, N::WeekButton(1)), Control<QPushButton>(&f.screen, N::WeekButton(2)),
             Control<QPushButton>(&f.screen, N::kAdviceButton), Control<QPushButton>(&f.screen, N::kBack)}) {
      // The week, advice and Back buttons each expose a non-empty accessible name.
      QVERIFY(!QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).isEmpty());
    }
    QVERIFY(!Control<QTextBrowser>(&f.screen, N::kAdviceViewer)->accessibleName().isEmpty());
  }
};

QTEST_MAIN(WeeklyScreenTest)
#include "test_weekly_screen.moc"
