#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/synth_clip.hpp"

namespace platform {

using engine::synthesis::SynthClip;

// Renders the game's clips at a sample rate; the game hands the runtime its own.
using ClipMaker = std::function<std::vector<SynthClip>(int sampleRate)>;

// What the game needs of its clips: every clip it names, each at the rate it plays at, of one or
// two channels and of a length in bounds. A cache that holds anything else is not used.
struct ClipNeeds {
  std::vector<std::string> names;  // each must be there; others may be there too
  // The longest clip, the music loop, lasts under a minute; a clip of more is damage, and at
  // 48 kHz in stereo this is 55 MiB of samples.
  double longestSeconds = 300;
};

// The synthesised clips kept in the user's cache folder, so that later starts read them back
// instead of rendering them again. A cache file holds the clips of one sample rate under a
// version that changes whenever the sounds may (the game's version, the cache layout and a
// fingerprint of the sounds' source), and a checksum of everything after the header; a file that
// is missing, of another version, damaged, larger than kMaxFileBytes or not what the game needs
// (ClipNeeds) is not used, and the clips are rendered and the file written anew. The folder keeps
// one cache file: writing one removes those of other versions and rates.
class ClipCache {
 public:
  // The game's clips come to some 10 MiB; a file of more is not read.
  static constexpr std::size_t kMaxFileBytes = std::size_t{128} << 20;

  // Files live in `directory` (created when first written); `make` renders the clips when the
  // file cannot be used.
  ClipCache(std::filesystem::path directory, ClipMaker make, ClipNeeds needs = {})
      : directory_(std::move(directory)), make_(std::move(make)), needs_(std::move(needs)) {}

  // $XDG_CACHE_HOME/tidyhouse, else ~/.cache/tidyhouse; empty when neither is known.
  static std::filesystem::path userDirectory();

  // The clips at `sampleRate`: read back when the file is sound, otherwise synthesised and
  // written (a cache that cannot be written only costs the next start its time).
  std::vector<SynthClip> clips(int sampleRate);

  std::optional<std::vector<SynthClip>> read(int sampleRate) const;
  bool write(int sampleRate, const std::vector<SynthClip>& clips) const;
  std::filesystem::path file(int sampleRate) const;

  // Whether `clips`, read back at `sampleRate`, are what the game needs.
  bool fits(const std::vector<SynthClip>& clips, int sampleRate) const;

 private:
  void removeOtherFiles(const std::filesystem::path& kept) const;

  std::filesystem::path directory_;
  ClipMaker make_;
  ClipNeeds needs_;
};

}  // namespace platform
