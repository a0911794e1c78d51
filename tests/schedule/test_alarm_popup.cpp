#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <csignal>

#include <sys/resource.h>

#include "schedule/dose_reminder.h"

#include "schedule/today_schedule.h"
#include "support/controls.h"
#include "support/files.h"
#include "support/hover_probe.h"
#include "support/statuses.h"
#include "support_alarm_harness.h"
#include "ui/twips.h"

namespace {

QString ShownButtons(const AlarmPopup* popup, int slot) {
  QString shown;
  for (int code = 2; code <= 4; ++code)
    shown +=
        Control<QPushButton>(popup, AlarmPopupNames::Answer(slot, code))->isHidden() ? QChar(u'-') : QChar(u'0' + code);
  return shown;
}

// Whether the image has a pixel close to the colour (antialiased text keeps
// a few pixels at full strength).
bool HasColour(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 &&
          qAbs(c.blue() - colour.blue()) < 40)
        return true;
    }
  return false;
}

// WCAG 2 relative luminance and contrast ratio.
double Luminance(const QColor& c) {
  const auto lin = [](int v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as drawn: the ground is the commonest colour of
// its area, the text the pixel that stands out most from it (the cores of
// the glyphs are drawn at full strength).
double DrawnContrast(const QImage& image, const QRect& area) {
  QHash<QRgb, int> counts;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y)];
  QRgb ground = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > most) most = it.value(), ground = it.key();
  double best = 1.0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    best = std::max(best, Contrast(QColor(ground), QColor(it.key())));
  return best;
}

// Every text the popup shows, with the area it is drawn in (in the popup's
// coordinates): labels, answer, snooze and minimise buttons (inside their
// bevel), and the frame captions.
std::vector<std::pair<QString, QRect>> ShownTexts(QWidget* popup) {
  std::vector<std::pair<QString, QRect>> texts;
  const auto place = [popup](QWidget* w, const QRect& r) { return QRect(w->mapTo(popup, r.topLeft()), r.size()); };
  for (QLabel* l : popup->findChildren<QLabel*>())
    if (l->isVisibleTo(popup) && !l->text().isEmpty())
      texts.emplace_back(l->text().section(u'\n', 0, 0), place(l, l->visibleRegion().boundingRect()));
  for (QPushButton* b : popup->findChildren<QPushButton*>())
    if (b->isVisibleTo(popup))
      texts.emplace_back(b->accessibleName().isEmpty() ? b->text() : b->accessibleName(),
                         place(b, b->rect().adjusted(5, 5, -5, -5)));
  for (QGroupBox* g : popup->findChildren<QGroupBox*>()) {
    const int h = QFontMetrics(g->font()).height() + 2;
    const int w = QFontMetrics(g->font()).horizontalAdvance(g->title()) + 16;
    texts.emplace_back(g->title(), place(g, QRect(0, 0, std::min(w, g->width()), h)));
  }
  return texts;
}

// Saves a picture of the popup when YAKUTOKI_SNAPSHOT_DIR names a directory.
QImage Snapshot(QWidget* popup, const QString& name) {
  const QImage image = popup->grab().toImage();
  const QString dir = qEnvironmentVariable("YAKUTOKI_SNAPSHOT_DIR");
  if (!dir.isEmpty()) image.save(dir + u'/' + name + QStringLiteral(".png"));
  return image;
}

}  // namespace

class AlarmPopupTest : public QObject {
  Q_OBJECT

