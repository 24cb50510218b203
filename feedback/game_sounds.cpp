#include "feedback/game_sounds.hpp"

#include <cmath>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/background.hpp"
#include "engine/synthesis.hpp"

namespace {

using namespace engine::synthesis;

constexpr int kLowestSampleRate = 8000;

// ------------------------------------------------------------------------------------------
// The clips

// How loud each sound is heard, in LUFS as EBU R128 measures it (a sound shorter than 400 ms
// over 400 ms, see feedback/game_sounds.hpp). The music is the bed at -20; nothing rises more
// than 6 LU above it, and the long textures and the voices sit under the short rewards.
constexpr double kMusicLufs = -20.0;
constexpr double kRewardLufs = -17.0;   // the celebration of a finished close-up
constexpr double kChimeLufs = -19.0;    // the chime of every burst: heard often
constexpr double kFinaleLufs = -15.0;   // the room's fanfare and its "ta-da"
constexpr double kTextureLufs = -21.0;  // rubbing and spraying, heard for long stretches
constexpr double kClickLufs = -24.0;    // the dry clicks of buttons and switches
constexpr double kLandedLufs = -19.0;   // the pop of an item landing
constexpr double kVoiceLufs = -21.0;    // a tool's name: under the sounds of the play
// No sample of a clip goes over this, whatever its loudness asks.
constexpr double kClipPeakCeilingDb = -1.1;

Mix oneShot(double seconds, int sampleRate, double fadeOutSeconds = 0.01,
            double fadeInSeconds = Mix::kSnappyFadeInSeconds) {
  return Mix(seconds, sampleRate, 1, Mix::Ends::kFaded, fadeOutSeconds, fadeInSeconds);
}

// A cloth or a brush going back and forth: a low, round rustle (most of it under 2 kHz, the
// band a real cloth fills, away from the ear's sharpest band), whose pressure swells only a
// little mid-stroke, so that it reads as rubbing rather than as a pulse. It swells in and
// dies away slowly, so that one rub running into the next is heard as one.
Mix rub(int sampleRate) {
  constexpr double kCyclesPerSecond = 1.4;  // one cycle is a stroke forth and one back
  Mix mix = oneShot(0.7, sampleRate, 0.09, 0.05);
  Noise noise(0x52554231u);
  BandPass body(0.7, sampleRate);
  LowPass round(1400.0, sampleRate);
  LowPass rounder(2200.0, sampleRate);
  HighPass noRumble(120.0, sampleRate);
  Oscillator stroke(Wave::kSine);
  for (std::size_t n = 0; n < mix.frames(); ++n) {
    const double motion = stroke.next(kCyclesPerSecond / sampleRate);
    const double pressure = 0.8 + 0.2 * motion * motion;
    const double rustle = body.process(noise.next(), 650.0 + 150.0 * motion);
    mix.add(n, pressure * noRumble.process(rounder.process(round.process(rustle))));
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

// A soft, airy "pssh" from a spray nozzle: noise shaped round a breathy 2 kHz with the highs
// rolled off (most of it under 8 kHz; a hiss above 10 kHz is what small ears find sharpest),
// with a slight flutter. Noise has no shape to break, so the loop is seamless as long as the
// level carries on across the seam; the mixer swells it in and fades it out.
Mix spray(int sampleRate) {
  constexpr double kFlutterHz = 4.0;  // whole cycles per loop, so the flutter loops too
  Mix mix(1.0, sampleRate, 1, Mix::Ends::kLooped);
  Noise noise(0x53505259u);
  HighPass airy(350.0, sampleRate);
  BandPass breath(0.6, sampleRate);
  LowPass soft(3500.0, sampleRate);
  LowPass softer(4500.0, sampleRate);
  Oscillator flutter(Wave::kSine);
  for (std::size_t n = 0; n < mix.frames(); ++n) {
    const double air = airy.process(noise.next());
    const double pssh = softer.process(soft.process(0.6 * air + breath.process(air, 2000.0)));
    mix.add(n, pssh * (1.0 + 0.06 * flutter.next(kFlutterHz / sampleRate)));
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
  // The chord is a vector: an initializer_list member would outlive the array behind it once
  // the table is built, and be read after it is gone.
  struct Call {
    double start;
    double hold;
    std::vector<int> chord;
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
    for (const int note : call.chord) {
      play(mix, {.start = call.start, .hold = call.hold, .hz = noteHz(note), .gain = 0.22}, horn);
    }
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

// A sung stand-in for a spoken tool name, said when a child picks the tool up: a cheerful "ta-da"
// whose syllables loosely follow the vowels of the name, the last one held with vibrato.
struct VoiceMotif {
  const char* name;
  int tonic;
  std::vector<Syllable> syllables;
};

std::vector<VoiceMotif> voiceMotifs() {
  using enum Vowel;
  return {
      {"vo-boom", pitch("G4"), {{7, 0.13, kA}, {12, 0.55, kU}}},
      {"vo-dust-remover",
       pitch("A4"),
       {{0, 0.11, kU}, {2, 0.11, kI}, {4, 0.11, kO}, {7, 0.42, kE}}},
      {"vo-shower", pitch("Bb4"), {{0, 0.14, kO}, {4, 0.14, kA}, {9, 0.45, kE}}},
      {"vo-spider-boom", pitch("G4"), {{0, 0.11, kA}, {4, 0.11, kE}, {12, 0.5, kU}}},
      {"vo-sponge", pitch("E5"), {{-5, 0.14, kA}, {0, 0.5, kO}}},
      {"vo-viper", pitch("C5"), {{0, 0.15, kI}, {12, 0.45, kE}}},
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

std::vector<engine::synthesis::SynthClip> synthesizeGameClips(int sampleRate,
                                                              const LoudnessMeter& meter) {
  using engine::synthesis::SynthClip;
  if (sampleRate < kLowestSampleRate) {
    throw std::invalid_argument("synthesizeGameClips: sample rate below 8000 Hz");
  }
  // Every clip is its own work, so they are rendered side by side; the longest (the music)
  // sets the time. Each is measured as rendered and given the gain that brings it to its
  // loudness, short of its peak ceiling.
  std::vector<std::future<SynthClip>> rendering;
  const auto keep = [&rendering, &meter](std::string name, double lufs, auto render) {
    rendering.push_back(
        engine::startInBackground([name = std::move(name), lufs, render, &meter]() mutable {
          Mix mix = render();
          const double measured = meter({.name = name,
                                         .samples = mix.mastered(),
                                         .channels = mix.channels(),
                                         .sampleRate = mix.sampleRate()});
          const double gainDb = std::min(lufs - measured, kClipPeakCeilingDb - mix.peakDb());
          return std::move(mix).finish(std::move(name), gainDb);
        }));
  };

  keep("rub", kTextureLufs, [=] { return rub(sampleRate); });
  keep("pop", kLandedLufs, [=] { return pop(sampleRate); });
  keep("chime-1", kChimeLufs, [=] {
    return chime(
        sampleRate, 0.75,
        {{0.0, pitch("C6")}, {0.075, pitch("E6")}, {0.15, pitch("G6")}, {0.225, pitch("C7")}});
  });
  keep("chime-2", kChimeLufs, [=] {
    return chime(sampleRate, 0.85,
                 {{0.0, pitch("D6")},
                  {0.065, pitch("G6")},
                  {0.13, pitch("B6")},
                  {0.195, pitch("D7")},
                  {0.26, pitch("G7")}});
  });
  keep("chime-3", kChimeLufs, [=] {
    return chime(sampleRate, 0.85,
                 {{0.0, pitch("F6")},
                  {0.08, pitch("A6")},
                  {0.16, pitch("C7")},
                  {0.3, pitch("A6")},
                  {0.3, pitch("F7")}});
  });
  keep("sparkle", kChimeLufs, [=] { return sparkle(sampleRate); });
  keep("spray", kTextureLufs, [=] { return spray(sampleRate); });
  keep("click-1", kClickLufs, [=] { return tick(sampleRate); });
  keep("click-2", kClickLufs, [=] { return boop(sampleRate, Wave::kSine, 840.0, 0.5); });
  keep("click-3", kClickLufs, [=] { return boop(sampleRate, Wave::kTriangle, 480.0, 1.9); });
  keep("click-4", kClickLufs, [=] { return tap(sampleRate); });
  keep("click-5", kClickLufs, [=] { return doubleBlip(sampleRate); });
  keep("click-6", kClickLufs, [=] { return bloop(sampleRate); });
  keep("light-on", kClickLufs, [=] { return lightSwitch(sampleRate, 2400.0, 0x4c4f4e00u); });
  keep("light-off", kClickLufs, [=] { return lightSwitch(sampleRate, 1400.0, 0x4c4f4600u); });
  keep("celebrate-1", kRewardLufs, [=] { return celebrateRepeated(sampleRate); });
  keep("celebrate-2", kRewardLufs, [=] { return celebrateClimbing(sampleRate); });
  std::uint32_t voiceSeed = 0x564f0000u;
  for (const VoiceMotif& motif : voiceMotifs()) {
    keep(motif.name, kVoiceLufs, [=] { return sing(sampleRate, motif, voiceSeed); });
    voiceSeed += 0x100u;
  }
  // "Ta-da!" when a room's sticker lands: a short "ta", then a held "daa" a fourth higher.
  keep("ta-da", kFinaleLufs, [=] {
    return sing(sampleRate, {"ta-da", pitch("G4"), {{0, 0.16, Vowel::kA}, {5, 0.62, Vowel::kA}}},
                0x54414400u);
  });
  keep("fanfare", kFinaleLufs, [=] { return fanfare(sampleRate); });
  keep("music", kMusicLufs, [=] { return music(sampleRate); });
  std::vector<SynthClip> clips;
  clips.reserve(rendering.size());
  for (auto& clip : rendering) {
    clips.push_back(clip.get());
  }
  return clips;
}
