#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/target_services.hpp"

namespace platform {

// The address a link of the game opens in a new browser tab, or nullopt when the game must not
// open it: http and https addresses with a host, without spaces or control characters (the
// desktop's rule), and store links ("market://details?id=..."), which open the store's web page
// at `storePageAddress` (none when it is empty).
std::optional<std::string> webLinkAddress(std::string_view url, std::string_view storePageAddress);

// The game's requests to the browser it runs in. Links open in a new tab, never in the game's
// own, and the new tab gets no handle on the game's page. The browser keeps the screen awake
// when the page asks for a wake lock; a page cannot quit, so quitting only stops the game.
class WebServices : public TargetServices {
 public:
  WebServices(std::string packageIdentifier, std::optional<engine::Reachability> network,
              std::string storePageAddress);

  void openUrl(const std::string& url) override;
  void quit() override { quitRequested_ = true; }
  std::string packageIdentifier() const override { return packageIdentifier_; }
  // What the browser says (navigator.onLine): a browser cannot tell a carrier network apart.
  engine::Reachability reachability() const override;
  void setKeepScreenOn(bool on) override;
  bool hasStore() const override { return false; }

  bool quitRequested() const override { return quitRequested_; }

 private:
  std::string packageIdentifier_;
  std::optional<engine::Reachability> network_;
  std::string storePageAddress_;
  bool quitRequested_ = false;
};

}  // namespace platform
