#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services.hpp"
#include "platform/link_rule.hpp"
#include "platform/target_services.hpp"

struct ifaddrs;

namespace platform {

// Wifi or LAN when some interface other than loopback is up and has an IPv4 or IPv6 address;
// not reachable otherwise. The desktop cannot tell a carrier network apart.
engine::Reachability reachabilityOf(const ifaddrs* interfaces);

// The game's requests to the machine it runs on, served on a desktop.
class DesktopServices : public TargetServices {
 public:
  DesktopServices(bool headless, std::string packageIdentifier,
                  std::optional<engine::Reachability> network);

  void openUrl(const std::string& url) override;
  void quit() override { quitRequested_ = true; }
  std::string packageIdentifier() const override { return packageIdentifier_; }
  engine::Reachability reachability() const override;
  void setKeepScreenOn(bool on) override;
  bool hasStore() const override { return false; }

  bool quitRequested() const override { return quitRequested_; }

 private:
  bool headless_;
  std::string packageIdentifier_;
  std::optional<engine::Reachability> network_;
  bool quitRequested_ = false;
  // The game may ask every frame; the interfaces are read at most once a second.
  mutable std::optional<engine::Reachability> lastReading_;
  mutable std::chrono::steady_clock::time_point lastReadAt_;
};

}  // namespace platform
