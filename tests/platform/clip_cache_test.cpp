/*
 * Exercises platform::ClipCache on real files in temporary folders. write stores a set of clips
 * for one sample rate, read gives back what the file holds or nothing, and clips returns the
 * file's set when it is usable, otherwise calls the maker given to the constructor and stores its
 * result. The tests tell the two sources apart by a probe clip that the game's maker does not
 * produce, or by counting calls to the maker. The parameterised suites first write a file through
 * the cache, then spoil its bytes or its contents.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "feedback/game_sounds.hpp"
#include "platform/clip_cache.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

constexpr int kRate = 22050;

// A clip no synthesiser makes: when it comes back, it came from the file.
std::vector<platform::SynthClip> probeClips() {
  platform::SynthClip probe;
  probe.name = "probe";
  probe.sampleRate = kRate;
  probe.channels = 2;
  // Three stereo frames, the last holding both ends of the signed 16-bit range, so a sample that
  // loses its sign or its high byte on the way through the file shows up.
  probe.samples = {1, -2, 3, -4, 32767, -32768};
  return {probe};
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller reads it.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The one-clip probe set fails the size test, so a true result also shows that the clips did not
// come from a file holding the probe.
bool isTheGamesSet(const std::vector<platform::SynthClip>& clips) {
  return clips.size() > 20 && std::any_of(clips.begin(), clips.end(), [](const auto& c) {
           return c.name == "music" && !c.samples.empty();
         });
}

TEST(ClipCacheTest, ClipsAreReadBackFromTheFile) {
  TempDir dir;
  platform::ClipCache cache(dir.path() / "cache", app::makeGameClips);
  ASSERT_TRUE(cache.write(kRate, probeClips()));
  // A second cache object on the same folder does the reading, so the clips cannot come from
  // anything the first one holds in memory.
  auto clips = platform::ClipCache(dir.path() / "cache", app::makeGameClips).clips(kRate);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].name, "probe");
  EXPECT_EQ(clips[0].channels, 2);
  EXPECT_EQ(clips[0].sampleRate, kRate);
  EXPECT_EQ(clips[0].samples, probeClips()[0].samples);
  // Each rate has a file of its own.
  EXPECT_FALSE(cache.read(kRate * 2));
}

TEST(ClipCacheTest, AMissingCacheIsFilledWithTheSynthesisedClips) {
  TempDir dir;
  platform::ClipCache cache(dir.path() / "not/yet/made", app::makeGameClips);
  auto made = cache.clips(kRate);
  EXPECT_TRUE(isTheGamesSet(made));
  auto kept = cache.read(kRate);
  ASSERT_TRUE(kept);
  // The loop below indexes kept by made's count, so a difference in size has to end the test here.
  ASSERT_EQ(kept->size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ((*kept)[i].name, made[i].name);
    EXPECT_EQ((*kept)[i].samples, made[i].samples) << made[i].name;
  }
}

// Whatever happened to the file, it is not used: the clips are synthesised and the file
// written whole again.
struct Damage {
  const char* label;
  std::function<std::string(std::string)> apply;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Damage; a failure then shows the label.
void PrintTo(const Damage& d, std::ostream* os) {
  *os << d.label;
}

class DamagedCacheTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedCacheTest, IsIgnoredAndRewritten) {
  TempDir dir;
  platform::ClipCache cache(dir.path(), app::makeGameClips);
  ASSERT_TRUE(cache.write(kRate, probeClips()));
  const auto file = cache.file(kRate);
  writeBytes(file, GetParam().apply(readBytes(file)));
  // Checked before clips is called, because clips replaces the file and the damage would be gone.
  EXPECT_FALSE(cache.read(kRate));

  auto clips = cache.clips(kRate);
  EXPECT_TRUE(isTheGamesSet(clips));
  auto rewritten = cache.read(kRate);
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->size(), clips.size());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCacheTest,
    ::testing::Values(Damage{"Empty", [](std::string) { return std::string(); }},
                      Damage{"Truncated", [](std::string b) { return b.substr(0, b.size() - 3); }},
                      Damage{"FlippedSample",
                             [](std::string b) {
                               // One flipped bit leaves the length as it was, so a check of the
                               // file's size alone would let this through.
                               b[b.size() - 2] = static_cast<char>(b[b.size() - 2] ^ 0x40);
                               return b;
                             }},
                      Damage{"OtherVersion",
                             [](std::string b) {
                               // Relies on the version standing in the file as plain text;
                               // changing its first character keeps every other byte and the
                               // length.
                               const auto at = b.find(TIDYHOUSE_VERSION);
                               b[at] = static_cast<char>(b[at] + 1);
                               return b;
                             }},
                      Damage{"TrailingBytes", [](std::string b) { return b + "x"; }},
                      Damage{"NotACacheFile",
                             [](std::string) { return std::string("RIFF....WAVEfmt "); }}),
    [](const auto& test) { return std::string(test.param.label); });

// A file whose checksum holds may still not be what the game needs (written by another build, or
// by hand): it is not trusted, the clips are made anew and the file written again.
struct Misfit {
  const char* label;
  // Edits the clips before they are written, so the file is well formed and just its contents are
  // unsuitable.
  std::function<void(std::vector<platform::SynthClip>&)> change;
};

void PrintTo(const Misfit& m, std::ostream* os) {
  *os << m.label;
}

class MisfitCacheTest : public ::testing::TestWithParam<Misfit> {};

TEST_P(MisfitCacheTest, IsMadeAnew) {
  TempDir dir;
  int made = 0;
  // The overlong case holds 22050 * 2 * 2 = 88200 samples, which in stereo is 44100 frames or two
  // seconds, against the 1.0 given here.
  const platform::ClipNeeds needs{{"probe"}, 1.0};
  platform::ClipCache cache(
      dir.path(),
      [&made](int) {
        ++made;
        return probeClips();
      },
      needs);
  std::vector<platform::SynthClip> clips = probeClips();
  GetParam().change(clips);
  ASSERT_TRUE(cache.write(kRate, clips));
  // read accepts the misfit, so it is clips that has to hold the set against the needs.
  ASSERT_TRUE(cache.read(kRate)) << "the file itself is sound";
  EXPECT_EQ(cache.clips(kRate).front().samples, probeClips().front().samples);
  // Some misfits, such as the doubled clip, leave the first clip's samples untouched, so the count
  // is what proves that the file was turned down.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cache.clips(kRate).size(), 1u);
  EXPECT_EQ(made, 1) << "the file written anew is used";
}

INSTANTIATE_TEST_SUITE_P(
    Files, MisfitCacheTest,
    ::testing::Values(
        Misfit{"ANeededClipIsMissing", [](auto& clips) { clips.front().name = "something else"; }},
        Misfit{"NoClipsAtAll", [](auto& clips) { clips.clear(); }},
        Misfit{"AClipLongerThanAnyTheGameMakes",
               [](auto& clips) { clips.front().samples.assign(kRate * 2 * 2, 0); }},
        Misfit{"AClipWithoutSamples", [](auto& clips) { clips.front().samples.clear(); }},
        Misfit{"HalfAStereoFrame", [](auto& clips) { clips.front().samples.push_back(0); }},
        Misfit{"TwoClipsOfOneName", [](auto& clips) { clips.push_back(clips.front()); }},
        Misfit{"AClipWithoutAName",
               [](auto& clips) {
                 // The copy goes to the back and the needed probe stays in front, leaving the
                 // empty name as the fault.
                 clips.push_back(clips.front());
                 clips.back().name.clear();
               }}),
    [](const auto& test) { return std::string(test.param.label); });

// The folder keeps the file of this version only: older versions' files, and the parts of writes
// that died, go when a new file is written; other files stay.
TEST(ClipCacheTest, OneFileIsKeptAndOldOnesRemoved) {
  TempDir dir;
  for (const char* old : {"clips-44100.bin", "clips-0.0.9-1-0123456789abcdef-44100.bin",
                          "clips-22050.bin.1234.part", "notes.txt"}) {
    writeBytes(dir.path() / old, "old");
  }
  platform::ClipCache cache(dir.path(), [](int) { return probeClips(); });
  cache.clips(kRate);
  // Writing the second rate's file also removes the first one's, though both are of the same
  // version.
  cache.clips(kRate * 2);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, hence the unordered match.
  EXPECT_THAT(left, ::testing::UnorderedElementsAre(cache.file(kRate * 2).filename().string(),
                                                    "notes.txt"));
}

// A FIFO in the cache file's place would make the read wait for a writer forever.
TEST(ClipCacheTest, AFifoInPlaceOfTheFileIsNotWaitedFor) {
  TempDir dir;
  platform::ClipCache cache(dir.path(), [](int) { return probeClips(); });
  ASSERT_EQ(::mkfifo(cache.file(kRate).c_str(), 0600), 0);
  EXPECT_FALSE(cache.read(kRate));
  EXPECT_EQ(cache.clips(kRate).size(), 1u);
}

TEST(ClipCacheTest, LivesInTheUsersCacheFolder) {
  const char* savedCache = std::getenv("XDG_CACHE_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; nullopt keeps an unset
  // variable distinct from an empty one.
  const std::optional<std::string> cache =
      savedCache ? std::optional<std::string>(savedCache) : std::nullopt;
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(platform::ClipCache::userDirectory(), "/somewhere/cache/tidyhouse");
  // A relative folder is not a place to write to.
  setenv("XDG_CACHE_HOME", "relative", 1);
  const char* home = std::getenv("HOME");
  if (home && *home == '/') {
    EXPECT_EQ(platform::ClipCache::userDirectory(),
              std::filesystem::path(home) / ".cache/tidyhouse");
  }
  // The environment belongs to the whole process, so it is put back for later tests. The checks
  // above are EXPECT, not ASSERT, so a failure still reaches this point.
  if (cache) {
    setenv("XDG_CACHE_HOME", cache->c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
}  // namespace platformtest
