#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/synth_clip.hpp"

// The building blocks of the game's synthesised sounds: oscillators, noise, filters,
// envelopes, pitch curves, panning and a mix that ends as 16-bit PCM, and a few timbres
// (a glockenspiel bar, a soft horn, sung vowels). Nothing here knows the game's sounds
// (feedback/game_sounds.cpp has them) or any audio device. Everything is deterministic:
// the same calls give the same samples on every run and every target.
namespace engine::synthesis {

constexpr double kPi = std::numbers::pi;

inline std::size_t framesIn(double seconds, int sampleRate) {
  return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * sampleRate));
}

inline double gainOfDb(double db) {
  return std::pow(10.0, db / 20.0);
}

// "C4" is middle C; "F#3" and "Bb5" work too. Melodies below read as note names, and a
// misspelt one fails to compile.
consteval int pitch(std::string_view name) {
  constexpr std::string_view kLetters = "C D EF G A B";  // a letter's position is its semitone
  const std::size_t letter = kLetters.find(name[0]);
  if (name[0] == ' ' || letter == std::string_view::npos) {
    throw "unknown note letter";
  }
  int semitone = static_cast<int>(letter);
  std::size_t next = 1;
  if (name[next] == '#') {
    ++semitone;
    ++next;
  } else if (name[next] == 'b') {
    --semitone;
    ++next;
  }
  return 12 * (name[next] - '0' + 1) + semitone;
}

inline double noteHz(int midiPitch) {
  return 440.0 * std::pow(2.0, (midiPitch - 69) / 12.0);
}

// ------------------------------------------------------------------------------------------
// Building blocks

// A phase is a 32-bit fraction of a cycle: it wraps around by itself, and its top bits index
// the sine table.
using Phase = std::uint32_t;
constexpr double kPhasesPerCycle = 4294967296.0;

// Start-up renders tens of millions of oscillator samples; a table with linear interpolation
// is several times cheaper than std::sin and still far below what 16 bits can resolve.
class SineTable {
 public:
  SineTable() {
    for (std::size_t i = 0; i < values_.size(); ++i) {
      values_[i] = std::sin(2.0 * kPi * static_cast<double>(i) / kSize);
    }
  }

  double at(Phase phase) const {
    const std::size_t index = phase >> kFractionBits;
    const double fraction = static_cast<double>(phase & kFractionMask) / (kFractionMask + 1.0);
    return values_[index] + fraction * (values_[index + 1] - values_[index]);
  }

 private:
  static constexpr int kIndexBits = 12;
  static constexpr std::size_t kSize = std::size_t{1} << kIndexBits;
  static constexpr int kFractionBits = 32 - kIndexBits;
  static constexpr Phase kFractionMask = (Phase{1} << kFractionBits) - 1;
  std::array<double, kSize + 1> values_{};
};

inline const SineTable& sineTable() {
  static const SineTable table;
  return table;
}

enum class Wave { kSine, kTriangle };

// Keeps its phase across frequency changes, so glides and vibrato stay smooth.
class Oscillator {
 public:
  explicit Oscillator(Wave wave) : wave_(wave) {}

  // `cyclesPerSample` below one half: nothing here plays above the Nyquist frequency.
  double next(double cyclesPerSample) {
    const double value = shape();
    phase_ += static_cast<Phase>(cyclesPerSample * kPhasesPerCycle);
    return value;
  }

 private:
  double shape() const {
    if (wave_ == Wave::kSine) {
      return sine_->at(phase_);
    }
    // Starts at zero and rises, like the sine, so a note never begins with a step.
    const double phase = static_cast<double>(phase_) / kPhasesPerCycle;
    if (phase < 0.25) {
      return 4.0 * phase;
    }
    if (phase < 0.75) {
      return 2.0 - 4.0 * phase;
    }
    return 4.0 * phase - 4.0;
  }

  const SineTable* sine_ = &sineTable();
  Wave wave_;
  Phase phase_ = 0;
};

// White noise from a fixed seed (xorshift), so every run renders the same bytes.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1u : seed) {}

  // Uniform in [-1, 1).
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass: a gentle 6 dB per octave slope.
class LowPass {
 public:
  LowPass(double cutoffHz, int sampleRate)
      : coefficient_(1.0 - std::exp(-2.0 * kPi * cutoffHz / sampleRate)) {}

