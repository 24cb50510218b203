// The desktop's side of the platform's target interfaces.

#include <cstdlib>

#include "engine/language.hpp"
#include "platform/desktop_services.hpp"

namespace platform {

std::unique_ptr<TargetServices> makeTargetServices(bool headless, std::string packageIdentifier,
                                                   std::optional<engine::Reachability> network) {
  // The identifier is this function's own copy, so it is moved on rather than copied once more.
  return std::make_unique<DesktopServices>(headless, std::move(packageIdentifier), network);
}

std::vector<std::string> systemLanguages() {
  // getenv returns null for an unset variable, and the lambda passes that on unchanged.
  return engine::environmentLanguages([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
