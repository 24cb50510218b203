/*
 * Serves the game's requests to a desktop machine: it opens links through SDL, tells from the list
 * of interfaces whether a network is there, and switches the screen saver. A link has to pass the
 * allow-list before anything else happens to it. Network answers come from a value fixed at
 * construction or from a reading kept between calls, which the const query renews through mutable
 * members.
 */
#include "platform/desktop/desktop_services.hpp"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/log.hpp"

namespace platform {

namespace {

constexpr auto kReachabilityRefresh = std::chrono::seconds(1);

}  // namespace

engine::Reachability reachabilityOf(const ifaddrs* interfaces) {
  for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
    // An entry may carry no address, so the null test has to come before sa_family is read.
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
// a shell; the allow-list of platform/link_rule.hpp decides first what may be handed on at all.
void DesktopServices::openUrl(const std::string& url) {
  if (!linkAllowed(url)) {
    engine::Log::warning("refused to open URL: " + url);
    return;
  }
  // The allow-list comes first, so a headless run refuses the same links as a windowed one.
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
  // A reading from 10.0 s still answers a call at 10.9 s, while a call at 11.0 s reads again; a
  // failed reading is kept just as long.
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
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace platform
