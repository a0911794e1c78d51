#include "system/speaker.h"

#include <espeak-ng/speak_lib.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <mutex>

namespace {

// The engine keeps one global state: one synthesis at a time, and it is
// started once for the whole run.
std::mutex engine_mutex;
int sample_rate = 0;
QString engine_problem;
bool engine_started = false;

int Collect(short* wav, int samples, espeak_EVENT* events) {
  if (wav != nullptr && samples > 0 && events != nullptr && events->user_data != nullptr) {
    static_cast<QByteArray*>(events->user_data)->append(reinterpret_cast<const char*>(wav), samples * 2);
  }
  return 0;  // go on
}

// Under engine_mutex.
void StartEngine() {
  if (engine_started) return;
  engine_started = true;
  sample_rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
  if (sample_rate <= 0) {
    engine_problem = QStringLiteral("音声合成エンジン (espeak-ng) を起動できないため、声でお知らせは使えません。");
    return;
  }
  espeak_SetSynthCallback(Collect);
  if (espeak_SetVoiceByName("ja") != EE_OK) {
    engine_problem = QStringLiteral("音声合成エンジンに日本語の声がないため、声でお知らせは使えません。");
    return;
  }
  // A little slower than the engine's usual pace: easier to follow.
  espeak_SetParameter(espeakRATE, 150, 0);
}

}  // namespace

QString JapaneseVoiceProblem() {
  std::lock_guard lock(engine_mutex);
  StartEngine();
  return engine_problem;
}

SpeechPcm SynthesiseJapanese(const QString& text) {
  std::lock_guard lock(engine_mutex);
  StartEngine();
  SpeechPcm out;
  if (!engine_problem.isEmpty()) {
    out.error = engine_problem;
    return out;
  }
  const QByteArray utf8 = text.toUtf8();
  out.sample_rate = sample_rate;
  const espeak_ERROR e =
      espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &out.pcm);
  espeak_Synchronize();
  if (e != EE_OK) out.error = QStringLiteral("音声を合成できませんでした。");
  return out;
}

EspeakSpeaker::EspeakSpeaker(QObject* parent) : QObject(parent), pool_(std::make_unique<QThreadPool>()) {
  pool_->setMaxThreadCount(1);
  // The engine loads its voice data once, away from the user interface.
  pool_->start([] { JapaneseVoiceProblem(); });
}

EspeakSpeaker::~EspeakSpeaker() {
  // A synthesis under way finishes before the speaker goes; what it would
  // have played is dropped with the speaker.
  pool_->waitForDone();
  if (sink_) sink_->stop();
}

QString EspeakSpeaker::Unavailable() const {
  if (!problem_) problem_ = JapaneseVoiceProblem();
  return *problem_;
}

void EspeakSpeaker::Say(const QString& text) {
  QPointer<EspeakSpeaker> self(this);
  pool_->start([self, text] {
    const SpeechPcm speech = SynthesiseJapanese(text);
    if (!speech.error.isEmpty() || speech.pcm.isEmpty()) return;
    // Played on the speaker's own thread (the user interface's). Posted
    // to an object that is gone by then, it is dropped.
    if (self)
      QMetaObject::invokeMethod(
          self.data(),
          [self, speech] {
            if (self) self->Play(speech);
          },
          Qt::QueuedConnection);
  });
}

void EspeakSpeaker::Play(const SpeechPcm& speech) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(speech.sample_rate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isNull() || !device.isFormatSupported(format)) return;
  // A new announcement replaces one still being spoken.
  if (sink_) sink_->stop();
  playing_ = speech.pcm;
  buffer_ = std::make_unique<QBuffer>(&playing_);
  buffer_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, format);
  sink_->start(buffer_.get());
}
