#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/downloaded_images.hpp"
#include "engine/services.hpp"

namespace engine {
class Engine;
}

// The promotion feed: a JSON array of flat objects, one per promoted app,
//   [{"id": 3, "bundle_id": "com.example.app", "image_url": "...", "active": true,
//     "image_link": "https://.../icon.png", "hit_link": "..."}, ...]
// Keys other than these are ignored.

// The store page of a promoted app; the identifier goes into its query. The
// host is that of the app store the game is published in; this one stands in
// until the store is chosen.
inline constexpr std::string_view kStoreDetailsAddress =
    "https://apps.store.example/store/apps/details";

// One promoted app of the feed, and its icon once downloaded.
struct IconAd {
  std::int32_t id = 0;    // the entry's number on the server; not used by the game
  std::string bundle_id;  // the promoted app's package identifier
  std::string image_url;  // kept, not used
  bool active = false;
  std::string image_link;  // where its icon is downloaded from
  std::string hit_link;    // kept, not used

  // Filled when the icon has arrived: the entry's own pixels, the sprite name
  // that shows them, and whether that sprite exists.
  engine::DownloadedImage myTexture;
  std::string spriteRunTime;
  bool ready = false;

  // Reads one feed object. bundle_id, image_link and active must be there with
  // their types; id, image_url and hit_link, which the game does not use, may
  // be left out but not be of another type. Empty, with `problem` set to one
  // line, when the object cannot be used.
  static std::optional<IconAd> CreateIconFromJSON(const nlohmann::json& entry,
                                                  std::string& problem);

  // The store page of bundle_id, the identifier URL-encoded.
  std::string storeLink() const;
  // Asks the scene's grown-ups' gate to open the store page.
  void CallIcon(engine::Engine& engine) const;
};

// What was read from one feed body.
struct FeedReading {
  bool readable = false;  // the body is a JSON array; if not, `error` says what it is
  std::string error;
  std::vector<IconAd> entries;        // the usable objects, in feed order
  std::vector<std::string> problems;  // one line per object that was skipped
  std::size_t ignored = 0;            // elements past the first `maxEntries`, not read
};

// Reads the body as the JSON array it is, its first `maxEntries` elements only.
// Objects that cannot be used are skipped, each with a line in `problems`.
FeedReading readPromotionFeed(std::string_view body, std::size_t maxEntries);

// A package identifier as app stores accept it: two or more dot-separated
// parts, each a letter followed by letters, digits or underscores.
bool isPackageIdentifier(std::string_view text);

// Percent-encodes everything but the unreserved characters of a URL.
std::string urlEncode(std::string_view text);
