/*
 * Checks the synthesized sounds of the game against a table of what each clip must be: its name,
 * length, looping, peak level and channel count. The clips are synthesized once at 44100 Hz and
 * shared, and single tests synthesize again to compare runs or sample rates. The table feeds the
 * parameterized suites, which look each clip up by name and measure its samples. One-shots are
 * examined at their edges, loops at the seam where the end meets the start.
 */
#include "feedback/game_sounds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using engine::synthesis::SynthClip;

// What the game expects of each clip it plays.
struct ExpectedClip {
  std::string_view name;
  double minSeconds;
  double maxSeconds;
  bool loops;
  // Both peak bounds are in decibels relative to 32767, as dbfs computes them.
  double minPeakDb;
  double maxPeakDb;
  bool mayBeStereo;
};

// Set by loudness, a short click peaks far higher than a long texture of the same loudness.
constexpr double kAudibleDb = -24.0;
// One decibel below full scale is about 0.891 of it, so no sample may go beyond 29203. The audible
// floor of -24 dB lies near 2067.
constexpr double kHeadroomDb = -1.0;

constexpr ExpectedClip oneShot(std::string_view name, double minSeconds, double maxSeconds) {
  return {.name = name,
          .minSeconds = minSeconds,
          .maxSeconds = maxSeconds,
          .loops = false,
          .minPeakDb = kAudibleDb,
          .maxPeakDb = kHeadroomDb,
          .mayBeStereo = false};
}

const std::vector<ExpectedClip>& expectedClips() {
  // Built on the first call, so the table is ready whenever the suites below ask for their
  // parameters, independent of initialization order.
  static const std::vector<ExpectedClip> clips = {
      oneShot("rub", 0.6, 0.8),
      oneShot("pop", 0.10, 0.20),
      oneShot("chime-1", 0.6, 0.9),
      oneShot("chime-2", 0.6, 0.9),
      oneShot("chime-3", 0.6, 0.9),
      oneShot("sparkle", 0.7, 0.9),
      {.name = "spray",
       .minSeconds = 0.9,
       .maxSeconds = 1.1,
       .loops = true,
       .minPeakDb = kAudibleDb,
       .maxPeakDb = kHeadroomDb,
       .mayBeStereo = false},
      oneShot("click-1", 0.05, 0.2),
      oneShot("click-2", 0.05, 0.2),
      oneShot("click-3", 0.05, 0.2),
      oneShot("click-4", 0.05, 0.2),
      oneShot("click-5", 0.05, 0.2),
      oneShot("click-6", 0.05, 0.2),
      oneShot("light-on", 0.10, 0.14),
      oneShot("light-off", 0.10, 0.14),
      oneShot("celebrate-1", 1.1, 1.3),
      oneShot("celebrate-2", 1.1, 1.3),
      oneShot("vo-boom", 0.6, 1.0),
      oneShot("vo-dust-remover", 0.6, 1.0),
      oneShot("vo-shower", 0.6, 1.0),
      oneShot("vo-spider-boom", 0.6, 1.0),
      oneShot("vo-sponge", 0.6, 1.0),
      oneShot("vo-viper", 0.6, 1.0),
      oneShot("ta-da", 0.8, 1.0),
      oneShot("fanfare", 2.2, 2.4),
      {.name = "music",
       .minSeconds = 14.0,
       .maxSeconds = 18.0,
       .loops = true,
       .minPeakDb = kAudibleDb,
       .maxPeakDb = kHeadroomDb,
       .mayBeStereo = true},
  };
  return clips;
}

// Splits the table by looping, so that the edge tests and the seam tests each get only the clips
// they apply to.
std::vector<ExpectedClip> expectedWhere(bool loops) {
  std::vector<ExpectedClip> selected;
  for (const ExpectedClip& clip : expectedClips()) {
    if (clip.loops == loops) {
      selected.push_back(clip);
    }
  }
  return selected;
}

