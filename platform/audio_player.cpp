/*
 * Makes the engine's audio sources audible on SDL_mixer channels. Each sync() compares the active
 * sources with the voices remembered under their serials, starts, halts or re-levels channels, and
 * then drops voices whose source did not turn up. Clips are converted to the mixer's format on
 * first use and cached until the player is destroyed. With the mixer closed the bookkeeping still
 * runs, channel numbers and start counts included, but nothing sounds.
 */
#include "platform/audio_player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace platform {

namespace {

constexpr int kFirstChannels = 16;

}  // namespace

AudioPlayer::AudioPlayer(bool mixerOpen) : mixerOpen_(mixerOpen) {}

AudioPlayer::~AudioPlayer() {
  // Playback ends before the chunks go, since the mixer reads their bytes while a channel plays.
  if (mixerOpen_) {
    Mix_HaltChannel(-1);
  }
  for (auto& [clip, chunk] : chunks_) {
    Mix_FreeChunk(chunk.chunk);
  }
}

Mix_Chunk* AudioPlayer::chunkOf(const engine::ClipRef& clip) {
  if (!mixerOpen_ || !clip || clip->samples.empty() || clip->channels < 1) {
    return nullptr;
  }
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
    return it->second.chunk;
  }
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) {
    return nullptr;
  }
  SDL_AudioCVT convert;
  if (SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, static_cast<Uint8>(clip->channels),
                        clip->sampleRate, format, static_cast<Uint8>(channels), frequency) < 0) {
    engine::Log::warning("cannot convert sound " + clip->name + ": " + SDL_GetError());
    return nullptr;
  }
  Chunk chunk;
  // The map is keyed by the clip's address. Holding the ClipRef keeps a later clip from turning up
  // at that address and getting this sound.
  chunk.clip = clip;
  auto length = static_cast<int>(clip->samples.size() * sizeof(std::int16_t));
  // SDL converts in place and may need len_mult times the input on the way: 2000 bytes with a
  // factor of 4 need 8000.
  chunk.bytes.resize(static_cast<std::size_t>(length) *
                     static_cast<std::size_t>(std::max(1, convert.len_mult)));
  std::copy_n(reinterpret_cast<const Uint8*>(clip->samples.data()), length, chunk.bytes.begin());
  convert.len = length;
  convert.buf = chunk.bytes.data();
  if (convert.needed && SDL_ConvertAudio(&convert) < 0) {
    engine::Log::warning("cannot convert sound " + clip->name + ": " + SDL_GetError());
    return nullptr;
  }
  auto converted = static_cast<Uint32>(convert.needed ? convert.len_cvt : length);
  chunk.bytes.resize(converted);
  // The mixer keeps this pointer and copies nothing, so the bytes must not be resized from here
  // on.
  chunk.chunk = Mix_QuickLoad_RAW(chunk.bytes.data(), converted);
  if (!chunk.chunk) {
    return nullptr;
  }
  Mix_Chunk* made = chunk.chunk;
  chunks_.emplace(clip.get(), std::move(chunk));
  return made;
}

int AudioPlayer::takeChannel() {
  if (freeChannels_.empty()) {
    int grown = std::max(kFirstChannels, channelCount_ * 2);
    if (mixerOpen_) {
      Mix_AllocateChannels(grown);
    }
    // Pushed from high to low so that the lowest number is taken first: 0 to 15 at the start, then
    // 16 to 31 after doubling to 32.
    for (int channel = grown - 1; channel >= channelCount_; --channel) {
      freeChannels_.push_back(channel);
    }
    channelCount_ = grown;
  }
  int channel = freeChannels_.back();
  freeChannels_.pop_back();
  return channel;
}

int AudioPlayer::mixerVolume(const engine::AudioSource& source) const {
  // A source at 0.5 under a listener at 0.5 gives 0.25, which is 32 of the mixer's 128.
  float level = std::clamp(source.volume, 0.0f, 1.0f) * listenerVolume_;
  return static_cast<int>(std::lround(level * MIX_MAX_VOLUME));
}

void AudioPlayer::start(Voice& voice, const engine::AudioSource& source) {
  if (voice.channel < 0) {
    voice.channel = takeChannel();
  }
  voice.playing = true;
  voice.playSerial = source.playSerial();
  voice.clip = source.clip;
  voice.looping = source.loop;
  ++voice.starts;
  if (Mix_Chunk* chunk = chunkOf(source.clip)) {
    Mix_Volume(voice.channel, mixerVolume(source));
    Mix_PlayChannel(voice.channel, chunk, source.loop ? -1 : 0);
  } else if (mixerOpen_) {
    // Without a playable chunk the channel would go on with the previous clip.
    Mix_HaltChannel(voice.channel);
  }
}

void AudioPlayer::halt(Voice& voice) {
  voice.playing = false;
  if (mixerOpen_ && voice.channel >= 0) {
    Mix_HaltChannel(voice.channel);
  }
}

void AudioPlayer::sync(engine::Engine& engine) {
  ++syncs_;
  sources_.clear();
  engine.collectActive(sources_);
  for (engine::AudioSource* source : sources_) {
    Voice& voice = voices_[source->serial()];
    voice.source = source;
    voice.seenInSync = syncs_;
    if (!source->isPlaying()) {
      if (voice.playing) {
        halt(voice);
      }
      continue;
    }
    // A new play serial means play() was called again, so the same clip restarts even if it was
    // still sounding.
    if (!voice.playing || voice.playSerial != source->playSerial() || voice.clip != source->clip) {
      start(voice, *source);
    } else if (mixerOpen_) {
      Mix_Volume(voice.channel, mixerVolume(*source));
    }
  }
  // Sources that were destroyed, disabled or deactivated fall silent and give their channel back.
  for (auto it = voices_.begin(); it != voices_.end();) {
    // The stamp from the loop above tells which sources were seen this time, without a second
    // search.
    if (it->second.seenInSync == syncs_) {
      ++it;
      continue;
    }
    halt(it->second);
    if (it->second.channel >= 0) {
      freeChannels_.push_back(it->second.channel);
    }
    it = voices_.erase(it);
  }
}

void AudioPlayer::setListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!mixerOpen_) {
    return;
  }
  // A mute must not wait for the next sync.
  Mix_VolumeMusic(static_cast<int>(std::lround(listenerVolume_ * MIX_MAX_VOLUME)));
  for (auto& [serial, voice] : voices_) {
    if (voice.channel >= 0 && voice.source) {
      Mix_Volume(voice.channel, mixerVolume(*voice.source));
    }
  }
}

std::optional<AudioVoiceState> AudioPlayer::voice(const engine::AudioSource& source) const {
  auto it = voices_.find(source.serial());
  if (it == voices_.end()) {
    return std::nullopt;
  }
  const Voice& v = it->second;
  AudioVoiceState state;
  state.channel = v.channel;
  state.starts = v.starts;
  state.looping = v.looping;
  if (mixerOpen_ && v.channel >= 0) {
    state.sounding = Mix_Playing(v.channel) != 0;
    // A volume of -1 asks for the current level and changes nothing.
    state.volume = Mix_Volume(v.channel, -1);
  }
  return state;
}

}  // namespace platform
