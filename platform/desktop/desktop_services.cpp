#include "platform/desktop/desktop_services.hpp"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/log.hpp"
#include "platform/process.hpp"

namespace platform {

namespace {

constexpr std::array<std::string_view, 3> kAllowedSchemes{"http", "https", "market"};
constexpr auto kReachabilityRefresh = std::chrono::seconds(1);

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

std::optional<std::vector<std::string>> urlOpenCommand(std::string_view url) {
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon),
                   isSchemeCharacter)) {
    return std::nullopt;
  }
  std::string scheme = lowercase(url.substr(0, colon));
  if (std::find(kAllowedSchemes.begin(), kAllowedSchemes.end(), scheme) == kAllowedSchemes.end()) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' ||
      rest[2] == '#') {
    return std::nullopt;  // no host
  }
  // A real URL has its spaces and controls percent-encoded; anything else is not one.
  bool clean = std::all_of(url.begin(), url.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7f;
  });
  if (!clean) {
    return std::nullopt;
  }
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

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

void DesktopServices::openUrl(const std::string& url) {
  auto command = urlOpenCommand(url);
  if (!command) {
    engine::Log::warning("refused to open URL: " + url);
    return;
  }
  if (headless_) {
    engine::Log::info("open URL (headless, not launched): " + url);
    return;
  }
  std::string error;
  if (!startDetached(*command, error)) {
    engine::Log::warning("cannot open URL " + url + ": " + error);
  }
}

engine::Reachability DesktopServices::reachability() const {
  if (network_) {
    return *network_;
  }
  auto now = std::chrono::steady_clock::now();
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
