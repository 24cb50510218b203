/*
 * Turns the program's arguments into an AppOptions, or into a request for help, for the version or
 * for an error line. A table maps the flags that take a value to setters, whose helpers check the
 * text and throw UsageError; plain switches are handled in the parsing loop itself.
 * parseCommandLine catches that exception, so a bad command line reaches the caller as
 * Action::Error. Rules that join several flags are checked after the last argument, so the order
 * of the flags does not matter to them.
 */
#include "app/command_line.hpp"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "app/scene_table.hpp"
#include "app/script.hpp"
#include "engine/number_text.hpp"

namespace app {

namespace {

// A bad flag or value; becomes the one line the game prints before exiting.
struct UsageError {
  // Has neither the "error: " in front, which main writes, nor the hint at --help, which
  // parseCommandLine appends.
  std::string message;
};

// Whole numbers through the standard library; decimals through the engine's reader, which the
// web build's library lacks no part of.
template <class T>
bool parseNumber(std::string_view text, T& value) {
  // A failed read sets a decimal to 0, while the whole-number branch may leave the old value or a
  // partial one, so callers must test the result before they use the value.
  if constexpr (std::is_floating_point_v<T>) {
    const std::optional<double> read = engine::readNumber(text);
    value = static_cast<T>(read.value_or(0));
    return read.has_value();
  } else {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops at the x with 12 already stored and is
    // refused. Empty text, a leading plus or space, and a number too large for the type fail as
    // well.
    return error == std::errc() && end == text.data() + text.size();
  }
}

// Zero is refused along with negative counts. A number too large for 64 bits already fails in
// parseNumber and gets the same message.
std::int64_t frameCount(std::string_view text) {
  std::int64_t value = 0;
  if (!parseNumber(text, value) || value < 1 || value > kMostScriptFrames) {
    throw UsageError{"--frames expects a whole number from 1 to " +
                     std::to_string(kMostScriptFrames) + ", not \"" + shownInput(text) + "\""};
  }
  return value;
}

// The valid indexes are the positions in kScenes: with seven scenes 0 to 6 pass and 7 is refused.
// A new scene widens the range and this message by itself, but not the list in helpText.
int buildIndex(std::string_view text) {
  int value = 0;
  if (!parseNumber(text, value) || value < 0 || value >= kSceneCount) {
    throw UsageError{"--scene expects a build index from 0 to " + std::to_string(kSceneCount - 1) +
                     ", not \"" + shownInput(text) + "\""};
  }
  return value;
}

double frameTime(std::string_view text) {
  double value = 0;
  // The finite check is needed because NaN compares false with everything and would slip past both
  // range tests. Both ends of the range are allowed. The message spells the limits out by hand, so
  // it must change together with the constants.
  if (!parseNumber(text, value) || !std::isfinite(value) || value < kShortestFixedFrame ||
      value > kLongestFixedFrame) {
    throw UsageError{"--fixed-dt expects seconds per frame, from 0.001 to 1, not \"" +
                     shownInput(text) + "\""};
  }
  return value;
}

// Splits at the first small x, so "1280x720" gives 1280 and 720, while "10x20x30" leaves "20x30"
// for the height, which parseNumber refuses. The options are written only once both sides have
// passed.
void windowSize(std::string_view text, AppOptions& options) {
  auto x = text.find('x');
  int width = 0;
  int height = 0;
  // The test for a missing x must come first: npos + 1 wraps round to 0, so "800" would otherwise
  // be read as both width and height and pass as 800x800.
  if (x == std::string_view::npos || !parseNumber(text.substr(0, x), width) ||
      !parseNumber(text.substr(x + 1), height) || width < kSmallestWindowSide ||
      height < kSmallestWindowSide || width > kLargestWindowSide || height > kLargestWindowSide) {
    throw UsageError{
        "--size expects WIDTHxHEIGHT in pixels from 64x64 to 4096x4096, e.g. "
        "1280x720, not \"" +
        shownInput(text) + "\""};
  }
  options.width = width;
  options.height = height;
  // Tells an asked-for 1920x1080 from the same numbers left as defaults; runGame fits the window
  // to the display only when this is false.
  options.sizeGiven = true;
}

// Matches the exact spelling, capitals included. Callers name T themselves, as it cannot be
// deduced from a nested braced list.
template <class T>
T choice(std::string_view flag, std::string_view text,
         const std::vector<std::pair<std::string_view, T>>& choices) {
  std::string names;
  for (const auto& [name, value] : choices) {
    if (name == text) {
      return value;
    }
    // The list is complete only when nothing matched, so the error shows every choice in the
    // caller's order, such as "offline|carrier|wifi".
    names += (names.empty() ? "" : "|") + std::string(name);
  }
  throw UsageError{std::string(flag) + " expects " + names + ", not \"" + shownInput(text) + "\""};
}

std::string feedUrl(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"}) {
    // The size test guards the index after it: a scheme with nothing behind it has no next
    // character to look at. A third slash is refused too, since the host name would be empty.
    if (text.starts_with(scheme) && text.size() > scheme.size() && text[scheme.size()] != '/') {
      return std::string(text);
    }
  }
  throw UsageError{"--feed expects an http:// or https:// address, not \"" + shownInput(text) +
                   "\""};
}

// An empty folder name would quietly mean the user's own data folder, the one place a test or a
// demo run must not write to.
std::filesystem::path dataDirectory(std::string_view text) {
  if (text.empty()) {
    throw UsageError{"--data-dir expects a folder, not an empty name"};
  }
  return std::string(text);
}

// A language code or a list of them, as LANGUAGE takes it: "de", "pt_BR", "fr_CA:de".
std::string languageList(std::string_view text) {
  // Checks length and characters only, not whether a translation exists. The dot and the @ admit
  // full locale names such as de_DE.UTF-8, and the colon separates the entries of a list.
  const bool wellFormed =
      !text.empty() && text.size() <= kLongestLanguageList &&
      text.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyz"
          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.@:") == std::string_view::npos;
  if (!wellFormed) {
    throw UsageError{"--lang expects a language code such as de or pt_BR, not \"" +
                     shownInput(text) + "\""};
  }
  return std::string(text);
}

std::filesystem::path audioFile(std::string_view text) {
  // An empty audioOut stands for no sound file, so an empty name let through here would drop the
  // flag without a word and also pass checkCombination.
  if (text.empty()) {
    throw UsageError{"--audio-out expects a file name, not an empty one"};
  }
  return std::string(text);
}

using Setter = std::function<void(AppOptions&, std::string_view)>;

// Flags that take a value, and what each does with it.
const std::map<std::string_view, Setter>& valueFlags() {
  // Built on the first call and kept for the whole run; the keys are views of string literals, so
  // they stay valid. Each setter overwrites its option, so a flag given twice keeps the later
  // value.
  static const std::map<std::string_view, Setter> flags{
      {"--data-dir", [](AppOptions& o, std::string_view v) { o.dataDir = dataDirectory(v); }},
      {"--scene", [](AppOptions& o, std::string_view v) { o.startScene = buildIndex(v); }},
      {"--frames", [](AppOptions& o, std::string_view v) { o.frames = frameCount(v); }},
      {"--fixed-dt", [](AppOptions& o, std::string_view v) { o.fixedDt = frameTime(v); }},
      {"--screenshot", [](AppOptions& o, std::string_view v) { o.screenshot = std::string(v); }},
      {"--audio-out", [](AppOptions& o, std::string_view v) { o.audioOut = audioFile(v); }},
      {"--script", [](AppOptions& o, std::string_view v) { o.script = std::string(v); }},
      {"--size", [](AppOptions& o, std::string_view v) { windowSize(v, o); }},
      {"--network",
       [](AppOptions& o, std::string_view v) {
         o.services.network =
             choice<engine::Reachability>("--network", v,
                                          {{"offline", engine::Reachability::NotReachable},
                                           {"carrier", engine::Reachability::ViaCarrier},
                                           {"wifi", engine::Reachability::ViaLocalAreaNetwork}});
       }},
      {"--ads",
       [](AppOptions& o, std::string_view v) {
         o.services.ads = choice<ads::AdMode>("--ads", v,
                                              {{"none", ads::AdMode::None},
                                               {"fill", ads::AdMode::Fill},
                                               {"nofill", ads::AdMode::NoFill},
                                               {"fail", ads::AdMode::Fail}});
       }},
      {"--feed", [](AppOptions& o, std::string_view v) { o.services.feedUrl = feedUrl(v); }},
      {"--lang", [](AppOptions& o, std::string_view v) { o.language = languageList(v); }},
  };
  return flags;
}

void checkCombination(const AppOptions& options) {
  // Either flag is enough: a script stops the run when it ends, unless --frames carries it on to
  // that count. A run with a window needs neither, because closing the window ends it.
  if (options.headless && !options.frames && !options.script) {
    throw UsageError{"--headless needs --frames N or --script FILE, or the run would never end"};
  }
  if (!options.audioOut.empty() && !options.headless) {
    throw UsageError{"--audio-out needs --headless: a window's sound goes to the sound device"};
  }
  if (options.headless && options.fullscreen) {
    throw UsageError{"--fullscreen needs a window; it cannot go with --headless"};
  }
}

}  // namespace

