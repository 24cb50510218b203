#pragma once

#include <memory>

#include "ads/ad_services.hpp"
#include "ads/analytics.hpp"
#include "ads/test_ads_sdk.hpp"

namespace engine {
class Engine;
}

namespace ads {

// Whether the game shows ads, and how the test ads answer when it does. A family's desktop and
// page show none: no ads SDK is started, nothing is loaded or drawn, and every room is open
// (RewardedScript opens its locks when there is nobody to play a video). The other three modes
// serve the test-ads SDK, for tests and demos of the ads.
enum class AdMode { None, Fill, NoFill, Fail };

// The test ads' settings for a mode that shows ads.
TestAdsSettings testAdsSettings(AdMode mode);

// The process's ads for one mode, set as the ad services (ads::AdServices) for as long as this
// lives: the test ads for fill, nofill and fail, no SDK at all for none. The analytics, which
// may be null, serve in every mode.
class AdModeServices {
 public:
  AdModeServices(engine::Engine& engine, AdMode mode, Analytics* analytics);
  AdModeServices(const AdModeServices&) = delete;
  AdModeServices& operator=(const AdModeServices&) = delete;

  AdMode mode() const { return mode_; }
  // The test ads, or null in mode none.
  TestAdsSdk* testAds() const { return testAds_.get(); }

 private:
  AdMode mode_;
  std::unique_ptr<TestAdsSdk> testAds_;
  ScopedAdServices scope_;
};

}  // namespace ads
