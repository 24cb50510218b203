#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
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

// What the measured frames drew, as counters: the share of frames drawn whole, the still
// layer's compositions a frame, and the share of the screen drawn again a frame.
class RedrawCounters {
 public:
  explicit RedrawCounters(const platform::Runtime& runtime) : start_(runtime.renderStats()) {}
  // Runs frames that are not measured, and leaves them out of the counters.
  template <class Frames>
  void leaveOut(const platform::Runtime& runtime, Frames&& frames) {
    const platform::RenderStats before = runtime.renderStats();
    frames();
    const platform::RenderStats after = runtime.renderStats();
    start_.wholeFrames += after.wholeFrames - before.wholeFrames;
    start_.layerCompositions += after.layerCompositions - before.layerCompositions;
    start_.pixelsRedrawn += after.pixelsRedrawn - before.pixelsRedrawn;
  }
  void report(benchmark::State& state, const platform::Runtime& runtime, int width = 1920,
              int height = 1080) const {
    const platform::RenderStats now = runtime.renderStats();
    const auto frames =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["whole"] = static_cast<double>(now.wholeFrames - start_.wholeFrames) / frames;
    state.counters["layers"] =
        static_cast<double>(now.layerCompositions - start_.layerCompositions) / frames;
    state.counters["redrawn"] = static_cast<double>(now.pixelsRedrawn - start_.pixelsRedrawn) /
                                frames / (static_cast<double>(width) * height);
  }

 private:
  platform::RenderStats start_;
};

}  // namespace benchsupport
