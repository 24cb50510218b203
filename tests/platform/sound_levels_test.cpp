#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_clips.hpp"
#include "feedback/game_sounds.hpp"
#include "platform/loudness.hpp"
#include "support/sound_measures.hpp"

namespace {

using engine::synthesis::SynthClip;

// The music is the bed; every effect sits at most 6 LU above it.
constexpr double kMusicLufs = -20.0;
constexpr double kMostOverMusic = 6.0;
constexpr double kTolerance = 0.5;
// The loudest 400 ms of a sound over its integrated loudness (the fanfare's last chord).
constexpr double kMostBurst = 3.5;
constexpr double kMostAbove10kHz = 0.02;

struct LoudnessCase {
  std::string_view name;
  double lufs;  // as heard; a sound shorter than 400 ms over 400 ms
};

// What the player hears, sound by sound: rewards a little above the music, the long textures
// and the tools' names below it, clicks quieter still.
void PrintTo(const LoudnessCase& c, std::ostream* out) {
  *out << c.name << " at " << c.lufs << " LUFS";
}

const std::vector<LoudnessCase>& loudnessCases() {
  static const std::vector<LoudnessCase> cases = {
      // the bed
      {"music", -20.0},
      // long textures, under the music
      {"rub", -21.0},
      {"spray", -21.0},
      {"pop", -19.0},
      // the chime of every burst and the pop of a landing, heard often: at the music's level
      {"chime-1", -19.0},
      {"chime-2", -19.0},
      {"chime-3", -19.0},
      {"sparkle", -19.0},
      // a finished close-up, a little over the music
      {"celebrate-1", -17.0},
      {"celebrate-2", -17.0},
      // the finale
      {"fanfare", -15.0},
      {"ta-da", -15.0},
      // clicks and switches, quiet
      {"click-1", -24.0},
      {"click-2", -24.0},
      {"click-3", -24.0},
      {"click-4", -24.0},
      {"click-5", -24.0},
      {"click-6", -24.0},
      {"light-on", -24.0},
      {"light-off", -24.0},
      // the tools' names, under the play
      {"vo-boom", -21.0},
      {"vo-dust-remover", -21.0},
      {"vo-shower", -21.0},
      {"vo-spider-boom", -21.0},
      {"vo-sponge", -21.0},
      {"vo-viper", -21.0},
  };
  return cases;
}

const std::vector<SynthClip>& measuredClips() {
  static const std::vector<SynthClip> clips = app::makeGameClips(44100);
  return clips;
}

std::vector<float> valuesOf(const SynthClip& clip) {
  std::vector<float> values(clip.samples.size());
  std::transform(clip.samples.begin(), clip.samples.end(), values.begin(),
                 [](std::int16_t v) { return static_cast<float>(v) / 32768.0f; });
  return values;
}

const SynthClip& clipNamed(std::string_view name) {
  const auto found = std::find_if(measuredClips().begin(), measuredClips().end(),
                                  [name](const SynthClip& clip) { return clip.name == name; });
  if (found == measuredClips().end()) {
    throw std::out_of_range("no clip " + std::string(name));
  }
  return *found;
}

platform::Loudness loudnessOf(const SynthClip& clip) {
  return platform::measureLoudness(std::span<const std::int16_t>(clip.samples), clip.channels,
                                   clip.sampleRate);
}

std::string testNameOf(const ::testing::TestParamInfo<LoudnessCase>& info) {
  std::string name(info.param.name);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

class SoundLoudness : public ::testing::TestWithParam<LoudnessCase> {};

TEST_P(SoundLoudness, MeetsItsTargetUnderTheCeiling) {
  const auto found =
      std::find_if(measuredClips().begin(), measuredClips().end(),
                   [](const SynthClip& clip) { return clip.name == GetParam().name; });
  ASSERT_NE(found, measuredClips().end()) << GetParam().name << " is not made";
  const platform::Loudness loudness = loudnessOf(*found);
  EXPECT_NEAR(loudness.integrated, GetParam().lufs, kTolerance);
  EXPECT_LE(loudness.integrated, kMusicLufs + kMostOverMusic);
  EXPECT_LE(loudness.truePeakDb, -0.5) << "a clip alone stays clear of full scale";
  // Even and steady by ear: no sound has a burst far over its own loudness.
  EXPECT_LE(loudness.loudestWindow - loudness.integrated, kMostBurst);
  EXPECT_LE(
      soundtest::powerShare(valuesOf(*found), found->channels, found->sampleRate, 10000, true),
      kMostAbove10kHz)
      << "the band small ears find sharpest";
}

INSTANTIATE_TEST_SUITE_P(EverySound, SoundLoudness, ::testing::ValuesIn(loudnessCases()),
                         testNameOf);

// The long textures, heard for minutes: a soft spray with little above 8 kHz, and a round
// rubbing that keeps most of its power under 2 kHz.
struct BandCase {
  std::string_view name;
  double hz;
  bool above;
  double leastShare;
  double mostShare;
};

TEST(SoundSpectrum, TheTexturesKeepToTheirBands) {
  const BandCase cases[] = {
      {"spray", 8000, true, 0.0, 0.05},
      {"spray", 10000, true, 0.0, 0.02},
      {"rub", 2000, false, 0.6, 1.0},
      {"rub", 10000, true, 0.0, 0.001},
  };
  for (const BandCase& c : cases) {
    const SynthClip& clip = clipNamed(c.name);
    const double share =
        soundtest::powerShare(valuesOf(clip), clip.channels, clip.sampleRate, c.hz, c.above);
    EXPECT_GE(share, c.leastShare) << c.name << (c.above ? " above " : " below ") << c.hz;
    EXPECT_LE(share, c.mostShare) << c.name << (c.above ? " above " : " below ") << c.hz;
  }
}

TEST(SoundLoudnessTable, CoversEverySoundTheGameMakes) {
  std::map<std::string, int> cases;
  for (const LoudnessCase& c : loudnessCases()) {
    ++cases[std::string(c.name)];
  }
  for (const SynthClip& clip : measuredClips()) {
    EXPECT_EQ(cases[clip.name], 1) << clip.name << " has no loudness case";
  }
  EXPECT_EQ(cases.size(), measuredClips().size());
}

// The page has no meter and uses the desktop's measurements: they must be this build's.
TEST(SoundLoudnessTable, RecordedLoudnessIsTheMeters) {
  std::map<std::string, double> measured;
  std::mutex lock;
  synthesizeGameClips(44100, [&](const RenderedSound& sound) {
    const double lufs =
        platform::measureLoudness(sound.samples, sound.channels, sound.sampleRate, false)
            .integrated;
    std::lock_guard guard(lock);
    measured[std::string(sound.name)] = lufs;
    return lufs;
  });
  std::ostringstream table;
  bool same = true;
  char line[96];
  for (const auto& [name, lufs] : measured) {
    std::snprintf(line, sizeof line, "      {\"%s\", %.3f},\n", name.c_str(), lufs);
    table << line;
    try {
      same = same && std::abs(recordedLoudness({.name = name}) - lufs) < 0.01;
    } catch (const std::out_of_range&) {
      same = false;
    }
  }
  EXPECT_TRUE(same) << "feedback/recorded_loudness.cpp is out of date; its table is now:\n"
                    << table.str();
}

}  // namespace
