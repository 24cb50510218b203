#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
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
  const benchsupport::RedrawCounters counters(*runtime);
  for (auto _ : state) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
  counters.report(state, *runtime);
}
BENCHMARK(BM_DrawDiningSteady)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Every close-up of the rooms, opened over its room, and its steady frames (its pulses, shines
// and wobbles running), headless at 1920 x 1080.
struct Closeup {
  int scene;
  const char* path;
};
constexpr std::array<Closeup, 7> kCloseups{{{3, "/Mirror Closeup"},
                                            {3, "/Toilet Closeup"},
                                            {4, "/Cupboard Closeup"},
                                            {5, "/Sink Closeup"},
                                            {5, "/Fridge Closeup"},
                                            {5, "/Pipe Closeup"},
                                            {6, "/Window Closeup"}}};

void BM_CloseupFrame(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(gameOptions());
  runtime->installClips(world.clips());
  const Closeup& closeup = kCloseups[static_cast<std::size_t>(state.range(0))];
  world.loadSceneNow(closeup.scene);
  engine::GameObject* shown = world.find(closeup.path);
  if (!shown) {
    state.SkipWithError("no such close-up");
    return;
  }
  shown->setActive(true);
  for (int frame = 0; frame < 60; ++frame) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
  const benchsupport::RedrawCounters counters(*runtime);
  for (auto _ : state) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
  state.SetLabel(closeup.path + 1);
  counters.report(state, *runtime);
}
BENCHMARK(BM_CloseupFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace

// A frame of a room's finale at its busiest, from 1.5 s to 2.5 s in: confetti raining, the
// sticker in flight, the sponge jumping. The frame's engine step and its drawing; the finale
// starts again (untimed) every second of frames.
void BM_FinaleFrame(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(gameOptions());
  runtime->installClips(world.clips());
  int index = static_cast<int>(state.range(0));
  const auto startFinale = [&] {
    world.loadSceneNow(index);
    world.find("/Finale")->setActive(true);
    for (int frame = 0; frame < 90; ++frame) {
      world.step(1.0 / 60);
      runtime->render(world);
    }
  };
  startFinale();
  benchsupport::RedrawCounters counters(*runtime);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 60 == 0) {
      state.PauseTiming();
      counters.leaveOut(*runtime, startFinale);
      state.ResumeTiming();
    }
    world.step(1.0 / 60);
    runtime->render(world);
  }
  state.SetLabel(kRoomNames[static_cast<std::size_t>(index - 3)]);
  counters.report(state, *runtime);
}
BENCHMARK(BM_FinaleFrame)->DenseRange(3, 6)->Unit(benchmark::kMillisecond);

// A frame of the bathroom while the cobweb brush scrubs back and forth over one cobweb, with
// `spots` cobwebs in the room (the others put away): the drag, the cobweb fading, the dust, the
// sound; the engine's step and the drawing. The rubbed cobweb gets its colour back every 20
// frames, so it never finishes. What one more spot in the room costs is the difference between
// the two arguments over 7.
void BM_RubbingFrame(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(gameOptions());
  runtime->installClips(world.clips());
  constexpr int kBathroom = 3;
  constexpr int kCobwebTask = 2;
  world.loadSceneNow(kBathroom);
  const auto spots = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> cobwebs;
  for (engine::GameObject* object : world.objectsInHierarchyOrder()) {
    for (auto* behaviour : object->getComponents<engine::Behaviour>()) {
      if (behaviour->typeName() == "Weber_child") {
        cobwebs.push_back(object);
      }
    }
  }
  if (static_cast<int>(cobwebs.size()) < spots) {
    state.SkipWithError("the bathroom has fewer cobwebs than asked for");
    return;
  }
  for (std::size_t i = static_cast<std::size_t>(spots); i < cobwebs.size(); ++i) {
    cobwebs[i]->setActive(false);
  }
  for (auto* behaviour : world.active<engine::Behaviour>()) {
    for (const char* start : {"onclickgrid", "OnClickGrid"}) {
      if (behaviour->hasOperation(start)) {
        behaviour->invoke(start, kCobwebTask);
      }
    }
  }
  for (int frame = 0; frame < 60; ++frame) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
  engine::GameObject* tool = world.find("/Tools/weber");
  auto* rubbed = cobwebs.front()->getComponent<engine::SpriteRenderer>();
  if (!tool || !tool->child(0) || !rubbed) {
    state.SkipWithError("the bathroom has no cobweb brush with a head, or no cobweb to rub");
    return;
  }
  const float alpha = rubbed->color.a;
  // Grab the brush and bring its head onto the first cobweb.
  const engine::Vec2 grab = tool->position().xy();
  const engine::Vec2 head = tool->child(0)->position().xy();
  const engine::Vec2 start = cobwebs.front()->position().xy() - (head - grab);
  world.input().pointerDown(grab);
  for (int frame = 1; frame <= 12; ++frame) {
    world.step(1.0 / 60);
    runtime->render(world);
    world.input().pointerMove(grab + (start - grab) * (static_cast<float>(frame) / 12));
  }
  const benchsupport::RedrawCounters counters(*runtime);
  int frame = 0;
  for (auto _ : state) {
    // A stroke to and fro every 0.2 s.
    const float phase = static_cast<float>(frame % 12) / 12 * 2 * 3.14159265f;
    world.input().pointerMove(start + engine::Vec2{0.35f * std::sin(phase), 0});
    world.step(1.0 / 60);
    runtime->render(world);
    if (++frame % 20 == 0) {
      rubbed->color.a = alpha;
    }
  }
  state.counters["spots"] = spots;
  counters.report(state, *runtime);
}
BENCHMARK(BM_RubbingFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
