#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/synth_clip.hpp"

// A sound as rendered, before its gain: what a loudness meter measures.
struct RenderedSound {
  std::string_view name;
  std::span<const float> samples;  // interleaved if channels == 2
  int channels = 1;
  int sampleRate = 44100;
};

// The integrated loudness of a rendered sound in LUFS (EBU R128). A sound shorter than one
// 400 ms measuring block counts as heard within such a block.
using LoudnessMeter = std::function<double(const RenderedSound&)>;

// Every sound of the game. The repository holds no recorded audio, so the sounds are rendered
// from engine/synthesis.hpp's building blocks when the game starts (or read back from the
// player's cache), and the same bytes come out on every run. Each sound is set to its loudness
// (docs/sound.md has the table) by the gain that `meter` says it needs. One-shots start and end
// in silence; "spray" and "music" are loops whose last sample flows into the first.
// Throws std::invalid_argument for a sample rate below 8000 Hz.
std::vector<engine::synthesis::SynthClip> synthesizeGameClips(int sampleRate,
                                                              const LoudnessMeter& meter);

// The loudness of each sound as the desktop's meter measured it at 44.1 kHz, for a build
// without the meter (the page). Throws std::out_of_range for a sound it does not know.
double recordedLoudness(const RenderedSound& sound);