// The loudness the desktop's meter recorded: these tests look at the sounds' shapes, the
// platform's tests at their loudness as measured.
std::vector<SynthClip> synthesized(int sampleRate = 44100) {
  return synthesizeGameClips(sampleRate, recordedLoudness);
}

// Synthesis takes a moment; every test reads the same set.
const std::vector<SynthClip>& gameClips() {
  static const std::vector<SynthClip> clips = synthesized();
  return clips;
}

// The result points into the vector passed in, so that vector must outlive it; the callers here
// use the shared set. Null means no clip has the name.
const SynthClip* findClip(const std::vector<SynthClip>& clips, std::string_view name) {
  const auto found = std::find_if(clips.begin(), clips.end(),
                                  [name](const SynthClip& clip) { return clip.name == name; });
  return found == clips.end() ? nullptr : &*found;
}

// Samples of the channels alternate, so channel 1 of a stereo clip is samples 1, 3, 5 and so on.
// The channel count is the step and must be at least 1.
std::vector<double> channelOf(const SynthClip& clip, int channel) {
  std::vector<double> values;
  const auto step = static_cast<std::size_t>(clip.channels);
  for (std::size_t i = static_cast<std::size_t>(channel); i < clip.samples.size(); i += step) {
    values.push_back(clip.samples[i]);
  }
  return values;
}

