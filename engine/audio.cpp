/*
 * Stores clips by name and runs a source's play clock: play() starts it, advance() moves it on,
 * and stop() or the clip's end resets it.
 */
#include "engine/audio.hpp"
#include "engine/fields.hpp"

namespace engine {

void ClipLibrary::add(AudioClip clip) {
  // Copied first, since the move below may empty the clip's own name.
  auto name = clip.name;
  clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
}

ClipRef ClipLibrary::find(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

void AudioSource::play() {
  if (!clip || !isActiveAndEnabled()) {
    return;
  }
  playing_ = true;
  time_ = 0;
  ++playSerial_;
}

void AudioSource::stop() {
  // Stopping a silent source leaves the serial alone.
  if (playing_) {
    ++stopSerial_;
  }
  playing_ = false;
  time_ = 0;
}

void AudioSource::advance(double seconds) {
  if (!playing_ || !clip) {
    return;
  }
  time_ += seconds;
  if (time_ < clip->seconds) {
    return;
  }
  // A zero-length clip ends instead, as subtracting 0 would loop forever. Long steps wrap
  // repeatedly: 1.25 s into a 0.5 s clip leaves 0.25.
  if (loop && clip->seconds > 0) {
    while (time_ >= clip->seconds) {
      time_ -= clip->seconds;
    }
  } else {
    playing_ = false;
    time_ = 0;
  }
}

void AudioSource::onActivated() {
  if (playOnAwake) {
    play();
  }
}

void AudioSource::fields(FieldVisitor& v) {
  v.field("clip", clip);
  v.field("loop", loop);
  v.setting("playOnAwake", playOnAwake);
  v.field("volume", volume);
  v.setting("music", music);
  bool playing = playing_;
  v.state("playing", playing);
}

}  // namespace engine
