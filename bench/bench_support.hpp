#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime.hpp"

namespace benchsupport {

inline const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;

// The real platform without a display: offscreen video, dummy audio, the
// repository's art. Null, with the benchmark skipped, when SDL cannot start.
inline std::unique_ptr<platform::Runtime> openHeadless(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::RuntimeOptions options;
  options.headless = true;
  options.assetDir = kSourceDir;
  std::string error;
  auto runtime = platform::Runtime::create(options, error);
  if (!runtime) {
    state.SkipWithError(error.c_str());
  }
  return runtime;
}

}  // namespace benchsupport
