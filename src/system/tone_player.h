#pragma once

#include "platform/tone_player.h"

class Waiter;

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