  double process(double input) {
    state_ += coefficient_ * (input - state_);
    return state_;
  }

 private:
  double coefficient_;
  double state_ = 0.0;
};

class HighPass {
 public:
  HighPass(double cutoffHz, int sampleRate) : lowPass_(cutoffHz, sampleRate) {}

  double process(double input) { return input - lowPass_.process(input); }

 private:
  LowPass lowPass_;
};

// State-variable band-pass with unity gain at its centre. The centre may move every sample:
// the trapezoidal form stays stable and quiet while it sweeps.
class BandPass {
 public:
  BandPass(double q, int sampleRate) : damping_(1.0 / q), sampleRate_(sampleRate) {}

  double process(double input, double centreHz) {
    const double g = std::tan(kPi * centreHz / sampleRate_);
    const double a1 = 1.0 / (1.0 + g * (g + damping_));
    const double a2 = g * a1;
    const double v3 = input - low_;
    const double band = a1 * band_ + a2 * v3;
    const double low = low_ + a2 * band_ + g * a2 * v3;
    band_ = 2.0 * band - band_;
    low_ = 2.0 * low - low_;
    return band * damping_;
  }

 private:
  double damping_;
  int sampleRate_;
  double band_ = 0.0;
  double low_ = 0.0;
};

// Attack (linear), then an exponential fall towards the sustain level while the note is held,
// then an exponential release. Times in seconds; decay and release are time constants, which
// is how struck and plucked things die away.
struct Envelope {
  double attack = 0.005;
  double decay = 0.2;
  double sustain = 0.0;
  double release = 0.05;
};

// Steps an Envelope sample by sample with constant factors instead of calling exp().
class EnvelopeGenerator {
 public:
  EnvelopeGenerator(const Envelope& envelope, double decayScale, int sampleRate,
                    std::size_t heldFrames)
      : attackFrames_(std::max<std::size_t>(1, framesIn(envelope.attack, sampleRate))),
        heldFrames_(heldFrames),
        attackStep_(1.0 / static_cast<double>(attackFrames_)),
        sustain_(envelope.sustain),
        decayFactor_(fallFactor(envelope.decay * decayScale, sampleRate)),
        releaseFactor_(fallFactor(envelope.release, sampleRate)) {}

  double next() {
    if (frame_ >= heldFrames_) {
      level_ *= releaseFactor_;
    } else if (frame_ < attackFrames_) {
      level_ = static_cast<double>(frame_) * attackStep_;
      aboveSustain_ = level_ - sustain_;
    } else {
      aboveSustain_ *= decayFactor_;
      level_ = sustain_ + aboveSustain_;
    }
    ++frame_;
    return level_;
  }

  // 60 dB down: lost under anything else that sounds, so rendering further is wasted.
  bool faded() const { return frame_ > attackFrames_ && level_ < 1e-3; }

 private:
  static double fallFactor(double timeConstant, int sampleRate) {
    return timeConstant > 0.0 ? std::exp(-1.0 / (timeConstant * sampleRate)) : 0.0;
  }

  std::size_t attackFrames_;
  std::size_t heldFrames_;
  double attackStep_;
  double sustain_;
  double decayFactor_;
  double releaseFactor_;
  std::size_t frame_ = 0;
  double level_ = 0.0;
  double aboveSustain_ = 0.0;
};

// One sine (or triangle) component of a timbre, at `ratio` times the note's frequency.
struct Partial {
  double ratio = 1.0;
  double gain = 1.0;
  double decayScale = 1.0;  // high partials of struck things die sooner
};

// How a tone sounds.
struct Timbre {
  Wave wave = Wave::kSine;
  std::vector<Partial> partials = std::vector<Partial>(1);  // just the fundamental
  Envelope envelope;
  double scoopFrom = 1.0;  // the pitch starts at this ratio of the note and glides onto it
  double scoopTime = 0.0;  // time constant of that glide, seconds
  double vibratoHz = 0.0;
  double vibratoSemitones = 0.0;
};

