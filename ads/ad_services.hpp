#pragma once

#include "ads/ads_sdk.hpp"
#include "ads/analytics.hpp"

namespace ads {

// The ads SDK and the analytics that serve the whole process, chosen once by
// the program at start (and by each test for itself). Either may be missing:
// the game then shows no ads, or sends no analytics. Nothing is owned here.
class AdServices {
 public:
  static AdsSdk* sdk() { return sdk_; }
  static Analytics* analytics() { return analytics_; }
  static void set(AdsSdk* sdk, Analytics* analytics) {
    sdk_ = sdk;
    analytics_ = analytics;
  }

 private:
  static inline AdsSdk* sdk_ = nullptr;
  static inline Analytics* analytics_ = nullptr;
};

// Sets the services for as long as it lives, then puts back the ones before.
class ScopedAdServices {
 public:
  ScopedAdServices(AdsSdk* sdk, Analytics* analytics)
      : previousSdk_(AdServices::sdk()), previousAnalytics_(AdServices::analytics()) {
    AdServices::set(sdk, analytics);
  }
  ~ScopedAdServices() { AdServices::set(previousSdk_, previousAnalytics_); }
  ScopedAdServices(const ScopedAdServices&) = delete;
  ScopedAdServices& operator=(const ScopedAdServices&) = delete;

 private:
  AdsSdk* previousSdk_;
  Analytics* previousAnalytics_;
};

}  // namespace ads
