#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::synthesis {

// One sound as 16-bit PCM, ready for the audio device.
struct SynthClip {
  std::string name;  // e.g. "rub"
  int sampleRate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;  // interleaved if channels == 2
  double seconds() const {
    if (sampleRate <= 0 || channels <= 0) {
      return 0.0;
    }
    return static_cast<double>(samples.size()) / channels / sampleRate;
  }
};

}  // namespace engine::synthesis
