#include "platform/clip_cache.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/file_text.hpp"

namespace platform {

namespace {

// Bumped whenever the file's layout changes; the synthesiser's fingerprint covers changes of the
// sounds, the game's version everything else.
constexpr std::uint32_t kLayout = 1;
constexpr std::string_view kMagic = "TIDYCLIP";
// No game clip comes near these; a header claiming more is damage, not a reason to allocate.
constexpr std::uint32_t kMostClips = 1024;
// 67,108,864 samples, or 128 MiB at two bytes each, so even the byte count fits in 32 bits.
constexpr std::uint64_t kMostSamples = 64ull << 20;

std::string versionTag() {
  return std::string(TIDYHOUSE_VERSION) + "/" + std::to_string(kLayout) + "/" +
         TIDYHOUSE_SYNTH_FINGERPRINT;
}

// FNV-1a, 64 bits: enough to tell a damaged file from a sound one.
std::uint64_t checksum(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char byte : bytes) {
    // The product is meant to wrap at 64 bits, which is well defined because the type is unsigned.
    hash = (hash ^ byte) * 0x100000001b3ull;
  }
  return hash;
}

// Appends the value's raw bytes in the machine's own byte order. T must be trivially copyable, and
// callers cast to a fixed-width type so that Reader::get takes back exactly as many bytes.
template <class T>
void put(std::string& out, T value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

// A four-byte length and then the text without a terminator: "abc" takes 7 bytes.
void putString(std::string& out, std::string_view text) {
  put(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads from a byte string; any read past its end makes it fail for good.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <class T>
  T get() {
    // A failed read yields zero, so a caller may read several fields in a row and test ok() once
    // before relying on them.
    T value{};
    if (take(sizeof(T))) {
      // take() has already moved at_ past the value, hence the step back.
      std::memcpy(&value, bytes_.data() + at_ - sizeof(T), sizeof(T));
    }
    return value;
  }
  std::string getString() {
    auto size = get<std::uint32_t>();
    return take(size) ? std::string(bytes_.substr(at_ - size, size)) : std::string();
  }
  // Points into the viewed bytes without copying, so it is valid only as long as they are; null
  // when fewer than `count` are left.
  const char* bytes(std::size_t count) {
    return take(count) ? bytes_.data() + at_ - count : nullptr;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  bool take(std::size_t count) {
    // Compares with what is left instead of adding to at_, which a huge count could overflow. With
    // 10 bytes and at_ at 8, a count of 4 fails because only 2 remain; at_ then stays put and ok_
    // never turns true again.
    ok_ = ok_ && count <= bytes_.size() - at_;
    if (ok_) {
      at_ += count;
    }
    return ok_;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::filesystem::path ClipCache::userDirectory() {
  // A relative or empty value is passed over, so the cache never depends on the working directory.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') {
    return std::filesystem::path(cache) / "tidyhouse";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return std::filesystem::path(home) / ".cache/tidyhouse";
  }
  // An empty path makes clips() render every time and touch no file.
  return {};
}

// "clips-0.1.0-1-<fingerprint>-44100.bin": the version in the name, so that a new version never
// reads an old file and the old ones can be told apart and removed.
std::filesystem::path ClipCache::file(int sampleRate) const {
  std::string version = versionTag();
  std::replace_if(
      version.begin(), version.end(),
      [](char c) { return !std::isalnum(static_cast<unsigned char>(c)) && c != '.'; }, '-');
  return directory_ / ("clips-" + version + "-" + std::to_string(sampleRate) + ".bin");
}

bool ClipCache::fits(const std::vector<SynthClip>& clips, int sampleRate) const {
  std::set<std::string_view> names;
  for (const SynthClip& clip : clips) {
    const double seconds = clip.seconds();
    if (clip.name.empty() || !names.insert(clip.name).second || clip.sampleRate != sampleRate ||
        clip.channels < 1 || clip.channels > 2 || clip.samples.empty() ||
        clip.samples.size() % static_cast<std::size_t>(clip.channels) != 0 ||
        seconds > needs_.longestSeconds) {
      return false;
    }
  }
  return std::all_of(needs_.names.begin(), needs_.names.end(),
                     [&](const std::string& name) { return names.contains(name); });
}

void ClipCache::removeOtherFiles(const std::filesystem::path& kept) const {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(directory_, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool cacheFile =
        name.starts_with("clips-") &&
        (name.ends_with(".bin") || name.ends_with(".tmp") || name.ends_with(".part"));
    if (cacheFile && it->path() != kept && !engine::isTemporaryOf(kept, it->path())) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

std::vector<SynthClip> ClipCache::clips(int sampleRate) {
  if (directory_.empty()) {
    return make_(sampleRate);
  }
  if (auto kept = read(sampleRate); kept && fits(*kept, sampleRate)) {
    return std::move(*kept);
  }
  std::vector<SynthClip> made = make_(sampleRate);
  write(sampleRate, made);
  return made;
}

std::optional<std::vector<SynthClip>> ClipCache::read(int sampleRate) const {
  std::string bytes;
  try {
    bytes = engine::readFileText(file(sampleRate), kMaxFileBytes);
  } catch (const engine::FileError&) {
    return std::nullopt;  // missing, no regular file, too large or unreadable: made anew
  }
  Reader header(bytes);
  const char* magic = header.bytes(kMagic.size());
  if (!magic || std::string_view(magic, kMagic.size()) != kMagic ||
      header.getString() != versionTag() || header.get<std::int32_t>() != sampleRate) {
    return std::nullopt;
  }
  const auto sum = header.get<std::uint64_t>();
  const std::size_t headerSize = kMagic.size() + 4 + versionTag().size() + 4 + 8;
  if (!header.ok() || checksum(std::string_view(bytes).substr(headerSize)) != sum) {
    return std::nullopt;
  }
  Reader body(std::string_view(bytes).substr(headerSize));
  const auto count = body.get<std::uint32_t>();
  if (count > kMostClips) {
    return std::nullopt;
  }
  std::vector<SynthClip> clips(count);
  for (SynthClip& clip : clips) {
    clip.name = body.getString();
    clip.sampleRate = sampleRate;
    clip.channels = body.get<std::int32_t>();
    const auto stored = body.get<std::uint64_t>();
    if (!body.ok() || clip.channels < 1 || clip.channels > 2 || stored > kMostSamples) {
      return std::nullopt;
    }
    // Within the limit, so it fits a size on every target (the web's is 32 bits).
    const auto samples = static_cast<std::size_t>(stored);
    const char* data = body.bytes(samples * sizeof(std::int16_t));
    if (!data) {
      return std::nullopt;
    }
    clip.samples.resize(samples);
    // A clip of no samples has no storage to copy into (and is then found not to fit).
    if (samples > 0) {
      std::memcpy(clip.samples.data(), data, samples * sizeof(std::int16_t));
    }
  }
  if (!body.ok() || !body.atEnd()) {
    return std::nullopt;
  }
  return clips;
}

bool ClipCache::write(int sampleRate, const std::vector<SynthClip>& clips) const {
  std::string body;
  put(body, static_cast<std::uint32_t>(clips.size()));
  for (const SynthClip& clip : clips) {
    putString(body, clip.name);
    put(body, static_cast<std::int32_t>(clip.channels));
    put(body, static_cast<std::uint64_t>(clip.samples.size()));
    body.append(reinterpret_cast<const char*>(clip.samples.data()),
                clip.samples.size() * sizeof(std::int16_t));
  }
  std::string bytes(kMagic);
  putString(bytes, versionTag());
  put(bytes, static_cast<std::int32_t>(sampleRate));
  put(bytes, checksum(body));
  bytes += body;

  // Written beside and renamed over, so that a start that reads it never sees half a file,
  // and two games starting at once each leave a whole one.
  std::error_code failed;
  std::filesystem::create_directories(directory_, failed);
  const std::filesystem::path target = file(sampleRate);
  if (!engine::writeFileAtomically(target, bytes).empty()) {
    return false;
  }
  removeOtherFiles(target);
  return true;
}

}  // namespace platform
