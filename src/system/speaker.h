#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/speaker.h"

class QAudioSink;
class QBuffer;
class QThreadPool;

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
