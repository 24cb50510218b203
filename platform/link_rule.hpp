#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The rule every target opens links by: the argument vector that opens `url` in the desktop's
// browser or store, or nullopt when the game must not open it: only http, https and market URLs
// with a host, without spaces or control characters. The URL is always one argument of its own.
std::optional<std::vector<std::string>> urlOpenCommand(std::string_view url);

}  // namespace platform
