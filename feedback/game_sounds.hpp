#pragma once

#include <vector>

#include "engine/synth_clip.hpp"

// Every sound of the game. The repository holds no recorded audio, so the sounds are rendered
// from engine/synthesis.hpp's building blocks when the game starts (or read back from the
// player's cache), and the same bytes come out on every run. One-shots start and end in
// silence; "spray" and "music" are loops whose last sample flows into the first.
// Throws std::invalid_argument for a sample rate below 8000 Hz.
std::vector<engine::synthesis::SynthClip> synthesizeGameClips(int sampleRate = 44100);
