#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_sdk.hpp"
#include "ads/test_ads_sdk.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The one object through which the game asks for advertising. It lives on an
// object of the main menu scene, survives every later load, and a copy in a
// menu scene loaded again removes itself. Callers never wait for an ad: every
// operation returns at once, a show call with no ad ready shows nothing, and a
// rewarded request that cannot be served reports failure at once.
//
// It keeps at most one ad of each kind, loads the next one after each is used,
// rotates through the interstitial units, and remembers whether the banner
// was last asked to show or hide, so that a banner that loads late obeys. The
// ads SDK is the process's (ads::AdServices); without one, no ad is ever ready.
class MobAdsNetwork : public engine::Behaviour {
 public:
  // What the game last asked of the banner.
  enum class CustumBannerStatus { hide = 0, show = 1 };
  enum class AMPosition { Top = 0, Bottom = 1 };
  static constexpr AMPosition kBannerPosition = AMPosition::Top;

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
  // reward, Fail at once when no video is ready or later when showing it
  // failed; neither when the player closed the video before its end.
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void RateUs();

  // Ad unit identifiers: the test ads' units unless the scene names real ones.
  std::string BannerID = ads::kTestBannerUnit;
  std::string RewardedVideoId = ads::kTestRewardedUnit;
  std::vector<std::string> InterstitialIds{ads::kTestInterstitialUnit};
  // The game's package in the store; empty: the app's own package identifier.
  std::string PackageName;
  // Index in InterstitialIds of the last interstitial the rotation loaded.
  int interstitialCounter = -1;
  bool initialized = false;
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  CustumBannerStatus custumBannerStatus = CustumBannerStatus::hide;

 private:
  void onAdsInitialized();
  ads::AdRequest CreateAdRequest() const;
  bool online() const;
  std::string packageName() const;

  void loadBanner();
  void subscribeBanner();

  void LoadInterstitial(int id);
  // Moves the rotation on by one and loads that unit.
  void LoadInterstitial();
  void subscribeInterstitial();

  void CreateAndLoadRewardedAd();
  void subscribeRewarded();
  // Hands the outcome of the last rewarded request to one of its callbacks,
  // and forgets both, so that a request is answered once.
  void answerRewardedRequest(bool earned);

  std::function<void()> successAction;
  std::function<void()> failAction;
  std::unique_ptr<ads::BannerView> bannerView;
  std::unique_ptr<ads::InterstitialAd> interstitial;
  std::unique_ptr<ads::RewardedAd> rewardedAd;
};
