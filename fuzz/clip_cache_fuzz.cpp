// The clip cache over any file: it is read back as clips, or refused; clips read back are what
// the game needs or the cache makes them anew.
//
// With TIDYHOUSE_FUZZ_SEED_DIR set, it writes a seed instead: a cache file of the game's first
// clips as the cache writes them.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "feedback/game_sounds.hpp"
#include "fuzz_support.hpp"
#include "platform/clip_cache.hpp"

namespace {

constexpr int kRate = 8000;
std::filesystem::path folder;

// The game's first clips, cut short: a seed of a few KiB that libFuzzer can change quickly.
std::vector<platform::SynthClip> seedClips() {
  std::vector<platform::SynthClip> clips = synthesizeGameClips(kRate, recordedLoudness);
  clips.resize(3);
  for (auto& clip : clips) {
    clip.samples.resize(std::min<std::size_t>(clip.samples.size(), 200));
  }
  return clips;
}

std::vector<platform::SynthClip> noClips(int) {
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seeds = std::getenv("TIDYHOUSE_FUZZ_SEED_DIR")) {
    platform::ClipCache cache(seeds, noClips);
    std::exit(cache.write(kRate, seedClips()) ? 0 : 1);
  }
  folder = std::filesystem::temp_directory_path() /
           ("tidyhouse-fuzz-clips-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ClipCache cache(folder, noClips, platform::ClipNeeds{{"rub", "pop"}, 10});
  std::ofstream(cache.file(kRate), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    if (auto clips = cache.read(kRate)) {
      if (cache.fits(*clips, kRate)) {
        for (const auto& clip : *clips) {
          if (clip.seconds() > 10 || clip.samples.empty()) {
            fuzz::broken("clips that fit the game's needs are out of bounds");
          }
        }
      }
    }
  } catch (const std::exception& error) {
    fuzz::broken(std::string("the clip cache threw: ") + error.what());
  }
  return 0;
}
