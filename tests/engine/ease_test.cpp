/*
 * Checks the easing curves by sampling them, without looking at how they are computed. Some tests
 * walk over the full list of eases for what they share: exact ends, clamped time, a name and an
 * index. Tables then give each ease its permitted range and, for the standard curves, reference
 * values at three times. Spring and Punch have no reference values, so their swings are found as
 * turning points in the samples and checked for shape.
 */
#include "engine/ease.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

// Relies on the enumerators running from 0 to kEaseCount - 1 without gaps. A new ease joins the
// tests that use this list by itself.
std::vector<Ease> allEases() {
  std::vector<Ease> eases;
  for (int index = 0; index < kEaseCount; ++index) {
    eases.push_back(static_cast<Ease>(index));
  }
  return eases;
}

// Samples the ease on a fine grid of the open interval (0, 1).
std::vector<float> samples(Ease ease) {
  // Gives 1999 values, from 1/2000 to 1999/2000. The two ends are left out because they are
  // checked separately.
  constexpr int kSteps = 2000;
  std::vector<float> values;
  for (int step = 1; step < kSteps; ++step) {
    values.push_back(evaluateEase(ease, static_cast<float>(step) / kSteps));
  }
  return values;
}

// Turning points of the curve beyond `level`: the maxima above it, or the minima below it.
std::vector<float> turningPoints(const std::vector<float>& values, float level, bool above) {
  // The comparison is strict on the left and not on the right, so a flat top made of two equal
  // samples counts once: in 1, 2, 2, 1 only the first 2 is taken. The first and last samples have
  // a single neighbour and are never taken. Points come back in time order, which the checks on
  // fading swings depend on.
  std::vector<float> points;
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    const float v = values[i];
    const bool isMax = v > values[i - 1] && v >= values[i + 1];
    const bool isMin = v < values[i - 1] && v <= values[i + 1];
    if (above ? (isMax && v > level) : (isMin && v < level)) {
      points.push_back(v);
    }
  }
  return points;
}

// The names as scene files write them, in the fixed order of the ease list.
constexpr std::array<const char*, kEaseCount> kNamesInOrder = {
    "quad-in",     "quad-out",       "quad-in-out",  "cubic-in", "cubic-out",   "cubic-in-out",
    "quart-in",    "quart-out",      "quart-in-out", "quint-in", "quint-out",   "quint-in-out",
    "sine-in",     "sine-out",       "sine-in-out",  "expo-in",  "expo-out",    "expo-in-out",
    "circ-in",     "circ-out",       "circ-in-out",  "linear",   "spring",      "bounce-in",
    "bounce-out",  "bounce-in-out",  "back-in",      "back-out", "back-in-out", "elastic-in",
    "elastic-out", "elastic-in-out", "punch"};

TEST(EaseTest, EndsAreExactAndReachedContinuously) {
  for (Ease ease : allEases()) {
    SCOPED_TRACE(std::string(easeName(ease)));
    // Punch is a kick that returns to where it began, so it ends at 0 where the others end at 1.
    const float end = ease == Ease::Punch ? 0.0F : 1.0F;
    // Compared exactly, so that a finished tween lands on its target. A bare formula need not do
    // this: the exponential 2^(10(t - 1)) gives about 0.001 at t = 0.
    EXPECT_EQ(evaluateEase(ease, 0.0F), 0.0F);
    EXPECT_EQ(evaluateEase(ease, 1.0F), end);
    // The exact ends must not hide a curve that jumps to them.
    EXPECT_NEAR(evaluateEase(ease, 1e-6F), 0.0F, 0.01F);
    // Floats just below 1 are about 6e-8 apart, so this time is still distinct from 1 and does not
    // take the value of the exact end. The tolerance leaves room for steep curves: circ-out has
    // already risen to about 0.0014 at 1e-6.
    EXPECT_NEAR(evaluateEase(ease, 1.0F - 1e-6F), end, 0.01F);
  }
}

TEST(EaseTest, TimeOutsideTheTweenIsClamped) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (Ease ease : allEases()) {
    SCOPED_TRACE(std::string(easeName(ease)));
    const float end = ease == Ease::Punch ? 0.0F : 1.0F;
    EXPECT_EQ(evaluateEase(ease, -0.5F), 0.0F);
    EXPECT_EQ(evaluateEase(ease, -kInf), 0.0F);
    EXPECT_EQ(evaluateEase(ease, 1.5F), end);
    EXPECT_EQ(evaluateEase(ease, kInf), end);
    // NaN counts as the start. Each ordered comparison with NaN is false, so a test such as t <= 0
    // alone would let it through into the formula.
    EXPECT_EQ(evaluateEase(ease, std::numeric_limits<float>::quiet_NaN()), 0.0F);
  }
}

// How each ease may move between its ends.
enum class Range { Monotonic, WithinUnit, LeavesUnit };

