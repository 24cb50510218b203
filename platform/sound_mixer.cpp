/*
 * Sums the playing clips into one interleaved stereo stream and keeps its peaks under a ceiling.
 * play adds a voice, while setGain, fadeOut and the bus and master setters set glide targets that
 * rendering then moves. Under the shared mutex, render runs mixVoices, which resamples the clips,
 * applies the gains and drops voices that have faded out, then limit, which delays the mix so its
 * gain can sink ahead of a peak. Positions, glides and the delay line carry over between renders.
 */
#include "platform/sound_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr std::size_t kBusCount = 2;
constexpr std::size_t kFirstBlockFrames = 4096;
// Voices within this ratio of each other are "as quiet": the oldest of them makes room.
constexpr float kAsQuiet = 0.944f;  // 0.5 dB
// A mono clip sounds from the middle at the loudness it was measured at.
constexpr float kMonoToEachSide = static_cast<float>(std::numbers::sqrt2 / 2.0);

// At least one frame, so Glide::to can divide by it. At 44100 Hz the 0.002 s look-ahead gives 88
// frames and a 0.02 s fade 882.
std::size_t framesOf(double seconds) {
  return std::max<std::size_t>(
      1, static_cast<std::size_t>(std::lround(seconds * SoundMixer::kSampleRate)));
}

std::size_t busIndex(SoundBus bus) {
  return bus == SoundBus::kMusic ? 1 : 0;
}

float clipFrame(const engine::AudioClip& clip, std::size_t frame, int channel) {
  const auto channels = static_cast<std::size_t>(clip.channels);
  return static_cast<float>(clip.samples[frame * channels + static_cast<std::size_t>(std::min(
                                                                channel, clip.channels - 1))]) /
         32768.0f;
}

}  // namespace

// Starts from the present value, not the old target, so a change in mid-glide does not jump. From
// 1 to 0 over 882 frames the step is about 0.00113. The floor of 1e-6 keeps the step above zero.
void SoundMixer::Glide::to(float newTarget, double seconds) {
  target = newTarget;
  step = std::max(1e-6f, std::abs(target - value) / static_cast<float>(framesOf(seconds)));
}

// min and max land the last step exactly on the target; mixVoices relies on that to see a fade
// reach 0.
float SoundMixer::Glide::next() {
  if (value < target) {
    value = std::min(target, value + step);
  } else if (value > target) {
    value = std::max(target, value - step);
  }
  return value;
}

// The delay line starts out silent, so the first 88 frames rendered are silence. With 88 frames,
// attack_ is about 0.055 of the remaining distance per frame and release_ about 0.00015.
SoundMixer::SoundMixer()
    : delay_(2 * framesOf(kLookAheadSeconds), 0.0f),
      needed_(framesOf(kLookAheadSeconds), 1.0f),
      // Five time constants within the look-ahead: the gain is down before the peak is out.
      attack_(static_cast<float>(
          1.0 - std::exp(-5.0 / static_cast<double>(framesOf(kLookAheadSeconds))))),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * kSampleRate)))) {
  for (Glide& bus : buses_) {
    bus.value = bus.target = 1;
  }
  master_.value = master_.target = 1;
  voices_.reserve(4 * kEffectVoices);
  scratch_.reserve((kBusCount + 1) * kFirstBlockFrames);
}

// Takes no lock: callers already hold mutex_, which is not recursive. The pointer is good until
// voices_ next grows or shrinks.
SoundMixer::Voice* SoundMixer::find(VoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(),
                         [voice](const Voice& v) { return v.id == voice; });
  return it == voices_.end() ? nullptr : &*it;
}

const SoundMixer::Voice* SoundMixer::find(VoiceId voice) const {
  return const_cast<SoundMixer*>(this)->find(voice);
}

