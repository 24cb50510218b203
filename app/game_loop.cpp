#include "app/game_loop.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "ads/ad_mode.hpp"
#include "ads/analytics.hpp"
#include "ads/cross_promotion.hpp"
#include "app/asset_directory.hpp"
#include "app/game_clips.hpp"
#include "app/scene_table.hpp"
#include "app/start_language.hpp"
#include "engine/downloaded_images.hpp"
#include "engine/file_text.hpp"
#include "engine/settings.hpp"
#include "engine/shown_text.hpp"
#include "engine/translation.hpp"
#include "feedback/game_clip_names.hpp"
#include "platform/icon_decoder.hpp"
#include "platform/program_location.hpp"
#include "platform/runtime.hpp"
#include "platform/target_services.hpp"

namespace app {

namespace {

// A script of every room played through is a few KiB; a file of more is no script.
constexpr std::size_t kMaxScriptFileBytes = std::size_t{16} << 20;

// A longer frame (a stall, a dragged window) counts as this long, so the game never leaps.
constexpr double kLongestFrame = 0.1;

// The game's data, in the order app/asset_directory.hpp gives.
std::optional<std::filesystem::path> assetDirectory(std::string& error) {
  AssetSearch search;
  if (const char* dir = std::getenv("TIDYHOUSE_ASSET_DIR"); dir && *dir) {
    search.environment = dir;
  }
  search.programDirectory = platform::programDirectory();
  return findAssetDirectory(search, error);
}

// A script file is read and checked whole before the game starts, so a
// mistake in its last line does not cost a whole run.
std::optional<std::vector<ScriptCommand>> readScriptFile(const std::filesystem::path& file) {
  std::string text;
  try {
    text = engine::readFileText(file, kMaxScriptFileBytes);
  } catch (const engine::FileError& error) {
    std::cerr << "error: cannot read the script file " << engine::escapedText(error.what()) << '\n';
    return std::nullopt;
  }
  try {
    return parseScript(text);
  } catch (const ScriptError& error) {
    std::cerr << "error: " << engine::escapedText(error.what()) << '\n';
    return std::nullopt;
  }
}

}  // namespace

GameLoop::GameLoop(platform::Runtime& runtime, engine::Engine& engine,
                   std::optional<double> fixedDt)
    : runtime_(runtime),
      engine_(engine),
      fixedDt_(fixedDt),
      lastFrame_(std::chrono::steady_clock::now()) {}

double GameLoop::frameSeconds() const {
  return fixedDt_.value_or(kScriptFrameSeconds);
}

double GameLoop::nextFrameSeconds() {
  if (fixedDt_) {
    return *fixedDt_;
  }
  auto now = std::chrono::steady_clock::now();
  double seconds = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  // A rest while nothing moved is time the game's clock must count: a wait that began before
  // it ends when it should. Only the rest of the frame is clamped.
  return std::clamp(seconds, 0.0, kLongestFrame + runtime_.lastRestSeconds());
}

// While the window is away the game's time stands still: no frame is stepped, and the first
// frame after the pause measures its time from the return, not from before the pause.
bool GameLoop::runFrame() {
  if (!runtime_.pollEvents(engine_)) {
    return false;
  }
  if (runtime_.paused()) {
    runtime_.waitWhilePaused();
    return true;
  }
  if (runtime_.takeResumed()) {
    lastFrame_ = std::chrono::steady_clock::now();
  }
  const double seconds = nextFrameSeconds();
  engine_.step(seconds);
  runtime_.syncAudio(engine_);
  runtime_.advanceAudio(seconds);
  runtime_.render(engine_);
  ++framesRun_;
  return true;
}

bool GameLoop::screenshot(const std::filesystem::path& file, std::string& error) {
  return runtime_.screenshot(file, error);
}

int runGame(const AppOptions& options) {
  const bool interactive = options.script == "-";
  std::vector<ScriptCommand> commands;
  if (options.script && !interactive) {
    auto parsed = readScriptFile(*options.script);
    if (!parsed) {
      return 1;
    }
    commands = std::move(*parsed);
  }

  // Scripts dump what was logged; the capture starts before anything can log.
  std::optional<engine::LogCapture> log;
  if (options.script) {
    log.emplace();
  }

  std::string error;
  auto foundAssets = assetDirectory(error);
  if (!foundAssets) {
    std::cerr << "error: " << engine::escapedText(error) << '\n';
    return 1;
  }
  const std::filesystem::path assetDir = *foundAssets;
  const auto dataDir = options.dataDir.empty() ? engine::defaultDataDirectory() : options.dataDir;
  platform::RuntimeOptions runtimeOptions;
  runtimeOptions.headless = options.headless;
  runtimeOptions.fullscreen = options.fullscreen;
  runtimeOptions.width = options.width;
  runtimeOptions.height = options.height;
  // A window of no asked size fits the screen, and opens again where the player left it.
  runtimeOptions.fitToDisplay = !options.headless && !options.sizeGiven;
  if (runtimeOptions.fitToDisplay) {
    runtimeOptions.windowPlaceFile = dataDir / "window.json";
  }
  runtimeOptions.assetDir = assetDir;
  runtimeOptions.network = options.services.network;
  runtimeOptions.makeClips = makeGameClips;
  runtimeOptions.audioOut = options.audioOut;
  runtimeOptions.clipNeeds.names = gameClipNames();
  runtimeOptions.showRedraw = options.showRedraw;
  runtimeOptions.fullRedraw = options.fullRedraw;
  auto runtime = platform::Runtime::create(runtimeOptions, error);
  if (!runtime) {
    std::cerr << "error: " << engine::escapedText(error) << '\n';
    return 1;
  }

  // Icons of other games arrive from the network as PNG or JPEG; SDL decodes
  // them. The decoder outlives the engine, whose behaviours may ask for it.
  platform::SdlIconDecoder iconDecoder;
  engine::setIconDecoder(&iconDecoder);
  struct ForgetDecoder {
    ~ForgetDecoder() { engine::setIconDecoder(nullptr); }
  } forgetDecoder;

  engine::EngineOptions engineOptions;
  engineOptions.sceneFiles = sceneFiles(assetDir);
  engineOptions.artDirectory = assetDir / "art";
  engineOptions.settingsFile = dataDir / "settings.json";
  engineOptions.services = &runtime->services();
  engine::Engine engine(std::move(engineOptions));
  engine::Translations::setCatalogDirectory(
      catalogDirectory(platform::programDirectory(), assetDir));
  engine::Translations::setSystemLanguages(platform::systemLanguages());
  engine::Translations::setRightToLeftShown(runtime->shapesRightToLeft());
  engine::Translations::speak(
      startLanguage(options.language, engine.settings(), engine::Translations::systemLanguages()));
  // The desktop shows no ads unless --ads asks for the test ads. A run whose data lives elsewhere
  // keeps its analytics there as well, so that tests and demos leave the user's alone.
  ads::JsonLinesAnalytics analytics(options.dataDir.empty() ? ads::defaultAnalyticsFile()
                                                            : options.dataDir / "analytics.jsonl");
  ads::AdModeServices adServices(engine, options.services.ads, &analytics);
  ServerIconAD::setFeedAddressOverride(options.services.feedUrl);
  // Scenes name their sounds, so the clips must be there before the first scene loads.
  runtime->installClips(engine.clips());
  loadStartScene(engine, options.startScene);

  GameLoop loop(*runtime, engine, options.frameSeconds());
  bool keepRunning = true;
  bool windowOpen = true;
  if (options.script) {
    ScriptRunner runner(loop, *log);
    auto result = interactive ? runInteractive(std::cin, runner, std::cout)
                              : runScript(commands, runner, std::cout);
    if (result.end == ScriptResult::End::Failed) {
      // Standard input has had its answer already.
      if (!interactive) {
        std::cerr << "error: " << engine::escapedText(result.error) << '\n';
      }
      return 1;
    }
    // A script that ends by itself lets --frames run on; quit and a closed window stop at once.
    keepRunning = result.end == ScriptResult::End::Finished && options.frames.has_value();
    windowOpen = result.end != ScriptResult::End::WindowClosed;
  }
  while (keepRunning && windowOpen && (!options.frames || loop.framesRun() < *options.frames)) {
    windowOpen = loop.runFrame();
  }

  if (!options.screenshot.empty()) {
    if (!runtime->screenshot(options.screenshot, error)) {
      std::cerr << "error: " << engine::escapedText(error) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace app