// The ranges are checked in both directions: a bounce must not be monotonic and an overshooting
// ease must really leave 0 to 1, so a curve that has gone flat fails too.
TEST(EaseTest, EachEaseStaysInItsRange) {
  const std::vector<std::pair<Ease, Range>> cases = {
      {Ease::QuadIn, Range::Monotonic},      {Ease::QuadOut, Range::Monotonic},
      {Ease::QuadInOut, Range::Monotonic},   {Ease::CubicIn, Range::Monotonic},
      {Ease::CubicOut, Range::Monotonic},    {Ease::CubicInOut, Range::Monotonic},
      {Ease::QuartIn, Range::Monotonic},     {Ease::QuartOut, Range::Monotonic},
      {Ease::QuartInOut, Range::Monotonic},  {Ease::QuintIn, Range::Monotonic},
      {Ease::QuintOut, Range::Monotonic},    {Ease::QuintInOut, Range::Monotonic},
      {Ease::SineIn, Range::Monotonic},      {Ease::SineOut, Range::Monotonic},
      {Ease::SineInOut, Range::Monotonic},   {Ease::ExpoIn, Range::Monotonic},
      {Ease::ExpoOut, Range::Monotonic},     {Ease::ExpoInOut, Range::Monotonic},
      {Ease::CircIn, Range::Monotonic},      {Ease::CircOut, Range::Monotonic},
      {Ease::CircInOut, Range::Monotonic},   {Ease::Linear, Range::Monotonic},
      {Ease::Spring, Range::LeavesUnit},     {Ease::BounceIn, Range::WithinUnit},
      {Ease::BounceOut, Range::WithinUnit},  {Ease::BounceInOut, Range::WithinUnit},
      {Ease::BackIn, Range::LeavesUnit},     {Ease::BackOut, Range::LeavesUnit},
      {Ease::BackInOut, Range::LeavesUnit},  {Ease::ElasticIn, Range::LeavesUnit},
      {Ease::ElasticOut, Range::LeavesUnit}, {Ease::ElasticInOut, Range::LeavesUnit},
      {Ease::Punch, Range::LeavesUnit},
  };
  // An ease added to the list without a row here fails at this point instead of going unchecked.
  ASSERT_EQ(cases.size(), static_cast<std::size_t>(kEaseCount));
  for (const auto& [ease, range] : cases) {
    SCOPED_TRACE(std::string(easeName(ease)));
    const std::vector<float> values = samples(ease);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const bool withinUnit = *low >= 0.0F && *high <= 1.0F;
    bool monotonic = true;
    for (std::size_t i = 1; i < values.size(); ++i) {
      // Equal neighbours are allowed, since a slow curve can round to the same float twice.
      monotonic = monotonic && values[i] >= values[i - 1];
    }
    switch (range) {
      case Range::Monotonic:
        EXPECT_TRUE(monotonic);
        EXPECT_TRUE(withinUnit);
        break;
      case Range::WithinUnit:
        EXPECT_FALSE(monotonic);
        EXPECT_TRUE(withinUnit);
        break;
      case Range::LeavesUnit:
        // Nothing is asked about monotonic here; leaving the unit range is the whole requirement.
        EXPECT_FALSE(withinUnit);
        break;
    }
  }
}

// Reference values of the standard easing equations, computed independently of this code.
TEST(EaseTest, MatchesTheStandardCurvesInBetween) {
  struct Case {
    Ease ease;
    std::array<float, 3> at20At50At70;
  };
  // Values follow from the formulas: quad-out at 0.2 is 1 - 0.8 * 0.8 = 0.36, quad-in-out at 0.7
  // is 1 - 2 * 0.3 * 0.3 = 0.82, and expo-in at 0.5 is 2 to the power -5 = 0.03125.
  const std::vector<Case> cases = {
      {Ease::Linear, {0.2F, 0.5F, 0.7F}},
      {Ease::QuadIn, {0.040000F, 0.250000F, 0.490000F}},
      {Ease::QuadOut, {0.360000F, 0.750000F, 0.910000F}},
      {Ease::QuadInOut, {0.080000F, 0.500000F, 0.820000F}},
      {Ease::CubicIn, {0.008000F, 0.125000F, 0.343000F}},
      {Ease::CubicOut, {0.488000F, 0.875000F, 0.973000F}},
      {Ease::CubicInOut, {0.032000F, 0.500000F, 0.892000F}},
      {Ease::QuartIn, {0.001600F, 0.062500F, 0.240100F}},
      {Ease::QuartOut, {0.590400F, 0.937500F, 0.991900F}},
      {Ease::QuartInOut, {0.012800F, 0.500000F, 0.935200F}},
      {Ease::QuintIn, {0.000320F, 0.031250F, 0.168070F}},
      {Ease::QuintOut, {0.672320F, 0.968750F, 0.997570F}},
      {Ease::QuintInOut, {0.005120F, 0.500000F, 0.961120F}},
      {Ease::SineIn, {0.048943F, 0.292893F, 0.546010F}},
      {Ease::SineOut, {0.309017F, 0.707107F, 0.891007F}},
      {Ease::SineInOut, {0.095492F, 0.500000F, 0.793893F}},
      {Ease::ExpoIn, {0.003906F, 0.031250F, 0.125000F}},
      {Ease::ExpoOut, {0.750000F, 0.968750F, 0.992188F}},
      {Ease::ExpoInOut, {0.007812F, 0.500000F, 0.968750F}},
      {Ease::CircIn, {0.020204F, 0.133975F, 0.285857F}},
      {Ease::CircOut, {0.600000F, 0.866025F, 0.953939F}},
      {Ease::CircInOut, {0.041742F, 0.500000F, 0.900000F}},
      {Ease::BounceIn, {0.060000F, 0.234375F, 0.319375F}},
      {Ease::BounceOut, {0.302500F, 0.765625F, 0.930625F}},
      {Ease::BounceInOut, {0.113750F, 0.500000F, 0.955000F}},
      {Ease::BackIn, {-0.046451F, -0.087698F, 0.092868F}},
      {Ease::BackOut, {0.705802F, 1.087697F, 1.080200F}},
      {Ease::BackInOut, {-0.092556F, 0.500000F, 1.078833F}},
      {Ease::ElasticIn, {-0.001953F, -0.015625F, 0.125000F}},
      {Ease::ElasticOut, {1.125000F, 1.015625F, 1.003906F}},
      {Ease::ElasticInOut, {-0.003906F, 0.500000F, 0.976061F}},
  };
  // Must keep the order of at20At50At70, because the two arrays are read with the same index.
  const std::array<float, 3> times = {0.2F, 0.5F, 0.7F};
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < times.size(); ++i) {
      // The table is rounded to six decimals, which alone can be off by 5e-7; the rest of the
      // tolerance is for float arithmetic.
      EXPECT_NEAR(evaluateEase(c.ease, times[i]), c.at20At50At70[i], 2e-6F)
          << easeName(c.ease) << " at " << times[i];
    }
  }
}

