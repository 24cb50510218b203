#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What every fuzz target shares: a failure of the reader's promise (an exception it must not
// throw, an error that names no file) ends the run as a crash does, so that libFuzzer keeps the
// input.
namespace fuzz {

[[noreturn]] inline void broken(std::string_view what) {
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void expectStartsWith(std::string_view message, std::string_view prefix) {
  if (!message.starts_with(prefix)) {
    broken("an error that does not start with \"" + std::string(prefix) +
           "\": " + std::string(message));
  }
}

// The folder of the game's sources (its scenes and art), built in.
inline std::string sourceDirectory() {
  return TIDYHOUSE_SOURCE_DIR;
}

}  // namespace fuzz
