#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/settings_csv.h"
#include "schedule_logic/dose_reminder.h"
#include "schedule_logic/dose_speech.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/statuses.h"
#include "support_alarm_harness.h"

Q_DECLARE_METATYPE(MedicineDue)

namespace {

QList<int> Played(const FakeTonePlayer& tones) {
  QList<int> played;
  for (const auto& [hz, ms] : tones.played) played << hz << ms;
  return played;
}

QList<int> AlarmToneList() {
  QList<int> list;
  for (const Tone& t : AlarmTones()) list << t.hz << t.ms;
  return list;
}

}  // namespace

// The alarm beyond its popup: the desktop notification, the tone and the
// tray icon, driven through the fakes of the two seams.
class DoseReminderTest : public QObject {
  Q_OBJECT

 private slots:
  void NotificationBody_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QList<MedicineDue>>("medicines");
    QTest::addColumn<QString>("body");
    QTest::addRow("morning, two medicines")
        << 1 << "07:00" << QList<MedicineDue>{{"ロキソニン錠60mg", "1"}, {"ムコスタ錠100mg", "0.5"}}
        << "朝時間 07:00\nロキソニン錠60mg　1錠\nムコスタ錠100mg　0.5錠";
    QTest::addRow("free slot, none readable") << 4 << "22:30" << QList<MedicineDue>{} << "自由設定 22:30";
    QList<MedicineDue> many;
    for (int i = 1; i <= 11; ++i) many.append({QStringLiteral("薬%1").arg(i), QStringLiteral("1")});
    QTest::addRow("more than are named")
        << 3 << "19:00" << many
        << "夜時間 19:00\n薬1　1\n薬2　1\n薬3　1\n薬4　1\n薬5　1\n薬6　1\n薬7　1\n薬8　1\nほか 3 種類";
  }
  void NotificationBody() {
    QFETCH(int, slot);
    QFETCH(QString, time);
    QFETCH(QList<MedicineDue>, medicines);
    QFETCH(QString, body);
    QCOMPARE(DoseNotificationBody(slot, time, medicines), body);
  }

  // A bare count is said with the word of the medicine's form; a count
  // with a word of its own stays as the user wrote it.
  void UnitsWithTheirWord_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("said");
    QTest::addRow("tablet, half-width name") << "ﾑｺｽﾀ錠100mg"
                                             << "1"
                                             << "1錠";
    QTest::addRow("capsule, full-width") << "タケプロンカプセル15"
                                         << "2"
                                         << "2カプセル";
    QTest::addRow("capsule, half-width") << "ｾﾙﾍﾞｯｸｽｶﾌﾟｾﾙ50mg"
                                         << "1"
                                         << "1カプセル";
    QTest::addRow("dry syrup is a powder") << "ムコダインDS50%"
                                           << "1"
                                           << "1";
    QTest::addRow("dry syrup in full") << "クラリスドライシロップ10%"
                                       << "1"
                                       << "1包";
    QTest::addRow("syrup") << "アスベリンシロップ0.5%"
                           << "5"
                           << "5mL";
    QTest::addRow("fine granules") << "ビオフェルミン細粒"
                                   << "1"
                                   << "1包";
    QTest::addRow("half a tablet") << "ワーファリン錠1mg"
                                   << "0.5"
                                   << "0.5錠";
    QTest::addRow("own word kept") << "ワーファリン錠1mg"
                                   << "２錠"
                                   << "２錠";
    QTest::addRow("as needed kept") << "ヒルドイドソフト軟膏"
                                    << "適量"
                                    << "適量";
    QTest::addRow("form unknown") << "薬1"
                                  << "1"
                                  << "1";
  }
  void UnitsWithTheirWord() {
    QFETCH(QString, name);
    QFETCH(QString, units);
    QFETCH(QString, said);
    QCOMPARE(UnitsWithWord(name, units), said);
  }

  // The announcement is kana throughout: the voice reads kanji poorly.
  void SpokenAnnouncement_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<MedicineDue>>("medicines");
    QTest::addColumn<QString>("said");
    QTest::addRow("morning, half-width name") << 1 << QList<MedicineDue>{{"ﾑｺｽﾀ錠100mg", "1"}}
                                              << "あさの おくすりの じかんです。ムコスタじょうを いちじょう。";
    QTest::addRow("evening, two medicines")
        << 3 << QList<MedicineDue>{{"タケプロンカプセル15", "2"}, {"酸化マグネシウム細粒83%", "1"}}
        << "よるの おくすりの じかんです。タケプロンカプセルを にカプセル。マグネシウムさいりゅうを いちほう。";
    QTest::addRow("halves and own words")
        << 2 << QList<MedicineDue>{{"ワーファリン錠1mg", "0.5"}, {"ﾉﾙﾊﾞｽｸ錠", "１．５"}, {"ロキソニン錠60mg", "２錠"}}
        << "ひるの おくすりの じかんです。ワーファリンじょうを はんじょう。ノルバスクじょうを いちじょうはん。"
           "ロキソニンじょうを にじょう。";
    QTest::addRow("free slot, nothing readable")
        << 4 << QList<MedicineDue>{} << "じゆうせっていの おくすりの じかんです。";
  }
  void SpokenAnnouncement() {
    QFETCH(int, slot);
    QFETCH(QList<MedicineDue>, medicines);
    QFETCH(QString, said);
    QCOMPARE(DoseAnnouncement(slot, medicines), said);
  }

  // Said after the tone, only when the popup comes up by itself, only when
  // the user wants it and the voice can be had.
  void DueDoseIsSaidAfterTheTone_data() {
    QTest::addColumn<int>("voice");
    QTest::addColumn<QString>("unavailable");
    QTest::addColumn<bool>("said");
    QTest::addRow("voice on") << 1 << "" << true;
    QTest::addRow("voice off") << 0 << "" << false;
    QTest::addRow("no Japanese voice") << 1 << "日本語の声がない" << false;
  }
  void DueDoseIsSaidAfterTheTone() {
    QFETCH(int, voice);
    QFETCH(QString, unavailable);
    QFETCH(bool, said);
    Harness h(At(8, 0));
    h.voice = voice == 1;
    h.speaker.unavailable = unavailable;
    h.Start();
    h.controller->ShowPopupOnRequest();
    QVERIFY(h.speaker.said.isEmpty());  // asked for: the user is there already
    h.Popup()->Minimise();
    size_t tones_when_said = 0;
    h.tones.played.clear();
    h.speaker.on_say = [&] { tones_when_said = h.tones.played.size(); };
    h.controller->OnDueCheck();
    QCOMPARE(h.speaker.said.size(), said ? 1 : 0);
    if (said) {
      QCOMPARE(h.speaker.said[0], QStringLiteral("あさの おくすりの じかんです。"));
      QCOMPARE(tones_when_said, AlarmTones().size());
    }
  }

  void VoiceSwitchIsSaved() {
    Harness h(At(6, 0));
    h.Start();
    QVERIFY(!h.controller->VoiceOn());
    QVERIFY(!h.controller->SetVoice(true));
    QVERIFY(h.controller->VoiceOn());
    qint16 stored = 0;
    QVERIFY(!VoiceSetting(SettingsMode::kRead, h.files.Paths().settings_dir, stored));
    QCOMPARE(stored, qint16(1));
    QVERIFY(!h.controller->SetVoice(false));
    QVERIFY(!VoiceSetting(SettingsMode::kRead, h.files.Paths().settings_dir, stored));
    QCOMPARE(stored, qint16(0));
  }

  // The medicines a slot's total is summed from, and only those.
  void MedicinesDueInASlot() {
    DataFixture files;
    files.AddMedicine("1", "", "2", "");                          // 薬1
    files.AddMedicine("0", "1", "", "");                          // 薬2
    files.AddMedicine("１", "", "", "", QStringLiteral("中止"));  // 薬3, no longer taken
    files.AddMedicine("0.5", "", "", "");                         // 薬4
    files.AddMedicine("２錠", "", "", "");                        // 薬5
    QList<MedicineDue> due;
    QVERIFY(!MedicinesDueIn(files.data_dir, 1, &due));
    QCOMPARE(due, (QList<MedicineDue>{{"薬1", "1"}, {"薬4", "0.5"}, {"薬5", "２錠"}}));
    QVERIFY(!MedicinesDueIn(files.data_dir, 3, &due));
    QCOMPARE(due, (QList<MedicineDue>{{"薬1", "2"}}));
    QVERIFY(!MedicinesDueIn(files.data_dir, 4, &due));
    QVERIFY(due.isEmpty());
  }

  // The popup that comes up by itself at the dose time brings the
  // notification and the tone with it; the one the user asks for does not.
  void DueDoseIsAnnouncedOnce_data() {
    QTest::addColumn<int>("tone_on");
    QTest::addColumn<QList<int>>("tones");
    QTest::addRow("tone on") << 1 << AlarmToneList();
    QTest::addRow("tone off") << 0 << QList<int>{};
  }
  void DueDoseIsAnnouncedOnce() {
    QFETCH(int, tone_on);
    QFETCH(QList<int>, tones);
    Harness h(At(6, 59, 50));
    h.tone = tone_on != 0;
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(h.notifier.shown.empty());
    QVERIFY(h.tones.played.empty());

    h.TickAt(QTime(7, 0));  // the dose time arms the due check
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QCOMPARE(h.notifier.shown.size(), size_t{1});
    const FakeNotifier::Shown& n = h.notifier.shown.front();
    QCOMPARE(n.title, QStringLiteral("服薬の時間です"));
    QCOMPARE(n.body, QStringLiteral("朝時間 07:00\n薬1　1"));
    QCOMPARE(n.Labels(), (QStringList{"飲んだ", "5分後", "服薬タイマーを表示"}));
    QCOMPARE(Played(h.tones), tones);
    QCOMPARE(h.controller->NotifiedSlot(), 1);

    // Asked again while it stands asking: nothing new.
    h.controller->OnDueCheck();
    QCOMPARE(h.notifier.shown.size(), size_t{1});
    QCOMPARE(Played(h.tones), tones);

    // Put away and brought back by the due check: told again.
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::kMinimise), Qt::LeftButton);
    h.controller->OnDueCheck();
    QCOMPARE(h.notifier.shown.size(), size_t{2});
    QCOMPARE(Played(h.tones), tones + tones);
  }

  // A medicine that will run out before the next consultation is told on
  // the first dose popup of the day and in its notification; a medicine
  // that lasts is not, and the next dose of the day says nothing more.
  void RefillWarningOnceADay() {
    Harness h(At(6, 59, 50));
    MedicineRecord short_one;
    short_one.MedName = QStringLiteral("ﾑｺｽﾀ錠100mg");
    short_one.CountMorning = QStringLiteral("1");
    short_one.CountEvening = QStringLiteral("1");
    short_one.Status = QStringLiteral("継続");
    short_one.RegDate = QStringLiteral("2024/01/01");
    short_one.RemainCount = QStringLiteral("12");  // 5/10 .. 5/14 taken: 2 left
    MedicineRecord lasting = short_one;
    lasting.MedName = QStringLiteral("ﾛｷｿﾆﾝ錠60mg");
    lasting.RemainCount = QStringLiteral("40");
    h.files.WriteMedicines({short_one, lasting});
    for (int d = 10; d <= 14; ++d) h.files.SetStatuses(QDate(2024, 5, d), 3, 0, 3, 0);
    h.Start();
    h.controller->SetRefillDates([] { return RefillDates{QDate(2024, 5, 10), QDate(2024, 5, 21)}; });
    QCOMPARE(h.controller->RefillWarnings(kToday),
             QStringList{QStringLiteral("ﾑｺｽﾀ錠100mg はあと約1日分です。次回の受診日（5月21日）まで足りません。")});

    h.TickAt(QTime(7, 0));
    h.controller->OnDueCheck();
    auto* box = h.Popup()->findChild<QLabel*>(QStringLiteral("refillWarning"));
    QVERIFY(box != nullptr && !box->isHidden());
    QCOMPARE(box->accessibleName(), h.controller->RefillWarnings(kToday).front());
    QCOMPARE(h.notifier.shown.size(), size_t{1});
    QCOMPARE(h.notifier.shown.back().body.split(u'\n').last(), box->text());

    // Answered and put away: the box goes; the evening's popup says nothing
    // of it again.
    h.controller->Answer(kMorning, SlotStatus::kTaken);
    h.waiter.RunTimers();
    QVERIFY(box->isHidden());
    h.TickAt(QTime(19, 0));
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(box->isHidden());
    QCOMPARE(h.notifier.shown.size(), size_t{2});
    QVERIFY(!h.notifier.shown.back().body.contains(QStringLiteral("足りません")));
  }

  // Idle, the program sleeps until the next dose time (an hour at most,
  // the kernel telling of clock settings); a setting of the wall clock,
  // forward or back, is looked at at once and the due dose still comes up.
  void SleepsUntilTheDoseTimeAndFollowsClockJumps() {
    Harness h(At(5, 30));
    h.Start();
    QCOMPARE(h.controller->LongestSleepMs(), AlarmController::kLongestSleepMs);  // the notice is there
    QCOMPARE(h.controller->NextTickMs(), AlarmController::kLongestSleepMs + 20);
    h.clock.Set(At(6, 30));
    QCOMPARE(h.controller->NextTickMs(), 30 * 60000 + 20);
    h.clock.Set(At(6, 59, 30));
    QCOMPARE(h.controller->NextTickMs(), 30000 + 20);

    h.clock.Set(At(7, 5));  // set forward
    h.controller->OnClockChanged();
    QVERIFY(h.controller->IsDueCheckArmed());
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QCOMPARE(h.controller->NextTickMs(), AlarmController::kClockTickMs);  // its clock shows seconds

    h.controller->Answer(kMorning, SlotStatus::kTaken);
    QVERIFY(h.PopupMinimised());
    QCOMPARE(h.controller->NextTickMs(), AlarmController::kLongestSleepMs + 20);
    h.controller->DisarmDueCheck();
    h.clock.Set(At(6, 10));  // set back: the answered morning stays answered
    h.controller->OnClockChanged();
    QVERIFY(!h.controller->IsDueCheckArmed());
    h.clock.Set(At(18, 59, 59, 500));
    QCOMPARE(h.controller->NextTickMs(), 500 + 20);
    h.clock.Set(At(19, 0, 5));
    h.controller->OnClockChanged();
    QVERIFY(h.controller->IsDueCheckArmed());

    // A snooze counts down on the record screen every half second.
    h.controller->OnDueCheck();
    h.controller->Snooze(1);
    QCOMPARE(h.controller->NextTickMs(), AlarmController::kClockTickMs);
  }

  void PopupShownOnRequestIsNotAnnounced() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->ShowPopupOnRequest();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(h.notifier.shown.empty());
    QVERIFY(h.tones.played.empty());
  }

  // The notification's "飲んだ" is the popup's: the same record, row,
  // chime and popup, whichever the user pressed; and either way the
  // notification is gone.
  void TakenFromTheNotificationIsThePopupsAnswer_data() {
    QTest::addColumn<bool>("from_notification");
    QTest::addRow("popup button") << false;
    QTest::addRow("notification button") << true;
  }
  void TakenFromTheNotificationIsThePopupsAnswer() {
    QFETCH(bool, from_notification);
    Harness h(At(7, 30));
    h.chime = true;
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(h.notifier.open);
    h.tones.played.clear();
    const QByteArray before = h.files.DayFileBytes();

    if (from_notification) {
      h.notifier.Invoke(kTakenActionKey);
    } else {
      QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    }

    QByteArray expected = before;
    expected[(kTodayIndex - 1) * 409 + 313] = 3;
    expected.replace((kTodayIndex - 1) * 409 + 405, 4, QByteArray("\x01\x00\x00\x00", 4));
    QCOMPARE(h.files.DayFileBytes(), expected);
    QCOMPARE(h.rows.size(), size_t{1});
    QCOMPARE(h.rows[0].second, StatusArray({3, 0, 1, 0}));
    QCOMPARE(Played(h.tones), (QList<int>{349, 100, 523, 300}));
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->title(), QStringLiteral("朝時間 飲んだ"));
    QCOMPARE(h.waiter.total_seconds, 4.0);
    QVERIFY(h.PopupMinimised());
    QVERIFY(h.controller->IsDueCheckArmed());
    QVERIFY(!h.notifier.open);
    QCOMPARE(h.notifier.closes, 1);
    QCOMPARE(h.controller->NotifiedSlot(), 0);
  }

  void SnoozeFromTheNotificationComesBackAnnounced() {
    Harness h(At(7, 30));
    h.Start();
    h.controller->OnDueCheck();
    h.tones.played.clear();
    const QByteArray before = h.files.DayFileBytes();

    h.notifier.Invoke(kSnoozeActionKey);
    QVERIFY(h.PopupMinimised());
    QVERIFY(!h.notifier.open);
    QVERIFY(!h.controller->IsDueCheckArmed());
    QCOMPARE(h.State().snooze_time, At(7, 35));
    QCOMPARE(h.line, QStringLiteral("次のポップアップは　07時35分です。"));
    QVERIFY(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(3))->palette().color(QPalette::Button) ==
            QColor(0, 255, 255));

    h.TickAt(QTime(7, 35, 0));
    QVERIFY(h.PopupMinimised());
    h.TickAt(QTime(7, 35, 1));
    QVERIFY(!h.PopupMinimised());
    QCOMPARE(h.notifier.shown.size(), size_t{2});
    QVERIFY(h.notifier.open);
    QCOMPARE(Played(h.tones), AlarmToneList());
    // The day's record is untouched by a snooze.
    QCOMPARE(h.files.DayFileBytes(), before);
  }

  // Whatever answers the dose, its notification goes; a click on it that
  // comes too late changes nothing.
  void NotificationGoesWhenTheDoseIsAnsweredElsewhere_data() {
    QTest::addColumn<int>("how");
    QTest::addRow("answered in the popup") << 0;
    QTest::addRow("snoozed in the popup") << 1;
    QTest::addRow("entered on the record screen") << 2;
    QTest::addRow("the day ends") << 3;
    QTest::addRow("the program ends") << 4;
  }
  void NotificationGoesWhenTheDoseIsAnsweredElsewhere() {
    QFETCH(int, how);
    Harness h(At(19, 30));
    h.Start();
    h.controller->OnDueCheck();
    QCOMPARE(h.controller->NotifiedSlot(), 1);  // the morning is first and red
    QVERIFY(h.notifier.open);
    switch (how) {
      case 0: QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 2)), Qt::LeftButton); break;
      case 1: QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(1)), Qt::LeftButton); break;
      case 2:
        // What the record screen's status entry for today does.
        h.controller->EnterTodayStatus(1, SlotStatus::kStopped);
        break;
      case 3: h.TickAt(QDateTime(kToday.addDays(1), QTime(0, 0, 1))); break;
      case 4: h.controller->Stop(); break;
    }
    QVERIFY(!h.notifier.open);
    QCOMPARE(h.notifier.closes, 1);
    QCOMPARE(h.controller->NotifiedSlot(), 0);

    // A click that reaches the program after the dose was answered.
    const QByteArray before = h.files.DayFileBytes();
    Q_EMIT h.notifier.ActionInvoked(kTakenActionKey);
    QCOMPARE(h.files.DayFileBytes(), before);
  }

  void LateClickOnAnAnsweredDoseWritesNothing() {
    Harness h(At(7, 30));
    h.Start();
    h.controller->OnDueCheck();
    // Answered on the record screen; a click on the notification on its way
    // arrives after that.
    h.controller->EnterTodayStatus(1, SlotStatus::kStopped);
    const QByteArray before = h.files.DayFileBytes();
    h.notifier.Invoke(kTakenActionKey);
    QCOMPARE(h.files.DayFileBytes(), before);
    QCOMPARE(h.State().today_states[1], SlotStatus::kStopped);
    QVERIFY(!h.notifier.open);
  }

  // The next dose is announced once the first is answered and the due
  // check brings the popup back for it.
  void EachDueDoseIsAnnouncedInTurn() {
    Harness h(At(19, 30));
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(h.notifier.shown.back().body.startsWith(QStringLiteral("朝時間 07:00")));
    h.notifier.Invoke(kTakenActionKey);
    QCOMPARE(h.files.Day(kToday).StatusMorning, SlotStatus::kTaken);
    h.controller->OnDueCheck();
    QCOMPARE(h.notifier.shown.size(), size_t{2});
    QVERIFY(h.notifier.shown.back().body.startsWith(QStringLiteral("夜時間 19:00")));
  }

  void ClickOnTheNotificationBringsThePopup() {
    Harness h(At(7, 30));
    h.Start();
    h.controller->OnDueCheck();
    h.Popup()->Minimise();
    const QByteArray before = h.files.DayFileBytes();
    h.notifier.Invoke(Notifier::DefaultActionKey());
    QVERIFY(!h.PopupMinimised());
    QCOMPARE(h.files.DayFileBytes(), before);
    QVERIFY(h.notifier.open);
  }

  // A click on the notification or the tray that reaches the program while
  // it ends brings no window back.
  void ClicksWhileTheProgramEndsAreLetGo() {
    Harness h(At(7, 30));
    h.Start();
    h.controller->OnDueCheck();
    h.Popup()->Minimise();
    h.controller->Stop();
    h.controller->AllowPopupClose();
    const QByteArray before = h.files.DayFileBytes();
    Q_EMIT h.notifier.ActionInvoked(Notifier::DefaultActionKey());
    Q_EMIT h.notifier.ActionInvoked(kTakenActionKey);
    Q_EMIT h.tray.PopupRequested();
    QVERIFY(h.PopupMinimised());
    QCOMPARE(h.files.DayFileBytes(), before);
  }

  // The tray: shown from the start, marked while a due dose waits, its tip
  // the next-alarm line, a click on it the popup's own button.
  void TrayFollowsTheDueDose() {
    Harness h(At(6, 59, 58));
    QVERIFY(!h.tray.shown);
    h.Start();
    h.controller->Start();
    QVERIFY(h.tray.shown);
    QVERIFY(!h.tray.waiting);
    QCOMPARE(h.tray.tool_tip, QStringLiteral("次のアラームは　07:00 です。"));

    h.TickAt(QTime(6, 59, 59));
    QVERIFY(!h.tray.waiting);
    h.TickAt(QTime(7, 0));
    QVERIFY(h.tray.waiting);
    QVERIFY(h.PopupMinimised());  // the mark comes with the time, the popup with the due check

    Q_EMIT h.tray.PopupRequested();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(h.notifier.shown.empty());

    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    QVERIFY(!h.tray.waiting);
    QCOMPARE(h.tray.tool_tip, QStringLiteral("次のアラームは　19:00 です。"));
    QCOMPARE(h.tray.mark_changes, 2);

    h.controller->Stop();
    QVERIFY(!h.tray.shown);
  }

  void TrayTipCountsTheSnoozeDown() {
    Harness h(At(7, 30));
    h.Start();
    h.controller->OnDueCheck();
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(2)), Qt::LeftButton);
    h.TickAt(QTime(7, 31, 0));
    QCOMPARE(h.tray.tool_tip, QStringLiteral("次のポップアップ　07時32分 あと60秒"));
    QVERIFY(h.tray.waiting);
  }

  void AlarmToneSwitchIsSavedAndHeardAtOnce() {
    Harness h(At(7, 30));
    h.Start();
    QVERIFY(h.controller->AlarmToneOn());
    QVERIFY(!h.controller->SetAlarmTone(false));
    QCOMPARE(ReadAll(QDir(h.files.settings_dir).filePath(QString::fromUtf8(kAlarmToneFileName))), QByteArray("0\r\n"));
    h.controller->OnDueCheck();
    QVERIFY(h.tones.played.empty());
    QVERIFY(h.notifier.open);

    // A failed save keeps the setting as it was.
    QVERIFY(QDir(h.files.settings_dir).removeRecursively());
    QVERIFY(h.controller->SetAlarmTone(true));
    QVERIFY(!h.controller->AlarmToneOn());
  }
};

QTEST_MAIN(DoseReminderTest)
#include "test_dose_reminder.moc"