int peakOf(const SynthClip& clip) {
  int peak = 0;
  for (const std::int16_t sample : clip.samples) {
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits. An empty clip
    // has a peak of 0.
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  return peak;
}

// 32767 gives 0 dB and 16384 about -6 dB. Level 0 gives minus infinity, so a silent clip fails the
// audible minimum without a check of its own.
double dbfs(int level) {
  return 20.0 * std::log10(level / 32767.0);
}

std::string testNameOf(const ::testing::TestParamInfo<ExpectedClip>& info) {
  std::string name(info.param.name);
  // GoogleTest accepts only letters, digits and underscores in parameter names, so vo-boom has to
  // become vo_boom.
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

TEST(GameClips, AreExactlyTheClipsTheGamePlays) {
  std::map<std::string, int> counts;
  for (const SynthClip& clip : gameClips()) {
    ++counts[clip.name];
  }
  for (const ExpectedClip& expected : expectedClips()) {
    // Indexing the map adds a missing name with 0, so an absent clip fails here just as a doubled
    // one does.
    EXPECT_EQ(counts[std::string(expected.name)], 1) << expected.name;
  }
  // With each expected name present once, equal sizes leave no room for an extra clip.
  EXPECT_EQ(gameClips().size(), expectedClips().size()) << "a clip the game does not know";
}

TEST(GameClips, AreTheSameBytesOnEveryRun) {
  // Synthesized from scratch, then held against the shared set, so any unseeded randomness or
  // state left from the first run would show.
  const std::vector<SynthClip> again = synthesized();
  ASSERT_EQ(again.size(), gameClips().size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(again[i].name, gameClips()[i].name);
    EXPECT_EQ(again[i].samples, gameClips()[i].samples) << again[i].name;
  }
}

TEST(GameClips, AllSoundDifferent) {
  const std::vector<SynthClip>& clips = gameClips();
  for (std::size_t a = 0; a < clips.size(); ++a) {
    // Starts behind a, so a clip is not compared with itself and each pair is taken once: 325
    // pairs for 26 clips.
    for (std::size_t b = a + 1; b < clips.size(); ++b) {
      EXPECT_NE(clips[a].samples, clips[b].samples) << clips[a].name << " and " << clips[b].name;
    }
  }
}

TEST(GameClips, FollowTheDeviceSampleRate) {
  const std::vector<SynthClip> low = synthesized(22050);
  ASSERT_EQ(low.size(), gameClips().size());
  for (std::size_t i = 0; i < low.size(); ++i) {
    EXPECT_EQ(low[i].sampleRate, 22050) << low[i].name;
    // Rounding to whole frames may shift the length a little, so two frames at the lower rate,
    // about 0.09 ms, are allowed. The clips are paired by index, which relies on the order not
    // depending on the rate.
    EXPECT_NEAR(low[i].seconds(), gameClips()[i].seconds(), 2.0 / 22050) << low[i].name;
    EXPECT_LT(peakOf(low[i]), 32767) << low[i].name;
    EXPECT_GT(dbfs(peakOf(low[i])), kAudibleDb) << low[i].name;
  }
}

TEST(GameClips, RefuseAnUnusableSampleRate) {
  EXPECT_THROW(synthesized(0), std::invalid_argument);
  EXPECT_THROW(synthesized(-44100), std::invalid_argument);
}

class EveryClip : public ::testing::TestWithParam<ExpectedClip> {
 protected:
  void SetUp() override {
    clip_ = findClip(gameClips(), GetParam().name);
    // A fatal failure in SetUp keeps the test body from running, so clip() is not called on a null
    // pointer.
    ASSERT_NE(clip_, nullptr) << GetParam().name << " is missing";
  }

  const SynthClip& clip() const { return *clip_; }

 private:
  // Points into the shared set, which lives until the program ends.
  const SynthClip* clip_ = nullptr;
};

TEST_P(EveryClip, IsWholeFramesOfTheRequestedFormat) {
  EXPECT_EQ(clip().sampleRate, 44100);
  if (GetParam().mayBeStereo) {
    EXPECT_TRUE(clip().channels == 1 || clip().channels == 2) << clip().channels;
  } else {
    EXPECT_EQ(clip().channels, 1);
  }
  EXPECT_EQ(clip().samples.size() % static_cast<std::size_t>(clip().channels), 0u);
}

TEST_P(EveryClip, LastsAsLongAsTheGameExpects) {
  EXPECT_GE(clip().seconds(), GetParam().minSeconds);
  EXPECT_LE(clip().seconds(), GetParam().maxSeconds);
}

TEST_P(EveryClip, PeaksAudiblyWithoutClipping) {
  const int peak = peakOf(clip());
  EXPECT_LT(peak, 32767) << "touches the int16 limit";
  EXPECT_LE(dbfs(peak), GetParam().maxPeakDb);
  EXPECT_GE(dbfs(peak), GetParam().minPeakDb);
}

TEST_P(EveryClip, HasNoDcOffset) {
  const double peak = peakOf(clip());
  // Each channel is averaged by itself, because opposite offsets in two channels would cancel out
  // in a common mean. With a peak of 20000 the mean may be at most 200 either way.
  for (int channel = 0; channel < clip().channels; ++channel) {
    const std::vector<double> values = channelOf(clip(), channel);
    double sum = 0.0;
    for (const double value : values) {
      sum += value;
    }
    EXPECT_LE(std::abs(sum / static_cast<double>(values.size())), 0.01 * peak)
        << "channel " << channel;
  }
}

// Runs the tests of this suite once for every row of the table.
INSTANTIATE_TEST_SUITE_P(Synth, EveryClip, ::testing::ValuesIn(expectedClips()), testNameOf);

using OneShotClip = EveryClip;

// A one-shot that starts or stops away from zero clicks at its edges.
TEST_P(OneShotClip, StartsAndEndsInSilence) {
  const double peak = peakOf(clip());
  // The first channel is enough, since the table allows stereo only for the looping music.
  const std::vector<double> values = channelOf(clip(), 0);
  ASSERT_GE(values.size(), 2u);
  EXPECT_LE(std::abs(values.front()), 0.01 * peak);
  EXPECT_LE(std::abs(values.back()), 0.01 * peak);
}

// OneShotClip is an alias of EveryClip, yet GoogleTest keeps suites by the name written here, so
// these clips run only the edge test and not the whole of EveryClip again.
INSTANTIATE_TEST_SUITE_P(Synth, OneShotClip, ::testing::ValuesIn(expectedWhere(false)), testNameOf);

using LoopingClip = EveryClip;

// How far the differences of the given order that span the seam (last sample followed by the
// first) stand out from those in the 20 ms on either side: about 1 for a seamless loop. The
// first order catches a jump; the second also catches a tone whose tail was cut off at the
// end instead of carrying on at the start.
double seamStandsOut(const std::vector<double>& values, int order, int sampleRate) {
  // At 44100 Hz this is 882 samples. The clip must hold at least that many, which the caller
  // asserts.
  const auto window = static_cast<std::size_t>(sampleRate / 50);
  std::vector<double> around(values.end() - static_cast<std::ptrdiff_t>(window), values.end());
  // With the tail first and the head after it, the seam lies between indices window - 1 and
  // window.
  around.insert(around.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(window));
  std::vector<double> differences = around;
  for (int pass = 0; pass < order; ++pass) {
    for (std::size_t i = 0; i + 1 < differences.size(); ++i) {
      // Works in place: entry i + 1 is read before its own turn to be overwritten. The last entry
      // has no successor and is dropped, so 1, 3, 6 becomes 2, 3 and after a second pass 1.
      differences[i] = differences[i + 1] - differences[i];
    }
    differences.pop_back();
  }
  // differences[i] starts at around[i]; those starting from window - order to window - 1
  // reach across the seam.
  double seam = 0.0;
  double elsewhere = 0.0;
  int counted = 0;
  for (std::size_t i = 0; i < differences.size(); ++i) {
    // The order is added to i instead of subtracted from the window to stay clear of unsigned
    // wraparound. With a window of 882 this selects index 881 for order 1, and 880 and 881 for
    // order 2.
    const bool spansSeam = i + static_cast<std::size_t>(order) >= window && i < window;
    if (spansSeam) {
      seam = std::max(seam, std::abs(differences[i]));
    } else {
      elsewhere += std::abs(differences[i]);
      ++counted;
    }
  }
  // The largest step at the seam against the average step elsewhere. Complete silence gives 0/0,
  // and as NaN is not below the limit, the test fails then too.
  return seam / (elsewhere / counted);
}

// The range must not be empty, as the sum is divided by its length.
double rmsOf(std::vector<double>::const_iterator begin, std::vector<double>::const_iterator end) {
  double sum = 0.0;
  for (auto value = begin; value != end; ++value) {
    sum += *value * *value;
  }
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// Played in a loop, the last sample is followed by the first; the game never stops it there.
TEST_P(LoopingClip, FlowsFromItsEndIntoItsStart) {
  for (int channel = 0; channel < clip().channels; ++channel) {
    const std::vector<double> values = channelOf(clip(), channel);
    // More than 100 ms are needed, because the measurements below reach 20 ms in from both ends
    // and 22 ms back from the end.
    ASSERT_GT(values.size(), static_cast<std::size_t>(clip().sampleRate / 10));
    EXPECT_LT(seamStandsOut(values, 1, clip().sampleRate), 4.0) << "channel " << channel;
    EXPECT_LT(seamStandsOut(values, 2, clip().sampleRate), 4.0) << "channel " << channel;

    // A loop faded out like a one-shot would dip at every turn.
    const auto last2ms = values.end() - clip().sampleRate / 500;
    // The last 88 samples at 44100 Hz are compared with the 882 before them. If those have a level
    // of 4000, the end must stay above 1000, about 12 dB lower.
    const double endLevel = rmsOf(last2ms, values.end());
    const double levelBefore = rmsOf(last2ms - clip().sampleRate / 50, last2ms);
    EXPECT_GT(endLevel, 0.25 * levelBefore) << "channel " << channel;
  }
}

// Gives the seam test its own suite, with the spray and the music as its clips.
INSTANTIATE_TEST_SUITE_P(Synth, LoopingClip, ::testing::ValuesIn(expectedWhere(true)), testNameOf);

}  // namespace
