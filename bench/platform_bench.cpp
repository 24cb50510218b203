#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/scene_file.hpp"
#include "platform/runtime.hpp"

namespace {

using benchsupport::kSourceDir;
using benchsupport::openHeadless;

// Every sprite of the shared art, in a fixed order.
std::vector<std::string> commonSprites() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "art/common")) {
    if (entry.path().extension() == ".svg") {
      files.push_back("common/" + entry.path().filename().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

engine::SpriteRenderer& addSprite(engine::Engine& world, const std::string& file, engine::Vec3 at,
                                  engine::Vec2 size, int order) {
  auto& object = world.createObject(file);
  object.setLocalPosition(at);
  auto& sprite = object.addComponent<engine::SpriteRenderer>();
  sprite.sprite = file;
  sprite.size = size;
  sprite.sortingOrder = order;
  return sprite;
}

// What the first frame of a room holds: a camera, a full-screen background, a few sprites and
// a HUD with a button and a line of text.
void buildSmallScene(engine::Engine& world) {
  world.createObject("Main Camera").addComponent<engine::Camera>();
  addSprite(world, "bathroom/background.svg", {}, {19.2f, 10.8f}, 0);
  addSprite(world, "bathroom/bathtub.svg", {-4, -1.5f, 0}, {6, 3}, 5);
  addSprite(world, "common/mop.svg", {5, -2.2f, 0}, {1.4f, 2.6f}, 20);
  auto& canvas = world.createObject("Canvas");
  canvas.setLocalScale({0.01f, 0.01f, 1});
  canvas.addComponent<engine::Canvas>();
  auto& home = world.createObject("Home", &canvas);
  home.setLocalPosition({-820, 440, 0});
  home.addComponent<engine::Image>().sprite = "common/button-home.svg";
  home.addComponent<engine::Button>();
  auto& title = world.createObject("Title", &canvas).addComponent<engine::Text>();
  title.text = "Tidy the bathroom!";
  title.fontSize = 72;
  title.size = {900, 120};
}

// From nothing to the first presented frame, headless at 1920 x 1080: SDL, the window and the
// renderer, the font, every sound (read back from the cache folder with argument 1, synthesised
// into an empty one with 0), and one frame of a small scene with its sprites rasterised.
void BM_StartupToFirstFrame(benchmark::State& state) {
  const bool cached = state.range(0) == 1;
  const std::filesystem::path cache = std::filesystem::temp_directory_path() /
                                      ("tidyhouse-bench-cache-" + std::to_string(getpid()));
  std::filesystem::remove_all(cache);
  if (cached) {
    auto warm = openHeadless(state, cache);
    engine::Engine world;
    warm->installClips(world.clips());
  }
  for (auto _ : state) {
    if (!cached) {
      state.PauseTiming();
      std::filesystem::remove_all(cache);
      state.ResumeTiming();
    }
    auto runtime = openHeadless(state, cache);
    if (!runtime) {
      return;
    }
    engine::Engine world;
    runtime->installClips(world.clips());
    buildSmallScene(world);
    runtime->render(world);
    benchmark::DoNotOptimize(runtime->renderStats().rasterisations);
  }
  std::filesystem::remove_all(cache);
  state.SetLabel(cached ? "clips cached" : "clips synthesised");
}
BENCHMARK(BM_StartupToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// 200 sprites of the shared art over a room background, each at its own shape and 0.8 to 2.4
// units across; one in ten wobbles, one in ten shines, and `turnedPercent` of them are turned.
void buildBusyScene(engine::Engine& world, int turnedPercent) {
  world.createObject("Main Camera").addComponent<engine::Camera>();
  addSprite(world, "bathroom/background.svg", {}, {19.2f, 10.8f}, 0);
  auto files = commonSprites();
  for (int i = 0; i < 200; ++i) {
    const std::string& file = files[static_cast<std::size_t>(i) % files.size()];
    engine::Vec2 natural = engine::svgSpriteSize(kSourceDir / "art" / file);
    float across = 0.8f + static_cast<float>(i % 5) * 0.4f;
    float k = across / std::max(natural.x, natural.y);
    float x = -8 + static_cast<float>(i % 20) * 0.85f;
    float y = -4.5f + static_cast<float>(i / 20) * 1.0f;
    auto& sprite = addSprite(world, file, {x, y, 0}, natural * k, 1 + i % 7);
    if (i % 100 < turnedPercent) {
      sprite.gameObject().setLocalRotation({0, 0, static_cast<float>(10 + (i % 4) * 15)});
    }
    sprite.jelly = i % 10 == 3;
    sprite.shiny = i % 10 == 7;
  }
}

// The first frame of the busy scene: every sprite rasterised from its SVG, then drawn.
void BM_Draw200SpritesFirstFrame(benchmark::State& state) {
  auto runtime = openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world;
  buildBusyScene(world, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    runtime->dropRenderCaches();
    state.ResumeTiming();
    runtime->render(world);
  }
  state.counters["rasterisations"] = static_cast<double>(runtime->renderStats().rasterisations);
  state.counters["drawn"] = static_cast<double>(runtime->renderStats().drawnSprites);
}
BENCHMARK(BM_Draw200SpritesFirstFrame)->Arg(10)->Unit(benchmark::kMillisecond);

// Steady frames of the busy scene: the rasters are cached and the game clock runs, so the
// jelly and shine sprites change every frame. The argument is the share of turned sprites: the
// software renderer turns each one through a fresh rotated copy.
void BM_Draw200SpritesSteady(benchmark::State& state) {
  auto runtime = openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world;
  buildBusyScene(world, static_cast<int>(state.range(0)));
  runtime->render(world);
  for (auto _ : state) {
    world.step(1.0 / 60);
    runtime->render(world);
  }
  state.counters["rasterisations"] = static_cast<double>(runtime->renderStats().rasterisations);
  state.counters["cachedMB"] =
      static_cast<double>(runtime->renderStats().cachedRasterBytes) / (1 << 20);
}
BENCHMARK(BM_Draw200SpritesSteady)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
