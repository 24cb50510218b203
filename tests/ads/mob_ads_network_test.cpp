#include "ads/mob_ads_network.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "feedback/scene_files.hpp"

namespace adstest {
namespace {

using nlohmann::json;

// The main menu (0), which holds the wrapper, and a room (1).
class MobAdsNetworkTest : public ::testing::Test {
 protected:
  static json menuScene() {
    return json{
        {"objects",
         json::array({json{{"name", "Ads"},
                           {"components", json::array({json{{"type", "MobAdsNetwork"},
                                                            {"BannerID", "banner-unit"}}})}},
                      json{{"name", "Menu"}}})}};
  }
  static json roomScene() { return json{{"objects", json::array({json{{"name", "Room"}}})}}; }

  feedbacktest::SceneFiles files{"mob-ads"};
  engine::RecordingServices services;
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.sceneFiles = files.write({menuScene(), roomScene()});
    o.services = &services;
    return o;
  }();
  engine::Engine engine{options};

  MobAdsNetwork& wrapper() {
    engine.loadSceneNow(0);
    engine.step(1.0 / 60);
    return *MobAdsNetwork::instance;
  }
};

TEST_F(MobAdsNetworkTest, FirstWrapperSurvivesAndTheMenuCopyRemovesItself) {
  MobAdsNetwork& first = wrapper();
  EXPECT_EQ(first.BannerID, "banner-unit");
  engine.loadSceneNow(1);
  ASSERT_EQ(MobAdsNetwork::instance.get(), &first);

  engine.loadSceneNow(0);
  EXPECT_EQ(MobAdsNetwork::instance.get(), &first);
  engine.step(1.0 / 60);
  int wrappers = 0;
  for (auto* o : engine.objectsInHierarchyOrder()) {
    wrappers += o->getComponent<MobAdsNetwork>() ? 1 : 0;
  }
  EXPECT_EQ(wrappers, 1);
  EXPECT_EQ(MobAdsNetwork::instance.get(), &first);
  EXPECT_NE(engine.find("/Menu"), nullptr);
}

TEST_F(MobAdsNetworkTest, RewardedRequestFailsAtOnceAndNeverSucceeds) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  int successes = 0;
  int failures = 0;
  for (int attempt = 1; attempt <= 2; ++attempt) {
    ads.ShowRewardedAd([&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(failures, attempt);
  }
  for (int i = 0; i < 120; ++i) {
    engine.step(1.0 / 60);
  }
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(failures, 2);
}

// The failure handler may ask again straight away; the wrapper then replaces
// the handler that is still running, which must stay intact until it returns.
TEST_F(MobAdsNetworkTest, FailCallbackMayAskForAnotherVideo) {
  MobAdsNetwork& ads = wrapper();
  std::vector<std::string> notes;
  std::function<void()> retryOnce = [&, note = std::string(100, 'n')] {
    if (notes.empty()) {
      notes.push_back("retry");
      ads.ShowRewardedAd({}, retryOnce);
    }
    notes.push_back(note);
  };
  ads.ShowRewardedAd({}, retryOnce);
  EXPECT_EQ(notes,
            (std::vector<std::string>{"retry", std::string(100, 'n'), std::string(100, 'n')}));
}

TEST_F(MobAdsNetworkTest, RateUsOpensTheStorePageOfThePackage) {
  services.package = "com.example.tidy";
  wrapper().RateUs();
  ASSERT_EQ(services.openedUrls.size(), 1u);
  EXPECT_EQ(services.openedUrls.front(), "market://details?id=com.example.tidy");
}

TEST_F(MobAdsNetworkTest, StartLogsThePackageOrAsksForOne) {
  for (const std::string& package : {std::string("com.example.tidy"), std::string()}) {
    SCOPED_TRACE(package);
    services.package = package;
    engine::LogCapture log;
    engine::Engine run(options);
    run.loadSceneNow(0);
    run.step(1.0 / 60);
    EXPECT_TRUE(package.empty() ? log.contains("Enter a valid package name in inspector view!")
                                : log.contains("Package Name IS :" + package));
  }
}

TEST_F(MobAdsNetworkTest, InitializeLogsThatNoSdkServesAndLeavesAdsUninitialised) {
  MobAdsNetwork& ads = wrapper();
  engine::LogCapture log;
  ads.InitializeAds();
  EXPECT_TRUE(log.contains("Ads SDK not available: no ads will be shown"));
  EXPECT_FALSE(ads.initialized);
}

TEST_F(MobAdsNetworkTest, BannerCallsRememberTheLastWish) {
  MobAdsNetwork& ads = wrapper();
  EXPECT_EQ(ads.custumBannerStatus, MobAdsNetwork::CustumBannerStatus::show);
  ASSERT_TRUE(ads.invoke("HideBanner"));
  EXPECT_EQ(ads.custumBannerStatus, MobAdsNetwork::CustumBannerStatus::hide);
  ASSERT_TRUE(ads.invoke("showBanner"));
  EXPECT_EQ(ads.custumBannerStatus, MobAdsNetwork::CustumBannerStatus::show);
}

// A caller that asks for an interstitial and loads a scene in the same step
// always reaches the new scene.
TEST_F(MobAdsNetworkTest, InterstitialRequestNeverHoldsUpASceneLoad) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  ASSERT_TRUE(ads.invoke("ShowInterstitial"));
  engine.loadScene(1);
  engine.step(1.0 / 60);
  EXPECT_EQ(engine.sceneIndex(), 1);
  EXPECT_NE(engine.find("/Room"), nullptr);
}

}  // namespace
}  // namespace adstest
