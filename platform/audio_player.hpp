#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "platform/runtime.hpp"

namespace platform {

// Makes the mixer follow the engine's AudioSources. The engine keeps each source's play clock;
// this only starts, restarts and halts one mixer channel per source to match it. Clips without
// samples, or a closed mixer, keep the bookkeeping but sound nothing.
class AudioPlayer {
 public:
  // `mixerOpen`: Mix_OpenAudio succeeded and the player may use the mixer.
  explicit AudioPlayer(bool mixerOpen);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  void sync(engine::Engine& engine);
  void setListenerVolume(float volume);
  float listenerVolume() const { return listenerVolume_; }
  std::optional<AudioVoiceState> voice(const engine::AudioSource& source) const;

 private:
  struct Voice {
    engine::Ref<engine::AudioSource> source;
    int channel = -1;
    std::uint64_t playSerial = 0;
    engine::ClipRef clip;
    bool playing = false;
    bool looping = false;
    int starts = 0;
    std::uint64_t seenInSync = 0;
  };
  // A clip converted once to the device's format.
  struct Chunk {
    engine::ClipRef clip;  // keeps the key's clip alive, so its address is never reused
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };

  Mix_Chunk* chunkOf(const engine::ClipRef& clip);
  int takeChannel();
  void start(Voice& voice, const engine::AudioSource& source);
  void halt(Voice& voice);
  int mixerVolume(const engine::AudioSource& source) const;

  bool mixerOpen_;
  float listenerVolume_ = 1;
  std::unordered_map<std::uint64_t, Voice> voices_;  // by the source's serial
  std::map<const engine::AudioClip*, Chunk> chunks_;
  std::vector<int> freeChannels_;
  int channelCount_ = 0;
  std::uint64_t syncs_ = 0;
  std::vector<engine::AudioSource*> sources_;
};

}  // namespace platform