// Runs before the new voice is added: with eight busy, one starts to fade and eight are busy again
// after the push. Fading voices are not counted, so voices_ may briefly hold more than eight
// effects.
void SoundMixer::makeRoomForEffect() {
  Voice* quietest = nullptr;
  std::size_t busy = 0;
  for (Voice& voice : voices_) {
    if (voice.fading || voice.bus != SoundBus::kEffects) {
      continue;
    }
    ++busy;
    // Voices are kept in the order they started, so the first of equals is the oldest.
    if (!quietest || voice.gain.target < quietest->gain.target * kAsQuiet) {
      // With an older voice at 0.5, a newer one at 0.48 does not replace it, as 0.5 * 0.944 is
      // 0.472; one at 0.47 does.
      quietest = &voice;
    }
  }
  if (busy >= kEffectVoices && quietest) {
    quietest->fading = true;
    quietest->gain.to(0, kStealFadeSeconds);
  }
}

SoundMixer::VoiceId SoundMixer::play(const engine::ClipRef& clip, SoundBus bus, float gain,
                                     bool loop) {
  if (!clip || clip->samples.empty() || clip->channels < 1 || clip->sampleRate <= 0) {
    return 0;
  }
  std::lock_guard lock(mutex_);
  if (bus == SoundBus::kEffects) {
    makeRoomForEffect();
  }
  Voice voice;
  voice.id = nextId_++;
  voice.clip = clip;
  voice.bus = bus;
  voice.loop = loop;
  voice.step = static_cast<double>(clip->sampleRate) / kSampleRate;
  gain = std::max(0.0f, gain);
  if (loop) {
    voice.gain.to(gain, kLoopFadeInSeconds);
  } else {
    voice.gain.value = voice.gain.target = gain;
    voice.gain.step = 1;
  }
  voices_.push_back(std::move(voice));
  return voices_.back().id;
}

void SoundMixer::setGain(VoiceId voice, float gain) {
  std::lock_guard lock(mutex_);
  // A fading voice is left alone, or a new target would keep it from reaching silence. An
  // unchanged target is skipped, because calling to() again would spread the remaining distance
  // over another full fade.
  if (Voice* found = find(voice); found && !found->fading && found->gain.target != gain) {
    found->gain.to(std::max(0.0f, gain), kFadeSeconds);
  }
}

void SoundMixer::fadeOut(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* found = find(voice); found && !found->fading) {
    found->fading = true;
    found->gain.to(0, kFadeSeconds);
  }
}

bool SoundMixer::sounding(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return find(voice) != nullptr;
}

float SoundMixer::gain(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* found = find(voice);
  return found ? found->gain.target : 0.0f;
}

void SoundMixer::setBusGain(SoundBus bus, float gain) {
  std::lock_guard lock(mutex_);
  buses_[busIndex(bus)].to(std::clamp(gain, 0.0f, 1.0f), kFadeSeconds);
}

void SoundMixer::setMasterGain(float gain) {
  std::lock_guard lock(mutex_);
  master_.to(std::clamp(gain, 0.0f, 1.0f), kFadeSeconds);
}

