/*
 * Builds the PCM sample by sample: a sine at hz, scaled by amplitude times the full 16-bit range,
 * with linear ramps at both ends.
 */
#include "platform/tone_player.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>

QByteArray SynthesiseTone(int hz, int ms, int sample_rate, double amplitude) {
  if (hz <= 0 || ms <= 0 || sample_rate <= 0) return {};
  const qint64 samples = static_cast<qint64>(sample_rate) * ms / 1000;
  // The fade is 5 ms or a quarter of the tone, whichever is shorter. At 44100 Hz that is 220
  // samples; a 10 ms tone of 441 samples gets 110.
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
