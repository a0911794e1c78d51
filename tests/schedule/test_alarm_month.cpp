#include <QGroupBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <functional>
#include <map>

#include "schedule_logic/dose_reminder.h"
#include "support/controls.h"
#include "support_alarm_harness.h"

namespace {

const QDate kFirstDay(2024, 5, 1);
constexpr int kDays = 31;
const QTime kDoseTimes[] = {QTime(), QTime(7, 0), QTime(12, 0), QTime(19, 0), QTime(21, 30)};

int IndexOf(const QDate& day) { return int(QDate(2024, 1, 1).daysTo(day)) + 1; }

// A month of the alarm as a user lives it, on the fake clock: the clock
// ticks every half second around everything that happens and leaps over
// the quiet hours between; the due check fires five seconds after it was
// armed, as its timer would.
class Month {
 public:
  explicit Month(Harness& h) : h_(h), expected_(h.files.DayFileBytes()) {}

  QDateTime Now() const { return h_.clock.Now(); }
  bool Up() const { return h_.Popup()->isVisible() && !h_.PopupMinimised(); }

  // One tick of the clock, half a second on.
  void Step() {
    h_.clock.AdvanceMs(500);
    h_.controller->OnClockTick();
    if (h_.controller->IsDueCheckArmed()) {
      if (!armed_since_.isValid()) {
        armed_since_ = Now();
      } else if (armed_since_.msecsTo(Now()) >= 5000) {
        armed_since_ = QDateTime();
        h_.controller->OnDueCheck();
      }
    } else {
      armed_since_ = QDateTime();
    }
    Watch();
  }

  // Every due dose brings the popup within 10 s: of its time, of the end of
  // a snooze, of the popup being put away while it is still due.
  void Watch() {
    const bool up = Up();
    if (up && !was_up_) Raised();
    was_up_ = up;
    const QDateTime now = Now();
    const bool snoozed = h_.State().snooze_time.isValid();
    const bool due = AnySlotDue(h_.State(), now.time(), now.date());
    if (!up && ((due && !snoozed) || (snoozed && h_.State().snooze_time < now))) {
      if (!unshown_since_.isValid()) unshown_since_ = snoozed ? h_.State().snooze_time : now;
      if (unshown_since_.secsTo(now) > 10) {
        QFAIL(qPrintable(QStringLiteral("no popup since %1").arg(unshown_since_.toString(Qt::ISODate))));
      }
    } else {
      unshown_since_ = QDateTime();
    }
  }

  // The slot the popup asks about is drawn due, and only that one.
  void Raised() {
    ++raises;
    const QDateTime now = Now();
    last_raise = now;
    const QDate held = h_.controller->HeldDay();
    const int slot = held.isValid() ? 0 : FirstDueSlot(h_.State(), now.time(), now.date());
    for (int s = kFirstSlot; s <= kLastSlot; ++s) {
      const bool marked =
          Control<QGroupBox>(h_.Popup(), AlarmPopupNames::SlotFrame(s))->palette().color(QPalette::WindowText) ==
          AlarmPopup::kDueText;
      if (slot != 0) QCOMPARE(marked, s == slot);
    }
  }

  // The user's answer to the popup standing: random, with a fixed seed.
  void Respond() {
    const QDateTime now = Now();
    const QDate day = h_.controller->HeldDay().isValid() ? h_.controller->HeldDay() : now.date();
    int slot = 0;
    for (int s = kFirstSlot; s <= kLastSlot && slot == 0; ++s)
      if (Control<QGroupBox>(h_.Popup(), AlarmPopupNames::SlotFrame(s))->palette().color(QPalette::WindowText) ==
          AlarmPopup::kDueText)
        slot = s;
    if (slot == 0) {  // up after a snooze with nothing due any more
      QTest::mouseClick(Control<QPushButton>(h_.Popup(), AlarmPopupNames::kMinimise), Qt::LeftButton);
      return;
    }
    const quint32 roll = rng_.bounded(100);
    if (put_off_ < 3 && roll < 15) {
      ++put_off_;
      ++snoozes;
      QTest::mouseClick(Control<QPushButton>(h_.Popup(), AlarmPopupNames::Snooze(int(rng_.bounded(1, 5)))),
                        Qt::LeftButton);
      return;
    }
    if (put_off_ < 3 && roll < 30) {
      ++put_off_;
      ++minimises;
      QTest::mouseClick(Control<QPushButton>(h_.Popup(), AlarmPopupNames::kMinimise), Qt::LeftButton);
      return;
    }
    put_off_ = 0;
    const int code = roll < 80 ? 3 : roll < 90 ? 2 : 4;
    Answer(day, slot, code);
  }

  void Answer(const QDate& day, int slot, int code) {
    ++answers;
    QTest::mouseClick(Control<QPushButton>(h_.Popup(), AlarmPopupNames::Answer(slot, code)), Qt::LeftButton);
    const qsizetype record = qsizetype(IndexOf(day) - 1) * 409;
    expected_[record + 312 + slot] = char(code);
    expected_.replace(record + 405, 4, QByteArray("\x01\0\0\0", 4));
    QCOMPARE(h_.files.DayFileBytes(), expected_);
  }

