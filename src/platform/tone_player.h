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

// Real tones through the default audio output. Without an audio device the
// tone is silent but still takes its time, so the rhythm of the program
// (pauses after an answer) stays the same on every machine.
class AudioTonePlayer : public TonePlayer {
 public:
  explicit AudioTonePlayer(Waiter& waiter) : waiter_(waiter) {}
  void Play(int hz, int ms) override;

 private:
  Waiter& waiter_;
};
