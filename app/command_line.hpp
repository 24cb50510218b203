#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_mode.hpp"
#include "engine/services.hpp"

namespace app {

// Settings for the game's outside services, taken from the command line. They
// are checked at start-up so that a mistyped flag fails at once; the ad and
// feed services read them once those services exist.
struct ServiceOptions {
  std::optional<engine::Reachability> network;  // unset: the machine's own connection
  ads::AdMode ads = ads::AdMode::None;          // a family's game shows no ads
  std::string feedUrl;                          // empty: the scene's, if it names one
};

// The frame time of a script run unless --fixed-dt says otherwise.
inline constexpr double kScriptFrameSeconds = 1.0 / 60.0;
// The range of --fixed-dt. A millisecond a frame is finer than any screen refreshes, and keeps a
// one-hour wait within 3.6 million frames; a frame of more than a second is no longer animation.
inline constexpr double kShortestFixedFrame = 0.001;
inline constexpr double kLongestFixedFrame = 1;
// The range of --size. 4096 pixels a side holds a 4K screen; every frame is kept in a texture of
// the window's size, so a larger window would cost memory for nothing the eye can see.
inline constexpr int kSmallestWindowSide = 64;
inline constexpr int kLargestWindowSide = 4096;

// The longest --lang list: a dozen locale names.
inline constexpr std::size_t kLongestLanguageList = 256;

struct AppOptions {
  std::filesystem::path dataDir;  // empty: engine::defaultDataDirectory()
  int startScene = 0;
  bool headless = false;
  bool fullscreen = false;
  bool showRedraw = false;  // tint what each frame draws again
  bool fullRedraw = false;  // draw every frame whole
  // The size --size asks for. Without it a window opens at the largest 16:9 size that fits the
  // display (or where it was left), and a headless run draws at 1920 x 1080.
  int width = 1920;
  int height = 1080;
  bool sizeGiven = false;
  std::optional<std::int64_t> frames;
  std::optional<double> fixedDt;
  std::filesystem::path screenshot;
  std::filesystem::path audioOut;     // with --headless: the mix as WAV
  std::optional<std::string> script;  // "-" reads standard input
  ServiceOptions services;
  std::optional<std::string> language;  // --lang: before the stored choice and the system's

  // The frame time of every frame, or nothing for real time.
  std::optional<double> frameSeconds() const;
};

// What the command line asks for.
struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action action = Action::Run;
  AppOptions options;
  std::string error;  // one line, for Action::Error
};

// `arguments` excludes the program name.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

std::string helpText();

}  // namespace app
