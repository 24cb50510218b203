/*
 * Measures with libebur128 how loud interleaved samples are: the integrated loudness, the loudest
 * momentary window and, when asked, the true peak in decibels. The 16-bit overload scales its
 * samples to floats and hands them to the float one, which feeds the meter step by step and reads
 * the momentary value in between. The integrated loudness and the peak are asked for once the last
 * frame has gone in.
 */
#include "platform/loudness.hpp"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

constexpr double kBlockSeconds = 0.4;
constexpr double kWindowStepSeconds = 0.1;

struct StateDeleter {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

// A ratio of 1 gives 0 dB and 0.5 about -6 dB; zero has no logarithm and gives minus infinity.
double decibels(double ratio) {
  return ratio > 0 ? 20.0 * std::log10(ratio) : -HUGE_VAL;
}

}  // namespace

bool hasLoudnessMeter() {
  return true;
}

Loudness measureLoudness(std::span<const float> samples, int channels, int sampleRate, bool peaks) {
  if (channels < 1 || sampleRate <= 0) {
    throw std::invalid_argument("measureLoudness: no channels or no sample rate");
  }
  std::unique_ptr<ebur128_state, StateDeleter> state(
      ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate),
                   peaks ? EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_I));
  if (!state) {
    throw std::runtime_error("measureLoudness: cannot start the loudness meter");
  }
  const auto width = static_cast<std::size_t>(channels);
  const std::size_t frames = samples.size() / width;
  const auto blockFrames = static_cast<std::size_t>(std::lround(kBlockSeconds * sampleRate));
  const auto stepFrames = static_cast<std::size_t>(std::lround(kWindowStepSeconds * sampleRate));
  std::vector<float> padded;
  // Input shorter than one block is filled up with silence, so that one whole window can be read.
  // The buffer is declared outside this branch because samples views it from here on.
  if (frames < blockFrames) {
    padded.assign(samples.begin(), samples.end());
    padded.resize(blockFrames * width, 0.0f);
    samples = padded;
  }
  Loudness loudness;
  const std::size_t total = samples.size() / width;
  for (std::size_t at = 0; at < total; at += stepFrames) {
    const std::size_t count = std::min(stepFrames, total - at);
    ebur128_add_frames_float(state.get(), samples.data() + at * width, count);
    // At 48000 Hz a block is 19200 frames and a step 4800, so the first reading follows the fourth
    // step (14400 + 4800).
    if (at + count >= blockFrames) {
      double momentary = -HUGE_VAL;
      ebur128_loudness_momentary(state.get(), &momentary);
      loudness.loudestWindow = std::max(loudness.loudestWindow, momentary);
    }
  }
  ebur128_loudness_global(state.get(), &loudness.integrated);
  if (!peaks) {
    return loudness;
  }
  double peak = 0;
  for (unsigned channel = 0; channel < static_cast<unsigned>(channels); ++channel) {
    double channelPeak = 0;
    ebur128_true_peak(state.get(), channel, &channelPeak);
    peak = std::max(peak, channelPeak);
  }
  loudness.truePeakDb = decibels(peak);
  return loudness;
}

Loudness measureLoudness(std::span<const std::int16_t> samples, int channels, int sampleRate,
                         bool peaks) {
  std::vector<float> values(samples.size());
  // Dividing by 32768 maps -32768 to -1.0 and 32767 to just below 1.0.
  std::transform(samples.begin(), samples.end(), values.begin(),
                 [](std::int16_t value) { return static_cast<float>(value) / 32768.0f; });
  return measureLoudness(std::span<const float>(values), channels, sampleRate, peaks);
}

}  // namespace platform