// The pitch ratio of a tone over time: the scoop onto the note, then vibrato.
class PitchCurve {
 public:
  PitchCurve(const Timbre& timbre, int sampleRate)
      : scoop_(timbre.scoopFrom - 1.0),
        scoopFactor_(timbre.scoopTime > 0.0 ? std::exp(-1.0 / (timbre.scoopTime * sampleRate))
                                            : 0.0),
        vibratoStep_(timbre.vibratoHz / sampleRate),
        vibratoDepth_(timbre.vibratoSemitones * std::numbers::ln2 / 12.0) {}

  double next() {
    double ratio = 1.0 + scoop_;
    scoop_ *= scoopFactor_;
    if (vibratoDepth_ > 0.0) {
      ratio *= 1.0 + vibratoDepth_ * vibrato_.next(vibratoStep_);
    }
    return ratio;
  }

 private:
  double scoop_;
  double scoopFactor_;
  double vibratoStep_;
  double vibratoDepth_;
  Oscillator vibrato_{Wave::kSine};
};

// Constant-power placement in a stereo clip: -1 is hard left, +1 hard right.
struct Pan {
  double left = std::numbers::sqrt2 / 2.0;
  double right = std::numbers::sqrt2 / 2.0;

  static Pan at(double position) {
    const double angle = (position + 1.0) * kPi / 4.0;
    return {std::cos(angle), std::sin(angle)};
  }
};

// Sums voices into a float buffer and masters it into a clip: clean edges (or a seamless
// loop), then one gain for the whole clip, so that its loudness can be measured first and
// met after. Every voice is free of DC by construction (sines, triangles, band-limited noise),
// so the mix needs no DC filter.
class Mix {
 public:
  enum class Ends {
    kFaded,   // a one-shot: short fades make it start and end in silence
    kLooped,  // a loop: whatever rings past the end sounds again at the start
  };

  Mix(double seconds, int sampleRate, int channels, Ends ends, double fadeOutSeconds = 0.01,
      double fadeInSeconds = kSnappyFadeInSeconds)
      : sampleRate_(sampleRate),
        channels_(channels),
        ends_(ends),
        frames_(framesIn(seconds, sampleRate)),
        fadeInFrames_(framesIn(fadeInSeconds, sampleRate)),
        fadeOutFrames_(framesIn(fadeOutSeconds, sampleRate)),
        buffer_(frames_ * static_cast<std::size_t>(channels), 0.0f) {}

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  std::size_t frames() const { return frames_; }
  std::size_t frameAt(double seconds) const { return framesIn(seconds, sampleRate_); }

  // Whether anything added at `frame` would be heard.
  bool reaches(std::size_t frame) const { return ends_ == Ends::kLooped || frame < frames_; }

  void add(std::size_t frame, double value) { add(frame, value, Pan{}); }

  void add(std::size_t frame, double value, const Pan& pan) {
    if (frame >= frames_) {
      if (ends_ == Ends::kFaded) {
        return;
      }
      frame %= frames_;
    }
    if (channels_ == 1) {
      buffer_[frame] += static_cast<float>(value);
      return;
    }
    buffer_[2 * frame] += static_cast<float>(value * pan.left);
    buffer_[2 * frame + 1] += static_cast<float>(value * pan.right);
  }

  // The clip as it will sound, before its gain: a one-shot's edges faded. Call once, when
  // every voice is in.
  std::span<const float> mastered() {
    if (ends_ == Ends::kFaded && !edgesFaded_) {
      fadeEdges();
      edgesFaded_ = true;
    }
    return buffer_;
  }

  double peakDb() {
    float peak = 0.0f;
    for (const float value : mastered()) {
      peak = std::max(peak, std::abs(value));
    }
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -HUGE_VAL;
  }

  SynthClip finish(std::string name, double gainDb) && {
    mastered();
    const double gain = gainOfDb(gainDb);
    SynthClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate_;
    clip.channels = channels_;
    clip.samples.reserve(buffer_.size());
    for (const float value : buffer_) {
      const long level = std::lround(static_cast<double>(value) * gain * 32767.0);
      clip.samples.push_back(static_cast<std::int16_t>(std::clamp(level, -32767L, 32767L)));
    }
    return clip;
  }

