#include "ads/mob_ads_network.hpp"

#include <utility>

#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/log.hpp"

void MobAdsNetwork::fields(engine::FieldVisitor& v) {
  v.field("BannerID", BannerID);
  v.field("RewardedVideoId", RewardedVideoId);
  v.state("interstitialCounter", interstitialCounter);
  v.state("initialized", initialized);
  v.field("bannerUsed", bannerUsed);
  v.field("intersitialUsed", intersitialUsed);
  v.field("rewardedAdUsed", rewardedAdUsed);
  int bannerStatus = static_cast<int>(custumBannerStatus);
  v.state("custumBannerStatus", bannerStatus);
  v.state("sdkAvailable", sdkAvailable);
}

// The menu scene that holds the wrapper is loaded again whenever the player
// returns to it; the wrapper made on the first visit goes on and the new copy
// takes its whole object away before anything of it runs.
void MobAdsNetwork::awake() {
  MobAdsNetwork* first = instance.get();
  if (first && first != this && !first->gameObject().destroyPending()) {
    engine().destroy(gameObject());
    return;
  }
  engine().surviveLoads(gameObject());
  instance = this;
}

void MobAdsNetwork::start() {
  if (!initialized) {
    std::string package = engine().services().packageIdentifier();
    if (package.empty()) {
      engine::Log::error("Enter a valid package name in inspector view!");
    } else {
      engine::Log::info("Package Name IS :" + package);
    }
  }
  custumBannerStatus = CustumBannerStatus::show;
}

void MobAdsNetwork::operations(engine::OperationTable<MobAdsNetwork>& ops) {
  ops.add("InitializeAds", &MobAdsNetwork::InitializeAds)
      .add("showBanner", &MobAdsNetwork::showBanner)
      .add("HideBanner", &MobAdsNetwork::HideBanner)
      .add("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
      .add("RateUs", &MobAdsNetwork::RateUs);
}

// No ads SDK is linked into the game, so the start request only notes that
// none will ever report ready; `initialized` stays false for the whole run.
void MobAdsNetwork::InitializeAds() {
  if (initialized) {
    return;
  }
  sdkAvailable = false;
  engine::Log::info("Ads SDK not available: no ads will be shown");
}

// The wish is remembered so that a banner loaded later could obey it; with
// no SDK there is no banner to show now.
void MobAdsNetwork::showBanner() {
  custumBannerStatus = CustumBannerStatus::show;
}

void MobAdsNetwork::HideBanner() {
  custumBannerStatus = CustumBannerStatus::hide;
}

// Nothing is ever loaded, so there is nothing to show; the caller goes on at
// once, usually by loading a scene in the same step.
void MobAdsNetwork::ShowInterstitial() {}

// No video is ever ready, so the request fails at once and never succeeds.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  // A copy, because the callback may well ask for another video.
  if (auto fail = failAction) {
    fail();
  }
}

void MobAdsNetwork::RateUs() {
  engine().services().openUrl("market://details?id=" + engine().services().packageIdentifier());
}

TIDYHOUSE_BEHAVIOUR(MobAdsNetwork);
