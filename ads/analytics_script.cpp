/*
 * Initializes the installed analytics before sending the event, and does nothing when none is
 * installed.
 */
#include "ads/analytics_script.hpp"

#include "ads/ad_services.hpp"
#include "engine/registry.hpp"

void AnalyticsScript::start() {
  if (ads::Analytics* analytics = ads::AdServices::analytics()) {
    analytics->initialize();
    analytics->designEvent(kEventId, kEventValue);
  }
}

TIDYHOUSE_BEHAVIOUR(AnalyticsScript);
