#include "platform/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/background.hpp"

namespace platform {

double SynthClip::seconds() const {
  if (sampleRate <= 0 || channels <= 0) {
    return 0.0;
  }
  return static_cast<double>(samples.size()) / channels / sampleRate;
}

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kLowestSampleRate = 8000;

std::size_t framesIn(double seconds, int sampleRate) {
  return static_cast<std::size_t>(std::lround(std::max(0.0, seconds) * sampleRate));
}

double gainOfDb(double db) {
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

double noteHz(int midiPitch) {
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

const SineTable& sineTable() {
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
// loop) and a peak normalised to the clip's level, so nothing clips. Every voice is free of DC
// by construction (sines, triangles, band-limited noise), so the mix needs no DC filter.
class Mix {
 public:
  enum class Ends {
    kFaded,   // a one-shot: short fades make it start and end in silence
    kLooped,  // a loop: whatever rings past the end sounds again at the start
  };

  Mix(double seconds, int sampleRate, int channels, Ends ends, double fadeOutSeconds = 0.01)
      : sampleRate_(sampleRate),
        channels_(channels),
        ends_(ends),
        frames_(framesIn(seconds, sampleRate)),
        fadeOutFrames_(framesIn(fadeOutSeconds, sampleRate)),
        buffer_(frames_ * static_cast<std::size_t>(channels), 0.0f) {}

  int sampleRate() const { return sampleRate_; }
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

  SynthClip finish(std::string name, double peakDb) && {
    if (ends_ == Ends::kFaded) {
      fadeEdges();
    }
    normalise(peakDb);
    SynthClip clip;
    clip.name = std::move(name);
    clip.sampleRate = sampleRate_;
    clip.channels = channels_;
    clip.samples.reserve(buffer_.size());
    for (const float value : buffer_) {
      const long level = std::lround(static_cast<double>(value) * 32767.0);
      clip.samples.push_back(static_cast<std::int16_t>(std::clamp(level, -32767L, 32767L)));
    }
    return clip;
  }

 private:
  static constexpr double kFadeInSeconds = 0.0015;  // short enough to keep a snap snappy

  void fadeEdges() {
    const double fadeIn = static_cast<double>(std::max<std::size_t>(1, frameAt(kFadeInSeconds)));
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

  void normalise(double peakDb) {
    float peak = 0.0f;
    for (const float value : buffer_) {
      peak = std::max(peak, std::abs(value));
    }
    if (peak > 0.0f) {
      const auto gain = static_cast<float>(gainOfDb(peakDb) / peak);
      for (float& value : buffer_) {
        value *= gain;
      }
    }
  }

  int sampleRate_;
  int channels_;
  Ends ends_;
  std::size_t frames_;
  std::size_t fadeOutFrames_;
  std::vector<float> buffer_;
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

void play(Mix& mix, const Tone& tone, const Timbre& timbre) {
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

void playChord(Mix& mix, const Timbre& timbre, double start, double hold,
               std::initializer_list<int> pitches, double gain) {
  for (const int notePitch : pitches) {
    play(mix, {.start = start, .hold = hold, .hz = noteHz(notePitch), .gain = gain}, timbre);
  }
}

// A short burst of filtered noise: the consonant of a sung syllable, the snap of a switch.
void noiseBurst(Mix& mix, double start, double seconds, double centreHz, double gain,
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
Timbre glockenspiel(double decay) {
  Timbre timbre;
  timbre.partials = {{1.0, 1.0, 1.0}, {2.76, 0.35, 0.45}, {5.40, 0.14, 0.25}, {8.93, 0.05, 0.15}};
  timbre.envelope = {.attack = 0.002, .decay = decay, .sustain = 0.0, .release = 0.05};
  return timbre;
}

// A round, friendly horn for fanfares: bright for a moment at the attack, then mellow.
Timbre softHorn() {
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

std::array<Formant, 3> formantsOf(Vowel vowel) {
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
Timbre sungVowel(double hz, Vowel vowel) {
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

// ------------------------------------------------------------------------------------------
// The clips

// Peak levels. Noise is louder than a tone of the same peak, so the textures sit lower.
constexpr double kFeatureDb = -2.0;  // chimes, fanfares, the pop
constexpr double kLightDb = -4.0;    // clicks, switches, sparkles, swishes
constexpr double kTextureDb = -6.0;  // rubbing and spraying, heard for long stretches
constexpr double kVoiceDb = -5.0;    // sustained and buzzy: loud for its peak
constexpr double kMusicDb = -6.0;    // quiet under everything else

Mix oneShot(double seconds, int sampleRate, double fadeOutSeconds = 0.01) {
  return Mix(seconds, sampleRate, 1, Mix::Ends::kFaded, fadeOutSeconds);
}

// A cloth going back and forth: pressure swells mid-stroke and eases at the turns, and the
// forward stroke sounds a little brighter than the way back.
Mix rub(int sampleRate) {
  constexpr double kCyclesPerSecond = 2.2;  // one cycle is a stroke forth and one back
  Mix mix = oneShot(0.45, sampleRate, 0.04);
  Noise noise(0x52554231u);
  BandPass band(0.9, sampleRate);
  Oscillator stroke(Wave::kSine);
  for (std::size_t n = 0; n < mix.frames(); ++n) {
    const double motion = stroke.next(kCyclesPerSecond / sampleRate);
    const double pressure = 0.35 + 0.65 * motion * motion;
    mix.add(n, pressure * band.process(noise.next(), 1900.0 + 450.0 * motion));
  }
  return mix;
}

// A bubble pops with a quick upward chirp.
Mix pop(int sampleRate) {
  Mix mix = oneShot(0.15, sampleRate, 0.03);
  Timbre bubble;
  bubble.partials = {{1.0, 1.0, 1.0}, {2.0, 0.15, 0.6}};
  bubble.envelope = {.attack = 0.0015, .decay = 0.035, .sustain = 0.0, .release = 0.02};
  bubble.scoopFrom = 0.4;
  bubble.scoopTime = 0.02;
  play(mix, {.start = 0.0, .hold = 0.15, .hz = 950.0}, bubble);
  return mix;
}

struct Strike {
  double start;
  int pitch;
};

Mix chime(int sampleRate, double seconds, std::initializer_list<Strike> strikes) {
  Mix mix = oneShot(seconds, sampleRate, 0.15);
  const Timbre bell = glockenspiel(0.25);
  for (const Strike& strike : strikes) {
    play(mix, {.start = strike.start, .hold = seconds, .hz = noteHz(strike.pitch), .gain = 0.5},
         bell);
  }
  return mix;
}

// Twinkles climbing a pentatonic scale, each with a fainter echo a fifth above. The timing
// wavers a little so it glitters rather than ticks.
Mix sparkle(int sampleRate) {
  constexpr std::array kClimb = {pitch("E6"), pitch("G6"), pitch("A6"), pitch("C7"), pitch("D7"),
                                 pitch("E7"), pitch("G7"), pitch("A7"), pitch("C8")};
  Mix mix = oneShot(0.8, sampleRate, 0.12);
  const Timbre twinkle = glockenspiel(0.08);
  Noise jitter(0x53504b4cu);
  for (std::size_t step = 0; step < kClimb.size(); ++step) {
    const double progress = static_cast<double>(step) / static_cast<double>(kClimb.size() - 1);
    const double start = 0.02 + 0.065 * static_cast<double>(step) + 0.012 * jitter.next();
    const double gain = 0.3 + 0.2 * std::sin(kPi * progress);
    const double hz = noteHz(kClimb[step]);
    play(mix, {.start = start, .hold = 0.8, .hz = hz, .gain = gain}, twinkle);
    play(mix, {.start = start + 0.025, .hold = 0.8, .hz = hz * 1.5, .gain = 0.35 * gain}, twinkle);
  }
  return mix;
}

// A steady hiss with a slight flutter, as from a spray nozzle. Noise has no shape to break, so
// the loop is seamless as long as the level carries on across the seam.
Mix spray(int sampleRate) {
  constexpr double kFlutterHz = 4.0;  // whole cycles per loop, so the flutter loops too
  Mix mix(1.0, sampleRate, 1, Mix::Ends::kLooped);
  Noise noise(0x53505259u);
  HighPass airy(1200.0, sampleRate);
  LowPass soft(9000.0, sampleRate);
  Oscillator flutter(Wave::kSine);
  for (std::size_t n = 0; n < mix.frames(); ++n) {
    const double hiss = soft.process(airy.process(noise.next()));
    mix.add(n, hiss * (1.0 + 0.06 * flutter.next(kFlutterHz / sampleRate)));
  }
  return mix;
}

// A dry tick: a tiny noise snap with a high ping.
Mix tick(int sampleRate) {
  Mix mix = oneShot(0.05, sampleRate);
  noiseBurst(mix, 0.0, 0.004, 3500.0, 0.8, 0x5449434bu);
  Timbre ping;
  ping.envelope = {.attack = 0.0005, .decay = 0.006, .sustain = 0.0, .release = 0.005};
  play(mix, {.start = 0.0, .hold = 0.05, .hz = 1800.0, .gain = 0.6}, ping);
  return mix;
}

// A single note that slides onto its pitch from below (scoopFrom < 1) or above.
Mix boop(int sampleRate, Wave wave, double hz, double scoopFrom) {
  Mix mix = oneShot(0.12, sampleRate, 0.02);
  Timbre timbre;
  timbre.wave = wave;
  timbre.envelope = {.attack = 0.004, .decay = 0.05, .sustain = 0.0, .release = 0.02};
  timbre.scoopFrom = scoopFrom;
  timbre.scoopTime = 0.03;
  play(mix, {.start = 0.0, .hold = 0.12, .hz = hz}, timbre);
  return mix;
}

// A knock on a small wooden block.
Mix tap(int sampleRate) {
  Mix mix = oneShot(0.08, sampleRate, 0.015);
  play(mix, {.start = 0.0, .hold = 0.08, .hz = 1100.0}, glockenspiel(0.018));
  return mix;
}

// Two quick blips a fifth apart.
Mix doubleBlip(int sampleRate) {
  Mix mix = oneShot(0.14, sampleRate, 0.02);
  Timbre blip;
  blip.envelope = {.attack = 0.002, .decay = 0.025, .sustain = 0.0, .release = 0.01};
  play(mix, {.start = 0.0, .hold = 0.05, .hz = noteHz(pitch("C6"))}, blip);
  play(mix, {.start = 0.055, .hold = 0.05, .hz = noteHz(pitch("G6"))}, blip);
  return mix;
}

// Two round bloops climbing a fifth.
Mix bloop(int sampleRate) {
  Mix mix = oneShot(0.2, sampleRate, 0.03);
  Timbre timbre;
  timbre.wave = Wave::kTriangle;
  timbre.envelope = {.attack = 0.005, .decay = 0.06, .sustain = 0.0, .release = 0.02};
  timbre.scoopFrom = 0.8;
  timbre.scoopTime = 0.015;
  play(mix, {.start = 0.0, .hold = 0.06, .hz = noteHz(pitch("C6"))}, timbre);
  play(mix, {.start = 0.07, .hold = 0.06, .hz = noteHz(pitch("G6"))}, timbre);
  return mix;
}

// Air rushing past something that flies off: the noise band rises as it swells and fades.
Mix whoosh(int sampleRate) {
  Mix mix = oneShot(0.4, sampleRate, 0.03);
  Noise noise(0x57485348u);
  BandPass band(1.2, sampleRate);
  const double frames = static_cast<double>(mix.frames());
  for (std::size_t n = 0; n < mix.frames(); ++n) {
    const double progress = static_cast<double>(n) / frames;
    const double swell = std::sin(kPi * std::pow(progress, 0.7));  // loudest at about 37 %
    const double centreHz = 350.0 * std::pow(10.0, progress);      // 350 Hz to 3.5 kHz
    mix.add(n, swell * swell * band.process(noise.next(), centreHz));
  }
  return mix;
}

// The snap of a switch lever, its body ringing at `bodyHz`, then the softer knock as it settles.
Mix lightSwitch(int sampleRate, double bodyHz, std::uint32_t seed) {
  Mix mix = oneShot(0.12, sampleRate, 0.02);
  Timbre body;
  body.envelope = {.attack = 0.0005, .decay = 0.01, .sustain = 0.0, .release = 0.01};
  Timbre thunk;
  thunk.envelope = {.attack = 0.001, .decay = 0.015, .sustain = 0.0, .release = 0.01};
  const std::array<std::pair<double, double>, 2> knocks = {{{0.0, 1.0}, {0.024, 0.45}}};
  for (const auto& [start, gain] : knocks) {
    const double hz = start > 0.0 ? bodyHz * 1.25 : bodyHz;
    noiseBurst(mix, start, 0.003, hz * 1.5, 0.7 * gain, seed++);
    play(mix, {.start = start, .hold = 0.1, .hz = hz, .gain = 0.5 * gain}, body);
    play(mix, {.start = start, .hold = 0.1, .hz = hz / 8.0, .gain = 0.4 * gain}, thunk);
  }
  return mix;
}

// "Ta-ta-ta-taaa" on a C major chord, the last chord crowned with a bell arpeggio.
Mix celebrateRepeated(int sampleRate) {
  Mix mix = oneShot(1.2, sampleRate, 0.15);
  const Timbre horn = softHorn();
  for (const double start : {0.0, 0.13, 0.26}) {
    playChord(mix, horn, start, 0.09, {pitch("G4"), pitch("C5"), pitch("E5")}, 0.25);
  }
  playChord(mix, horn, 0.39, 0.6, {pitch("C5"), pitch("E5"), pitch("G5"), pitch("C6")}, 0.25);
  play(mix, {.start = 0.39, .hold = 0.6, .hz = noteHz(pitch("C3")), .gain = 0.4}, horn);
  const Timbre bell = glockenspiel(0.3);
  const std::array kArpeggio = {pitch("C6"), pitch("E6"), pitch("G6"), pitch("C7")};
  for (std::size_t step = 0; step < kArpeggio.size(); ++step) {
    const double start = 0.39 + 0.05 * static_cast<double>(step);
    play(mix, {.start = start, .hold = 1.0, .hz = noteHz(kArpeggio[step]), .gain = 0.3}, bell);
  }
  return mix;
}

// Thirds climbing up the scale to a bright C major, with twinkles tumbling down on top.
Mix celebrateClimbing(int sampleRate) {
  Mix mix = oneShot(1.2, sampleRate, 0.15);
  const Timbre horn = softHorn();
  playChord(mix, horn, 0.0, 0.11, {pitch("C5"), pitch("E5")}, 0.3);
  playChord(mix, horn, 0.14, 0.11, {pitch("D5"), pitch("F5")}, 0.3);
  playChord(mix, horn, 0.28, 0.11, {pitch("E5"), pitch("G5")}, 0.3);
  playChord(mix, horn, 0.42, 0.11, {pitch("F5"), pitch("A5")}, 0.3);
  playChord(mix, horn, 0.56, 0.45, {pitch("E5"), pitch("G5"), pitch("C6")}, 0.3);
  play(mix, {.start = 0.0, .hold = 0.5, .hz = noteHz(pitch("G2")), .gain = 0.35}, horn);
  play(mix, {.start = 0.56, .hold = 0.45, .hz = noteHz(pitch("C3")), .gain = 0.4}, horn);
  const Timbre twinkle = glockenspiel(0.12);
  const std::array kTumble = {pitch("C8"), pitch("G7"), pitch("E7"), pitch("C7")};
  for (std::size_t step = 0; step < kTumble.size(); ++step) {
    const double start = 0.6 + 0.045 * static_cast<double>(step);
    play(mix, {.start = start, .hold = 1.0, .hz = noteHz(kTumble[step]), .gain = 0.25}, twinkle);
  }
  return mix;
}

// The finale of a room: a bugle call up the C major chord, an answer, and a long bright
// chord with a bell sparkle and a drum roll under it. Longer and grander than the
// celebrations of single tasks.
Mix fanfare(int sampleRate) {
  Mix mix = oneShot(2.3, sampleRate, 0.3);
  const Timbre horn = softHorn();
  struct Call {
    double start;
    double hold;
    std::initializer_list<int> chord;
  };
  const std::array calls = {
      Call{0.0, 0.12, {pitch("C5"), pitch("G4")}},
      Call{0.16, 0.12, {pitch("E5"), pitch("C5")}},
      Call{0.32, 0.12, {pitch("G5"), pitch("E5")}},
      Call{0.48, 0.36, {pitch("C6"), pitch("G5")}},
      Call{0.9, 0.12, {pitch("G5"), pitch("E5")}},
      Call{1.06, 1.0, {pitch("C6"), pitch("E6"), pitch("G5")}},
  };
  for (const Call& call : calls) {
    playChord(mix, horn, call.start, call.hold, call.chord, 0.22);
  }
  play(mix, {.start = 0.0, .hold = 0.84, .hz = noteHz(pitch("C3")), .gain = 0.35}, horn);
  play(mix, {.start = 1.06, .hold = 1.0, .hz = noteHz(pitch("C3")), .gain = 0.4}, horn);
  // A soft roll of noise taps under the last chord.
  std::uint32_t seed = 0x46414e00u;
  for (double tap = 1.06; tap < 1.9; tap += 0.045) {
    noiseBurst(mix, tap, 0.03, 900.0, 0.12, seed++);
  }
  const Timbre bell = glockenspiel(0.35);
  const std::array kSparkle = {pitch("C7"), pitch("E7"), pitch("G7"), pitch("C8")};
  for (std::size_t step = 0; step < kSparkle.size(); ++step) {
    const double start = 1.1 + 0.06 * static_cast<double>(step);
    play(mix, {.start = start, .hold = 1.0, .hz = noteHz(kSparkle[step]), .gain = 0.25}, bell);
  }
  return mix;
}

struct Syllable {
  int semitones;  // above the motif's tonic
  double seconds;
  Vowel vowel;
};

// A sung stand-in for a spoken tool name: a cheerful "ta-da" whose syllables loosely follow
// the vowels of the name, the last one held with vibrato.
struct VoiceMotif {
  const char* name;
  int tonic;
  std::vector<Syllable> syllables;
};

std::vector<VoiceMotif> voiceMotifs() {
  using enum Vowel;
  return {
      {"vo-blower", pitch("D5"), {{0, 0.16, kO}, {7, 0.46, kE}}},
      {"vo-boom", pitch("G4"), {{7, 0.13, kA}, {12, 0.55, kU}}},
      {"vo-dust-remover",
       pitch("A4"),
       {{0, 0.11, kU}, {2, 0.11, kI}, {4, 0.11, kO}, {7, 0.42, kE}}},
      {"vo-paintbrush", pitch("C5"), {{4, 0.15, kE}, {0, 0.15, kA}, {7, 0.45, kA}}},
      {"vo-shower", pitch("Bb4"), {{0, 0.14, kO}, {4, 0.14, kA}, {9, 0.45, kE}}},
      {"vo-spider-boom", pitch("G4"), {{0, 0.11, kA}, {4, 0.11, kE}, {12, 0.5, kU}}},
      {"vo-sponge", pitch("E5"), {{-5, 0.14, kA}, {0, 0.5, kO}}},
      {"vo-viper", pitch("C5"), {{0, 0.15, kI}, {12, 0.45, kE}}},
      {"vo-pluck-leaves", pitch("A4"), {{0, 0.1, kA}, {7, 0.1, kA}, {4, 0.1, kI}, {12, 0.42, kI}}},
      {"vo-put-strawberry",
       pitch("F4"),
       {{0, 0.1, kU}, {4, 0.1, kO}, {7, 0.1, kE}, {9, 0.1, kI}, {12, 0.4, kA}}},
  };
}

Mix sing(int sampleRate, const VoiceMotif& motif, std::uint32_t seed) {
  constexpr double kTail = 0.15;     // the last syllable dies away
  constexpr double kOnset = 0.008;   // the vowel follows its consonant
  constexpr double kBreath = 0.015;  // a hair of silence between syllables
  double seconds = kTail;
  for (const Syllable& syllable : motif.syllables) {
    seconds += syllable.seconds;
  }
  Mix mix = oneShot(seconds, sampleRate, 0.06);
  double start = 0.0;
  for (std::size_t index = 0; index < motif.syllables.size(); ++index) {
    const Syllable& syllable = motif.syllables[index];
    const bool first = index == 0;
    const bool last = index + 1 == motif.syllables.size();
    // A crisp "t" starts the motif, the later syllables get a softer "d".
    noiseBurst(mix, start, 0.012, 4000.0, first ? 0.25 : 0.12, seed++);
    const double hz = noteHz(motif.tonic + syllable.semitones);
    Timbre voice = sungVowel(hz, syllable.vowel);
    if (last) {
      voice.vibratoHz = 5.5;
      voice.vibratoSemitones = 0.35;
    }
    const double hold = syllable.seconds - kOnset - (last ? 0.0 : kBreath);
    play(mix, {.start = start + kOnset, .hold = hold, .hz = hz, .gain = 0.5}, voice);
    start += syllable.seconds;
  }
  return mix;
}

// The music loop: eight bars at 120 beats a minute, C - Am - F - G twice. A flute-like melody
// with a soft echo, a bouncing bass, a quiet pad, and a bell doubling the tune the second
// time round. Everything that rings past the end sounds again at the start.
struct ScoreNote {
  int pitch;  // kRest for silence
  double beats;
};
constexpr int kRest = -1;

constexpr std::array kMelody = {
    // C
    ScoreNote{pitch("E5"), 1.0}, ScoreNote{pitch("G5"), 1.0}, ScoreNote{pitch("A5"), 0.5},
    ScoreNote{pitch("G5"), 0.5}, ScoreNote{pitch("E5"), 1.0},
    // Am
    ScoreNote{pitch("C5"), 1.0}, ScoreNote{pitch("D5"), 0.5}, ScoreNote{pitch("E5"), 0.5},
    ScoreNote{pitch("A4"), 2.0},
    // F
    ScoreNote{pitch("A4"), 1.0}, ScoreNote{pitch("C5"), 1.0}, ScoreNote{pitch("D5"), 1.0},
    ScoreNote{pitch("C5"), 0.5}, ScoreNote{pitch("A4"), 0.5},
    // G
    ScoreNote{pitch("G4"), 1.5}, ScoreNote{pitch("A4"), 0.5}, ScoreNote{pitch("D5"), 2.0},
    // C
    ScoreNote{pitch("E5"), 1.0}, ScoreNote{pitch("G5"), 1.0}, ScoreNote{pitch("A5"), 0.5},
    ScoreNote{pitch("C6"), 0.5}, ScoreNote{pitch("A5"), 1.0},
    // Am
    ScoreNote{pitch("G5"), 1.0}, ScoreNote{pitch("E5"), 0.5}, ScoreNote{pitch("D5"), 0.5},
    ScoreNote{pitch("E5"), 2.0},
    // F
    ScoreNote{pitch("A4"), 1.0}, ScoreNote{pitch("C5"), 1.0}, ScoreNote{pitch("D5"), 1.0},
    ScoreNote{pitch("E5"), 1.0},
    // G, leaning back into the first bar
    ScoreNote{pitch("D5"), 1.5}, ScoreNote{pitch("C5"), 0.5}, ScoreNote{pitch("D5"), 1.0},
    ScoreNote{kRest, 1.0}};

struct BarChord {
  int bass;
  std::array<int, 3> pad;
};

constexpr std::array kChords = {
    BarChord{pitch("C3"), {pitch("C4"), pitch("E4"), pitch("G4")}},
    BarChord{pitch("A2"), {pitch("C4"), pitch("E4"), pitch("A4")}},
    BarChord{pitch("F2"), {pitch("C4"), pitch("F4"), pitch("A4")}},
    BarChord{pitch("G2"), {pitch("B3"), pitch("D4"), pitch("G4")}},
    BarChord{pitch("C3"), {pitch("C4"), pitch("E4"), pitch("G4")}},
    BarChord{pitch("A2"), {pitch("C4"), pitch("E4"), pitch("A4")}},
    BarChord{pitch("F2"), {pitch("C4"), pitch("F4"), pitch("A4")}},
    BarChord{pitch("G2"), {pitch("B3"), pitch("D4"), pitch("G4")}},
};

constexpr double kSecondsPerBeat = 0.5;
constexpr int kBeatsPerBar = 4;

constexpr double beatsOf(const auto& notes) {
  double beats = 0.0;
  for (const ScoreNote& note : notes) {
    beats += note.beats;
  }
  return beats;
}
static_assert(beatsOf(kMelody) == static_cast<double>(kChords.size() * kBeatsPerBar),
              "the melody fills every bar");

Mix music(int sampleRate) {
  constexpr double kBarSeconds = kBeatsPerBar * kSecondsPerBeat;
  Mix mix(static_cast<double>(kChords.size()) * kBarSeconds, sampleRate, 2, Mix::Ends::kLooped);

  Timbre flute;
  flute.wave = Wave::kTriangle;
  flute.envelope = {.attack = 0.03, .decay = 0.5, .sustain = 0.7, .release = 0.1};
  flute.vibratoHz = 4.5;
  flute.vibratoSemitones = 0.1;
  const Timbre bell = glockenspiel(0.35);
  double beat = 0.0;
  for (const ScoreNote& note : kMelody) {
    if (note.pitch != kRest) {
      const double start = beat * kSecondsPerBeat;
      const double hold = 0.85 * note.beats * kSecondsPerBeat;
      const double hz = noteHz(note.pitch);
      play(mix, {.start = start, .hold = hold, .hz = hz, .gain = 0.45, .pan = 0.15}, flute);
      const double echoStart = start + 0.75 * kSecondsPerBeat;
      play(mix, {.start = echoStart, .hold = hold, .hz = hz, .gain = 0.14, .pan = -0.55}, flute);
      if (beat >= beatsOf(kMelody) / 2.0) {
        play(mix, {.start = start, .hold = hold, .hz = 2.0 * hz, .gain = 0.1, .pan = 0.35}, bell);
      }
    }
    beat += note.beats;
  }

  Timbre bass;
  bass.wave = Wave::kTriangle;
  bass.partials = {{1.0, 1.0, 1.0}, {2.0, 0.2, 0.5}};
  bass.envelope = {.attack = 0.01, .decay = 0.4, .sustain = 0.45, .release = 0.07};
  Timbre pad;
  pad.partials = {{1.0, 1.0, 1.0}, {2.0, 0.3, 1.0}};
  pad.envelope = {.attack = 0.25, .decay = 1.0, .sustain = 0.8, .release = 0.2};
  constexpr std::array kPadPans = {-0.5, 0.0, 0.5};
  for (std::size_t bar = 0; bar < kChords.size(); ++bar) {
    const BarChord& chord = kChords[bar];
    const double barStart = static_cast<double>(bar) * kBarSeconds;
    const double root = noteHz(chord.bass);
    const double fifth = noteHz(chord.bass + 7);
    play(mix, {.start = barStart, .hold = 1.6 * kSecondsPerBeat, .hz = root, .gain = 0.35}, bass);
    play(mix,
         {.start = barStart + 2.0 * kSecondsPerBeat,
          .hold = 0.9 * kSecondsPerBeat,
          .hz = fifth,
          .gain = 0.3},
         bass);
    for (std::size_t voice = 0; voice < chord.pad.size(); ++voice) {
      play(mix,
           {.start = barStart,
            .hold = 3.8 * kSecondsPerBeat,
            .hz = noteHz(chord.pad[voice]),
            .gain = 0.08,
            .pan = kPadPans[voice]},
           pad);
    }
  }
  return mix;
}

}  // namespace

std::vector<SynthClip> synthesizeGameClips(int sampleRate) {
  if (sampleRate < kLowestSampleRate) {
    throw std::invalid_argument("synthesizeGameClips: sample rate below 8000 Hz");
  }
  // Every clip is its own work, so they are rendered side by side; the longest (the music)
  // sets the time.
  std::vector<std::future<SynthClip>> rendering;
  const auto keep = [&rendering](std::string name, double peakDb, auto render) {
    rendering.push_back(startInBackground([name = std::move(name), peakDb, render]() mutable {
      return render().finish(std::move(name), peakDb);
    }));
  };

  keep("rub", kTextureDb, [=] { return rub(sampleRate); });
  keep("pop", kFeatureDb, [=] { return pop(sampleRate); });
  keep("chime-1", kFeatureDb, [=] {
    return chime(
        sampleRate, 0.75,
        {{0.0, pitch("C6")}, {0.075, pitch("E6")}, {0.15, pitch("G6")}, {0.225, pitch("C7")}});
  });
  keep("chime-2", kFeatureDb, [=] {
    return chime(sampleRate, 0.85,
                 {{0.0, pitch("D6")},
                  {0.065, pitch("G6")},
                  {0.13, pitch("B6")},
                  {0.195, pitch("D7")},
                  {0.26, pitch("G7")}});
  });
  keep("chime-3", kFeatureDb, [=] {
    return chime(sampleRate, 0.85,
                 {{0.0, pitch("F6")},
                  {0.08, pitch("A6")},
                  {0.16, pitch("C7")},
                  {0.3, pitch("A6")},
                  {0.3, pitch("F7")}});
  });
  keep("sparkle", kLightDb, [=] { return sparkle(sampleRate); });
  keep("spray", kTextureDb, [=] { return spray(sampleRate); });
  keep("click-1", kLightDb, [=] { return tick(sampleRate); });
  keep("click-2", kLightDb, [=] { return boop(sampleRate, Wave::kSine, 840.0, 0.5); });
  keep("click-3", kLightDb, [=] { return boop(sampleRate, Wave::kTriangle, 480.0, 1.9); });
  keep("click-4", kLightDb, [=] { return tap(sampleRate); });
  keep("click-5", kLightDb, [=] { return doubleBlip(sampleRate); });
  keep("click-6", kLightDb, [=] { return bloop(sampleRate); });
  keep("whoosh", kLightDb, [=] { return whoosh(sampleRate); });
  keep("light-on", kLightDb, [=] { return lightSwitch(sampleRate, 2400.0, 0x4c4f4e00u); });
  keep("light-off", kLightDb, [=] { return lightSwitch(sampleRate, 1400.0, 0x4c4f4600u); });
  keep("celebrate-1", kFeatureDb, [=] { return celebrateRepeated(sampleRate); });
  keep("celebrate-2", kFeatureDb, [=] { return celebrateClimbing(sampleRate); });
  std::uint32_t voiceSeed = 0x564f0000u;
  for (const VoiceMotif& motif : voiceMotifs()) {
    keep(motif.name, kVoiceDb, [=] { return sing(sampleRate, motif, voiceSeed); });
    voiceSeed += 0x100u;
  }
  // "Ta-da!" when a room's sticker lands: a short "ta", then a held "daa" a fourth higher.
  keep("ta-da", kVoiceDb, [=] {
    return sing(sampleRate, {"ta-da", pitch("G4"), {{0, 0.16, Vowel::kA}, {5, 0.62, Vowel::kA}}},
                0x54414400u);
  });
  keep("fanfare", kFeatureDb, [=] { return fanfare(sampleRate); });
  keep("music", kMusicDb, [=] { return music(sampleRate); });
  std::vector<SynthClip> clips;
  clips.reserve(rendering.size());
  for (auto& clip : rendering) {
    clips.push_back(clip.get());
  }
  return clips;
}

}  // namespace platform
