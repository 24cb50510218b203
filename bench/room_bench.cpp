#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_clips.hpp"
#include "bench_support.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "platform/runtime.hpp"

namespace {

using benchsupport::gameOptions;

// Clip lengths are all a scene needs to load; the samples are synthesised once.
void addGameClips(engine::Engine& world) {
  static const std::vector<engine::synthesis::SynthClip> clips = app::makeGameClips(44100);
  for (const auto& clip : clips) {
    world.clips().add({clip.name, clip.seconds(), clip.sampleRate, clip.channels, {}});
  }
}

// Starts every task of the room's board, then lets the tools glide in.
void armEveryTask(engine::Engine& world) {
  for (auto* behaviour : world.active<engine::Behaviour>()) {
    for (const char* start : {"onclickgrid", "OnClickGrid"}) {
      if (behaviour->hasOperation(start)) {
        for (int task = 0; task < 6; ++task) {
          behaviour->invoke(start, task);
        }
      }
    }
  }
  for (int frame = 0; frame < 60; ++frame) {
    world.step(1.0 / 60);
  }
}

constexpr std::array<const char*, 4> kRoomNames{"bathroom", "dining room", "kitchen", "bedroom"};

// Reading and building a room scene from its file, without drawing it.
void BM_LoadRoomScene(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  engine::Engine world(gameOptions());
  addGameClips(world);
  int index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    world.loadSceneNow(index);
  }
  state.SetLabel(kRoomNames[static_cast<std::size_t>(index - 3)]);
  state.counters["objects"] = static_cast<double>(world.objectsInHierarchyOrder().size());
}
BENCHMARK(BM_LoadRoomScene)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

// Loading a room and drawing its first frame with every sprite rasterised anew.
void BM_LoadAndDrawRoom(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(gameOptions());
  runtime->installClips(world.clips());
  int index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    runtime->dropRenderCaches();
    world.loadSceneNow(index);
    runtime->render(world);
  }
  state.SetLabel(kRoomNames[static_cast<std::size_t>(index - 3)]);
}
BENCHMARK(BM_LoadAndDrawRoom)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

// One frame of a room with every task armed: every target listens for its tool.
void BM_RoomStepEveryTaskArmed(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  engine::Engine world(gameOptions());
  addGameClips(world);
  int index = static_cast<int>(state.range(0));
  world.loadSceneNow(index);
  armEveryTask(world);
  for (auto _ : state) {
    world.step(1.0 / 60);
  }
  state.SetLabel(kRoomNames[static_cast<std::size_t>(index - 3)]);
  state.counters["colliders"] = static_cast<double>(world.active<engine::BoxCollider2D>().size());
}
BENCHMARK(BM_RoomStepEveryTaskArmed)->DenseRange(3, 6)->Unit(benchmark::kMicrosecond);

// A steady frame of the dining room, the rasters cached: the room alone (0),
// or with the cupboard close-up open over it (1), its list clipped to its
// viewport and scrolled halfway.
void BM_DrawDiningSteady(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(gameOptions());
  runtime->installClips(world.clips());
  world.loadSceneNow(4);
  if (state.range(0) == 1) {
    world.find("/Cupboard Closeup")->setActive(true);
    engine::GameObject& list = *world.find("/Cupboard Closeup/Tableware List/grid (1)");
    list.setActive(true);
    list.setLocalPosition({0, 3.3f, 0});
  }
  world.step(1.0 / 60);
  runtime->render(world);
  for (auto _ : state) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
}
BENCHMARK(BM_DrawDiningSteady)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

// A steady frame of a room's finale at its busiest, 1.5 s in: confetti raining, the
// sticker in flight, the sponge jumping. The frame's engine step and its drawing.
void BM_FinaleFrame(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(gameOptions());
  runtime->installClips(world.clips());
  int index = static_cast<int>(state.range(0));
  world.loadSceneNow(index);
  world.find("/Finale")->setActive(true);
  for (int frame = 0; frame < 90; ++frame) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
  for (auto _ : state) {
    // Time stands still, so every measured frame draws the same finale.
    world.step(0);
    runtime->render(world);
  }
  state.SetLabel(kRoomNames[static_cast<std::size_t>(index - 3)]);
}
BENCHMARK(BM_FinaleFrame)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);
