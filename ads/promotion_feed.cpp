/*
 * Turns the text of a promotion feed into usable entries and builds the store link for each
 * promoted app. readPromotionFeed parses the body and hands its elements one by one to
 * CreateIconFromJSON, which returns either an entry or a one-line problem, so a bad element costs
 * only itself, while a body that is not a JSON array yields no entries. Reading checks types only;
 * the form of an identifier is tested separately by isPackageIdentifier.
 */
#include "ads/promotion_feed.hpp"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "ads/grown_ups_gate.hpp"

namespace {

using nlohmann::json;

constexpr std::size_t kMaxPackageIdentifierLength = 255;

// Plain range tests do not depend on the locale and take negative char values, which std::isalpha
// does not accept.
bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Unsigned values are compared first because reading them as int64 could wrap:
// 18446744073709551615 would become -1 and pass. A number written as 3.0 is a float and is
// refused.
bool fitsInt32(const json& value) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax);
  }
  return value.is_number_integer() &&
         value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
         value.get<std::int64_t>() <= kMax;
}

// Copies a string field; false when it is missing (and required) or not a string.
bool readString(const json& entry, const char* key, bool required, std::string& out,
                std::string& problem) {
  auto it = entry.find(key);
  if (it == entry.end()) {
    if (required) {
      problem = std::string("\"") + key + "\" is missing";
    }
    // An absent optional key leaves `out` and `problem` untouched.
    return !required;
  }
  // A key that is present with null fails here, even when it is optional.
  if (!it->is_string()) {
    problem = std::string("\"") + key + "\" is not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

std::optional<IconAd> IconAd::CreateIconFromJSON(const json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "not an object";
    return std::nullopt;
  }
  IconAd ad;
  if (auto id = entry.find("id"); id != entry.end()) {
    if (!fitsInt32(*id)) {
      problem = "\"id\" is not a 32-bit integer";
      return std::nullopt;
    }
    ad.id = static_cast<std::int32_t>(id->get<std::int64_t>());
  }
  auto active = entry.find("active");
  if (active == entry.end() || !active->is_boolean()) {
    problem = active == entry.end() ? "\"active\" is missing" : "\"active\" is not true or false";
    return std::nullopt;
  }
  ad.active = active->get<bool>();
  // The chain stops at the first failure, so `problem` names that field.
  if (!readString(entry, "bundle_id", true, ad.bundle_id, problem) ||
      !readString(entry, "image_link", true, ad.image_link, problem) ||
      !readString(entry, "image_url", false, ad.image_url, problem) ||
      !readString(entry, "hit_link", false, ad.hit_link, problem)) {
    return std::nullopt;
  }
  return ad;
}

std::string IconAd::storeLink() const {
  // Encoding keeps a character such as & or # in the identifier from ending the query value.
  return std::string(kStoreDetailsAddress) + "?id=" + urlEncode(bundle_id);
}

void IconAd::CallIcon(engine::Engine& engine) const {
  ads::openLinkForGrownUps(engine, storeLink());
}

FeedReading readPromotionFeed(std::string_view body, std::size_t maxEntries) {
  FeedReading reading;
  json feed;
  try {
    feed = json::parse(body);
  } catch (const json::exception& error) {
    // Any of the parser's errors: a syntax error, a number beyond a double's range (which the
    // parser reports as out of range, not as a parse error), text that is not UTF-8.
    reading.error = std::string("not JSON: ") + error.what();
    return reading;
  }
  if (!feed.is_array()) {
    reading.error = std::string("a JSON ") + feed.type_name() + ", not an array";
    return reading;
  }
  reading.readable = true;
  // With 12 elements and a limit of 10, 10 are read and 2 are counted as ignored.
  const std::size_t read = std::min(feed.size(), maxEntries);
  reading.ignored = feed.size() - read;
  for (std::size_t index = 0; index < read; ++index) {
    std::string problem;
    if (auto ad = IconAd::CreateIconFromJSON(feed[index], problem)) {
      reading.entries.push_back(std::move(*ad));
    } else {
      // The index is the position in the feed; after a skip it no longer matches the position in
      // `entries`.
      reading.problems.push_back("entry " + std::to_string(index) + " skipped: " + problem);
    }
  }
  return reading;
}

bool isPackageIdentifier(std::string_view text) {
  if (text.empty() || text.size() > kMaxPackageIdentifierLength) {
    return false;
  }
  int parts = 0;
  bool partStart = true;
  for (char c : text) {
    if (partStart) {
      if (!isAsciiLetter(c)) {
        return false;
      }
      ++parts;
      partStart = false;
    } else if (c == '.') {
      partStart = true;
    } else if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') {
      return false;
    }
  }
  // "com.example" ends with two parts and passes; "com." still awaits a part, and "game" has only
  // one.
  return !partStart && parts >= 2;
}

std::string urlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      // Where char is signed, a byte above 0x7F would be negative and index outside kHex; as
      // unsigned, 0xC3 gives %C3.
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}
