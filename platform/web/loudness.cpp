// The page has no loudness meter: its sounds take the desktop's measurements
// (feedback's recordedLoudness).

#include <stdexcept>

#include "platform/loudness.hpp"

namespace platform {

bool hasLoudnessMeter() {
  return false;
}

Loudness measureLoudness(std::span<const float> /*samples*/, int /*channels*/, int /*sampleRate*/,
                         bool /*peaks*/) {
  throw std::logic_error("measureLoudness: the page has no loudness meter");
}

Loudness measureLoudness(std::span<const std::int16_t> /*samples*/, int /*channels*/,
                         int /*sampleRate*/, bool /*peaks*/) {
  throw std::logic_error("measureLoudness: the page has no loudness meter");
}

}  // namespace platform