  static constexpr double kSnappyFadeInSeconds = 0.0015;  // short enough to keep a snap snappy

 private:
  void fadeEdges() {
    const double fadeIn = static_cast<double>(std::max<std::size_t>(1, fadeInFrames_));
    const double fadeOut = static_cast<double>(std::max<std::size_t>(1, fadeOutFrames_));
    for (std::size_t frame = 0; frame < frames_; ++frame) {
      const double fromStart = static_cast<double>(frame);
      const double toEnd = static_cast<double>(frames_ - 1 - frame);
      const double gain = std::min({1.0, fromStart / fadeIn, toEnd / fadeOut});
      if (gain < 1.0) {
        for (int channel = 0; channel < channels_; ++channel) {
          buffer_[frame * static_cast<std::size_t>(channels_) +
                  static_cast<std::size_t>(channel)] *= static_cast<float>(gain);
        }
      }
    }
  }

  int sampleRate_;
  int channels_;
  Ends ends_;
  std::size_t frames_;
  std::size_t fadeInFrames_;
  std::size_t fadeOutFrames_;
  std::vector<float> buffer_;
  bool edgesFaded_ = false;
};

// A note to play: when, for how long the key is held, and how loud.
struct Tone {
  double start = 0.0;  // seconds
  double hold = 0.0;   // seconds until the release begins
  double hz = 440.0;
  double gain = 1.0;
  double pan = 0.0;  // ignored by mono clips
};

// Partials above this share of the sample rate would fold back as false tones.
constexpr double kHighestPartialShare = 0.45;

inline void play(Mix& mix, const Tone& tone, const Timbre& timbre) {
  // One oscillator and envelope per partial; the pitch curve is shared, so harmonics stay locked.
  struct Sounding {
    Oscillator oscillator;
    EnvelopeGenerator envelope;
    double cyclesPerSample;
    double gain;

    void addTo(std::span<double> out, std::span<const double> pitch) {
      // Working on copies lets the compiler keep the state in registers for the whole block.
      Oscillator wave = oscillator;
      EnvelopeGenerator level = envelope;
      for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += gain * level.next() * wave.next(cyclesPerSample * pitch[i]);
      }
      oscillator = wave;
      envelope = level;
    }
  };
  const int rate = mix.sampleRate();
  const std::size_t held = mix.frameAt(tone.hold);
  const double highestRatio =
      std::max(1.0, timbre.scoopFrom) * std::pow(2.0, timbre.vibratoSemitones / 12.0);
  std::vector<Sounding> partials;
  for (const Partial& partial : timbre.partials) {
    const double hz = tone.hz * partial.ratio;
    if (hz * highestRatio <= kHighestPartialShare * rate) {
      partials.push_back({Oscillator(timbre.wave),
                          EnvelopeGenerator(timbre.envelope, partial.decayScale, rate, held),
                          hz / rate, tone.gain * partial.gain});
    }
  }
  // Rendered in short blocks, one partial at a time: the inner loops stay tight.
  constexpr std::size_t kBlock = 64;
  std::array<double, kBlock> pitch{};
  std::array<double, kBlock> sum{};
  PitchCurve pitchCurve(timbre, rate);
  const Pan pan = Pan::at(tone.pan);
  const std::size_t first = mix.frameAt(tone.start);
  for (std::size_t block = first; !partials.empty() && mix.reaches(block); block += kBlock) {
    for (double& ratio : pitch) {
      ratio = pitchCurve.next();
    }
    sum.fill(0.0);
    for (Sounding& partial : partials) {
      partial.addTo(sum, pitch);
    }
    for (std::size_t i = 0; i < kBlock; ++i) {
      mix.add(block + i, sum[i], pan);
    }
    std::erase_if(partials, [](const Sounding& partial) { return partial.envelope.faded(); });
  }
}

inline void playChord(Mix& mix, const Timbre& timbre, double start, double hold,
                      std::initializer_list<int> pitches, double gain) {
  for (const int notePitch : pitches) {
    play(mix, {.start = start, .hold = hold, .hz = noteHz(notePitch), .gain = gain}, timbre);
  }
}

