/*
 * Tests the settings store against real files: round trips, interrupted and failed writes,
 * damaged, oversized or unreadable files, and several writers on one file. Most tests put the disk
 * in some state, open a store on it, save through it, and then open another store on the same path
 * to see what really reached the disk. A log recorder that is alive during those steps shows
 * whether the store stayed silent or gave the expected warning or error. The last test checks
 * which environment variable decides the default data folder.
 */
#include "engine/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/file_text.hpp"
#include "engine/log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps NUL and other odd bytes unchanged. A file that can't be opened reads as an
// empty string, without an exception.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so a store opened next sees the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Log lines with their levels, while it lives.
class LevelledLog {
 public:
  LevelledLog()
      : sinkId_(Log::addSink([this](LogLevel level, std::string_view line) {
          // The line arrives as a view, so it is copied to remain readable after the sink returns.
          lines_.emplace_back(level, std::string(line));
        })) {}
  // The sink writes into lines_, so it has to be gone before that vector is destroyed.
  ~LevelledLog() { Log::removeSink(sinkId_); }
  // The sink holds this object's address. A copy would collect nothing itself and would remove the
  // same sink a second time.
  LevelledLog(const LevelledLog&) = delete;
  LevelledLog& operator=(const LevelledLog&) = delete;

  const std::vector<std::pair<LogLevel, std::string>>& lines() const { return lines_; }

 private:
  int sinkId_;
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

// A fresh temporary folder per test, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six trailing X characters in place, so they must end the pattern and
    // the string must be writable.
    std::string pattern = (fs::temp_directory_path() / "tidyhouse-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    std::error_code ec;
    // A folder without owner rights could not be emptied, so they are added back first. With ec, a
    // failed cleanup does not throw out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // The temporary file's name of older versions, removed as any leftover is.
  fs::path tmpFile() const { return fs::path(file_.string() + ".tmp"); }
  // Matches through isTemporaryOf and not by one fixed name, so it also finds temporaries with a
  // varying middle part, such as settings.json.Ab12Cd.tmp.
  std::vector<fs::path> temporaries() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (isTemporaryOf(file_, entry.path())) {
        found.push_back(entry.path());
      }
    }
    return found;
  }
  // The name the first damaged file gets; while it is taken, later ones go to the same name with
  // .1, .2 and so on.
  fs::path damagedFile() const { return fs::path(file_.string() + ".damaged"); }

  fs::path dir_;
  fs::path file_;
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopen) {
  // Three folder levels are missing, so the first save has to create them.
  const fs::path nested = dir_ / "not" / "yet" / "there" / "settings.json";
  LevelledLog log;
  {
    SettingsStore store(nested);
    store.setInt("music", 1);
    store.setInt("Music", -7);  // keys are case-sensitive
    store.setInt("lowest", INT_MIN);
    store.setInt("highest", INT_MAX);
    // A key that was saved and then deleted must be gone from the disk as well, not just from the
    // open store.
    store.setInt("gone", 5);
    store.deleteKey("gone");
    store.setInt("music", 0);  // an overwrite
  }
  const SettingsStore reopened(nested);
  EXPECT_EQ(reopened.getInt("music", 9), 0);
  EXPECT_EQ(reopened.getInt("Music"), -7);
  EXPECT_EQ(reopened.getInt("lowest"), INT_MIN);
  EXPECT_EQ(reopened.getInt("highest"), INT_MAX);
  EXPECT_FALSE(reopened.hasKey("gone"));
  EXPECT_FALSE(reopened.hasKey("MUSIC"));
  EXPECT_EQ(reopened.file(), nested);
  // The recorder was alive for both stores, so this covers the saves and the reopening.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(fs::exists(nested.string() + ".tmp"));
}

TEST_F(SettingsStoreTest, MissingFileIsAnEmptyStoreWithoutWarning) {
  LevelledLog log;
  const SettingsStore store(file_);
  EXPECT_FALSE(store.hasKey("music"));
  EXPECT_EQ(store.getInt("music"), 0);
  EXPECT_EQ(store.getInt("music", 42), 42);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(fs::exists(file_));  // opening alone writes nothing
}

// A type of its own, so that EXPECT_THROW can't be satisfied by some other error from the store.
struct SimulatedCrash : std::runtime_error {
  SimulatedCrash() : std::runtime_error("the process died") {}
};

