// The speaker: a sound is a short sequence of tones, then silence.
#pragma once

#include <initializer_list>

namespace pl {

struct Tone {
  int hz;
  int ms;
};

class Sound {
 public:
  virtual ~Sound() = default;
  // Plays the tones one after the other. The terminal rings its bell once per call.
  virtual void Play(std::initializer_list<Tone> tones) = 0;
};

}  // namespace pl
