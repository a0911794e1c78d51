#pragma once
#include <QByteArray>
#include <utility>
#include <vector>

class Waiter;

// Plays one tone and returns when it has ended, so a sequence of calls sounds
// one tone after another.
class TonePlayer {
 public:
  virtual ~TonePlayer() = default;
  virtual void Play(int hz, int ms) = 0;
};

// 16-bit signed mono little-endian PCM of a sine tone, with a few milliseconds
// of fade in and out so the tone starts and stops without a click.
QByteArray SynthesiseTone(int hz, int ms, int sample_rate = 44100, double amplitude = 0.3);
