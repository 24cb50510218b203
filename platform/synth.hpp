#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One sound of the game as 16-bit PCM, ready for the audio device.
struct SynthClip {
  std::string name;  // e.g. "rub"
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved if channels == 2
  double seconds() const;
};

// Every clip of the game. The repository holds no recorded audio, so the sounds are rendered
// here at start-up, and the same bytes come out on every run. One-shots start and end in
// silence; "spray" and "music" are loops whose last sample flows into the first.
// Throws std::invalid_argument for a sample rate below 8000 Hz.
std::vector<SynthClip> synthesizeGameClips(int sampleRate = 44100);

}  // namespace platform