TEST_F(SettingsStoreTest, CrashDuringAWriteLeavesTheOldOrTheNewStore) {
  struct Case {
    const char* name;
    std::optional<int> before;
  };
  // The first write starts without a file; the overwrite starts with volume 1 on disk.
  for (const Case& c : {Case{"first write", std::nullopt}, Case{"overwrite", 1}}) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    if (c.before) {
      SettingsStore(file_).setInt("volume", *c.before);
    }
    std::optional<fs::path> partialFile;
    {
      SettingsStore store(file_);
      // The hook is called in the middle of a save with the path of the partly written file.
      // Throwing there abandons the save at that point, and the exception passes out through
      // setInt.
      store.setWriteHookForTests([&](const fs::path& partial) {
        partialFile = partial;
        throw SimulatedCrash();
      });
      EXPECT_THROW(store.setInt("volume", 2), SimulatedCrash);
    }
    ASSERT_TRUE(partialFile.has_value());
    EXPECT_TRUE(isTemporaryOf(file_, *partialFile)) << *partialFile;
    EXPECT_TRUE(fs::exists(*partialFile));  // the crash left it behind

    LevelledLog log;
    SettingsStore reopened(file_);
    if (reopened.hasKey("volume")) {
      // Either the new value 2 or the old one is right, but nothing in between. In the first-write
      // case c.before is empty and equals no int, so a key that is present must then be 2.
      EXPECT_TRUE(reopened.getInt("volume") == 2 || reopened.getInt("volume") == c.before);
    } else {
      // A missing key is acceptable just when there was none before; losing the old 1 would fail
      // here.
      EXPECT_FALSE(c.before.has_value());
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(damagedFile()));

    // The next write goes through in spite of the leftover.
    reopened.setInt("volume", 3);
    EXPECT_EQ(SettingsStore(file_).getInt("volume"), 3);
    EXPECT_TRUE(temporaries().empty());
  }
}

