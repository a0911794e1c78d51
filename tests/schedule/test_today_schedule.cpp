/*
 * Tests the schedule layer for one fixed day. It derives each slot's state from the medicine list,
 * the day file and the times file. It writes one slot's answer back, and builds the next-alarm
 * view with its captions, tones and buttons. It also covers the due check, the snooze countdown
 * and the chime tones for each status code. DerivedStates and the write tests go through a
 * DataFixture on disk, while the view, due, snooze and chime tests work on an in-memory
 * ScheduleState built by TwoWaiting. As the rows show, status codes are 0 none, 1 waiting, 2
 * forgotten, 3 taken and 4 stopped.
 */
#include <QTest>

#include "platform/dialogs.h"
#include "schedule/dose_schedule.h"
#include "schedule/today_schedule.h"
#include "support/data_fixture.h"
#include "support/fakes.h"
#include "support/statuses.h"

namespace {

// Day 136 of 2024, so it lies inside files made from 2024-01-01 with 200 days and outside the
// 31-day file of DayOutsideTheFileHasNothingDue.
const QDate kToday(2024, 5, 15);
// One quoted line per slot, in the order morning, noon, evening, free, separated by CRLF; noon and
// free are left without a time.
const QString kMorningEvening = QStringLiteral("\"07:00\"\r\n\"\"\r\n\"19:00\"\r\n\"\"\r\n");

// Plain ints let QCOMPARE print a mismatch as a readable list.
QList<int> States(const ScheduleState& s) { return Codes(s.today_states); }

// Morning 07:00 and evening 19:00 with units, both waiting.
ScheduleState TwoWaiting() {
  // Values go in slot order (morning, noon, evening, free); the tests below address the morning as
  // index 1 and the evening as index 3.
  ScheduleState s;
  s.slot_totals = {1, 0, 2, 0};
  s.standard_times = {"07:00", "", "19:00", ""};
  s.today_states = StatusArray({1, 0, 1, 0});
  return s;
}

}  // namespace

