#include "ads/mob_ads_network.hpp"

#include <utility>

#include "ads/ad_services.hpp"
#include "ads/grown_ups_gate.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/log.hpp"
#include "engine/settings.hpp"

void MobAdsNetwork::fields(engine::FieldVisitor& v) {
  v.field("BannerID", BannerID);
  v.field("RewardedVideoId", RewardedVideoId);
  v.field("InterstitialIds", InterstitialIds);
  v.field("PackageName", PackageName);
  v.state("interstitialCounter", interstitialCounter);
  v.state("initialized", initialized);
  v.field("bannerUsed", bannerUsed);
  v.field("intersitialUsed", intersitialUsed);
  v.field("rewardedAdUsed", rewardedAdUsed);
  int bannerStatus = static_cast<int>(custumBannerStatus);
  v.state("custumBannerStatus", bannerStatus);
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
  bool adsReady = instance ? instance->initialized : initialized;
  if (!adsReady) {
    std::string package = packageName();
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

// Until the SDK reports that it is ready, every call asks it again, and each
// completion loads a full set of ads.
void MobAdsNetwork::InitializeAds() {
  if (initialized) {
    return;
  }
  ads::AdsSdk* sdk = ads::AdServices::sdk();
  if (!sdk) {
    engine::Log::info("Ads SDK not available: no ads will be shown");
    return;
  }
  sdk->initialize([wrapper = engine::Ref<MobAdsNetwork>(this)] {
    if (wrapper) {
      wrapper->onAdsInitialized();
    }
  });
}

void MobAdsNetwork::onAdsInitialized() {
  initialized = true;
  if (intersitialUsed) {
    LoadInterstitial(0);
  }
  if (bannerUsed) {
    loadBanner();
  }
  if (rewardedAdUsed) {
    CreateAndLoadRewardedAd();
  }
  interstitialCounter = 0;
  if (ads::AdsSdk* sdk = ads::AdServices::sdk()) {
    sdk->setiOSAppPauseOnBackground(true);
  }
}

// The players are small children: every request says so, both as an app directed at children
// and as a user under the age of consent, and asks for ads fit for general audiences only. Unless
// a grown-up agreed to personalised ads, it also asks for non-personalised ones.
ads::AdRequest MobAdsNetwork::CreateAdRequest() const {
  ads::AdRequestBuilder builder;
  builder.addKeyword("game")
      .tagForChildDirectedTreatment(true)
      .tagForUnderAgeOfConsent(true)
      .setMaxAdContentRating(ads::AdContentRating::G);
  if (engine().settings().getInt("ConsentSet") != 1) {
    builder.addExtra("npa", "1");
  }
  return builder.build();
}

bool MobAdsNetwork::online() const {
  engine::Reachability network = engine().services().reachability();
  return network == engine::Reachability::ViaCarrier ||
         network == engine::Reachability::ViaLocalAreaNetwork;
}

std::string MobAdsNetwork::packageName() const {
  return PackageName.empty() ? engine().services().packageIdentifier() : PackageName;
}

// Banner.

void MobAdsNetwork::loadBanner() {
  ads::AdsSdk* sdk = ads::AdServices::sdk();
  if (!sdk) {
    return;
  }
  if (bannerView) {
    bannerView->destroy();
  }
  ads::AdPosition position =
      kBannerPosition == AMPosition::Top ? ads::AdPosition::Top : ads::AdPosition::Bottom;
  bannerView = sdk->createBanner(BannerID, ads::AdSize::SmartBanner, position);
  subscribeBanner();
  bannerView->load(CreateAdRequest());
}

void MobAdsNetwork::subscribeBanner() {
  ads::BannerEvents& events = bannerView->events;
  events.loaded = [this] {
    if (custumBannerStatus == CustumBannerStatus::show) {
      showBanner();
    } else {
      HideBanner();
    }
    engine::Log::info("HandleAdLoaded event received");
  };
  // The banner stays: later show and hide calls still go to it.
  events.failedToLoad = [](const std::string& message) {
    engine::Log::warning("HandleFailedToReceiveAd event received with message: " + message);
  };
  events.opening = [] { engine::Log::info("HandleAdOpened event received"); };
  events.closed = [] { engine::Log::info("HandleAdClosed event received"); };
  events.leftApplication = [] { engine::Log::info("HandleAdLeftApplication event received"); };
}

void MobAdsNetwork::showBanner() {
  custumBannerStatus = CustumBannerStatus::show;
  if (bannerView) {
    bannerView->show();
  } else if (initialized && bannerUsed) {
    loadBanner();
  }
}

void MobAdsNetwork::HideBanner() {
  custumBannerStatus = CustumBannerStatus::hide;
  if (bannerView) {
    bannerView->hide();
  }
}

// Interstitials.

void MobAdsNetwork::LoadInterstitial(int id) {
  ads::AdsSdk* sdk = ads::AdServices::sdk();
  // Without units there is nothing to rotate through, and nothing to load.
  if (!sdk || InterstitialIds.empty()) {
    return;
  }
  if (id < 0 || static_cast<std::size_t>(id) >= InterstitialIds.size()) {
    LoadInterstitial();
    return;
  }
  if (interstitial) {
    interstitial->destroy();
  }
  interstitial = sdk->createInterstitial(InterstitialIds[static_cast<std::size_t>(id)]);
  subscribeInterstitial();
  interstitial->load(CreateAdRequest());
}

void MobAdsNetwork::LoadInterstitial() {
  ++interstitialCounter;
  if (static_cast<std::size_t>(interstitialCounter) >= InterstitialIds.size()) {
    interstitialCounter = 0;
  }
  LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::subscribeInterstitial() {
  ads::InterstitialEvents& events = interstitial->events;
  events.loaded = [] { engine::Log::info("HandleInterstitialLoaded event received"); };
  // The next show request starts the next load.
  events.failedToLoad = [this](const std::string& message) {
    engine::Log::warning("HandleInterstitialFailedToLoad event received with message: " + message);
    interstitial->events = {};
  };
  events.opening = [] { engine::Log::info("HandleInterstitialOpened event received"); };
  events.closed = [this] {
    engine::Log::info("HandleInterstitialClosed event received");
    interstitial->events = {};
    LoadInterstitial();
  };
  events.leftApplication = [] {
    engine::Log::info("HandleInterstitialLeftApplication event received");
  };
}

// With nothing loaded, the request moves the rotation on instead, so that
// a unit that failed is not asked again at once.
void MobAdsNetwork::ShowInterstitial() {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
  } else if (online() && initialized) {
    LoadInterstitial();
  }
}

// Rewarded videos.

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  ads::AdsSdk* sdk = ads::AdServices::sdk();
  if (!sdk) {
    return;
  }
  rewardedAd = sdk->createRewarded(RewardedVideoId);
  subscribeRewarded();
  rewardedAd->load(CreateAdRequest());
}

void MobAdsNetwork::subscribeRewarded() {
  ads::RewardedEvents& events = rewardedAd->events;
  events.loaded = [] { engine::Log::info("RewardedAdLoaded event received"); };
  // The next show request starts the next load (and fails at once).
  events.failedToLoad = [this](const std::string& message) {
    rewardedAd->events = {};
    engine::Log::warning("RewardedAdFailedToLoad event received with message: " + message);
  };
  events.opening = [] { engine::Log::info("RewardedAdOpening event received"); };
  events.failedToShow = [this](const std::string& message) {
    rewardedAd->events = {};
    answerRewardedRequest(false);
    CreateAndLoadRewardedAd();
    engine::Log::warning("RewardedAdFailedToShow event received with message: " + message);
  };
  events.userEarnedReward = [this] { answerRewardedRequest(true); };
  // Closing answers nothing: a player who closes the video before its end
  // earns nothing and is not told of a failure either.
  events.closed = [this] {
    rewardedAd->events = {};
    CreateAndLoadRewardedAd();
    engine::Log::info("RewardedAdClosed event received");
  };
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd && rewardedAd->isLoaded()) {
    rewardedAd->show();
    return;
  }
  bool notReadyYet = rewardedAd != nullptr;
  if (online() && initialized && rewardedAdUsed) {
    CreateAndLoadRewardedAd();
  }
  answerRewardedRequest(false);
  if (notReadyYet) {
    engine::Log::info("Rewarded ad is not ready yet");
  }
}

void MobAdsNetwork::answerRewardedRequest(bool earned) {
  // Moved out first: the callback may well ask for another video.
  auto answer = std::move(earned ? successAction : failAction);
  successAction = nullptr;
  failAction = nullptr;
  if (answer) {
    answer();
  }
}

// Like every link out of the game, the store page waits for a grown-up.
void MobAdsNetwork::RateUs() {
  ads::openLinkForGrownUps(engine(), "market://details?id=" + packageName());
}

TIDYHOUSE_BEHAVIOUR(MobAdsNetwork);
