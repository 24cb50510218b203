#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_sdk.hpp"
#include "engine/component.hpp"

namespace engine {
class Engine;
}

namespace ads {

// The ad units that the test ads serve; the game's defaults, so that a build
// that names no real units shows test ads and nothing else.
inline constexpr const char* kTestBannerUnit = "test-ads/banner";
inline constexpr const char* kTestInterstitialUnit = "test-ads/interstitial";
inline constexpr const char* kTestRewardedUnit = "test-ads/rewarded";

// How every load ends: with an ad, with no ad to give (no fill), or with an error.
enum class TestLoadOutcome { Fill, NoFill, Error };

struct TestAdsSettings {
  TestLoadOutcome load = TestLoadOutcome::Fill;
  // A loaded full-screen ad that is asked to show fails to instead.
  bool failToShow = false;
  double initializeSeconds = 0.5;
  double loadSeconds = 1.0;
  // Length of the rewarded video's countdown, in whole seconds.
  int rewardedSeconds = 5;
};

// The messages of failed loads and shows, as the ads' failure events carry them.
inline constexpr const char* kNoFillMessage = "No fill";
inline constexpr const char* kLoadErrorMessage = "Internal error";
inline constexpr const char* kNoNetworkMessage = "Network error";
inline constexpr const char* kShowErrorMessage = "The ad could not be shown";

// One ad load the test ads were asked for.
struct TestAdLoad {
  enum class Kind { Banner, Interstitial, Rewarded };
  Kind kind;
  std::string adUnitId;
  AdRequest request;
};

namespace testads {
struct Stage;
}

// The ads SDK of the desktop build: it behaves as a real SDK in test mode,
// without a network behind it. Start-up and loads finish after a latency in
// real time; without an internet connection (the machine's services) loads
// fail. Ads are drawn as UI of the engine, on a canvas of their own that
// survives scene loads and stays above every scene's UI: the banner as a
// strip across the top (or bottom) of the screen, the full-screen ads as covers that
// keep every press and the back key from the game until they are closed.
//
// Ads made by it may outlive it (they are owned by the game), but none may
// be used after its engine is gone.
class TestAdsSdk : public AdsSdk {
 public:
  explicit TestAdsSdk(engine::Engine& engine, TestAdsSettings settings = {});
  ~TestAdsSdk() override;
  TestAdsSdk(const TestAdsSdk&) = delete;
  TestAdsSdk& operator=(const TestAdsSdk&) = delete;

  // Changes apply to the loads and shows asked for from then on.
  TestAdsSettings& settings();

  void initialize(std::function<void()> done) override;
  void setiOSAppPauseOnBackground(bool pause) override;
  std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
  std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

  // What the game asked for, for tests.
  const std::vector<TestAdLoad>& loads() const;
  int initializeRequests() const;
  bool iOSAppPauseOnBackground() const;

 private:
  std::shared_ptr<testads::Stage> stage_;
};

// The canvas that the test ads draw on; its timed routines are the ads'
// latencies and the rewarded video's countdown.
class TestAdsLayer : public engine::Behaviour {};

}  // namespace ads