TEST_F(SettingsStoreTest, LeftoverTemporaryFileIsNeverReadAsTheStore) {
  struct Case {
    const char* name;
    std::optional<std::string> store;
    std::optional<int> expected;
  };
  for (const Case& c : {Case{"alone", std::nullopt, std::nullopt},
                        Case{"beside a store", std::string(R"({"volume": 1})"), 1}}) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    if (c.store) {
      writeBytes(file_, *c.store);
    }
    // The leftovers hold 5 and 6, values the store file never has, so reading either of them by
    // mistake would show up in getInt.
    writeBytes(tmpFile(), R"({"volume": 5})");
    writeBytes(file_.string() + ".Ab12Cd.tmp", R"({"volume": 6})");
    SettingsStore store(file_);
    EXPECT_EQ(store.hasKey("volume"), c.expected.has_value());
    EXPECT_EQ(store.getInt("volume"), c.expected.value_or(0));
    EXPECT_FALSE(fs::exists(tmpFile())) << "a leftover is cleaned up";
    EXPECT_TRUE(temporaries().empty()) << "a leftover is cleaned up";
  }
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Damage covers bytes that don't parse, JSON that is not an object, and values that are not
  // 32-bit integers: 4294967296 is 2^32, one past the unsigned range. One bad value condemns the
  // whole file, so the valid music of 1 beside a string value is dropped too. The garbage case
  // passes its length because the bytes contain a NUL.
  const std::vector<Case> cases = {
      {"garbage bytes", std::string("\x7f\x00\xfe\x12 not json", 14)},
      {"empty file", ""},
      {"JSON array", "[1, 2, 3]"},
      {"string value", R"({"music": 1, "volume": "loud"})"},
      {"float value", R"({"volume": 0.5})"},
      {"boolean value", R"({"volume": true})"},
      {"integer beyond 32 bits", R"({"volume": 4294967296})"},
      {"truncated object", R"({"music": 1, "vol)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the plain name; otherwise the second case's file would be kept under a numbered name
    // and the checks below would read the first case's bytes.
    fs::remove(damagedFile());
    writeBytes(file_, c.bytes);
    {
      LevelledLog log;
      SettingsStore store(file_);
      EXPECT_FALSE(store.hasKey("music"));
      EXPECT_FALSE(store.hasKey("volume"));
      // Moved, not copied: the original name is free again for the next save.
      EXPECT_FALSE(fs::exists(file_));
      EXPECT_EQ(readBytes(damagedFile()), c.bytes);
      ASSERT_EQ(log.lines().size(), 1U);
      EXPECT_EQ(log.lines()[0].first, LogLevel::Warning);
      EXPECT_NE(log.lines()[0].second.find(file_.string()), std::string::npos);
      EXPECT_NE(log.lines()[0].second.find(damagedFile().string()), std::string::npos);

      // The store has to stay usable after the damage, and this save must produce a file that
      // reopens without a warning.
      store.setInt("volume", 3);
    }
    LevelledLog log;
    const SettingsStore reopened(file_);
    EXPECT_EQ(reopened.getInt("volume"), 3);
    EXPECT_FALSE(reopened.hasKey("music"));
    EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(SettingsStoreTest, EveryDamagedFileIsKept) {
  const std::vector<std::string> damaged{"first damage", "second damage", "third damage"};
  for (const std::string& bytes : damaged) {
    writeBytes(file_, bytes);
    // Opening is enough to move the file aside, which frees the name for the next round.
    SettingsStore store(file_);
  }
  EXPECT_EQ(readBytes(damagedFile()), damaged[0]);
  EXPECT_EQ(readBytes(damagedFile().string() + ".1"), damaged[1]);
  EXPECT_EQ(readBytes(damagedFile().string() + ".2"), damaged[2]);
}

TEST_F(SettingsStoreTest, AFileLargerThanAnyStoreIsDamagedAndNotReadWhole) {
  struct Case {
    const char* name;
    std::uintmax_t size;  // the file is {"volume": 2} padded with spaces to this size
    bool damaged;
  };
  const Case cases[] = {
      {"exactly the largest store", SettingsStore::kMaxFileBytes, false},
      {"one byte more", SettingsStore::kMaxFileBytes + 1, true},
      // Sparse: it takes no room on the disk, but would take 200 MB of memory if read.
      {"200 MB", std::uintmax_t{200} << 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(damagedFile());
    writeBytes(file_, R"({"volume": 2})");
    // Growing a file this way fills it with zero bytes, not spaces. The oversized cases stay like
    // that, as their size alone must make them damaged.
    fs::resize_file(file_, c.size);
    if (!c.damaged) {
      // Opening for both reading and writing keeps the existing content, so the object at the
      // start survives the padding.
      std::fstream pad(file_, std::ios::in | std::ios::out | std::ios::binary);
      // The object {"volume": 2} is 13 bytes long, so the spaces begin right behind it and end at
      // c.size. JSON allows trailing spaces, which makes the file valid at exactly the limit.
      pad.seekp(13);
      pad << std::string(c.size - 13, ' ');
    }
    LevelledLog log;
    SettingsStore store(file_);
    EXPECT_EQ(store.getInt("volume"), c.damaged ? 0 : 2);
    EXPECT_EQ(fs::exists(damagedFile()), c.damaged);
    if (c.damaged) {
      ASSERT_EQ(log.lines().size(), 1U);
      EXPECT_NE(log.lines()[0].second.find("larger than 1 MiB"), std::string::npos)
          << log.lines()[0].second;
    }
  }
}

TEST_F(SettingsStoreTest, WhatLiesAtTheTemporaryNameIsNeverWrittenThrough) {
  const fs::path victim = dir_ / "victim.txt";
  struct Case {
    const char* name;
    void (*plant)(const fs::path& temporary, const fs::path& victim);
  };
  const Case cases[] = {
      {"a link to another file",
       [](const fs::path& temporary, const fs::path& target) {
         fs::create_symlink(target, temporary);
       }},
      {"a link to nowhere",
       [](const fs::path& temporary, const fs::path& target) {
         fs::create_symlink(target.string() + ".missing", temporary);
       }},
      {"a file left by a crash",
       [](const fs::path& temporary, const fs::path&) { writeBytes(temporary, "half a wri"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(victim, "precious");
    // Opened before the planting, because opening clears leftovers and the save would then not
    // meet the planted entry.
    SettingsStore store(file_);
    // Planted after the store opened, as a write that died would leave it, or as another
    // program would put it there while the game runs.
    c.plant(tmpFile(), victim);
    LevelledLog log;
    store.setInt("volume", 6);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(readBytes(victim), "precious");
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(fs::exists(victim.string() + ".missing"));
    // This is also the opening that clears the planted name, so it must come before the next
    // check.
    EXPECT_EQ(SettingsStore(file_).getInt("volume"), 6);
    // symlink_status looks at the link itself. A plain exists() follows it and would report a link
    // to nowhere as absent even if it were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmpFile()))) << "removed when the store opens";
    fs::remove(file_);
  }
}

TEST_F(SettingsStoreTest, FailedWriteIsLoggedAndTheValueKept) {
  struct Case {
    const char* name;
    fs::path file;
    void (*prepare)(const fs::path& dir);
    // True where only permissions block the write; the superuser passes those, so the case is
    // skipped for it.
    bool superuserCanWrite;
  };
  const std::vector<Case> cases = {
      {"folder path runs through a file", dir_ / "blocker" / "settings.json",
       [](const fs::path& dir) { writeBytes(dir / "blocker", "a file, not a folder"); }, false},
      {"read-only folder", dir_ / "locked" / "settings.json",
       [](const fs::path& dir) {
         fs::create_directory(dir / "locked");
         // Read and execute remain, so paths inside can still be looked up and exists() below can
         // answer; what is missing is the right to create files.
         fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.superuserCanWrite && ::geteuid() == 0) {
      continue;  // permissions do not stop the superuser
    }
    c.prepare(dir_);
    LevelledLog log;
    SettingsStore store(c.file);
    EXPECT_NO_THROW(store.setInt("volume", 4));
    // A failed save does not roll back the value in memory, so the session goes on with what was
    // set.
    EXPECT_EQ(store.getInt("volume"), 4);
    EXPECT_NO_THROW(store.deleteKey("volume"));
    EXPECT_FALSE(store.hasKey("volume"));
    // One error for setInt and one for deleteKey: both attempt a save, and opening the store adds
    // no line of its own.
    ASSERT_EQ(log.lines().size(), 2U);
    for (const auto& [level, line] : log.lines()) {
      EXPECT_EQ(level, LogLevel::Error);
      EXPECT_NE(line.find(c.file.string()), std::string::npos) << line;
    }
    EXPECT_FALSE(fs::exists(c.file));
  }
}

// A store that is there but cannot be read may hold the player's settings intact: it is never
// moved aside nor written over, the game runs on defaults, and the log says so once.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* name;
    void (*plant)(const fs::path& file);
    const char* reason;
    // A folder or a FIFO is no readable store for the superuser either, so those cases run for
    // everyone.
    bool stopsTheSuperuser;
  };
  // A plain blocking open of a FIFO for reading waits until a writer appears, so a store that
  // opened it that way would hang this test.
  const Case cases[] = {
      {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); },
       "is a folder, not a file", true},
      {"a FIFO in its place", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); },
       "is not a regular file", true},
      {"no permission to read it",
       [](const fs::path& file) {
         writeBytes(file, R"({"volume": 9})");
         fs::permissions(file, fs::perms::none);
       },
       "Permission denied", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.stopsTheSuperuser && ::geteuid() == 0) {
      continue;  // permissions do not stop the superuser
    }
    // The previous case may have left a folder here, so the recursive form is used.
    fs::remove_all(file_);
    c.plant(file_);
    // Asks for the type without following or opening the entry, which works for a FIFO and for a
    // file without permissions.
    const fs::file_status before = fs::symlink_status(file_);
    LevelledLog log;
    SettingsStore store(file_);
    store.setInt("volume", 4);
    store.setInt("GameSound", 0);
    EXPECT_EQ(store.getInt("volume"), 4) << "kept for the session";
    // Two saves were tried after the opening, and neither may add a line.
    ASSERT_EQ(log.lines().size(), 1u) << "said once";
    EXPECT_EQ(log.lines()[0].first, LogLevel::Warning);
    EXPECT_NE(log.lines()[0].second.find(c.reason), std::string::npos) << log.lines()[0].second;
    EXPECT_NE(log.lines()[0].second.find("leaving the file as it is"), std::string::npos);
    EXPECT_EQ(fs::symlink_status(file_).type(), before.type());
    EXPECT_FALSE(fs::exists(damagedFile()));
    EXPECT_TRUE(temporaries().empty());
    fs::permissions(file_, fs::perms::owner_all, fs::perm_options::add);
  }
}

