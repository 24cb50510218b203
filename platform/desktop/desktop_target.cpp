// The desktop's side of the platform's target interfaces.

#include <cstdlib>

#include "engine/language.hpp"
#include "platform/desktop/desktop_services.hpp"

namespace platform {

// The options arrive by value, so the identifier can be moved out of them into the services.
std::unique_ptr<TargetServices> makeTargetServices(TargetOptions options) {
  return std::make_unique<DesktopServices>(options.headless, std::move(options.packageIdentifier),
                                           options.network);
}

std::vector<std::string> systemLanguages() {
  // An unset variable reaches environmentLanguages as a null pointer.
  return engine::environmentLanguages([](const char* name) { return std::getenv(name); });
}

}  // namespace platform
