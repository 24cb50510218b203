#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace apptest {
namespace {

using app::AppOptions;
using app::CommandLine;

// The views point into the strings of words, which stay alive until parseCommandLine has returned.
CommandLine parse(const std::vector<std::string>& words) {
  std::vector<std::string_view> arguments(words.begin(), words.end());
  return app::parseCommandLine(arguments);
}

struct GoodCommandLine {
  std::vector<std::string> arguments;
  // Looks only at the options its row is about, so a changed default elsewhere does not break it;
  // what is printed when it returns false.
  std::function<bool(const AppOptions&)> holds;
  std::string what;
};

class GoodCommandLines : public ::testing::TestWithParam<GoodCommandLine> {};

TEST_P(GoodCommandLines, SetTheirOptions) {
  auto result = parse(GetParam().arguments);
  // Stops here if parsing failed, and prints the parser's message, since the predicate would only
  // be judging options of a rejected line.
  ASSERT_EQ(result.action, CommandLine::Action::Run) << result.error;
  EXPECT_TRUE(GetParam().holds(result.options)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    App, GoodCommandLines,
    ::testing::Values(
        GoodCommandLine{{},
                        [](const AppOptions& o) {
                          return o.startScene == 0 && !o.headless && !o.frames && !o.script &&
                                 !o.frameSeconds() && o.width == 1920 && o.height == 1080;
                        },
                        "defaults: a window, real time, the main menu"},
        GoodCommandLine{{"--headless", "--frames", "60", "--screenshot", "out.png"},
                        [](const AppOptions& o) {
                          return o.headless && o.frames == 60 && o.screenshot == "out.png";
                        },
                        "a headless run of 60 frames with a screenshot"},
        GoodCommandLine{{"--headless", "--script", "play.txt", "--audio-out", "mix.wav"},
                        [](const AppOptions& o) { return o.audioOut == "mix.wav"; },
                        "a headless run that writes its mix"},
        GoodCommandLine{{"--script", "-"},
                        [](const AppOptions& o) {
                          return o.script == "-" && o.frameSeconds() == app::kScriptFrameSeconds;
                        },
                        "a script runs at 1/60 s a frame"},
        GoodCommandLine{{"--script", "play.txt", "--fixed-dt", "0.02"},
                        [](const AppOptions& o) { return o.frameSeconds() == 0.02; },
                        "--fixed-dt overrides the script's frame time"},
        GoodCommandLine{{"--fixed-dt=0.05", "--scene=6", "--data-dir=/tmp/x y"},
                        [](const AppOptions& o) {
                          return o.frameSeconds() == 0.05 && o.startScene == 6 &&
                                 o.dataDir == "/tmp/x y";
                        },
                        "--flag=value"},
        GoodCommandLine{{"--scene", "3", "--scene", "4"},
                        [](const AppOptions& o) { return o.startScene == 4; },
                        "the last of a repeated flag counts"},
        GoodCommandLine{
            {"--size", "640x360", "--fullscreen"},
            [](const AppOptions& o) { return o.width == 640 && o.height == 360 && o.fullscreen; },
            "window size and full screen"},
        GoodCommandLine{
            {"--network", "carrier", "--ads", "nofill", "--feed", "https://example.org/feed.json"},
            [](const AppOptions& o) {
              return o.services.network == engine::Reachability::ViaCarrier &&
                     o.services.ads == ads::AdMode::NoFill &&
                     o.services.feedUrl == "https://example.org/feed.json";
            },
            "service settings"},
        GoodCommandLine{{"--network", "wifi", "--ads", "fail"},
                        [](const AppOptions& o) {
                          return o.services.network == engine::Reachability::ViaLocalAreaNetwork &&
                                 o.services.ads == ads::AdMode::Fail;
                        },
                        "wifi, failing ads"},
        GoodCommandLine{{},
                        [](const AppOptions& o) {
                          return o.services.ads == ads::AdMode::None && o.services.feedUrl.empty();
                        },
                        "a family's game: no ads and no feed"},
        GoodCommandLine{{"--ads", "fill", "--ads", "none"},
                        [](const AppOptions& o) { return o.services.ads == ads::AdMode::None; },
                        "ads switched off by name"},
        GoodCommandLine{{"--size", "4096x4096", "--fixed-dt", "0.001", "--frames", "216000"},
                        [](const AppOptions& o) {
                          return o.width == 4096 && o.height == 4096 && o.fixedDt == 0.001 &&
                                 o.frames == 216000;
                        },
                        "the largest window, the shortest frame and the most frames"},
        GoodCommandLine{{"--lang", "fr_CA:pt_BR"},
                        [](const AppOptions& o) { return o.language == "fr_CA:pt_BR"; },
                        "a list of languages"}));

// Parsing ends at the first of these flags: "--bogus" and the bad "--frames x" behind them would
// be errors on their own.
TEST(CommandLine, HelpAndVersionWinOverEverythingAfterThem) {
  EXPECT_EQ(parse({"--help"}).action, CommandLine::Action::Help);
  EXPECT_EQ(parse({"-h", "--bogus"}).action, CommandLine::Action::Help);
  EXPECT_EQ(parse({"--version", "--frames", "x"}).action, CommandLine::Action::Version);
}

struct BadCommandLine {
  std::vector<std::string> arguments;
  // Only a prefix, so a row can leave out the rest of a message, such as the quoted value at its
  // end.
  std::string start;  // how the one-line error starts
};

// Instantiated twice below, as App and as Bounds, so both tables run through the same test body.
class BadCommandLines : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLines, GiveOneLineNamingTheFlag) {
  auto result = parse(GetParam().arguments);
  ASSERT_EQ(result.action, CommandLine::Action::Error);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "starts with".
  EXPECT_EQ(result.error.rfind(GetParam().start, 0), 0u) << result.error;
  EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    App, BadCommandLines,
    ::testing::Values(BadCommandLine{{"--frobnicate"}, "unknown option --frobnicate"},
                      BadCommandLine{{"--audio-out", "mix.wav"}, "--audio-out needs --headless"},
                      BadCommandLine{{"--headless", "--frames", "1", "--audio-out", ""},
                                     "--audio-out expects a file name"},
                      BadCommandLine{{"level1"}, "unexpected argument \"level1\""},
                      BadCommandLine{{"--frames"}, "--frames expects a value"},
                      BadCommandLine{{"--frames", "0"}, "--frames expects a whole number"},
                      BadCommandLine{{"--frames", "ten"}, "--frames expects a whole number"},
                      BadCommandLine{{"--scene", "7"}, "--scene expects a build index from 0 to 6"},
                      BadCommandLine{{"--scene", "-1"}, "--scene expects a build index"},
                      BadCommandLine{{"--fixed-dt", "0"}, "--fixed-dt expects seconds"},
                      BadCommandLine{{"--fixed-dt", "fast"}, "--fixed-dt expects seconds"},
                      BadCommandLine{{"--size", "640"}, "--size expects WIDTHxHEIGHT"},
                      BadCommandLine{{"--size", "10x10"}, "--size expects WIDTHxHEIGHT"},
                      BadCommandLine{{"--network", "moon"},
                                     "--network expects offline|carrier|wifi"},
                      BadCommandLine{{"--ads", "maybe"}, "--ads expects none|fill|nofill|fail"},
                      BadCommandLine{{"--feed", "ftp://example.org"},
                                     "--feed expects an http:// or https:// address"},
                      BadCommandLine{{"--feed", "https://"}, "--feed expects an http://"},
                      BadCommandLine{{"--lang", "de;rm -rf"}, "--lang expects a language code"},
                      BadCommandLine{{"--lang="}, "--lang expects a language code"},
                      BadCommandLine{{"--headless=yes"}, "--headless takes no value"},
                      BadCommandLine{{"--headless"}, "--headless needs --frames N or --script"},
                      BadCommandLine{{"--headless", "--fullscreen", "--frames", "1"},
                                     "--fullscreen needs a window"}));

// Values that would run forever, cost gigabytes or quietly use the player's own folder.
INSTANTIATE_TEST_SUITE_P(
    Bounds, BadCommandLines,
    ::testing::Values(
        BadCommandLine{{"--data-dir", ""}, "--data-dir expects a folder, not an empty name"},
        BadCommandLine{{"--data-dir="}, "--data-dir expects a folder, not an empty name"},
        BadCommandLine{{"--size", "16384x16384"},
                       "--size expects WIDTHxHEIGHT in pixels from 64x64 to 4096x4096"},
        BadCommandLine{{"--size", "4097x720"}, "--size expects WIDTHxHEIGHT"},
        BadCommandLine{{"--size", "1280x4097"}, "--size expects WIDTHxHEIGHT"},
        BadCommandLine{{"--fixed-dt", "1e-9"},
                       "--fixed-dt expects seconds per frame, from 0.001 to 1, not \"1e-9\""},
        BadCommandLine{{"--fixed-dt", "0.0009"}, "--fixed-dt expects seconds per frame"},
        BadCommandLine{{"--frames", "216001"},
                       "--frames expects a whole number from 1 to 216000, not \"216001\""},
        BadCommandLine{{"--frames", "9223372036854775807"},
                       "--frames expects a whole number from 1 to 216000"},
        BadCommandLine{{"--frames", "99999999999999999999"}, "--frames expects a whole number"}));

TEST(CommandLine, HostileArgumentsGiveAShortPrintableError) {
  // The explicit length of 8 keeps the NUL byte, where a plain literal would end at "fi". It
  // covers f, i, NUL, l, l, escape, [ and 2, so the J is left out.
  const std::vector<std::vector<std::string>> cases{
      {"--" + std::string(1'000'000, 'x')},
      {std::string(1'000'000, 'y')},
      {"--ads", std::string("fi\0ll\x1b[2J", 8)},
      {"--scene", "\n3"},
  };
  for (const auto& arguments : cases) {
    auto result = parse(arguments);
    ASSERT_EQ(result.action, CommandLine::Action::Error);
    // A million characters go in and fewer than 200 may come out, so the message has to cut the
    // argument it quotes. The failure text is cut too, to keep the test log readable.
    EXPECT_LT(result.error.size(), 200u) << result.error.substr(0, 200);
    // Accepts space to tilde only, which rules out the newline, NUL and escape from the cases
    // above. Bytes over 0x7f fail whether char is signed or not: they are either negative or too
    // large.
    EXPECT_TRUE(std::all_of(result.error.begin(), result.error.end(), [](char c) {
      return c >= 0x20 && c < 0x7f;
    })) << result.error;
  }
}

}  // namespace
}  // namespace apptest
