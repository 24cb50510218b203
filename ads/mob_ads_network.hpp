#pragma once

#include <functional>
#include <string>

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The one object through which the game asks for advertising. It lives on an
// object of the main menu scene, survives every later load, and a copy in a
// menu scene loaded again removes itself. Callers never wait for an ad: every
// operation returns at once, a show call with no ad ready shows nothing, and a
// rewarded request that cannot be served reports failure at once.
//
// No ads SDK serves the game yet, so no ad is ever ready: the operations keep
// that promise without one.
class MobAdsNetwork : public engine::Behaviour {
 public:
  // What the game last asked of the banner.
  enum class CustumBannerStatus { hide = 0, show = 1 };

  // The surviving wrapper; empty until the first one is created.
  static inline engine::Ref<MobAdsNetwork> instance;

  void fields(engine::FieldVisitor& v) override;
  void awake() override;
  void start() override;

  static void operations(engine::OperationTable<MobAdsNetwork>& ops);

  void InitializeAds();
  void showBanner();
  void HideBanner();
  void ShowInterstitial();
  // At most one of the two is called: Success when the player earned the
  // reward, Fail when the video cannot be shown.
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void RateUs();

  // Ad unit identifiers, set in the scene for the SDK that will serve them.
  std::string BannerID;
  std::string RewardedVideoId;
  int interstitialCounter = -1;
  bool initialized = false;
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  CustumBannerStatus custumBannerStatus = CustumBannerStatus::hide;

 private:
  // Assumed until InitializeAds finds that no SDK is there to start.
  bool sdkAvailable = true;
  std::function<void()> successAction;
  std::function<void()> failAction;
};
