#pragma once

#include <cmath>
#include <cstdint>
#include <span>

namespace platform {

// How loud a sound is as EBU R128 measures it (through libebur128), in LUFS and dBTP.
struct Loudness {
  double integrated = -HUGE_VAL;     // gated loudness of the whole sound, LUFS
  double loudestWindow = -HUGE_VAL;  // the loudest 400 ms, in steps of 100 ms, LUFS
  double truePeakDb = -HUGE_VAL;     // the highest peak between the samples too, dBTP
};

// Whether this build measures loudness: the desktop does, the page does not (it uses the
// desktop's measurements of its sounds instead).
bool hasLoudnessMeter();

// Only the integrated loudness is measured unless `peaks` (the true peak costs an oversampling
// filter). Throws std::logic_error in a build without the meter.
// `samples` interleaved, `channels` 1 or 2. A sound shorter than one 400 ms measuring block is
// measured as heard within such a block (silence after it): that is how short the ear's
// loudness window is, so a click counts quieter than a chord of the same peak.
Loudness measureLoudness(std::span<const float> samples, int channels, int sampleRate,
                         bool peaks = true);
Loudness measureLoudness(std::span<const std::int16_t> samples, int channels, int sampleRate,
                         bool peaks = true);

}  // namespace platform
