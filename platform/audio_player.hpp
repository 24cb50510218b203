#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "platform/runtime.hpp"
#include "platform/sound_mixer.hpp"

namespace platform {

// Makes the mixer follow the engine's AudioSources. The engine keeps each source's play clock;
// this starts a mixer voice for every play and fades out the voice of a source that stops.
// A one-shot that a new play replaces rings on to its end beside the new one (the effects
// overlap in the mixer's voice pool); a replaced loop fades out. A one-shot whose clock ran
// out is left to finish in the mixer, which is a little behind the game's clock.
class AudioPlayer {
 public:
  explicit AudioPlayer(SoundMixer& mixer) : mixer_(mixer) {}
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void sync(engine::Engine& engine);
  void setListenerVolume(float volume);
  float listenerVolume() const { return listenerVolume_; }
  std::optional<AudioVoiceState> voice(const engine::AudioSource& source) const;

 private:
  struct Follower {
    SoundMixer::VoiceId voice = 0;  // 0 while the source sounds nothing
    std::uint64_t playSerial = 0;
    std::uint64_t stopSerial = 0;
    engine::ClipRef clip;
    bool playing = false;
    bool looping = false;
    int starts = 0;
    std::uint64_t seenInSync = 0;
  };

  void start(Follower& follower, const engine::AudioSource& source);
  void release(Follower& follower, bool fade);

  SoundMixer& mixer_;
  float listenerVolume_ = 1;
  std::unordered_map<std::uint64_t, Follower> followers_;  // by the source's serial
  std::uint64_t syncs_ = 0;
  std::vector<engine::AudioSource*> sources_;
};

}  // namespace platform
