#pragma once

// Measures of a captured sound that the loudness meter does not give: how its power spreads
// over the spectrum, and whether it ever drops from sound to silence at once.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace soundtest {

// A second-order Butterworth section (the bilinear transform's high- or low-pass).
class Biquad {
 public:
  Biquad(double hz, int sampleRate, bool highPass) {
    const double k = std::tan(std::numbers::pi * hz / sampleRate);
    const double q = std::numbers::sqrt2 / 2.0;
    const double norm = 1.0 / (1.0 + k / q + k * k);
    if (highPass) {
      b_ = {norm, -2.0 * norm, norm};
    } else {
      const double gain = k * k * norm;
      b_ = {gain, 2.0 * gain, gain};
    }
    a_ = {2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm};
  }

  double process(double x) {
    const double y = b_[0] * x + z1_;
    z1_ = b_[1] * x - a_[0] * y + z2_;
    z2_ = b_[2] * x - a_[1] * y;
    return y;
  }

 private:
  std::array<double, 3> b_{};
  std::array<double, 2> a_{};
  double z1_ = 0;
  double z2_ = 0;
};

// The share of the power above `hz` (above: true) or below it, through a fourth-order
// Butterworth split, over every channel.
inline double powerShare(std::span<const float> samples, int channels, int sampleRate, double hz,
                         bool above) {
  double total = 0;
  double part = 0;
  for (int channel = 0; channel < channels; ++channel) {
    Biquad first(hz, sampleRate, above);
    Biquad second(hz, sampleRate, above);
    for (std::size_t i = static_cast<std::size_t>(channel); i < samples.size();
         i += static_cast<std::size_t>(channels)) {
      const double x = samples[i];
      const double y = second.process(first.process(x));
      total += x * x;
      part += y * y;
    }
  }
  return total > 0 ? part / total : 0.0;
}

// Steps from sound to silence: 1 ms blocks whose peak is at least `soundLevel` followed by one
// whose peak is at most `silenceLevel`. A fade of 10 ms or more never makes one.
inline std::vector<double> hardCutsAt(std::span<const float> samples, int channels, int sampleRate,
                                      double soundLevel = 0.1, double silenceLevel = 0.001) {
  const auto block = static_cast<std::size_t>(sampleRate / 1000 * channels);
  std::vector<double> cuts;
  double before = 0;
  for (std::size_t at = 0; at + block <= samples.size(); at += block) {
    double peak = 0;
    for (std::size_t i = at; i < at + block; ++i) {
      peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
    }
    if (before >= soundLevel && peak <= silenceLevel) {
      cuts.push_back(static_cast<double>(at / static_cast<std::size_t>(channels)) / sampleRate);
    }
    before = peak;
  }
  return cuts;
}

}  // namespace soundtest
