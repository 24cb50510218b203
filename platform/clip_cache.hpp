#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/synth.hpp"

namespace platform {

// The synthesised clips kept in the user's cache folder, so that later starts read them back
// instead of rendering them again. A cache file holds the clips of one sample rate under a
// version that changes whenever the sounds may (the game's version and the cache layout), and
// a checksum of everything after the header; a file that is missing, of another version or
// damaged is not used, and the clips are rendered and the file written anew.
class ClipCache {
 public:
  // Files live in `directory` (created when first written).
  explicit ClipCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // $XDG_CACHE_HOME/tidyhouse, else ~/.cache/tidyhouse; empty when neither is known.
  static std::filesystem::path userDirectory();

  // The clips at `sampleRate`: read back when the file is sound, otherwise synthesised and
  // written (a cache that cannot be written only costs the next start its time).
  std::vector<SynthClip> clips(int sampleRate);

  std::optional<std::vector<SynthClip>> read(int sampleRate) const;
  bool write(int sampleRate, const std::vector<SynthClip>& clips) const;
  std::filesystem::path file(int sampleRate) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace platform
