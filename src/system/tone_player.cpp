#include "system/tone_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

#include "platform/waiter.h"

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
