#pragma once
#include <QByteArray>
#include <QString>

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
