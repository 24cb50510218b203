/*
 * Decides which links may leave the game and answers its other requests to a desktop, the network
 * state and the screen saver. A link goes through the scheme, host and character tests of
 * linkAllowed, then ends in the log on a headless run or goes on to SDL. The network state comes
 * from a walk over the system's interfaces, kept between calls, unless a fixed value was given at
 * construction.
 */
#include "platform/desktop_services.hpp"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/log.hpp"

namespace platform {

namespace {

// Entries must be lower case, since a link's scheme is lowered before it is compared with them.
constexpr std::array<std::string_view, 3> kAllowedSchemes{"http", "https", "market"};
constexpr auto kReachabilityRefresh = std::chrono::seconds(1);

bool isSchemeCharacter(char c) {
  // Without the cast a char above 0x7f could be negative, for which isalnum is undefined.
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
  // Ruling out a missing or leading colon first also guarantees that url[0] exists.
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
  // The size test keeps rest[2] in range. Only the first character after the two slashes is looked
  // at: a third slash, a query or a fragment there means that the host is empty.
  if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
      rest[2] == '#') {
    return false;  // no host
  }
  // A real URL has its spaces and controls percent-encoded; anything else is not one.
  return std::all_of(url.begin(), url.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    // Compared as unsigned, bytes from 0x80 up pass; as a signed char they would be negative and
    // be refused.
    return byte > 0x20 && byte != 0x7f;
  });
}

// One usable entry settles the answer, so the walk stops at the first; an empty list gives
// NotReachable.
engine::Reachability reachabilityOf(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) {
      continue;
    }
    int family = i->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) {
      return engine::Reachability::ViaLocalAreaNetwork;
    }
  }
  return engine::Reachability::NotReachable;
}

DesktopServices::DesktopServices(bool headless, std::string packageIdentifier,
                                 std::optional<engine::Reachability> network)
    : headless_(headless), packageIdentifier_(std::move(packageIdentifier)), network_(network) {}

// SDL hands the link to the desktop's own opener (xdg-open), as one argument and never through
// a shell; the allow-list above decides first what may be handed on at all.
void DesktopServices::openUrl(const std::string& url) {
  if (!linkAllowed(url)) {
    engine::Log::warning("refused to open URL: " + url);
    return;
  }
  if (headless_) {
    engine::Log::info("open URL (headless, not launched): " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::Log::warning("cannot open URL " + url + ": " + SDL_GetError());
  }
}

engine::Reachability DesktopServices::reachability() const {
  if (network_) {
    return *network_;
  }
  auto now = std::chrono::steady_clock::now();
  // The steady clock does not follow changes of the wall clock, which could otherwise hold an old
  // reading for too long.
  if (!lastReading_ || now - lastReadAt_ >= kReachabilityRefresh) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
      lastReading_ = reachabilityOf(interfaces);
      freeifaddrs(interfaces);
    } else {
      lastReading_ = engine::Reachability::NotReachable;
    }
    lastReadAt_ = now;
  }
  return *lastReading_;
}

void DesktopServices::setKeepScreenOn(bool on) {
  // Keeping the screen on means turning the screen saver off, so the two calls are crossed.
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace platform
