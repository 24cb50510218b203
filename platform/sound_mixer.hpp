#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio.hpp"

namespace platform {

// Where a voice is summed before the master: the parents switch each on and off.
enum class SoundBus { kEffects, kMusic };

// The game's mixer: every sound a player hears is summed here, sample by sample, into one
// stereo stream at kSampleRate. The audio device pulls from it, and a headless run's
// --audio-out pulls from it in step with the game clock, so the file holds exactly what a
// player hears.
//
// On the way out: each voice's gain, its bus's gain (effects, music), the master gain (the
// sound switch) and a gentle look-ahead limiter that keeps every sample under kCeilingDb.
// Every gain change glides over kFadeSeconds and every stop fades out over the same time, so
// nothing steps from sound to silence. Effects share a small pool of voices: they overlap,
// and when all are busy the quietest (and of those the oldest) fades out to make room.
//
// Thread-safe: the device's callback renders while the game thread starts and stops voices.
class SoundMixer {
 public:
  using VoiceId = std::uint64_t;

  static constexpr int kSampleRate = 44100;
  static constexpr std::size_t kEffectVoices = 8;
  static constexpr double kFadeSeconds = 0.02;
  // A looped texture (a spray) swells in: no loop starts at full level.
  static constexpr double kLoopFadeInSeconds = 0.03;
  // A voice taken for a new sound makes room quickly, but still without a click.
  static constexpr double kStealFadeSeconds = 0.01;
  // Sample peaks stay under this; with the sounds' gentle highs the true peak stays under
  // -1 dBTP.
  static constexpr double kCeilingDb = -1.5;
  static constexpr double kLookAheadSeconds = 0.002;
  static constexpr double kReleaseSeconds = 0.15;

  SoundMixer();

  // Starts `clip` (samples at any rate, mono or stereo); 0 when it has no samples.
  VoiceId play(const engine::ClipRef& clip, SoundBus bus, float gain, bool loop);
  void setGain(VoiceId voice, float gain);
  // Fades the voice out; it is gone once silent. Unknown or finished voices are ignored.
  void fadeOut(VoiceId voice);
  // Still heard (a fading voice counts until it is silent).
  bool sounding(VoiceId voice) const;
  float gain(VoiceId voice) const;  // the gain it is gliding to; 0 once gone

  void setBusGain(SoundBus bus, float gain);
  void setMasterGain(float gain);

  // Interleaved stereo, `out.size()` / 2 frames.
  void render(std::span<float> out);
  void render(std::span<std::int16_t> out);

  std::size_t soundingVoices() const;

 private:
  // A gain that glides linearly to its target.
  struct Glide {
    float value = 0;
    float target = 0;
    float step = 0;  // per frame, > 0

    void to(float newTarget, double seconds);
    float next();
  };

  struct Voice {
    VoiceId id = 0;
    engine::ClipRef clip;
    SoundBus bus = SoundBus::kEffects;
    bool loop = false;
    bool fading = false;  // going away: silent means gone
    double position = 0;  // in the clip's frames
    double step = 1;      // clip frames per output frame
    Glide gain;
  };

  Voice* find(VoiceId voice);
  const Voice* find(VoiceId voice) const;
  void makeRoomForEffect();
  void mixVoices(std::span<float> out);
  void limit(std::span<float> out);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  std::array<Glide, 2> buses_;
  Glide master_;
  std::vector<float> scratch_;
  std::vector<float> converted_;  // the 16-bit render's float mix; one renderer at a time

  // The limiter: a short delay line, so the gain is down before a peak comes out.
  std::vector<float> delay_;   // interleaved stereo, look-ahead frames
  std::vector<float> needed_;  // the gain each delayed frame needs
  std::size_t delayAt_ = 0;
  float heldNeed_ = 1;       // the least gain any delayed frame needs
  std::size_t heldFor_ = 0;  // frames since heldNeed_ entered
  float limiterGain_ = 1;
  float attack_ = 0;
  float release_ = 0;
};

}  // namespace platform
