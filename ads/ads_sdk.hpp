#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the game needs of a mobile ads SDK, and nothing more: start-up, ad
// requests, and the three kinds of ad with their events. Every callback and
// event is delivered on the game thread at the start of a frame, never from
// inside the call that caused it, so a handler may call back into the SDK.
namespace ads {

// The most grown-up content an ad may show, lowest first: general audiences, parental guidance,
// teens, mature audiences.
enum class AdContentRating { G, PG, T, MA };

// One ad request: keywords and extras that the ad network reads, and who the ad is for. A
// request is for a grown-up until it says otherwise.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
  bool childDirected = false;      // the app is directed at children (no behavioural ads)
  bool underAgeOfConsent = false;  // the user is under the age of consent for data use
  AdContentRating maxContentRating = AdContentRating::MA;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
  }
  AdRequestBuilder& addExtra(std::string key, std::string value) {
    request_.extras[std::move(key)] = std::move(value);
    return *this;
  }
  AdRequestBuilder& tagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected = childDirected;
    return *this;
  }
  AdRequestBuilder& tagForUnderAgeOfConsent(bool underAge) {
    request_.underAgeOfConsent = underAge;
    return *this;
  }
  AdRequestBuilder& setMaxAdContentRating(AdContentRating rating) {
    request_.maxContentRating = rating;
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

// Full screen width, height chosen by the SDK.
enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

using AdHandler = std::function<void()>;
using AdMessageHandler = std::function<void(const std::string& message)>;

// Handlers are subscribed by setting them and unsubscribed by clearing them.
struct BannerEvents {
  AdHandler loaded;
  AdMessageHandler failedToLoad;
  AdHandler opening;
  AdHandler closed;
  AdHandler leftApplication;
};

struct InterstitialEvents {
  AdHandler loaded;
  AdMessageHandler failedToLoad;
  AdHandler opening;
  AdHandler closed;
  AdHandler leftApplication;
};

struct RewardedEvents {
  AdHandler loaded;
  AdMessageHandler failedToLoad;
  AdHandler opening;
  AdMessageHandler failedToShow;
  AdHandler userEarnedReward;
  AdHandler closed;
};

// A banner keeps its place on screen for as long as it lives; show and hide
// only change whether it is seen.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Takes the banner off the screen for good; the object only waits to be dropped.
  virtual void destroy() = 0;
  BannerEvents events;
};

// Loaded once, shown once.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
  InterstitialEvents events;
};

// Loaded once, shown once; dropping the object is all it takes to let it go.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  RewardedEvents events;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;
  // `done` is called once the SDK is ready to load ads.
  virtual void initialize(std::function<void()> done) = 0;
  // On iOS: whether the app is paused while a full-screen ad keeps it in the background.
  virtual void setiOSAppPauseOnBackground(bool pause) = 0;
  virtual std::unique_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
  virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
};

}  // namespace ads
