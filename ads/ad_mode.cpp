/*
 * Builds the test ads SDK that an ad mode asks for, or none, and publishes it with the analytics
 * as the process's ad services.
 */
#include "ads/ad_mode.hpp"

#include <utility>

namespace ads {

namespace {

std::unique_ptr<TestAdsSdk> testAdsFor(engine::Engine& engine, AdMode mode) {
  if (mode == AdMode::None) {
    return nullptr;
  }
  return std::make_unique<TestAdsSdk>(engine, testAdsSettings(mode));
}

}  // namespace

TestAdsSettings testAdsSettings(AdMode mode) {
  TestAdsSettings settings;
  if (mode == AdMode::NoFill) {
    settings.load = TestLoadOutcome::NoFill;
  } else if (mode == AdMode::Fail) {
    settings.load = TestLoadOutcome::Error;
  }
  return settings;
}

// scope_ is built last and destroyed first, so AdServices stops pointing at the test SDK before
// that is freed.
AdModeServices::AdModeServices(engine::Engine& engine, AdMode mode, Analytics* analytics)
    : mode_(mode), testAds_(testAdsFor(engine, mode)), scope_(testAds_.get(), analytics) {}

}  // namespace ads
