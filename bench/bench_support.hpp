#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_clips.hpp"
#include "engine/engine.hpp"
#include "platform/runtime.hpp"
#include "shell/room_selection.hpp"

namespace benchsupport {

inline const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;

// The real platform without a display: offscreen video, dummy audio, the
// repository's art. Null, with the benchmark skipped, when SDL cannot start.
// The clips are kept in `cacheDir`, else in a folder of the build tree, never the user's.
inline std::unique_ptr<platform::Runtime> openHeadless(benchmark::State& state,
                                                       std::filesystem::path cacheDir = {}) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::RuntimeOptions options;
  options.headless = true;
  options.assetDir = kSourceDir;
  options.cacheDir = cacheDir.empty() ? std::filesystem::path(TIDYHOUSE_BENCH_CACHE_DIR) : cacheDir;
  options.makeClips = app::makeGameClips;
  // Online, so that ads load, whatever the machine's interfaces say.
  options.network = engine::Reachability::ViaLocalAreaNetwork;
  std::string error;
  auto runtime = platform::Runtime::create(options, error);
  if (!runtime) {
    state.SkipWithError(error.c_str());
  }
  return runtime;
}

// The game's seven scenes by build index, and its art.
inline engine::EngineOptions gameOptions() {
  engine::EngineOptions options;
  for (const char* file : {"main_menu.json", "room_selection.json", "loading.json", "bathroom.json",
                           "dining_room.json", "kitchen.json", "bedroom.json"}) {
    options.sceneFiles.push_back(kSourceDir / "scenes" / file);
  }
  options.artDirectory = kSourceDir / "art";
  return options;
}

// What a room's play button notes for the loading scene.
inline void chooseRoom(const std::string& room) {
  SwitchScene::parent_name = room;
}

}  // namespace benchsupport