// An explicit --fixed-dt wins even during a script. Neither --headless nor --frames fixes the
// time: "--headless --frames 60" without a script still follows the real clock.
std::optional<double> AppOptions::frameSeconds() const {
  if (fixedDt) {
    return fixedDt;
  }
  if (script) {
    return kScriptFrameSeconds;
  }
  return std::nullopt;
}

// Reads from left to right and stops at the first mistake, --help or --version, so what stands
// behind it is not looked at. After an error the options keep what earlier flags set; look at the
// action first.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine result;
  try {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      std::string_view argument = arguments[i];
      // "--flag=value" is the same as "--flag value".
      std::optional<std::string_view> inlineValue;
      // Cuts at the first equals sign only, so "--script=a=b.txt" names the file a=b.txt.
      // "--size=" yields an empty value, not a missing one, and is left to the setter to judge.
      if (auto equals = argument.find('=');
          argument.starts_with("--") && equals != std::string_view::npos) {
        inlineValue = argument.substr(equals + 1);
        argument = argument.substr(0, equals);
      }
      if (auto flag = valueFlags().find(argument); flag != valueFlags().end()) {
        // Only the end of the arguments counts as a missing value. A following argument is taken
        // even if it begins with a dash, as "--script -" requires.
        if (!inlineValue && i + 1 == arguments.size()) {
          throw UsageError{shownInput(argument) + " expects a value"};
        }
        // The increment happens only without an inline value; it steps over the argument just
        // used, so the loop does not read it again as a flag.
        flag->second(result.options, inlineValue ? *inlineValue : arguments[++i]);
        continue;
      }
      if (inlineValue) {
        throw UsageError{shownInput(argument) + " takes no value"};
      }
      // Returns before checkCombination, so "--headless --help" shows the help although --headless
      // alone would be refused.
      if (argument == "--help" || argument == "-h") {
        result.action = CommandLine::Action::Help;
        return result;
      }
      if (argument == "--version") {
        result.action = CommandLine::Action::Version;
        return result;
      }
      if (argument == "--headless") {
        result.options.headless = true;
      } else if (argument == "--fullscreen") {
        result.options.fullscreen = true;
      } else if (argument == "--show-redraw") {
        result.options.showRedraw = true;
      } else if (argument == "--full-redraw") {
        result.options.fullRedraw = true;
      } else if (argument.starts_with("-")) {
        // A lone "-" ends up here too, since it has a meaning only as the value of --script.
        throw UsageError{"unknown option " + shownInput(argument)};
      } else {
        throw UsageError{"unexpected argument \"" + shownInput(argument) + "\""};
      }
    }
    checkCombination(result.options);
  } catch (const UsageError& error) {
    result.action = CommandLine::Action::Error;
    result.error = error.message + " (see tidyhouse --help)";
  }
  return result;
}