 private slots:
  void StartUpLeavesThePopupMinimisedWithTheNextAlarm() {
    Harness h(At(6, 30));
    h.Start();
    QVERIFY(h.Popup()->isWindow());
    QVERIFY(h.PopupMinimised());
    QCOMPARE(h.Popup()->windowTitle(), QStringLiteral("服薬タイマー — ヤクトキ"));
    QCOMPARE(h.State().today_index, kTodayIndex);
    QCOMPARE(h.line, QStringLiteral("次のアラームは　07:00 です。"));
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->title(),
             QStringLiteral("朝時間 実績入力待ち"));
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->palette().color(QPalette::WindowText),
             AlarmPopup::kAheadBlue);
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::Time(1))->palette().color(QPalette::WindowText), AlarmPopup::kAheadBlue);
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(3))->palette().color(QPalette::WindowText),
             AlarmPopup::kCaptionBlack);
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(2))->title(),
             QStringLiteral("昼時間 服薬はありません"));
    QCOMPARE(ShownButtons(h.Popup(), 2), QStringLiteral("---"));
    QCOMPARE(ShownButtons(h.Popup(), 1), QStringLiteral("234"));
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::kDate)->text(), QStringLiteral("2024年05月15日"));
  }

  void DueCheckRaisesThePopupFromTheSlotTimeOn() {
    Harness h(At(6, 59, 59));
    h.Start();
    h.controller->ArmDueCheck();
    h.controller->OnDueCheck();
    QVERIFY(h.PopupMinimised());
    QVERIFY(!h.controller->IsDueCheckArmed());

    h.clock.Set(At(7, 0));
    h.controller->ArmDueCheck();
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(h.Popup()->isVisible());
    QVERIFY(!h.controller->IsDueCheckArmed());
    QCOMPARE(h.Popup()->width(), 5000 * 96 / 1440);
  }

  void AnswerIsChimedWrittenAndShown_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("chime");
    QTest::addColumn<QList<int>>("tones");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("buttons");  // answer buttons left shown in the frame
    QTest::addRow("taken with chime") << 3 << 1 << QList<int>{349, 100, 523, 300} << "朝時間 飲んだ"
                                      << "-3-";
    QTest::addRow("taken without chime") << 3 << 0 << QList<int>{} << "朝時間 飲んだ"
                                         << "-3-";
    QTest::addRow("forgotten") << 2 << 1 << QList<int>{330, 300} << "朝時間 服薬を忘れた"
                               << "2--";
    QTest::addRow("stopped") << 4 << 1 << QList<int>{392, 300} << "朝時間 服薬を中止した"
                             << "--4";
  }
  void AnswerIsChimedWrittenAndShown() {
    QFETCH(int, code);
    QFETCH(int, chime);
    QFETCH(QList<int>, tones);
    QFETCH(QString, caption);
    QFETCH(QString, buttons);
    Harness h(At(8, 0));
    h.chime = chime == 1;
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    h.tones.played.clear();  // the alarm tone of the popup coming up
    const DayRecord before = h.files.Day(kToday);

    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, code)), Qt::LeftButton);

    QList<int> played;
    for (const auto& [hz, ms] : h.tones.played) played << hz << ms;
    QCOMPARE(played, tones);
    DayRecord expected = before;
    expected.StatusMorning = StatusOfCode(code);
    expected.SaveFlag = 1;
    QCOMPARE(h.files.Day(kToday), expected);
    QCOMPARE(h.rows.size(), size_t{1});
    QCOMPARE(h.rows[0].first, kTodayIndex);
    QCOMPARE(h.rows[0].second, StatusArray({code, 0, 1, 0}));
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->title(), caption);
    QCOMPARE(ShownButtons(h.Popup(), 1), buttons);
    QCOMPARE(h.line, QStringLiteral("次のアラームは　19:00 です。"));
    // The 4-second pause, then the popup goes away and the due check is armed.
    QCOMPARE(h.waiter.total_seconds, 4.0);
    QVERIFY(h.PopupMinimised());
    QVERIFY(h.controller->IsDueCheckArmed());
  }

  // Answers and snoozes stay live during the 4-second pause of an answer:
  // the evening answered while the morning's pause runs is written as well,
  // and the popup rests once both pauses are over.
  void AnotherAnswerDuringThePause() {
    Harness h(At(20, 0));
    h.Start();
    h.controller->OnDueCheck();
    h.waiter.DuringNextWait(
        [&] { QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(3, 3)), Qt::LeftButton); });
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    QCOMPARE(h.files.Day(kToday).StatusMorning, SlotStatus::kTaken);
    QCOMPARE(h.files.Day(kToday).StatusEvening, SlotStatus::kTaken);
    QCOMPARE(h.rows.size(), size_t{2});
    QCOMPARE(h.rows[1].second, StatusArray({3, 0, 3, 0}));
    QCOMPARE(h.waiter.asked, (std::vector<double>{4, 4}));
    QVERIFY(h.PopupMinimised());
    QVERIFY(h.controller->IsDueCheckArmed());
    QCOMPARE(h.line, QStringLiteral("服薬の予定がないのでアラームはありません。"));
  }

  // Each slot's answer lands in its own byte: from a record whose slots all
  // differ, only that slot's status and SaveFlag change, every other byte of
  // the record stays as it was.
  void AnswerWritesOnlyItsOwnByte_data() {
    QTest::addColumn<int>("slot");
    for (int slot = 1; slot <= 4; ++slot) QTest::addRow("slot %d", slot) << slot;
  }
  void AnswerWritesOnlyItsOwnByte() {
    QFETCH(int, slot);
    Harness h(At(23, 0));
    h.files.AddMedicine("1", "1", "1", "1");
    h.files.WriteTimes("\"07:00\"\r\n\"12:00\"\r\n\"19:00\"\r\n\"22:00\"\r\n");
    h.files.SetStatuses(kToday, 1, 2, 4, 0);
    h.Start();
    const QByteArray before = h.files.DayFileBytes();
    h.controller->Answer(slot, SlotStatus::kTaken);
    QByteArray expected = before;
    const qsizetype record = qsizetype(kTodayIndex - 1) * 409;
    expected[record + 312 + slot] = 3;
    expected.replace(record + 405, 4, QByteArray("\x01\0\0\0", 4));
    QCOMPARE(h.files.DayFileBytes(), expected);
  }

  // The day file cannot be written (here: the data folder was moved away
  // while the popup asked): the failure is reported with its place, the
  // slot is not taken for answered, and the popup stays up to ask again.
  void FailedAnswerWriteIsReportedAndTheSlotStillWaits() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(QDir().rename(h.files.data_dir, h.files.data_dir + "_moved"));
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    // The times file went with the folder (told once); the answer's own
    // report names its place and the missing folder.
    const QStringList answer_reports = h.dialogs.Told().filter(QStringLiteral("エラーの場所： 服薬実績登録"));
    QCOMPARE(answer_reports.size(), 1);
    QVERIFY(answer_reports[0].contains(QStringLiteral("エラー番号： 76")));
    QCOMPARE(h.dialogs.Told().size(), 2);
    QCOMPARE(h.State().today_states[1], SlotStatus::kWaiting);
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->title(),
             QStringLiteral("朝時間 実績入力待ち"));
    QVERIFY(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3))->isVisibleTo(h.Popup()));
    QCOMPARE(h.line, QStringLiteral("次のアラームは　07:00 です。"));
    QVERIFY(!h.PopupMinimised());
    QVERIFY(h.rows.empty());
    QVERIFY(h.controller->IsDueCheckArmed());
    QCOMPARE(h.waiter.waits, 0);  // no pause: there is nothing to see go away

    // Once the folder is back, answering again writes the answer.
    QVERIFY(QDir().rename(h.files.data_dir + "_moved", h.files.data_dir));
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    QCOMPARE(h.files.Day(kToday).StatusMorning, SlotStatus::kTaken);
    // The vanished file was never recreated empty on the way.
    QCOMPARE(h.files.DayFileBytes().size(), 366 * 409);
  }

  // The day file opens and reads, but the write itself fails (a full disk;
  // here the process may not write that far into a file): the failure is
  // reported, the slot still waits, and the file keeps its bytes.
  void AnswerWhoseWriteFailsAfterTheFileOpenedStillWaits() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->OnDueCheck();
    const QByteArray before = h.files.DayFileBytes();
    struct rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = rlim_t(kTodayIndex - 1) * 409;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    QCOMPARE(h.dialogs.Told().size(), 1);
    QVERIFY2(h.dialogs.Told()[0].contains(QStringLiteral("エラーの場所： 服薬実績登録")),
             qPrintable(h.dialogs.Told()[0]));
    QCOMPARE(h.State().today_states[1], SlotStatus::kWaiting);
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->title(),
             QStringLiteral("朝時間 実績入力待ち"));
    QVERIFY(!h.PopupMinimised());
    QVERIFY(h.rows.empty());
    QVERIFY(h.controller->IsDueCheckArmed());
    QCOMPARE(h.files.DayFileBytes(), before);
  }

  // Today's record holds garbage: the damage is told once, with the file and
  // the day; the doses are still asked for; nothing is written over it.
  void DamagedTodayIsReportedOnceAndStillAlarms() {
    Harness h(At(8, 0));
    QByteArray bytes = h.files.DayFileBytes();
    bytes.replace(qsizetype(kTodayIndex - 1) * 409, 409, QByteArray(409, '\0'));
    QVERIFY(WriteRaw(QDir(h.files.data_dir).filePath(QString::fromUtf8(kDayFileName)), bytes));
    h.Start();
    QCOMPARE(h.dialogs.Told().size(), 1);
    QVERIFY(h.dialogs.Told()[0].contains(QStringLiteral("「Myイベント.dat」が壊れています。2024/05/15")));
    QVERIFY(h.State().today_damaged);
    QCOMPARE(h.State().today_states[1], SlotStatus::kWaiting);
    QCOMPARE(h.line, QStringLiteral("次のアラームは　07:00 です。"));
    h.controller->RefreshTodayStates();  // told once, not at every refresh
    QCOMPARE(h.dialogs.Told().size(), 1);

    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3)), Qt::LeftButton);
    QCOMPARE(h.dialogs.Told().size(), 2);  // the answer could not be stored
    QCOMPARE(h.files.DayFileBytes(), bytes);
    // Not asked again and again today: the answer holds in the program.
    QCOMPARE(h.State().today_states[1], SlotStatus::kTaken);
  }

  // The popup comes up by itself at the dose time: what it shows is as of
  // that moment (red, overdue), not as of the last refresh before the time.
  void PopupRaisedAtTheDoseTimeShowsItOverdue() {
    Harness h(At(6, 59, 30));
    h.Start();
    QVERIFY(HasColour(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->grab().toImage(), AlarmPopup::kAheadBlue));
    h.TickAt(At(7, 0, 0));
    QVERIFY(h.controller->IsDueCheckArmed());
    h.clock.Set(At(7, 0, 5));
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(HasColour(Control<QFrame>(h.Popup(), AlarmPopupNames::SlotMark(1))->grab().toImage(), AlarmPopup::kOverdueRed));
    QCOMPARE(h.line, QStringLiteral("次のアラームは　07:00 です。"));
  }

  void AnswerOnADayWithoutRecordWritesNothing() {
    Harness h(At(8, 0), 31);  // the file ends in January
    h.Start();
    QCOMPARE(h.State().today_index, 0);
    QCOMPARE(h.line, QStringLiteral("服薬の予定がないのでアラームはありません。"));
    const QByteArray before = h.files.DayFileBytes();
    h.controller->Answer(1, StatusOfCode(3));
    QCOMPARE(h.files.DayFileBytes(), before);
    QVERIFY(h.rows.empty());
    QVERIFY(h.dialogs.shown.empty());
    QVERIFY(h.controller->IsDueCheckArmed());
  }

  void LastAnswerLeavesNothingDue() {
    Harness h(At(20, 0));
    h.chime = false;
    h.Start();
    h.controller->Answer(1, StatusOfCode(3));
    h.controller->Answer(3, StatusOfCode(2));
    QCOMPARE(h.line, QStringLiteral("服薬の予定がないのでアラームはありません。"));
    h.controller->OnDueCheck();
    QVERIFY(h.PopupMinimised());
    QVERIFY(!h.controller->IsDueCheckArmed());
  }

  void SnoozeAcrossMidnightComesBackAfterItsTime() {
    Harness h(At(23, 55));
    h.Start();
    h.controller->OnDueCheck();  // the evening is overdue
    QVERIFY(!h.PopupMinimised());
    h.controller->ArmDueCheck();

    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(4)), Qt::LeftButton);
    QVERIFY(h.PopupMinimised());
    QVERIFY(!h.controller->IsDueCheckArmed());
    QCOMPARE(h.line, QStringLiteral("次のポップアップは　00時05分です。"));
    QCOMPARE(h.status_messages.size(), size_t{1});
    QCOMPARE(h.status_messages[0].first, QStringLiteral("次のポップアップは　00時05分です。"));
    QCOMPARE(h.status_messages[0].second, 1.5);
    QCOMPARE(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(4))->palette().color(QPalette::Button),
             QColor(0, 255, 255));
    QCOMPARE(Control<QPushButton>(h.Popup(), AlarmPopupNames::Snooze(1))->palette().color(QPalette::Button),
             QColor(240, 240, 240));

    h.TickAt(QDateTime(kToday, QTime(23, 55, 0, 500)));
    QCOMPARE(h.line, QStringLiteral("次のポップアップ　00時05分 あと600秒"));
    h.TickAt(QDateTime(kToday.addDays(1), QTime(0, 0, 0, 200)));
    QCOMPARE(h.line, QStringLiteral("次のポップアップ　00時05分 あと300秒"));
    QCOMPARE(h.new_days, 1);
    h.TickAt(QDateTime(kToday.addDays(1), QTime(0, 5, 0, 600)));
    QCOMPARE(h.line, QStringLiteral("次のポップアップ　00時05分 あと0秒"));
    QVERIFY(h.PopupMinimised());
    h.TickAt(QDateTime(kToday.addDays(1), QTime(0, 5, 1, 100)));
    QVERIFY(!h.PopupMinimised());
    // Back up, the popup and the line say what is due as of now.
    QCOMPARE(h.line, QStringLiteral("次のアラームは　07:00 です。"));
    QVERIFY(!h.State().snooze_time.isValid());
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::kClock)->text(), QStringLiteral("00:05:01"));
  }

  void AnswerEndsASnooze() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->Snooze(1);
    QVERIFY(h.State().snooze_time.isValid());
    h.controller->Answer(1, StatusOfCode(3));
    QVERIFY(!h.State().snooze_time.isValid());
    QVERIFY(h.controller->IsDueCheckArmed());
  }

  void DoseTimeArmsTheDueCheckOncePerSlotAndDay() {
    Harness h(At(6, 59, 59));
    h.Start();
    h.TickAt(QTime(6, 59, 59, 500));
    QVERIFY(!h.controller->IsDueCheckArmed());
    h.TickAt(QTime(7, 0, 0, 100));
    QVERIFY(h.controller->IsDueCheckArmed());
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());

    // The user puts the popup away with the window's own button, which does
    // not re-arm: the arrival of 07:00 must not raise it again and again.
    h.Popup()->Minimise();
    h.TickAt(QTime(7, 0, 30));
    h.TickAt(QTime(8, 0));
    QVERIFY(!h.controller->IsDueCheckArmed());

    h.TickAt(QTime(19, 0, 0, 300));
    QVERIFY(h.controller->IsDueCheckArmed());
  }

  void ProgramLeftRunningOvernightAlarmsNextMorning() {
    Harness h(At(21, 0));
    h.files.SetStatuses(kToday, 3, 0, 3, 0);
    h.Start();
    QCOMPARE(h.line, QStringLiteral("服薬の予定がないのでアラームはありません。"));
    h.TickAt(QTime(23, 59, 59, 600));
    QCOMPARE(h.new_days, 0);

    h.TickAt(QDateTime(kToday.addDays(1), QTime(0, 0, 0, 100)));
    QCOMPARE(h.new_days, 1);
    QCOMPARE(h.State().today_index, kTodayIndex + 1);
    QCOMPARE(h.State().today_states, StatusArray({1, 0, 1, 0}));
    QCOMPARE(h.line, QStringLiteral("次のアラームは　07:00 です。"));
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->title(),
             QStringLiteral("朝時間 実績入力待ち"));
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::kDate)->text(), QStringLiteral("2024年05月16日"));
    QVERIFY(h.PopupMinimised());  // a new day alone raises nothing

    h.TickAt(QTime(0, 0, 1));
    QCOMPARE(h.new_days, 1);
    h.TickAt(QTime(7, 0, 0, 200));
    QVERIFY(h.controller->IsDueCheckArmed());
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    h.controller->Answer(1, StatusOfCode(3));
    QCOMPARE(h.files.Day(kToday.addDays(1)).StatusMorning, SlotStatus::kTaken);
    QCOMPARE(h.files.Day(kToday).StatusMorning, SlotStatus::kTaken);
  }

  // A popup asking about the evening dose when midnight passes still asks
  // about that evening: the answer goes into that day's record, and the
  // new day's evening is asked for at its own time. A press that comes
  // before the first tick of the new day belongs to the old day as well.
  void AnswerAfterMidnightBelongsToTheDayAsked_data() {
    QTest::addColumn<QTime>("answered");
    QTest::addColumn<bool>("ticked");
    QTest::addRow("after the new day's first tick") << QTime(0, 0, 13) << true;
    QTest::addRow("before the new day's first tick") << QTime(0, 0, 0, 300) << false;
  }
  void AnswerAfterMidnightBelongsToTheDayAsked() {
    QFETCH(QTime, answered);
    QFETCH(bool, ticked);
    Harness h(At(19, 0));
    h.files.SetStatuses(kToday, 3, 0, 1, 0);
    h.chime = false;
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    const QDate next = kToday.addDays(1);
    const QByteArray before = h.files.DayFileBytes();

    if (ticked) {
      h.TickAt(QDateTime(next, QTime(0, 0, 0, 100)));
      QCOMPARE(h.new_days, 1);
      QVERIFY(!h.PopupMinimised());
      QCOMPARE(h.controller->HeldDay(), kToday);
      QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(3))->title(),
               QStringLiteral("05月15日 夜時間 実績入力待ち"));
      QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::kDate)->text(), QStringLiteral("2024年05月15日"));
      // The new day has its own states, and the record screen says so.
      QCOMPARE(h.State().today_index, kTodayIndex + 1);
      QCOMPARE(h.State().today_states[kEvening], SlotStatus::kWaiting);
    }
    h.clock.Set(QDateTime(next, answered));
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(3, 3)), Qt::LeftButton);

    QByteArray expected = before;
    const qsizetype record = qsizetype(kTodayIndex - 1) * 409;
    expected[record + 312 + kEvening] = 3;
    expected.replace(record + 405, 4, QByteArray("\x01\0\0\0", 4));
    QCOMPARE(h.files.DayFileBytes(), expected);
    QCOMPARE(h.rows.back().first, kTodayIndex);
    QVERIFY(h.PopupMinimised());
    QVERIFY(!h.controller->HeldDay().isValid());

    // The new day's evening dose still comes at 19:00.
    h.TickAt(QDateTime(next, QTime(0, 0, 20)));
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::kDate)->text(), QStringLiteral("2024年05月16日"));
    QCOMPARE(h.State().today_states[kEvening], SlotStatus::kWaiting);
    h.TickAt(QDateTime(next, QTime(19, 0, 0, 200)));
    QVERIFY(h.controller->IsDueCheckArmed());
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(3))->title(),
             QStringLiteral("夜時間 実績入力待ち"));
  }

  // Put away before it was answered, the held question is over: the
  // popup shows the new day and writes nothing into the old one.
  void MinimisedHeldQuestionTurnsToTheNewDay() {
    Harness h(At(19, 0));
    h.Start();
    h.controller->OnDueCheck();
    const QDate next = kToday.addDays(1);
    h.TickAt(QDateTime(next, QTime(0, 0, 0, 100)));
    QCOMPARE(h.controller->HeldDay(), kToday);
    const QByteArray before = h.files.DayFileBytes();
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::kMinimise), Qt::LeftButton);
    QVERIFY(!h.controller->HeldDay().isValid());
    QCOMPARE(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(3))->title(),
             QStringLiteral("夜時間 実績入力待ち"));
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::kDate)->text(), QStringLiteral("2024年05月16日"));
    h.clock.Set(QDateTime(next, QTime(0, 0, 6)));
    h.controller->OnDueCheck();
    QVERIFY(h.PopupMinimised());
    QCOMPARE(h.files.DayFileBytes(), before);
  }

  // Up by itself, the popup leaves the keyboard with whatever the user is
  // typing into and stays above it while the dose waits; asked for, it
  // takes the focus.
  void PopupUpByItselfLeavesTheKeyboardAlone() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(h.Popup()->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(h.Popup()->StaysOnTop());
    QWindow* handle = h.Popup()->windowHandle();
    QVERIFY(handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QTRY_VERIFY_WITH_TIMEOUT(!handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus), 3000);
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::kMinimise), Qt::LeftButton);
    QVERIFY(!h.Popup()->StaysOnTop());

    h.controller->ShowPopupOnRequest();
    QVERIFY(!h.Popup()->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(!handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(h.Popup()->StaysOnTop());  // the morning dose still waits
  }

  // Activated by the user, the focus starts on the 飲んだ of the slot the
  // popup asks about, never on 忘れた or 中止; with nothing waiting, on
  // 最小化.
  void ActivationFocusesTheDueSlotsTaken_data() {
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("focus");
    QTest::addRow("morning due") << QTime(8, 0) << QList<int>{0, 0, 0, 0} << "answerButton_1_3";
    QTest::addRow("morning answered, evening due") << QTime(19, 30) << QList<int>{3, 0, 0, 0} << "answerButton_3_3";
    QTest::addRow("evening ahead") << QTime(12, 0) << QList<int>{2, 0, 0, 0} << "answerButton_3_3";
    QTest::addRow("nothing waits") << QTime(20, 0) << QList<int>{3, 0, 4, 0} << "minimiseButton";
  }
  void ActivationFocusesTheDueSlotsTaken() {
    QFETCH(QTime, now);
    QFETCH(QList<int>, stored);
    QFETCH(QString, focus);
    Harness h(QDateTime(kToday, now));
    h.files.SetStatuses(kToday, stored[0], stored[1], stored[2], stored[3]);
    h.Start();
    h.controller->ShowPopupOnRequest();
    QVERIFY(QTest::qWaitForWindowActive(h.Popup()));
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
  }

  // A key on its way when the popup gains the focus answers nothing; once
  // the popup has had the focus for a moment, keys work as anywhere.
  void KeysRightAfterActivationAnswerNothing() {
    Harness h(At(8, 0));
    h.chime = false;
    h.Start();
    h.controller->ShowPopupOnRequest();
    QVERIFY(QTest::qWaitForWindowActive(h.Popup()));
    QPushButton* taken = Control<QPushButton>(h.Popup(), AlarmPopupNames::Answer(1, 3));
    QCOMPARE(QApplication::focusWidget(), taken);
    const QByteArray before = h.files.DayFileBytes();
    QVERIFY(!h.Popup()->KeysAccepted());
    QTest::keyClick(taken, Qt::Key_Space);
    QCOMPARE(h.files.DayFileBytes(), before);
    QCOMPARE(h.State().today_states[kMorning], SlotStatus::kWaiting);

    QTRY_VERIFY_WITH_TIMEOUT(h.Popup()->KeysAccepted(), 2000);
    QTest::keyClick(taken, Qt::Key_Space);
    QCOMPARE(h.files.Day(kToday).StatusMorning, SlotStatus::kTaken);
  }

  // Every text of the popup, as drawn, stands out from what is behind it
  // by at least 4.5:1, whether its slot is due, ahead or answered.
  void EveryTextIsReadable_data() {
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QList<int>>("stored");
    QTest::addRow("morning due") << QTime(8, 0) << QList<int>{0, 0, 0, 0};
    QTest::addRow("morning ahead") << QTime(6, 30) << QList<int>{0, 0, 0, 0};
    QTest::addRow("answered and forgotten") << QTime(20, 0) << QList<int>{3, 0, 2, 0};
  }
  void EveryTextIsReadable() {
    QFETCH(QTime, now);
    QFETCH(QList<int>, stored);
    Harness h(QDateTime(kToday, now));
    h.files.SetStatuses(kToday, stored[0], stored[1], stored[2], stored[3]);
    h.Start();
    h.controller->OnClockTick();
    h.controller->ShowPopupOnRequest();
    const QImage image = Snapshot(h.Popup(), QStringLiteral("popup_contrast_") + QTest::currentDataTag());
    double lowest = 100;
    for (const auto& [text, area] : ShownTexts(h.Popup())) {
      const double c = DrawnContrast(image, area);
      lowest = std::min(lowest, c);
      QVERIFY2(c >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(text).arg(c, 0, 'f', 2)));
    }
    qInfo("lowest contrast %.2f:1", lowest);
    // The described colours themselves, on what they are drawn on.
    QVERIFY(Contrast(AlarmPopup::kDueText, AlarmPopup::kDueBackground) >= 4.5);
    QVERIFY(Contrast(AlarmPopup::kAheadBlue, AlarmPopup::kAheadBackground) >= 4.5);
    QVERIFY(Contrast(Qt::black, AlarmPopup::kBackground) >= 4.5);
  }

  // Under the due slot's caption, the medicines to take with their units,
  // as the notification names them; other slots show nothing extra. A long
  // list scrolls inside the frame, and the popup keeps its width.
  void DueSlotListsItsMedicines() {
    Harness h(At(8, 0));
    std::vector<MedicineRecord> list;
    const auto add = [&list](const char* name, const char* morning, const char* evening) {
      MedicineRecord r;
      r.MedName = QString::fromUtf8(name);
      r.CountMorning = QString::fromUtf8(morning);
      r.CountEvening = QString::fromUtf8(evening);
      r.Status = QStringLiteral("継続");
      list.push_back(r);
    };
    add("ﾑｺｽﾀ錠100mg", "1", "1");
    add("タケプロンカプセル15", "1", "");
    add("マグミット錠330mg", "", "2");
    add("酸化マグネシウム細粒", "２錠", "");
    h.files.WriteMedicines(list);
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(!h.PopupMinimised());
    QVERIFY(Control<QScrollArea>(h.Popup(), AlarmPopupNames::MedicinesArea(1))->isVisibleTo(h.Popup()));
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::Medicines(1))->text(),
             QStringLiteral("ﾑｺｽﾀ錠100mg　1錠\nタケプロンカプセル15　1カプセル\n酸化マグネシウム細粒　２錠"));
    QVERIFY(!Control<QScrollArea>(h.Popup(), AlarmPopupNames::MedicinesArea(3))->isVisibleTo(h.Popup()));
    QCOMPARE(h.notifier.shown.back().body.section(u'\n', 1),
             Control<QLabel>(h.Popup(), AlarmPopupNames::Medicines(1))->text());
    Snapshot(h.Popup(), QStringLiteral("popup_due_medicines"));

    // Twenty medicines: the list scrolls, the window stays as wide.
    list.clear();
    for (int i = 1; i <= 20; ++i) add(qPrintable(QStringLiteral("ロキソニン錠60mg 第%1").arg(i)), "1", "");
    h.files.WriteMedicines(list);
    h.controller->RefreshNextAlarm();
    h.Popup()->SetStandardWidth();
    QApplication::processEvents();
    QCOMPARE(Control<QLabel>(h.Popup(), AlarmPopupNames::Medicines(1))->text().count(u'\n'), 19);
    QScrollArea* area = Control<QScrollArea>(h.Popup(), AlarmPopupNames::MedicinesArea(1));
    QVERIFY(area->height() <= Twips(AlarmPopup::kMedicinesMaxTwips));
    QVERIFY(area->verticalScrollBar()->maximum() > 0);
    QCOMPARE(h.Popup()->width(), Twips(AlarmPopup::kWidthTwips));
    Snapshot(h.Popup(), QStringLiteral("popup_due_many_medicines"));

    // Answered: the list goes.
    h.controller->Answer(1, SlotStatus::kTaken);
    QVERIFY(!Control<QScrollArea>(h.Popup(), AlarmPopupNames::MedicinesArea(1))->isVisibleTo(h.Popup()));
  }

  void CloseIsRefusedUntilExit() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->OnDueCheck();
    QVERIFY(!h.Popup()->close());
    QVERIFY(h.Popup()->isVisible());
    QVERIFY(h.PopupMinimised());
    QCOMPARE(h.waiter.total_seconds, 1.0);
    QVERIFY(h.controller->IsDueCheckArmed());

    h.controller->AllowPopupClose();
    QVERIFY(h.Popup()->close());
    QVERIFY(!h.Popup()->isVisible());
  }

  void MinimiseButtonRearms() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->OnDueCheck();
    QTest::mouseClick(Control<QPushButton>(h.Popup(), AlarmPopupNames::kMinimise), Qt::LeftButton);
    QVERIFY(h.PopupMinimised());
    QVERIFY(h.controller->IsDueCheckArmed());
  }

  void HoverTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addRow("time label") << "timeLabel_1"
                                << "ポップアップの時間は 07時00分 です。　次回は青字、時間が過ぎた場合は赤字で装飾。";
    QTest::addRow("morning answer") << "answerButton_1_3"
                                    << "朝時間の服薬実績を 飲んだ に設定します。 クリック後数秒後に非表示になります。";
    QTest::addRow("evening answer") << "answerButton_3_4"
                                    << "夜時間の服薬実績を 中止 に設定します。";
    QTest::addRow("free answer") << "answerButton_4_2"
                                 << "自由時間の服薬実績を 忘れた に設定します。";
    QTest::addRow("snooze") << "snoozeButton_1"
                            << "ポップアップを最少化して １分後 に再表示します。";
    QTest::addRow("minimise") << "minimiseButton"
                              << "ポップアップメニューを最少化してタスクバーに収納します。";
  }
  void HoverTexts() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    Harness h(At(8, 0));
    h.Start();
    auto* w = h.Popup()->findChild<QWidget*>(control);
    QVERIFY(w != nullptr);
    HoverProbe probe;
    QCOMPARE(probe.Over(w), text);
  }

  // Large text on a low screen: the window keeps within the screen's free
  // area and its contents scroll, so 最小化 at the bottom is still reached,
  // with Tab too. On a screen with room nothing scrolls.
  void PopupTallerThanTheScreenScrolls_data() {
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("scrolls");
    QTest::addRow("room enough") << 2000 << false;
    QTest::addRow("low screen") << 300 << true;
  }
  void PopupTallerThanTheScreenScrolls() {
    QFETCH(int, room);
    QFETCH(bool, scrolls);
    Harness h(At(7, 30));
    h.Start();
    h.controller->ShowPopupOnRequest();
    AlarmPopup* popup = h.Popup();
    popup->FitInto(QRect(0, 0, 1000, room));
    auto* scroll = popup->findChild<QScrollArea*>(QStringLiteral("popupScroll"));
    QVERIFY(scroll != nullptr);
    QCOMPARE(popup->width(), Twips(AlarmPopup::kWidthTwips));
    QVERIFY(popup->height() <= room - Twips(450));
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);

    popup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(popup));
    Control<QPushButton>(popup, AlarmPopupNames::Snooze(4))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Control<QPushButton>(popup, AlarmPopupNames::Snooze(4)), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QPushButton>(popup, AlarmPopupNames::kMinimise));
    const QRect seen = scroll->viewport()->rect();
    const QRect at(Control<QPushButton>(popup, AlarmPopupNames::kMinimise)->mapTo(scroll->viewport(), QPoint(0, 0)),
                   Control<QPushButton>(popup, AlarmPopupNames::kMinimise)->size());
    QVERIFY(seen.contains(at));
  }

  void BackgroundHoverTextNearTheTopOnly() {
    QCOMPARE(AlarmPopup::BackgroundHoverText(5),
             QStringLiteral("このポップアップ画面はドラッグ＆ドロップで移動できます。"));
    QCOMPARE(AlarmPopup::BackgroundHoverText(1500 * 96 / 1440 + 1), QString());
  }

  // Pictures of the three looks; set YAKUTOKI_SNAPSHOT_DIR to keep them.
  void PaintedColoursOfTheFrames() {
    Harness h(At(8, 0));
    h.Start();
    h.controller->OnClockTick();
    h.controller->OnDueCheck();
    QImage red = Snapshot(h.Popup(), QStringLiteral("popup_waiting_red"));
    QVERIFY(HasColour(Control<QFrame>(h.Popup(), AlarmPopupNames::SlotMark(1))->grab().toImage(), AlarmPopup::kOverdueRed));
    QVERIFY(!HasColour(Control<QFrame>(h.Popup(), AlarmPopupNames::SlotMark(3))->grab().toImage(), AlarmPopup::kOverdueRed));
    QVERIFY(HasColour(red, AlarmPopup::kBackground));

    h.clock.Set(At(6, 30));
    h.controller->RefreshNextAlarm();
    Snapshot(h.Popup(), QStringLiteral("popup_waiting_blue"));
    QVERIFY(HasColour(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->grab().toImage(), AlarmPopup::kAheadBlue));
    QVERIFY(!HasColour(Control<QFrame>(h.Popup(), AlarmPopupNames::SlotMark(1))->grab().toImage(), AlarmPopup::kOverdueRed));

    h.clock.Set(At(8, 0));
    h.controller->SetChime(true);
    h.controller->Answer(1, StatusOfCode(3));
    h.controller->ShowPopupOnRequest();
    Snapshot(h.Popup(), QStringLiteral("popup_answered"));
    QVERIFY(!HasColour(Control<QFrame>(h.Popup(), AlarmPopupNames::SlotMark(1))->grab().toImage(), AlarmPopup::kOverdueRed));
    QVERIFY(!HasColour(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(1))->grab().toImage(), AlarmPopup::kAheadBlue));
    QVERIFY(HasColour(Control<QGroupBox>(h.Popup(), AlarmPopupNames::SlotFrame(3))->grab().toImage(), AlarmPopup::kAheadBlue));
  }
};

QTEST_MAIN(AlarmPopupTest)
#include "test_alarm_popup.moc"
