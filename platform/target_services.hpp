#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services.hpp"

namespace platform {

// The game's requests to the machine, served by the target the game was built for: the
// desktop's in desktop_target.cpp, the browser's in web_services.cpp.
class TargetServices : public engine::AppServices {
 public:
  virtual bool quitRequested() const = 0;
};

// `headless`: links are logged, not opened. `network` overrides what the target reads itself.
std::unique_ptr<TargetServices> makeTargetServices(bool headless, std::string packageIdentifier,
                                                   std::optional<engine::Reachability> network);

// The languages the machine asks for, best first: the desktop's environment, read as gettext
// reads it (engine::environmentLanguages), or the browser's navigator.languages.
std::vector<std::string> systemLanguages();

}  // namespace platform