std::string helpText() {
  // Printed exactly as it stands, final line break included. The scene list, limits and defaults
  // are typed by hand, so a change to the constants or the flag table must be repeated here.
  return R"(Usage: tidyhouse [options]
Opens Tidyhouse, the house-cleaning game, in a window.

Options:
  --help                   show this help and exit
  --version                show the version and exit
  --data-dir DIR           keep settings in DIR (default: $TIDYHOUSE_DATA_DIR,
                           else $XDG_DATA_HOME/tidyhouse, else ~/.local/share/tidyhouse)
  --scene N                start at build index N (0 main menu, 1 room selection,
                           2 loading, 3 bathroom, 4 dining room, 5 kitchen, 6 bedroom),
                           as if the player had come there from the main menu
  --headless               no window: offscreen drawing, no sound device
                           (needs --frames or --script)
  --fullscreen             start filling the screen (F11 or Alt+Enter switch at any time)
  --size WxH               window size in pixels, 64x64 to 4096x4096 (default: the
                           largest 16:9 window that fits the screen, or the size and
                           place the window was left at; headless: 1920x1080)
  --frames N               stop after N frames, at most 216000 (with --script: run on
                           until N frames in all once the script has ended)
  --fixed-dt S             every frame advances S seconds, 0.001 to 1 (default with
                           --script: 1/60; otherwise real time)
  --screenshot FILE        write a PNG of the last frame
  --audio-out FILE         with --headless: write what a player would hear, the whole
                           mix, as a 16-bit 44.1 kHz stereo WAV in step with the game's
                           clock (docs/sound.md)
  --script FILE            play an input script (docs/script.md); "-" reads standard
                           input and answers each line on standard output
  --network offline|carrier|wifi
                           pretend to have this internet connection
  --ads none|fill|nofill|fail
                           none (the default) shows no ads and opens every room;
                           the others show test ads that load, find no ad, or fail
  --feed URL               show the more-games button with the promotion feed at URL
                           (http or https); without a feed nothing is fetched
  --lang CODE              speak this language (en de fr es it pt_BR nl pl tr ru el ar),
                           before the grown-ups' choice and the system's; a list
                           "fr_CA:de" is tried in order, then English
  --show-redraw            tint the parts of the screen each frame draws again
  --full-redraw            draw every frame whole (to compare against)

Environment:
  TIDYHOUSE_ASSET_DIR      read the scenes and art from this folder; otherwise they
                           come from share/tidyhouse beside the program's bin folder,
                           else from the source tree the program was built in
  TIDYHOUSE_DATA_DIR       keep settings in this folder (see --data-dir)
  LANGUAGE, LC_ALL, LC_MESSAGES, LANG
                           the system's languages, read as gettext reads them, when
                           neither --lang nor the grown-ups' choice names one
  TIDYHOUSE_STATE_DIR      keep the analytics log in this folder (default:
                           $XDG_STATE_HOME/tidyhouse, else ~/.local/state/tidyhouse)

Exit status: 0 done, 1 the game failed (message on standard error), 2 bad command line.
)";
}

}  // namespace app
