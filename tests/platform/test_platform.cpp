#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <ctime>

#include "platform/clock.h"
#include "platform/instance_lock.h"
#include "platform/tone_player.h"
#include "platform/waiter.h"
#include "support/fakes.h"

class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  // The chime's tones: the right length and the right pitch.
  void SynthesisedToneHasItsFrequencyAndLength_data() {
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("ms");
    QTest::addRow("C4 300ms") << 262 << 300;
    QTest::addRow("F4 100ms") << 349 << 100;
    QTest::addRow("C5 300ms") << 523 << 300;
  }
  void SynthesisedToneHasItsFrequencyAndLength() {
    QFETCH(int, hz);
    QFETCH(int, ms);
    const int rate = 44100;
    const QByteArray pcm = SynthesiseTone(hz, ms, rate);
    const qsizetype samples = pcm.size() / 2;
    QCOMPARE(samples, qsizetype(rate) * ms / 1000);
    // Count rising zero crossings over the whole tone.
    int crossings = 0;
    qint16 prev = 0;
    qint16 peak = 0;
    for (qsizetype i = 0; i < samples; ++i) {
      const qint16 s = qFromLittleEndian<qint16>(pcm.constData() + i * 2);
      if (prev < 0 && s >= 0) ++crossings;
      prev = s;
      peak = std::max<qint16>(peak, s);
    }
    const double measured = crossings / (ms / 1000.0);
    QVERIFY2(std::abs(measured - hz) <= 1000.0 / ms + 1, qPrintable(QString::number(measured)));
    QVERIFY(peak > 5000);  // audible, not silence
    // Fades in and out: the first and last samples are near zero.
    QVERIFY(std::abs(qFromLittleEndian<qint16>(pcm.constData())) < 100);
    QVERIFY(std::abs(qFromLittleEndian<qint16>(pcm.constData() + pcm.size() - 2)) < 500);
  }

  void NoToneForNonsense() {
    QVERIFY(SynthesiseTone(0, 100).isEmpty());
    QVERIFY(SynthesiseTone(440, 0).isEmpty());
  }

  void FakeWaiterAdvancesTheClockAndRunsEvents() {
    FakeClock clock(QDateTime(QDate(2024, 5, 15), QTime(23, 59, 59)));
    FakeWaiter waiter(&clock);
    bool ran = false;
    QTimer::singleShot(0, this, [&] { ran = true; });
    WaitWithEvents(waiter, 4);
    QVERIFY(ran);
    QCOMPARE(clock.Now(), QDateTime(QDate(2024, 5, 16), QTime(0, 0, 3)));
    QCOMPARE(waiter.waits, 1);
  }

  void RealWaitHandlesEventsAndLastsItsTime() {
    EventLoopWaiter waiter;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    waiter.Wait(0.2);
    QVERIFY(elapsed.elapsed() >= 195);
    QVERIFY(ticks >= 3);
  }

  // The exit path ends the waits in progress (and every later one) at once.
  void EndedWaitsReturnAtOnce() {
    EventLoopWaiter waiter;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer::singleShot(50, this, [&] { waiter.EndAllWaits(); });
    waiter.Wait(2.0);
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(waiter.WaitsEnded());
    elapsed.restart();
    waiter.Wait(1.0);
    QVERIFY(elapsed.elapsed() < 100);
  }

  void FakeWaiterRunsAnActionDuringAWait() {
    FakeClock clock(QDateTime(QDate(2024, 5, 15), QTime(8, 0)));
    FakeWaiter waiter(&clock);
    QDateTime seen;
    waiter.DuringNextWait([&] { seen = clock.Now(); });
    waiter.Wait(4);
    QCOMPARE(seen, QDateTime(QDate(2024, 5, 15), QTime(8, 0, 2)));
    QCOMPARE(clock.Now(), QDateTime(QDate(2024, 5, 15), QTime(8, 0, 4)));
    waiter.EndAllWaits();
    waiter.Wait(4);
    QCOMPARE(clock.Now(), QDateTime(QDate(2024, 5, 15), QTime(8, 0, 4)));  // an ended wait takes no time
  }

  // However the folder is reached, a second lock on it is refused, and the
  // refusal changes nothing in the folder.
  void SecondLockOnTheSameDataFolderFails() {
    QTemporaryDir dir;
    const QString data = dir.filePath("DataCabinet");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QFile::link(data, dir.filePath("link")));
    InstanceLock first(data);
    QCOMPARE(first.TryAcquire(), InstanceLock::Result::kAcquired);
    const QStringList files = QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    InstanceLock second(data);
    QCOMPARE(second.TryAcquire(), InstanceLock::Result::kHeldElsewhere);
    InstanceLock through_link(dir.filePath("link"));
    QCOMPARE(through_link.TryAcquire(), InstanceLock::Result::kHeldElsewhere);
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
    InstanceLock other(dir.path());
    QCOMPARE(other.TryAcquire(), InstanceLock::Result::kAcquired);
    first.Release();
    QCOMPARE(second.TryAcquire(), InstanceLock::Result::kAcquired);

    InstanceLock nowhere(dir.filePath("missing/DataCabinet"));
    QCOMPARE(nowhere.TryAcquire(), InstanceLock::Result::kFailed);
    QCOMPARE(nowhere.FailureErrno(), ENOENT);
  }

  // Kept last: once the application has been told to quit, every event loop
  // of this process returns at once. A wait must then end instead of
  // spinning until its time is up.
  void WaitEndsWhenTheApplicationQuits() {
    EventLoopWaiter waiter;
    QElapsedTimer elapsed;
    elapsed.start();
    const std::clock_t cpu_before = std::clock();
    // quit() does nothing outside exec(), which a test never enters; exit()
    // is what it comes down to in the running program.
    QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); });
    waiter.Wait(2.0);
    const double cpu_seconds = double(std::clock() - cpu_before) / CLOCKS_PER_SEC;
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    waiter.Wait(2.0);  // a later wait does not spin either
    QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY2(cpu_seconds < 0.3, qPrintable(QString::number(cpu_seconds)));
  }
};

QTEST_MAIN(PlatformTest)
#include "test_platform.moc"