class TodayScheduleTest : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives today's stored record, the units per slot, the times file and the states the
  // derivation must produce.
  void DerivedStates_data() {
    QTest::addColumn<QList<int>>("stored");  // today's record
    QTest::addColumn<QString>("units");      // per slot, "m,n,e,f"
    QTest::addColumn<QByteArray>("times");
    QTest::addColumn<QList<int>>("states");
    const QByteArray all("\"07:00\"\r\n\"12:00\"\r\n\"19:00\"\r\n\"22:00\"\r\n");
    // A stored 0 becomes 1 only where the slot has units and a valid time.
    QTest::addRow("unanswered slots wait") << QList<int>{0, 0, 0, 0} << "1,1,1,1" << all << QList<int>{1, 1, 1, 1};
    QTest::addRow("answers stay, a stored 1 stays")
        << QList<int>{3, 2, 4, 1} << "1,1,1,1" << all << QList<int>{3, 2, 4, 1};
    // Traced: morning has 0 units, so its stored 1 becomes 0; noon has 0 units, so its stored 3 is
    // dropped to 0; evening has 1 unit and a stored 0, so it becomes waiting; the free slot's unit
    // is not a number, which counts as no units.
    QTest::addRow("no units: nothing due whatever is stored")
        << QList<int>{1, 3, 0, 0} << "0,0,1,適量" << all << QList<int>{0, 0, 1, 0};
    // Empty times for morning and noon and an unparsable "abc" for the evening give 0, even for
    // the stored 3; only the free slot at 22:00 waits.
    QTest::addRow("no time or no valid time: nothing due")
        << QList<int>{0, 3, 0, 0} << "1,1,1,1" << QByteArray("\"\"\r\n\"\"\r\n\"abc\"\r\n\"22:00\"\r\n")
        << QList<int>{0, 0, 0, 1};
  }
  void DerivedStates() {
    QFETCH(QList<int>, stored);
    QFETCH(QString, units);
    QFETCH(QByteArray, times);
    QFETCH(QList<int>, states);
    // The fixture writes real files in the order medicine list, days, today's statuses, times, and
    // then the derivation reads them back.
    DataFixture f;
    const QStringList u = units.split(u',');
    f.AddMedicine(u[0], u[1], u[2], u[3]);
    f.MakeDays(QDate(2024, 1, 1), 200);
    f.SetStatuses(kToday, stored[0], stored[1], stored[2], stored[3]);
    f.WriteTimes(times);
    FakeDialogs dialogs;
    ScheduleState state;
    // The derivation must report no record error.
    QVERIFY(!DeriveTodayStates(f.data_dir, f.settings_dir, state, kToday).records);
    QCOMPARE(States(state), states);
    // 31 + 29 + 31 + 30 + 15 = 136, counted from the file's first day, 2024-01-01.
    QCOMPARE(state.today_index, 136);  // 2024/05/15 is the 136th day of 2024
  }

  // The file ends on 2024-01-31, so today has no record: the index is 0, and the states preset to
  // 1 are cleared to 0.
  void DayOutsideTheFileHasNothingDue() {
    DataFixture f;
    f.AddMedicine("1", "1", "1", "1");
    f.MakeDays(QDate(2024, 1, 1), 31);
    f.WriteTimes(kMorningEvening.toLatin1());
    FakeDialogs dialogs;
    ScheduleState state;
    state.today_states = StatusArray({1, 1, 1, 1});
    QVERIFY(!DeriveTodayStates(f.data_dir, f.settings_dir, state, kToday).records);
    QCOMPARE(state.today_index, 0);
    QCOMPARE(States(state), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(state.slot_totals[1], qint16{1});  // the totals are still known

    // An answer on such a day touches no record.
    const QByteArray before = f.DayFileBytes();
    // With the index at 0, writing an answer reports no error and leaves the day file byte for
    // byte as it was.
    state.today_states[1] = StatusOfCode(3);
    QVERIFY(!WriteSlotAnswer(f.data_dir, 1, state, kToday));
    QCOMPARE(f.DayFileBytes(), before);
  }

  // Today's record starts as 0,2,0,4; after the write, only the morning holds the new 3 and
  // SaveFlag is 1, while the neighbouring day's flag stays 0.
  void AnswerWritesOnlyItsSlotAndTheFlag() {
    DataFixture f;
    f.MakeDays(QDate(2024, 1, 1), 200);
    f.SetStatuses(kToday, 0, 2, 0, 4);
    DayRecord expected = f.Day(kToday);
    ScheduleState state;
    state.today_states = StatusArray({3, 1, 1, 1});  // only slot 1 is written
    QVERIFY(!WriteSlotAnswer(f.data_dir, 1, state, kToday));
    expected.StatusMorning = StatusOfCode(3);
    expected.SaveFlag = 1;
    QCOMPARE(f.Day(kToday), expected);
    QCOMPARE(f.Day(kToday.addDays(-1)).SaveFlag, 0);
  }

  // The first waiting slot is overdue once now reaches its time, including the exact minute, and
  // ahead before it.
  void NextAlarmMarksTheFirstWaitingSlot_data() {
    QTest::addColumn<QTime>("now");
    QTest::addColumn<SlotTone>("morning");
    QTest::addRow("overdue is red") << QTime(8, 0) << SlotTone::kOverdue;
    QTest::addRow("exactly at the time is red") << QTime(7, 0) << SlotTone::kOverdue;
    QTest::addRow("ahead is blue") << QTime(6, 30) << SlotTone::kAhead;
  }
  void NextAlarmMarksTheFirstWaitingSlot() {
    QFETCH(QTime, now);
    QFETCH(SlotTone, morning);
    // Both slots wait, so pending is 2 and the line names the earlier one, 07:00.
    const NextAlarmView v = ComputeNextAlarm(TwoWaiting(), now, kToday);
    QCOMPARE(v.line, QStringLiteral("次のアラームは　07:00 です。"));
    QCOMPARE(v.pending, 2);
    QCOMPARE(*v.slot_views[1].caption, QStringLiteral("朝時間 実績入力待ち"));
    QCOMPARE(*v.slot_views[1].tone, morning);
    // The evening waits too, but only the first waiting slot is coloured; later ones stay plain.
    QCOMPARE(*v.slot_views[3].caption, QStringLiteral("夜時間 実績入力待ち"));
    QCOMPARE(*v.slot_views[3].tone, SlotTone::kPlain);
    QCOMPARE(v.slot_views[1].time_text, QStringLiteral("07時00分"));
    // Noon has no units, so it gets the no-medicine caption and the unset time text instead of a
    // formatted time.
    QCOMPARE(*v.slot_views[2].caption, QStringLiteral("昼時間 服薬はありません"));
    QCOMPARE(v.slot_views[2].time_text, QStringLiteral("未設定"));
  }

  // Letters F, T and S stand for the visible forgot, taken and stopped buttons. A waiting slot
  // shows all three, an answered slot only the button of its answer, and none shows no button.
  void NextAlarmButtonsFollowTheState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("buttons");  // forgot, taken, stopped
    QTest::addColumn<QString>("caption");
    QTest::addRow("none") << 0 << "---"
                          << "夜時間 服薬はありません";
    QTest::addRow("waiting") << 1 << "FTS"
                             << "夜時間 実績入力待ち";
    QTest::addRow("forgotten") << 2 << "F--"
                               << "夜時間 服薬を忘れた";
    QTest::addRow("taken") << 3 << "-T-"
                           << "夜時間 飲んだ";
    QTest::addRow("stopped") << 4 << "--S"
                             << "夜時間 服薬を中止した";
  }
  void NextAlarmButtonsFollowTheState() {
    QFETCH(int, state);
    QFETCH(QString, buttons);
    QFETCH(QString, caption);
    ScheduleState s = TwoWaiting();  // the morning keeps something pending
    s.today_states[3] = StatusOfCode(state);
    // At 09:00 the morning is overdue and still pending; the evening is the slot under test.
    const SlotView v = ComputeNextAlarm(s, QTime(9, 0), kToday).slot_views[3];
    const QString shown =
        QString(v.forgot_visible ? u'F' : u'-') + (v.taken_visible ? u'T' : u'-') + (v.stopped_visible ? u'S' : u'-');
    QCOMPARE(shown, buttons);
    QCOMPARE(*v.caption, caption);
  }

  // With nothing waiting, pending is 0 and the line switches to the no-alarm sentence.
  void NothingPendingKeepsCaptionsOfAnsweredSlots() {
    ScheduleState s = TwoWaiting();
    s.today_states = StatusArray({2, 0, 3, 0});
    const NextAlarmView v = ComputeNextAlarm(s, QTime(20, 0), kToday);
    QCOMPARE(v.pending, 0);
    QCOMPARE(v.line, QStringLiteral("服薬の予定がないのでアラームはありません。"));
    // An empty optional caption or tone leaves the frame's text as it was; the taken evening still
    // gets its caption and a plain tone.
    QVERIFY(!v.slot_views[1].caption);  // 忘れ keeps what the frame showed
    QVERIFY(!v.slot_views[1].tone);
    QCOMPARE(*v.slot_views[3].caption, QStringLiteral("夜時間 飲んだ"));
    QCOMPARE(*v.slot_views[3].tone, SlotTone::kPlain);
    // The buttons still follow the state: the forgotten morning shows only its forgot button.
    QVERIFY(v.slot_views[1].forgot_visible && !v.slot_views[1].taken_visible);
  }

  // Without units and with state 0, the 07:00 morning is passed over, so the line names 19:00,
  // which at 08:00 is still ahead and gets the ahead tone.
  void SlotWithoutUnitsIsNotTheNextAlarm() {
    ScheduleState s = TwoWaiting();
    s.slot_totals[1] = 0;
    s.today_states[1] = StatusOfCode(0);
    const NextAlarmView v = ComputeNextAlarm(s, QTime(8, 0), kToday);
    QCOMPARE(v.line, QStringLiteral("次のアラームは　19:00 です。"));
    QCOMPARE(*v.slot_views[1].caption, QStringLiteral("朝時間 服薬はありません"));
    QCOMPARE(*v.slot_views[3].tone, SlotTone::kAhead);
    QVERIFY(!v.slot_views[1].forgot_visible && !v.slot_views[1].taken_visible && !v.slot_views[1].stopped_visible);
  }

  // A slot is due when it waits and its time is at or before now; an answered slot or one without
  // a time is never due. TwoWaiting's evening at 19:00 is not yet due at 08:00.
  void DueCheck_data() {
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("morning_state");
    QTest::addColumn<QString>("morning_time");
    QTest::addColumn<bool>("due");
    QTest::addRow("a minute early") << QTime(6, 59, 59) << 1 << "07:00" << false;
    QTest::addRow("exactly at the time") << QTime(7, 0) << 1 << "07:00" << true;
    QTest::addRow("late in the day") << QTime(23, 59, 59) << 1 << "07:00" << true;
    QTest::addRow("answered") << QTime(8, 0) << 3 << "07:00" << false;
    QTest::addRow("no time never rings") << QTime(8, 0) << 1 << "" << false;
  }
  void DueCheck() {
    QFETCH(QTime, now);
    QFETCH(int, morning_state);
    QFETCH(QString, morning_time);
    QFETCH(bool, due);
    ScheduleState s = TwoWaiting();
    s.today_states[1] = StatusOfCode(morning_state);
    s.standard_times[1] = morning_time;
    QCOMPARE(AnySlotDue(s, now, kToday), due);
  }

  // The snooze falls 10 minutes after midnight, so the countdown must cross into the next date.
  void SnoozeCountsDownAcrossMidnight() {
    const QDateTime snooze(QDate(2024, 5, 16), QTime(0, 5));
    QCOMPARE(SnoozeNotice(snooze), QStringLiteral("次のポップアップは　00時05分です。"));
    // Milliseconds are dropped: 23:55:00.400 counts as 600 whole seconds before 00:05, which gives
    // -600, and 00:05:00.900 still gives 0.
    QCOMPARE(SecondsPastSnooze(snooze, QDateTime(kToday, QTime(23, 55, 0, 400))), qint64{-600});
    QCOMPARE(SecondsPastSnooze(snooze, QDateTime(QDate(2024, 5, 16), QTime(0, 5, 0, 900))), qint64{0});
    QCOMPARE(SecondsPastSnooze(snooze, QDateTime(QDate(2024, 5, 16), QTime(0, 5, 1))), qint64{1});
    // The countdown line shows the negative remainder -600 as "600".
    QCOMPARE(SnoozeCountdownLine(snooze, -600), QStringLiteral("次のポップアップ　00時05分 あと600秒"));
  }

  // Each list flattens the tones as hz, ms pairs; code 3 plays two tones, and codes outside 0 to
  // 4, such as 5 and 255, play nothing.
  void ChimeTonesByCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("tones");  // hz, ms, hz, ms ...
    QTest::addRow("0") << 0 << QList<int>{262, 300};
    QTest::addRow("1") << 1 << QList<int>{294, 300};
    QTest::addRow("2") << 2 << QList<int>{330, 300};
    QTest::addRow("3") << 3 << QList<int>{349, 100, 523, 300};
    QTest::addRow("4") << 4 << QList<int>{392, 300};
    QTest::addRow("other") << 5 << QList<int>{};
    QTest::addRow("a damaged byte") << 255 << QList<int>{};
  }
  void ChimeTonesByCode() {
    QFETCH(int, code);
    QFETCH(QList<int>, tones);
    QList<int> got;
    for (const Tone& t : ChimeTones(StatusOfCode(code))) got << t.hz << t.ms;
    QCOMPARE(got, tones);
  }
};

// No widget is created, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TodayScheduleTest)
#include "test_today_schedule.moc"
