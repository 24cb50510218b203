// The fallbacks for floating-point to_chars and from_chars must give what the standard gives,
// so that the web build reads scripts and cuts SVG bands exactly as the desktop does.

#include "engine/number_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

// Called without a format, to_chars writes the fewest characters that read back as the same float,
// so 64 are ample.
std::string standardText(float value) {
  std::array<char, 64> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(error, std::errc());
  return std::string(text.data(), end);
}

// from_chars stops at the first character it can't use and still reports success, so the end is
// checked too: "1x" reads as 1 with "x" left over and counts as no number. Out-of-range input such
// as "1e309" is empty as well.
std::optional<double> standardNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

TEST(NumberText, ShortestTextMatchesTheStandardOnChosenValues) {
  // Several values sit where the standard switches between fixed and scientific notation. 100000
  // becomes "1e+05", five characters against six, while 0.00012 stays fixed because "1.2e-04" is
  // equally long and a tie goes to fixed.
  const float values[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.5f,
                          0.1f,
                          1.0f / 3,
                          100.0f,
                          100000.0f,
                          123456.0f,
                          1e7f,
                          1e10f,
                          0.0001f,
                          0.00012f,
                          1e-5f,
                          1.5e-7f,
                          1080.0f,
                          1920.0f,
                          67.5f,
                          3.4e38f,
                          1e-38f,
                          1e-45f,
                          16777216.0f,
                          12.375f,
                          -0.003f,
                          999999.9f,
                          2.5e-3f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          INFINITY,
                          -INFINITY};
  for (float value : values) {
    EXPECT_EQ(engine::shortestTextFallback(value), standardText(value)) << value;
  }
  // Texts are compared, so NaN can be checked although it never equals itself as a number.
  EXPECT_EQ(engine::shortestTextFallback(NAN), standardText(NAN));
}

TEST(NumberText, ShortestTextMatchesTheStandardOnManyValues) {
  // Whole bit patterns cover every exponent; small fractions cover the viewBox numbers the
  // band cutter writes.
  std::mt19937 random(17);
  // The seed is fixed and std::mt19937 gives the same sequence on every platform, so a failure
  // repeats, and the printed bits identify the float exactly.
  for (int i = 0; i < 20000; ++i) {
    auto bits = static_cast<std::uint32_t>(random());
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // About one pattern in 256 has all exponent bits set and is an infinity or a NaN; the test
    // above covers those.
    if (!std::isfinite(value)) {
      continue;
    }
    ASSERT_EQ(engine::shortestTextFallback(value), standardText(value)) << bits;
  }
  for (int rows = 1; rows <= 2160; rows += 7) {
    // Works out to half of rows: 1 gives 0.5, 8 gives 4 and the last, 2157, gives 1078.5.
    float value = 1080.0f * static_cast<float>(rows) / 2160.0f;
    ASSERT_EQ(engine::shortestTextFallback(value), standardText(value)) << rows;
  }
}

TEST(NumberText, ReadNumberMatchesTheStandard) {
  // Many entries are refused only because the whole text must be used: "0x10" reads as 0 and
  // leaves "x10", "1e" reads as 1 and leaves "e". A leading plus or space is refused outright.
  const char* texts[] = {"0",         "-0",
                         "1",         "-2.5",
                         "0.5",       ".5",
                         "5.",        "1e3",
                         "1E3",       "1e-3",
                         "2.5e+2",    "123456789012345678901",
                         "1e308",     "1e309",
                         "1e-400",    "-1e309",
                         "",          "+1",
                         " 1",        "1 ",
                         "1x",        "0x10",
                         "-0x1p3",    "e5",
                         ".",         "-",
                         "1e",        "1e+",
                         "inf",       "-inf",
                         "nan",       "infinity",
                         "0.0000001", "3.14159265358979323846",
                         "1..2",      "--1",
                         "1e5.5"};
  for (const char* text : texts) {
    auto fallback = engine::readNumberFallback(text);
    auto standard = standardNumber(text);
    // Both must agree on whether there is a number before either is dereferenced. For NaN this is
    // the whole check, since comparing the values would fail even when both are right.
    ASSERT_EQ(fallback.has_value(), standard.has_value()) << '"' << text << '"';
    if (standard && !std::isnan(*standard)) {
      EXPECT_EQ(*fallback, *standard) << '"' << text << '"';
    }
  }
}

// Uses the entry points without the Fallback suffix, so these answers must hold whichever
// implementation a build picks. 0.25 is exact in binary, which allows plain equality.
TEST(NumberText, TheTargetsChoiceAgreesWithBothWays) {
  EXPECT_EQ(engine::shortestText(0.1f), "0.1");
  EXPECT_EQ(engine::readNumber("0.25"), 0.25);
  EXPECT_FALSE(engine::readNumber("0.25s"));
}

}  // namespace