// Two games on one data folder: each save reads the store again under the lock and writes only
// its own changes over it, so neither loses the other's keys.
TEST_F(SettingsStoreTest, TwoStoresOnOneFileKeepEachOthersChanges) {
  // Both open before any file exists, so neither starts out knowing a key of the other.
  SettingsStore first(file_);
  SettingsStore second(file_);
  first.setInt("GameSound", 1);
  second.setInt("PolicyOff", 1);
  first.setInt("ConsentSet", 1);
  second.setInt("GameSound", 0);  // the later change of a key wins
  // The first store last set GameSound to 1 itself. If this save wrote its whole old view, the 0
  // from the second store would be lost; writing just the deletion leaves GameSound 0 and
  // PolicyOff 1.
  first.deleteKey("ConsentSet");
  SettingsStore reopened(file_);
  EXPECT_EQ(reopened.getInt("GameSound", -1), 0);
  EXPECT_EQ(reopened.getInt("PolicyOff", -1), 1);
  EXPECT_FALSE(reopened.hasKey("ConsentSet"));
  EXPECT_EQ(first.getInt("PolicyOff", -1), 1) << "a save brings the other game's keys along";
}

TEST_F(SettingsStoreTest, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kSaves = 100;
  std::vector<pid_t> children;
  for (const char* key : {"first", "second"}) {
    // Both children are started before either is waited for, so that their saves can overlap.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens its own store after the fork and answers through its exit status, since a
    // failed expectation in it would not reach the parent. Leaving with _exit skips destructors
    // and exit handlers, so the child doesn't run TearDown and delete the folder the other one is
    // using.
    if (child == 0) {
      LevelledLog log;
      SettingsStore store(file_);
      for (int i = 0; i < kSaves; ++i) {
        store.setInt(std::string(key) + std::to_string(i), i);
      }
      ::_exit(log.lines().empty() ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning just after a normal exit, so a child killed by a signal is ruled
    // out first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed or warned";
  }
  SettingsStore store(file_);
  for (int i = 0; i < kSaves; ++i) {
    // The default is -1 because 0 is a saved value: with the usual default, a lost first0 would
    // pass unnoticed.
    EXPECT_EQ(store.getInt("first" + std::to_string(i), -1), i);
    EXPECT_EQ(store.getInt("second" + std::to_string(i), -1), i);
  }
  EXPECT_TRUE(temporaries().empty());
}

// Sets (or unsets, for nullopt) an environment variable and puts the old value back afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied, as the pointer from getenv may not survive the change below. An
    // unset variable leaves old_ empty, so the destructor unsets it again; one set to an empty
    // string is put back as empty.
    if (const char* old = std::getenv(name)) {
      old_ = old;
    }
    set(value);
  }
  ~ScopedEnvironment() { set(old_); }
  // A copy would put the old value back a second time, possibly while another scope still relies
  // on its own.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  // The pointer is kept, not the text, so the name has to outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultDataDirectoryTest, FollowsTheEnvironmentInOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> dataDir;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    fs::path expected;
  };
  // Each row removes or spoils one more source to reach the next: the game variable is used as it
  // stands, while the other two get a subfolder appended. An empty string sets the variable to
  // nothing, which differs from nullopt, where it is unset.
  const std::vector<Case> cases = {
      {"game variable wins", "/tmp/th-data", "/tmp/th-xdg", "/tmp/th-home", "/tmp/th-data"},
      {"XDG data home", std::nullopt, "/tmp/th-xdg", "/tmp/th-home", "/tmp/th-xdg/tidyhouse"},
      {"home", std::nullopt, std::nullopt, "/tmp/th-home", "/tmp/th-home/.local/share/tidyhouse"},
      {"empty variables count as unset", "", "", "/tmp/th-home",
       "/tmp/th-home/.local/share/tidyhouse"},
      {"relative XDG data home is ignored", std::nullopt, "relative/xdg", "/tmp/th-home",
       "/tmp/th-home/.local/share/tidyhouse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three are set or unset in every round, so the variables of the machine running the test
    // can't decide the result. They are restored at the end of the round, before the next row.
    const ScopedEnvironment dataDir("TIDYHOUSE_DATA_DIR", c.dataDir);
    const ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
    const ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(defaultDataDirectory(), c.expected);
  }
}

}  // namespace
}  // namespace engine
