/*
 * Hands the clip renderer its source of loudness: a callback that measures each rendered sound's
 * integrated loudness, or recordedLoudness when there is no meter.
 */
#include "app/game_clips.hpp"

#include "feedback/game_sounds.hpp"
#include "platform/loudness.hpp"

namespace app {

std::vector<engine::synthesis::SynthClip> makeGameClips(int sampleRate) {
  if (!platform::hasLoudnessMeter()) {
    return synthesizeGameClips(sampleRate, recordedLoudness);
  }
  return synthesizeGameClips(sampleRate, [](const RenderedSound& sound) {
    return platform::measureLoudness(sound.samples, sound.channels, sound.sampleRate, false)
        .integrated;
  });
}

}  // namespace app
