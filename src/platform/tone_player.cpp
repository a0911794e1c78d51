#include "platform/tone_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/waiter.h"

QByteArray SynthesiseTone(int hz, int ms, int sample_rate, double amplitude) {
  if (hz <= 0 || ms <= 0 || sample_rate <= 0) return {};
  const qint64 samples = static_cast<qint64>(sample_rate) * ms / 1000;
  const qint64 fade = std::min<qint64>(samples / 4, sample_rate * 5 / 1000);
  QByteArray pcm(static_cast<qsizetype>(samples * 2), Qt::Uninitialized);
  auto* out = reinterpret_cast<uchar*>(pcm.data());
  const double step = 2.0 * std::numbers::pi * hz / sample_rate;
  for (qint64 i = 0; i < samples; ++i) {
    double gain = amplitude;
    if (fade > 0 && i < fade) gain *= static_cast<double>(i) / fade;
    if (fade > 0 && samples - 1 - i < fade) gain *= static_cast<double>(samples - 1 - i) / fade;
    const auto value = static_cast<qint16>(std::lround(std::sin(step * i) * gain * 32767.0));
    qToLittleEndian<qint16>(value, out + i * 2);
  }
  return pcm;
}

void AudioTonePlayer::Play(int hz, int ms) {
  if (ms <= 0) return;
  const double seconds = ms / 1000.0;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(44100);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isNull() || !device.isFormatSupported(format)) {
    // No sound here, but the tone still takes its time.
    waiter_.Wait(seconds);
    return;
  }
  QByteArray pcm = SynthesiseTone(hz, ms, format.sampleRate());
  QBuffer buffer(&pcm);
  buffer.open(QIODevice::ReadOnly);
  QAudioSink sink(device, format);
  sink.start(&buffer);
  // The tone lasts as long as it lasts; the waiter keeps the program alive
  // meanwhile and lets tests and the exit path cut it short.
  waiter_.Wait(seconds);
  sink.stop();
}
