#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The folder that holds the running program, symbolic links resolved, or nullopt when the
// system cannot tell. The game finds its installed data from here.
std::optional<std::filesystem::path> programDirectory();

}  // namespace platform
