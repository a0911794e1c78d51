#include <QTest>

#include "system/speaker.h"

// The engine the program speaks with, as installed on this machine.
class SpeakerTest : public QObject {
  Q_OBJECT

 private slots:
  void JapaneseVoiceIsThere() { QCOMPARE(JapaneseVoiceProblem(), QString()); }

  // The announcement becomes sound of a length that fits its sentence:
  // about 0.1 to 0.4 seconds per kana at the pace used, and a longer
  // sentence takes longer.
  void AnnouncementIsSynthesised() {
    const QString one = QStringLiteral("あさの おくすりの じかんです。ムコスタじょうを いちじょう。");
    const SpeechPcm speech = SynthesiseJapanese(one);
    QCOMPARE(speech.error, QString());
    QVERIFY(speech.sample_rate >= 8000);
    QVERIFY(!speech.pcm.isEmpty());
    const int kana = 26;
    QVERIFY2(speech.Seconds() > kana * 0.05 && speech.Seconds() < kana * 0.4,
             qPrintable(QString::number(speech.Seconds())));
    // Not silence: some samples are loud.
    const auto* samples = reinterpret_cast<const qint16*>(speech.pcm.constData());
    int loud = 0;
    for (qsizetype i = 0; i < speech.pcm.size() / 2; ++i)
      if (qAbs(samples[i]) > 3000) ++loud;
    QVERIFY(loud > 1000);
    qInfo("%.2f s of speech at %d Hz", speech.Seconds(), speech.sample_rate);

    const SpeechPcm longer = SynthesiseJapanese(one + QStringLiteral("タケプロンカプセルを にカプセル。"));
    QVERIFY(longer.Seconds() > speech.Seconds() + 0.5);
  }

  // Say() hands the work to a thread of its own and returns at once; the
  // speaker can go while it works.
  void SayReturnsAtOnce() {
    auto speaker = std::make_unique<EspeakSpeaker>();
    QCOMPARE(speaker->Unavailable(), QString());
    speaker->Say(QStringLiteral("よるの おくすりの じかんです。"));
    speaker.reset();
  }
};

QTEST_MAIN(SpeakerTest)
#include "test_speaker.moc"