std::size_t SoundMixer::soundingVoices() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void SoundMixer::mixVoices(std::span<float> out) {
  const std::size_t frames = out.size() / 2;
  // The buses' and the master's glides, frame by frame, shared by every voice.
  scratch_.resize((kBusCount + 1) * frames);
  // The shared glides advance once per output frame here; calling next() inside the voice loop
  // would run them faster the more voices play. scratch_ holds the effects, music and master
  // curves one after another.
  for (std::size_t bus = 0; bus < kBusCount; ++bus) {
    for (std::size_t frame = 0; frame < frames; ++frame) {
      scratch_[bus * frames + frame] = buses_[bus].next();
    }
  }
  float* master = scratch_.data() + kBusCount * frames;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    master[frame] = master_.next();
  }
  for (Voice& voice : voices_) {
    const engine::AudioClip& clip = *voice.clip;
    const std::size_t clipFrames = clip.samples.size() / static_cast<std::size_t>(clip.channels);
    const float* bus = scratch_.data() + busIndex(voice.bus) * frames;
    const float side = clip.channels == 1 ? kMonoToEachSide : 1.0f;
    for (std::size_t frame = 0; frame < frames; ++frame) {
      if (voice.position >= static_cast<double>(clipFrames)) {
        if (!voice.loop) {
          // Marked as fading at zero gain, an ended one-shot is removed by the erase at the end of
          // this call.
          voice.fading = true;
          voice.gain.value = voice.gain.target = 0;
          break;
        }
        // Subtracting the length keeps the fraction: a loop of 100 frames at position 100.5 goes
        // on at 0.5, so the seam does not shift the timing.
        voice.position -= static_cast<double>(clipFrames);
      }
      const auto at = static_cast<std::size_t>(voice.position);
      const auto fraction = static_cast<float>(voice.position - static_cast<double>(at));
      // The frame after the last is the first again in a loop, silence after a one-shot.
      const std::size_t after = at + 1 < clipFrames ? at + 1 : (voice.loop ? 0 : at);
      const float gain = voice.gain.next() * bus[frame] * master[frame] * side;
      for (int channel = 0; channel < 2; ++channel) {
        const float here = clipFrame(clip, at, channel);
        const float there = after == at && !voice.loop ? 0.0f : clipFrame(clip, after, channel);
        out[2 * frame + static_cast<std::size_t>(channel)] +=
            gain * (here + fraction * (there - here));
      }
      voice.position += voice.step;
    }
  }
  // A voice at gain 0 that is not fading stays, so a silenced loop can be raised again. erase_if
  // keeps the starting order that makeRoomForEffect depends on.
  std::erase_if(voices_, [](const Voice& voice) { return voice.fading && voice.gain.value <= 0; });
}

void SoundMixer::limit(std::span<float> out) {
  const auto ceiling = static_cast<float>(std::pow(10.0, kCeilingDb / 20.0));
  const std::size_t length = needed_.size();
  for (std::size_t frame = 0; frame < out.size() / 2; ++frame) {
    float& left = out[2 * frame];
    float& right = out[2 * frame + 1];
    const float peak = std::max(std::abs(left), std::abs(right));
    // The ceiling is about 0.841, so a peak of 1.2 needs a gain of about 0.701. Both sides share
    // one gain, which keeps the stereo balance.
    const float need = peak > ceiling ? ceiling / peak : 1.0f;
    // The oldest frame leaves the delay line as the newest enters.
    const float delayedLeft = delay_[2 * delayAt_];
    const float delayedRight = delay_[2 * delayAt_ + 1];
    delay_[2 * delayAt_] = left;
    delay_[2 * delayAt_ + 1] = right;
    needed_[delayAt_] = need;
    delayAt_ = (delayAt_ + 1) % length;
    if (need <= heldNeed_) {
      heldNeed_ = need;
      heldFor_ = 0;
    } else if (++heldFor_ >= length) {
      // The peak that set the hold has left the line: hold the least of what is still in it.
      heldNeed_ = *std::min_element(needed_.begin(), needed_.end());
      // Counting anew may hold this gain longer than its frame stays in the line, but not shorter.
      heldFor_ = 0;
    }
    limiterGain_ += (heldNeed_ - limiterGain_) * (heldNeed_ < limiterGain_ ? attack_ : release_);
    // What the glide could not quite catch is a fraction of a decibel: held at the ceiling.
    left = std::clamp(delayedLeft * limiterGain_, -ceiling, ceiling);
    right = std::clamp(delayedRight * limiterGain_, -ceiling, ceiling);
  }
}

void SoundMixer::render(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  std::lock_guard lock(mutex_);
  mixVoices(out);
  limit(out);
}

// Does not lock here, since the float overload takes the same non-recursive mutex; converted_ is
// used outside that lock.
void SoundMixer::render(std::span<std::int16_t> out) {
  converted_.resize(out.size());
  render(std::span<float>(converted_));
  std::transform(converted_.begin(), converted_.end(), out.begin(), [](float value) {
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
  });
}

}  // namespace platform
