#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Starting helper programs with an argument vector, never through a shell: every argument
// reaches the program exactly as given, whatever characters it holds.

// The program `name` on PATH, or nullopt when there is none (a name with a slash is used as is).
std::optional<std::filesystem::path> findProgram(const std::string& name);

// Runs the program to its end and returns what it wrote to standard output; nullopt when it
// cannot be started or exits with a failure.
std::optional<std::string> runForOutput(const std::vector<std::string>& arguments);

}  // namespace platform
