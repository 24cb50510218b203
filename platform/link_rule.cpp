/*
 * Judges a URL by its text alone. The part before the first colon must be a well-formed scheme
 * from a short list, a host must begin right after two slashes, and last the whole text is scanned
 * for spaces and control bytes.
 */
#include "platform/link_rule.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {

namespace {

constexpr std::array<std::string_view, 3> kAllowedSchemes{"http", "https", "market"};

bool isSchemeCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool linkAllowed(std::string_view url) {
  auto colon = url.find(':');
  // The order matters: url[0] is read only once a colon is found beyond index 0, so an empty url
  // never gets that far.
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                   isSchemeCharacter)) {
    return false;
  }
  std::string scheme = lowercase(url.substr(0, colon));
  if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) == kAllowedSchemes.end()) {
    return false;
  }
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
      rest[2] == '#') {
    return false;  // no host
  }
  // A real URL has its spaces and controls percent-encoded; anything else is not one.
  return std::all_of(url.begin(), url.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
  });
}

}  // namespace platform