  // Ticks on until `until`, answering the popup whenever it stands.
  void RunUntil(const QDateTime& until, const std::function<bool()>& respond = {}) {
    while (Now() < until) {
      if (Up() && (!respond || respond())) Respond();
      if (QTest::currentTestFailed()) return;
      if (!Up() && !h_.controller->IsDueCheckArmed() && !h_.State().snooze_time.isValid() &&
          !AnySlotDue(h_.State(), Now().time(), Now().date())) {
        // Nothing to do until the next dose time, midnight or `until`.
        QDateTime next = std::min(until, QDateTime(Now().date().addDays(1), QTime(0, 0)));
        for (int s = kFirstSlot; s <= kLastSlot; ++s) {
          const QDateTime t(Now().date(), kDoseTimes[s]);
          if (t > Now()) next = std::min(next, t);
        }
        const QDateTime leap = next.addSecs(-2);
        if (leap > Now()) h_.clock.Set(leap);
      }
      Step();
    }
  }

  // The clock is set by hand; the program's next tick comes half a second
  // later, before anything else can happen.
  void SetClock(const QDateTime& t) {
    h_.clock.Set(t.addMSecs(-500));
    Step();
  }

  void Restart() {
    h_.controller.reset();
    h_.chime = false;
    h_.Start();
    h_.controller->ArmDueCheck();  // as the record screen's load does
    was_up_ = false;
    armed_since_ = QDateTime();
  }

  QByteArray Expected() const { return expected_; }

  int raises = 0, answers = 0, snoozes = 0, minimises = 0;
  QDateTime last_raise;

 private:
  Harness& h_;
  QByteArray expected_;
  QRandomGenerator rng_{20241213};
  QDateTime armed_since_;
  QDateTime unshown_since_;
  bool was_up_ = false;
  int put_off_ = 0;
};

}  // namespace

class AlarmMonthTest : public QObject {
  Q_OBJECT

 private slots:
  // 31 days, four dose times, random answers, snoozes and minimises, two
  // restarts, a snooze across midnight, a question answered after
  // midnight, the clock set back an hour and forward a day.
  void AMonthOnTheAlarm() {
    Harness h(QDateTime(kFirstDay, QTime(6, 0)));
    h.files.AddMedicine("1", "1", "1", "1");
    h.files.WriteTimes("\"07:00\"\r\n\"12:00\"\r\n\"19:00\"\r\n\"21:30\"\r\n");
    h.chime = false;
    h.Start();
    h.controller->ArmDueCheck();
    Month m(h);
    const auto at = [](int day, int hh, int mm, int ss = 0) {
      return QDateTime(kFirstDay.addDays(day), QTime(hh, mm, ss));
    };

    for (int d = 0; d < kDays; ++d) {
      if (d == 9 || d == 20) {
        // The program ends in the morning and is started again at 10:00.
        m.RunUntil(at(d, 8, 30));
        h.clock.Set(at(d, 10, 0));
        m.Restart();
        m.RunUntil(at(d, 10, 0, 30));
      }
      if (d == 5) {
        // After the evening dose the clock is set back an hour: the answered
        // dose is not asked again.
        m.RunUntil(at(d, 19, 40));
        const bool settled =
            h.State().today_states[kEvening] != SlotStatus::kWaiting && !m.Up() && !h.State().snooze_time.isValid();
        const int before = m.raises;
        m.SetClock(at(d, 18, 40));
        m.RunUntil(at(d, 19, 40));
        if (settled) QCOMPARE(m.raises, before);
      }
      if (d == 12) {
        // At 08:00 the clock leaps a day: that morning is overdue at once.
        m.RunUntil(at(d, 8, 0));
        m.SetClock(at(d + 1, 8, 0));
        m.RunUntil(at(d + 1, 8, 0, 12));
        QVERIFY(m.last_raise >= at(d + 1, 8, 0));
        continue;
      }
      if (d == 15) {
        // The 21:30 popup stands until 23:55, is snoozed 10 minutes and
        // comes back after midnight.
        m.RunUntil(at(d, 21, 30));
        m.RunUntil(at(d, 23, 55), [] { return false; });
        QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(4)), Qt::LeftButton);
        m.RunUntil(at(d + 1, 0, 5, 0), [] { return false; });
        QVERIFY(!m.Up());
        m.RunUntil(at(d + 1, 0, 5, 11), [] { return false; });
        QVERIFY(m.Up());
        continue;
      }
      if (d == 25) {
        // The 21:30 popup still asks at midnight and is answered 13 s
        // after: into this day, and the next day's doses are its own.
        m.RunUntil(at(d, 21, 29, 50));
        m.RunUntil(at(d, 21, 30, 10), [] { return false; });
        QVERIFY(m.Up());
        m.RunUntil(at(d + 1, 0, 0, 13), [] { return false; });
        QCOMPARE(h.controller->HeldDay(), kFirstDay.addDays(d));
        m.Answer(kFirstDay.addDays(d), kFree, 3);
        QCOMPARE(h.State().today_states[kFree], SlotStatus::kWaiting);
        continue;
      }
      m.RunUntil(at(d + 1, 0, 0, 1));
      if (QTest::currentTestFailed()) return;
    }
    m.RunUntil(at(kDays, 23, 59));
    QCOMPARE(h.files.DayFileBytes(), m.Expected());
    QVERIFY(m.answers > 100);
    QVERIFY(m.snoozes > 0 && m.minimises > 0);
    qInfo("%d popups, %d answers, %d snoozes, %d minimised", m.raises, m.answers, m.snoozes, m.minimises);
  }
};

QTEST_MAIN(AlarmMonthTest)
#include "test_alarm_month.moc"
