#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/ad_mode.hpp"
#include "ads/mob_ads_network.hpp"
#include "ads/test_ads_sdk.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/services.hpp"
#include "feedback/scene_files.hpp"
#include "support/driver.hpp"
#include "support/gate_fixture.hpp"

namespace adstest {

// A main menu (0) holding the wrapper, and a room (1) with a camera and a
// button of its own; test ads served on a network, the settings in memory.
class AdsFixture : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  static nlohmann::json camera() {
    return {{"name", "Main Camera"},
            {"position", {0, 0, -10}},
            {"components", nlohmann::json::array({{{"type", "Camera"}}})}};
  }
  static nlohmann::json wrapperObject(const std::vector<std::string>& interstitials) {
    return {{"name", "Ads"},
            {"components", nlohmann::json::array({{{"type", "MobAdsNetwork"},
                                                   {"BannerID", "banner-unit"},
                                                   {"RewardedVideoId", "rewarded-unit"},
                                                   {"InterstitialIds", interstitials}}})}};
  }
  static nlohmann::json roomScene() {
    return {{"objects",
             nlohmann::json::array(
                 {camera(),
                  {{"name", "Room"}},
                  {{"name", "Canvas"},
                   {"scale", 0.01},
                   {"components", nlohmann::json::array({{{"type", "Canvas"}}})},
                   {"children",
                    nlohmann::json::array(
                        {{{"name", "Next"},
                          {"position", {-600, 300, 0}},
                          {"components", nlohmann::json::array(
                                             {{{"type", "Image"}}, {{"type", "Button"}}})}}})}}})}};
  }
  explicit AdsFixture(std::vector<std::string> interstitialUnits = {"unit-x", "unit-y", "unit-z"})
      : Driver(engine, kFrame), interstitialUnits_(std::move(interstitialUnits)) {}

  std::vector<std::string> interstitialUnits_;

  feedbacktest::SceneFiles files{"ads"};
  engine::RecordingServices services = [] {
    engine::RecordingServices s;
    s.network = engine::Reachability::ViaLocalAreaNetwork;
    return s;
  }();
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.sceneFiles =
        files.write({{{"objects", nlohmann::json::array({camera(),
                                                         wrapperObject(interstitialUnits_),
                                                         {{"name", "Menu"}},
                                                         gatetest::gateObject()})}},
                     roomScene()});
    o.services = &services;
    return o;
  }();
  engine::Engine engine{options};
  ads::AdModeServices adMode{engine, ads::AdMode::Fill, nullptr};
  ads::TestAdsSdk& sdk = *adMode.testAds();

  // Enough frames for `seconds` of waiting and the event that follows it.
  void wait(double seconds) { step(static_cast<int>(std::ceil(seconds / kFrame)) + 2); }
  void waitForLoads() { wait(sdk.settings().loadSeconds); }

  MobAdsNetwork& wrapper() {
    engine.loadSceneNow(0);
    step();
    return *MobAdsNetwork::instance;
  }
  // The wrapper once the SDK is ready and the first ads have loaded.
  MobAdsNetwork& initialised() {
    MobAdsNetwork& ads = wrapper();
    ads.InitializeAds();
    wait(sdk.settings().initializeSeconds);
    waitForLoads();
    return ads;
  }

  // The test ads' UI that is on screen now, or null.
  engine::GameObject* onScreen(const std::string& path) const {
    engine::GameObject* object = engine.find("/Test Ads/" + path);
    return object && object->activeInHierarchy() && !object->destroyPending() ? object : nullptr;
  }
  engine::GameObject* banner() const { return onScreen("Banners/Banner"); }
  engine::GameObject* interstitialCover() const { return onScreen("Full Screen/Interstitial"); }
  engine::GameObject* videoCover() const { return onScreen("Full Screen/Rewarded Video"); }

  // A tap on the middle of an ad's own button.
  void click(const engine::GameObject& object) { tap(object.position().xy()); }
  // Closes the full-screen ad that shows, and lets its closed event arrive.
  void closeCover(engine::GameObject& cover) {
    click(*cover.findChild("Close"));
    step();
  }

  std::vector<std::string> loadedUnits(ads::TestAdLoad::Kind kind) const {
    std::vector<std::string> units;
    for (const auto& load : sdk.loads()) {
      if (load.kind == kind) {
        units.push_back(load.adUnitId);
      }
    }
    return units;
  }
};

}  // namespace adstest
