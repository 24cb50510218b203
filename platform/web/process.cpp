// The browser runs no programs of ours: nothing forks. The game's font
// is part of the page's data, so the font lookup never needs a helper program there.

#include "platform/process.hpp"

namespace platform {

std::optional<std::filesystem::path> findProgram(const std::string& /*name*/) {
  return std::nullopt;
}

std::optional<std::string> runForOutput(const std::vector<std::string>& /*arguments*/) {
  return std::nullopt;
}

}  // namespace platform
