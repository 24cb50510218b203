#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_sdk.hpp"
#include "ads/test_ads_sdk.hpp"
#include "bench_support.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "platform/runtime.hpp"

namespace {

constexpr int kMainMenu = 0;
constexpr int kLoading = 2;
constexpr int kBathroom = 3;
constexpr double kFrame = 1.0 / 60;

// What lies over the scene: nothing, or one of the test ads as the game shows them.
enum class AdKind { None, Banner, Interstitial, Rewarded };
constexpr std::array<const char*, 4> kAdNames{"no ad", "banner", "interstitial", "rewarded"};

// The ads as the game shows them, loaded without latency.
struct ShownAd {
  std::unique_ptr<ads::TestAdsSdk> sdk;
  std::unique_ptr<ads::BannerView> banner;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  std::unique_ptr<ads::RewardedAd> rewarded;
};

ShownAd showAd(engine::Engine& world, AdKind kind) {
  ads::TestAdsSettings settings;
  settings.initializeSeconds = 0;
  settings.loadSeconds = 0;
  settings.rewardedSeconds = 1000;
  ShownAd shown;
  shown.sdk = std::make_unique<ads::TestAdsSdk>(world, settings);
  shown.sdk->initialize([] {});
  if (kind == AdKind::Banner) {
    shown.banner = shown.sdk->createBanner(ads::kTestBannerUnit, ads::AdSize::SmartBanner,
                                           ads::AdPosition::Top);
    shown.banner->load({});
    shown.banner->show();
  } else if (kind == AdKind::Interstitial) {
    shown.interstitial = shown.sdk->createInterstitial(ads::kTestInterstitialUnit);
    shown.interstitial->load({});
  } else if (kind == AdKind::Rewarded) {
    shown.rewarded = shown.sdk->createRewarded(ads::kTestRewardedUnit);
    shown.rewarded->load({});
  }
  for (int frame = 0; frame < 3; ++frame) {
    world.step(kFrame);
  }
  if (shown.interstitial) {
    shown.interstitial->show();
  } else if (shown.rewarded) {
    shown.rewarded->show();
  }
  world.step(kFrame);
  return shown;
}

// A steady frame of a scene (the bathroom, or the main menu) under each kind of ad, headless at
// 1920 x 1080: what covers or strips cost on top of the scene alone.
void frameUnderAd(benchmark::State& state, int scene) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::EngineOptions options = benchsupport::gameOptions();
  options.services = &runtime->services();
  engine::Engine world(std::move(options));
  runtime->installClips(world.clips());
  world.loadSceneNow(scene);
  auto kind = static_cast<AdKind>(state.range(0));
  ShownAd shown = showAd(world, kind);
  for (int frame = 0; frame < 30; ++frame) {
    world.step(kFrame);
    runtime->render(world);
  }
  for (auto _ : state) {
    world.step(kFrame);
    runtime->render(world);
  }
  state.SetLabel(kAdNames[static_cast<std::size_t>(kind)]);
  state.counters["drawn"] = static_cast<double>(runtime->renderStats().drawnSprites);
}

void BM_RoomFrameUnderAd(benchmark::State& state) {
  frameUnderAd(state, kBathroom);
}
BENCHMARK(BM_RoomFrameUnderAd)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_MenuFrameUnderAd(benchmark::State& state) {
  frameUnderAd(state, kMainMenu);
}
BENCHMARK(BM_MenuFrameUnderAd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The loading scene leading to the bathroom, run frame by frame as the game runs it (step,
// draw) until the room has been on screen for a second, headless at 1920 x 1080 with the
// rasters dropped before each run. The time is the longest frame of the room's (its arrival);
// `loading_ms` is the longest of the loading scene's after its first.
void BM_RoomArrivalLongestFrame(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(benchsupport::gameOptions());
  runtime->installClips(world.clips());
  double longestRoom = 0;
  double longestLoading = 0;
  for (auto _ : state) {
    runtime->dropRenderCaches();
    benchsupport::chooseRoom("BathRoom");
    world.loadSceneNow(kLoading);
    world.step(kFrame);
    runtime->render(world);
    longestRoom = 0;
    longestLoading = 0;
    for (int roomFrames = 0; roomFrames < 60;) {
      const bool loading = world.sceneIndex() == kLoading;
      auto start = std::chrono::steady_clock::now();
      world.step(kFrame);
      runtime->render(world);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      // The frame whose step loads the room is the room's first.
      double& longest = loading && world.sceneIndex() == kLoading ? longestLoading : longestRoom;
      longest = std::max(longest, ms);
      roomFrames += world.sceneIndex() == kBathroom ? 1 : 0;
    }
    state.SetIterationTime(longestRoom / 1000);
  }
  state.counters["loading_ms"] = longestLoading;
}
BENCHMARK(BM_RoomArrivalLongestFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A scene switch as the player makes it: `from` plays for two seconds (as long as a player
// looks at least), then `to` is loaded and the longest of its first 30 frames is the time.
// Headless at 1920 x 1080, rasters dropped before each run.
void BM_SceneSwitchLongestFrame(benchmark::State& state) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  auto runtime = benchsupport::openHeadless(state);
  if (!runtime) {
    return;
  }
  engine::Engine world(benchsupport::gameOptions());
  runtime->installClips(world.clips());
  const auto from = static_cast<int>(state.range(0));
  const auto to = static_cast<int>(state.range(1));
  double longest = 0;
  for (auto _ : state) {
    runtime->dropRenderCaches();
    world.loadSceneNow(from);
    for (int frame = 0; frame < 120; ++frame) {
      world.step(kFrame);
      runtime->render(world);
    }
    world.loadScene(to);
    longest = 0;
    for (int frame = 0; frame < 30; ++frame) {
      auto start = std::chrono::steady_clock::now();
      world.step(kFrame);
      runtime->render(world);
      longest = std::max(longest, std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    }
    state.SetIterationTime(longest / 1000);
  }
}
BENCHMARK(BM_SceneSwitchLongestFrame)
    ->Args({kMainMenu, 1})
    ->Args({1, kLoading})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The yardstick of the frame budgets: one picture as large as the screen, every pixel half
// transparent, blended over a frame at 1920 x 1080 by SDL's software renderer, as the headless
// game draws. Frame costs are given in these blends (docs/performance.md).
void BM_FullScreenBlend(benchmark::State& state) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  SDL_Surface* frame =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
  SDL_Texture* picture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STATIC, kWidth, kHeight)
                                  : nullptr;
  if (!picture) {
    state.SkipWithError(SDL_GetError());
  } else {
    std::vector<Uint32> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = 0x80000000u | static_cast<Uint32>(i * 2654435761u & 0x00ffffffu);
    }
    SDL_UpdateTexture(picture, nullptr, pixels.data(), kWidth * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
      SDL_RenderCopy(renderer, picture, nullptr, nullptr);
      SDL_RenderFlush(renderer);
    }
  }
  if (picture) {
    SDL_DestroyTexture(picture);
  }
  if (renderer) {
    SDL_DestroyRenderer(renderer);
  }
  SDL_FreeSurface(frame);
}
BENCHMARK(BM_FullScreenBlend)->Unit(benchmark::kMillisecond);

}  // namespace
