#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QAudioSink;
class QBuffer;
class QThreadPool;

// Says a sentence aloud. Say() returns at once; the voice follows.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Empty when the speaker can speak Japanese; otherwise why it cannot, as
  // a sentence for the user.
  virtual QString Unavailable() const = 0;
  virtual void Say(const QString& text) = 0;
};

// A sentence synthesised: 16-bit signed mono PCM at `sample_rate`, or the
// reason there is none.
struct SpeechPcm {
  QByteArray pcm;
  int sample_rate = 0;
  QString error;
  double Seconds() const { return sample_rate > 0 ? pcm.size() / 2.0 / sample_rate : 0.0; }
};

// Synthesises Japanese text (read best when written in kana) with the
// espeak-ng engine and its Japanese voice. Safe to call from any thread;
// one synthesis runs at a time.
SpeechPcm SynthesiseJapanese(const QString& text);
// Empty when the engine and its Japanese voice can be used.
QString JapaneseVoiceProblem();

// The real speaker: synthesis on a worker thread, so the user interface
// never waits for it, and the sound through the default audio output.
// Without an audio device the sentence is synthesised and dropped.
class EspeakSpeaker : public QObject, public Speaker {
  Q_OBJECT

 public:
  explicit EspeakSpeaker(QObject* parent = nullptr);
  ~EspeakSpeaker() override;
  QString Unavailable() const override;
  void Say(const QString& text) override;

 private:
  void Play(const SpeechPcm& speech);

  std::unique_ptr<QThreadPool> pool_;
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<QBuffer> buffer_;
  QByteArray playing_;
  // Known once asked: the engine does not change while the program runs.
  mutable std::optional<QString> problem_;
};
