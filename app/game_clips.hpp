#pragma once

#include <vector>

#include "engine/synth_clip.hpp"

namespace app {

// The game's sounds at `sampleRate`, each set to its loudness: measured as it is rendered
// where the build has a loudness meter, by the desktop's recorded measurements where not.
std::vector<engine::synthesis::SynthClip> makeGameClips(int sampleRate);

}  // namespace app
