// The browser runs no programs of ours: no process is started and nothing forks. The game's font
// is part of the page's data, so the font lookup never needs a helper program there.

#include "platform/process.hpp"

namespace platform {

std::optional<std::filesystem::path> findProgram(const std::string& /*name*/) {
  return std::nullopt;
}

bool startDetached(const std::vector<std::string>& arguments, std::string& error) {
  error = "a browser page cannot start " + (arguments.empty() ? "programs" : arguments.front());
  return false;
}

std::optional<std::string> runForOutput(const std::vector<std::string>& /*arguments*/) {
  return std::nullopt;
}

}  // namespace platform
