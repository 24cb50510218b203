#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.hpp"

namespace platform {

// The game's requests to the machine, served by the target the game was built for: the
// desktop's in platform/desktop/, the browser's in platform/web/.
class TargetServices : public engine::AppServices {
 public:
  virtual bool quitRequested() const = 0;
};

struct TargetOptions {
  bool headless = false;  // links are logged, not opened
  std::string packageIdentifier;
  std::optional<engine::Reachability> network;  // overrides what the target reads itself
  std::string storePageAddress;                 // see RuntimeOptions::storePageAddress
};
std::unique_ptr<TargetServices> makeTargetServices(TargetOptions options);

// The languages the machine asks for, best first: the desktop's environment, read as gettext
// reads it (engine::environmentLanguages), or the browser's navigator.languages.
std::vector<std::string> systemLanguages();

}  // namespace platform