TEST(EaseTest, SpringOvershootsTwiceAndSettles) {
  const std::vector<float> values = samples(Ease::Spring);
  const std::vector<float> overshoots = turningPoints(values, 1.0F, true);
  // An assertion that stops the test, because overshoots[0] is read next.
  ASSERT_GE(overshoots.size(), 2U);
  EXPECT_GT(overshoots[0], 1.1F);  // visibly springy, not just rounding
  for (std::size_t i = 1; i < overshoots.size(); ++i) {
    // Measured from the target, each swing must be smaller than the one before.
    EXPECT_LT(overshoots[i] - 1.0F, overshoots[i - 1] - 1.0F);
  }
  EXPECT_GT(turningPoints(values, 1.0F, false).size(), 0U);  // it swings back below the target
}

// Punch swings around 0, not 1, so 0 is the level for both lists. Highs must fall and lows must
// rise, both closing in on 0.
TEST(EaseTest, PunchSwingsBothWaysAndDiesDown) {
  const std::vector<float> values = samples(Ease::Punch);
  const std::vector<float> highs = turningPoints(values, 0.0F, true);
  const std::vector<float> lows = turningPoints(values, 0.0F, false);
  ASSERT_GE(highs.size(), 2U);
  ASSERT_GE(lows.size(), 2U);
  EXPECT_GT(values.front(), 0.0F);  // the kick goes toward the target first
  EXPECT_GT(highs[0], 0.5F);
  for (std::size_t i = 1; i < highs.size(); ++i) {
    EXPECT_LT(highs[i], highs[i - 1]);
  }
  for (std::size_t i = 1; i < lows.size(); ++i) {
    EXPECT_GT(lows[i], lows[i - 1]);
  }
}

TEST(EaseTest, IndicesAndNamesFollowTheFixedList) {
  std::set<std::string> seen;
  for (int index = 0; index < kEaseCount; ++index) {
    const std::optional<Ease> ease = easeFromIndex(index);
    ASSERT_TRUE(ease.has_value()) << index;
    // Ties each index to its name by position, so inserting or reordering an ease in the middle of
    // the list fails here, even if every name still converts back correctly.
    EXPECT_EQ(easeName(*ease), kNamesInOrder[static_cast<std::size_t>(index)]);
    EXPECT_EQ(easeFromName(easeName(*ease)), ease);
    // The insertion reports false for a name already seen, so two eases cannot share one.
    EXPECT_TRUE(seen.insert(std::string(easeName(*ease))).second) << easeName(*ease);
  }
}

TEST(EaseTest, UnknownIndicesAndNamesAreRejected) {
  // One step outside each end, then the extreme int values.
  for (int index : {-1, kEaseCount, INT_MIN, INT_MAX}) {
    EXPECT_EQ(easeFromIndex(index), std::nullopt) << index;
  }
  // Names must match in full: other case, a bare prefix, a trailing space, a missing hyphen and an
  // added suffix are all refused.
  for (std::string_view name : {"", "Quad-In", "quad", "quad-in ", "quadin", "punch-in"}) {
    EXPECT_EQ(easeFromName(name), std::nullopt) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace engine
