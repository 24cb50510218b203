// The promotion feed's reader over any body: it reads the array or says why not, never throws.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "ads/cross_promotion.hpp"
#include "ads/promotion_feed.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  try {
    const FeedReading reading = readPromotionFeed(body, ServerIconAD::kMostFeedEntries);
    if (!reading.readable && reading.error.empty()) {
      fuzz::broken("an unreadable feed without a reason");
    }
    for (const IconAd& ad : reading.entries) {
      if (isPackageIdentifier(ad.bundle_id)) {
        (void)ad.storeLink();
      }
    }
  } catch (const std::exception& error) {
    fuzz::broken(std::string("the feed reader threw: ") + error.what());
  }
  return 0;
}
