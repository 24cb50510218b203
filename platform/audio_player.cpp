#include "platform/audio_player.hpp"

#include <algorithm>

namespace platform {

namespace {

SoundBus busOf(const engine::AudioSource& source) {
  return source.music ? SoundBus::kMusic : SoundBus::kEffects;
}

float gainOf(const engine::AudioSource& source) {
  return std::clamp(source.volume, 0.0f, 1.0f);
}

}  // namespace

void AudioPlayer::start(Follower& follower, const engine::AudioSource& source) {
  // Whatever the source played before: a loop fades out, a one-shot rings on to its end.
  release(follower, follower.looping);
  follower.playing = true;
  follower.playSerial = source.playSerial();
  follower.clip = source.clip;
  follower.looping = source.loop;
  ++follower.starts;
  follower.voice = mixer_.play(source.clip, busOf(source), gainOf(source), source.loop);
}

void AudioPlayer::release(Follower& follower, bool fade) {
  if (fade && follower.voice != 0) {
    mixer_.fadeOut(follower.voice);
  }
  follower.voice = 0;
  follower.playing = false;
}

void AudioPlayer::sync(engine::Engine& engine) {
  ++syncs_;
  mixer_.setBusGain(SoundBus::kMusic, std::clamp(engine.musicVolume(), 0.0f, 1.0f));
  mixer_.setBusGain(SoundBus::kEffects, std::clamp(engine.effectsVolume(), 0.0f, 1.0f));
  sources_.clear();
  engine.collectActive(sources_);
  for (engine::AudioSource* source : sources_) {
    Follower& follower = followers_[source->serial()];
    follower.seenInSync = syncs_;
    const bool stopped = follower.stopSerial != source->stopSerial();
    follower.stopSerial = source->stopSerial();
    if (!source->isPlaying()) {
      if (follower.playing) {
        // A stop fades out; a clip that ran out is left to finish.
        release(follower, stopped || follower.looping);
      }
      continue;
    }
    if (stopped || !follower.playing || follower.playSerial != source->playSerial() ||
        follower.clip != source->clip) {
      if (stopped) {
        release(follower, true);  // stopped and started again within one frame
      }
      start(follower, *source);
    } else {
      mixer_.setGain(follower.voice, gainOf(*source));
    }
  }
  // Sources that were destroyed, disabled or deactivated fade out and are forgotten.
  for (auto it = followers_.begin(); it != followers_.end();) {
    if (it->second.seenInSync == syncs_) {
      ++it;
      continue;
    }
    release(it->second, true);
    it = followers_.erase(it);
  }
}

void AudioPlayer::setListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  // A mute must not wait for the next sync.
  mixer_.setMasterGain(listenerVolume_);
}

std::optional<AudioVoiceState> AudioPlayer::voice(const engine::AudioSource& source) const {
  auto it = followers_.find(source.serial());
  if (it == followers_.end()) {
    return std::nullopt;
  }
  const Follower& follower = it->second;
  AudioVoiceState state;
  state.starts = follower.starts;
  state.looping = follower.looping;
  state.sounding = follower.voice != 0 && mixer_.sounding(follower.voice);
  state.gain = state.sounding ? mixer_.gain(follower.voice) : 0.0f;
  return state;
}

}  // namespace platform
