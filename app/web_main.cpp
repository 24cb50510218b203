// The game in a browser page: the same engine, scenes, art and sounds as the desktop program,
// driven one frame per browser animation frame. The page passes its choices (start scene, ads,
// network, promotion feed) as the desktop's flags; settings live in the browser's storage.

#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_mode.hpp"
#include "ads/analytics.hpp"
#include "ads/cross_promotion.hpp"
#include "ads/promotion_feed.hpp"
#include "app/command_line.hpp"
#include "app/game_clips.hpp"
#include "app/game_loop.hpp"
#include "app/scene_table.hpp"
#include "app/start_language.hpp"
#include "engine/downloaded_images.hpp"
#include "engine/dump.hpp"
#include "engine/language.hpp"
#include "engine/log.hpp"
#include "engine/translation.hpp"
#include "platform/icon_decoder.hpp"
#include "platform/runtime.hpp"
#include "platform/target_services.hpp"
#include "platform/web/web_page.hpp"

namespace {

// The page's data, preloaded into the browser's memory, and the folder kept in its storage.
const std::filesystem::path kAssetDir = "/game";
const std::filesystem::path kDataDir = "/data";
// The session's analytics stay in memory: a page has no state folder of its own to grow.
const std::filesystem::path kAnalyticsFile = "/tmp/analytics.jsonl";
// The state hook reports the log since its last answer; a page nobody asks keeps this many.
constexpr std::size_t kKeptLogLines = 1000;

// Everything the running game holds; it lives as long as the page.
struct WebGame {
  engine::LogCapture capture;
  std::deque<std::string> log;
  std::unique_ptr<platform::Runtime> runtime;
  platform::SdlIconDecoder iconDecoder;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<ads::JsonLinesAnalytics> analytics;
  std::unique_ptr<ads::AdModeServices> adServices;
  std::unique_ptr<app::GameLoop> loop;

  void keepLog() {
    for (std::string& line : capture.take()) {
      log.push_back(std::move(line));
    }
    while (log.size() > kKeptLogLines) {
      log.pop_front();
    }
  }

  std::string dump() {
    keepLog();
    std::vector<std::string> lines(log.begin(), log.end());
    log.clear();
    return engine::dumpState(*engine, lines)
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
};

WebGame* game = nullptr;

bool start(const app::AppOptions& options) {
  auto owned = std::make_unique<WebGame>();
  WebGame& g = *owned;
  platform::RuntimeOptions runtimeOptions;
  runtimeOptions.assetDir = kAssetDir;
  runtimeOptions.network = options.services.network;
  runtimeOptions.fontFile = TIDYHOUSE_WEB_GAME_FONT;
  for (const std::string& font : engine::splitColonList(TIDYHOUSE_WEB_SCRIPT_FONTS)) {
    runtimeOptions.scriptFontFiles.emplace_back(font);
  }
  runtimeOptions.keepFrames = false;
  runtimeOptions.storePageAddress = kStoreDetailsAddress;
  runtimeOptions.makeClips = app::makeGameClips;
  // The synthesised sounds are kept in the browser's storage beside the settings: a later visit
  // reads them back instead of spending most of its start on making them again.
  runtimeOptions.cacheDir = kDataDir;
  std::string error;
  g.runtime = platform::Runtime::create(runtimeOptions, error);
  if (!g.runtime) {
    std::cerr << "error: " << error << '\n';
    return false;
  }
  engine::setIconDecoder(&g.iconDecoder);

  engine::EngineOptions engineOptions;
  engineOptions.sceneFiles = app::sceneFiles(kAssetDir);
  engineOptions.artDirectory = kAssetDir / "art";
  engineOptions.settingsFile = kDataDir / "settings.json";
  engineOptions.services = &g.runtime->services();
  g.engine = std::make_unique<engine::Engine>(std::move(engineOptions));
  engine::Translations::setCatalogDirectory(app::catalogDirectory(std::nullopt, kAssetDir));
  engine::Translations::setSystemLanguages(platform::systemLanguages());
  engine::Translations::setRightToLeftShown(g.runtime->shapesRightToLeft());
  engine::Translations::speak(app::startLanguage(options.language, g.engine->settings(),
                                                 engine::Translations::systemLanguages()));
  g.analytics = std::make_unique<ads::JsonLinesAnalytics>(kAnalyticsFile);
  g.adServices =
      std::make_unique<ads::AdModeServices>(*g.engine, options.services.ads, g.analytics.get());
  ServerIconAD::setFeedAddressOverride(options.services.feedUrl);
  g.runtime->installClips(g.engine->clips());
  app::loadStartScene(*g.engine, options.startScene);
  g.loop = std::make_unique<app::GameLoop>(*g.runtime, *g.engine, std::nullopt);

  game = owned.release();
  platform::setWebStateHook(
      {[] { return game->dump(); },
       [](engine::Vec2 world) { return game->runtime->worldToWindow(*game->engine, world); },
       [] { return game->runtime->listenerVolume(); },
       [] { return game->runtime->renderStats().cachedRasterBytes; }});
  platform::onPageVisibility([](bool visible) { game->runtime->setPageHidden(!visible); });
  platform::runEveryBrowserFrame([] {
    try {
      bool open = game->loop->runFrame();
      platform::keepWebStorage();
      game->keepLog();
      return open;
    } catch (const std::exception& failure) {
      std::cerr << "error: " << failure.what() << '\n';
      return false;
    }
  });
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto commandLine = app::parseCommandLine(arguments);
  if (commandLine.action != app::CommandLine::Action::Run) {
    std::cerr << "error: the page's settings are not the game's: " << commandLine.error << '\n';
    return 2;
  }
  // SDL picks its video driver from the environment; the page has one only.
  setenv("SDL_VIDEODRIVER", "emscripten", 1);
  setenv("SDL_AUDIODRIVER", "emscripten", 1);
  static app::AppOptions options;
  options = commandLine.options;
  platform::openWebStorage(kDataDir, [] {
    try {
      if (!start(options)) {
        std::cerr << "error: the game cannot start\n";
      }
    } catch (const std::exception& failure) {
      std::cerr << "error: " << failure.what() << '\n';
    }
  });
  return 0;
}