// A short burst of filtered noise: the consonant of a sung syllable, the snap of a switch.
inline void noiseBurst(Mix& mix, double start, double seconds, double centreHz, double gain,
                       std::uint32_t seed) {
  Noise noise(seed);
  BandPass band(1.2, mix.sampleRate());
  const std::size_t first = mix.frameAt(start);
  const std::size_t length = std::max<std::size_t>(1, mix.frameAt(seconds));
  for (std::size_t n = 0; n < length; ++n) {
    const double left = 1.0 - static_cast<double>(n) / static_cast<double>(length);
    mix.add(first + n, gain * left * left * band.process(noise.next(), centreHz));
  }
}

// ------------------------------------------------------------------------------------------
// Timbres

// A small metal bar: inharmonic overtones that die away sooner than the note itself.
inline Timbre glockenspiel(double decay) {
  Timbre timbre;
  timbre.partials = {{1.0, 1.0, 1.0}, {2.76, 0.35, 0.45}, {5.40, 0.14, 0.25}, {8.93, 0.05, 0.15}};
  timbre.envelope = {.attack = 0.002, .decay = decay, .sustain = 0.0, .release = 0.05};
  return timbre;
}

// A round, friendly horn for fanfares: bright for a moment at the attack, then mellow.
inline Timbre softHorn() {
  Timbre timbre;
  timbre.partials = {{1.0, 1.0, 1.0},  {2.0, 0.5, 0.8}, {3.0, 0.3, 0.6},
                     {4.0, 0.18, 0.5}, {5.0, 0.1, 0.4}, {6.0, 0.05, 0.3}};
  timbre.envelope = {.attack = 0.018, .decay = 0.25, .sustain = 0.55, .release = 0.09};
  timbre.vibratoHz = 5.0;
  timbre.vibratoSemitones = 0.1;
  return timbre;
}

enum class Vowel { kA, kE, kI, kO, kU };

struct Formant {
  double hz;
  double gain;
  double width;
};

inline std::array<Formant, 3> formantsOf(Vowel vowel) {
  switch (vowel) {
    case Vowel::kA:
      return {{{800, 1.0, 130}, {1150, 0.5, 150}, {2900, 0.25, 200}}};
    case Vowel::kE:
      return {{{530, 1.0, 110}, {1850, 0.55, 150}, {2500, 0.3, 200}}};
    case Vowel::kI:
      return {{{320, 1.0, 100}, {2300, 0.5, 180}, {3000, 0.3, 220}}};
    case Vowel::kO:
      return {{{480, 1.0, 100}, {800, 0.6, 120}, {2830, 0.15, 200}}};
    case Vowel::kU:
      break;
  }
  return {{{330, 1.0, 90}, {700, 0.35, 110}, {2500, 0.1, 200}}};
}

// A cartoon singing voice: the harmonics of the note, weighted by the resonances of a vowel.
// The weights depend on the pitch, so the timbre is built for one note.
inline Timbre sungVowel(double hz, Vowel vowel) {
  constexpr double kBrightest = 5000.0;
  const std::array<Formant, 3> formants = formantsOf(vowel);
  Timbre timbre;
  timbre.partials.clear();
  double energy = 0.0;
  for (int harmonic = 1; harmonic * hz < kBrightest; ++harmonic) {
    const double partialHz = harmonic * hz;
    double resonance = 0.05;  // a floor, so no harmonic vanishes and the voice stays buzzy
    for (const Formant& formant : formants) {
      const double detune = (partialHz - formant.hz) / formant.width;
      resonance += formant.gain / (1.0 + detune * detune);
    }
    const double gain = resonance / harmonic;
    timbre.partials.push_back({static_cast<double>(harmonic), gain, 1.0});
    energy += gain * gain;
  }
  // Same loudness for every vowel.
  for (Partial& partial : timbre.partials) {
    partial.gain /= std::sqrt(energy);
  }
  timbre.envelope = {.attack = 0.015, .decay = 0.3, .sustain = 0.8, .release = 0.035};
  timbre.scoopFrom = 0.96;
  timbre.scoopTime = 0.025;
  return timbre;
}

}  // namespace engine::synthesis
