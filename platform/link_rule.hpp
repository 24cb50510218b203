#pragma once

#include <string_view>

namespace platform {

// The rule every target opens links by: whether the game may hand `url` on to be opened. Only
// http, https and market URLs with a host, without spaces or control characters.
bool linkAllowed(std::string_view url);

}  // namespace platform
