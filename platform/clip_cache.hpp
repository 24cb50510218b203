#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/synth_clip.hpp"

namespace platform {

using engine::synthesis::SynthClip;

// Renders the game's clips at a sample rate; the game hands the runtime its own.
using ClipMaker = std::function<std::vector<SynthClip>(int sampleRate)>;

// The synthesised clips kept in the user's cache folder, so that later starts read them back
// instead of rendering them again. A cache file holds the clips of one sample rate under a
// version that changes whenever the sounds may (the game's version, the cache layout and a
// fingerprint of the sounds' source), and
// a checksum of everything after the header; a file that is missing, of another version or
// damaged is not used, and the clips are rendered and the file written anew.
class ClipCache {
 public:
  // Files live in `directory` (created when first written); `make` renders the clips when the
  // file cannot be used.
  ClipCache(std::filesystem::path directory, ClipMaker make)
      : directory_(std::move(directory)), make_(std::move(make)) {}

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
  ClipMaker make_;
};

}  // namespace platform
