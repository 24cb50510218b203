/*
 * Tests the analytics log that is written as JSON lines, the choice of its directory from the
 * environment, and the scene script that drives an analytics service. The file tests write into a
 * directory of their own and read it back line by line. The script test puts a recording service
 * in place of the real one and compares the calls in order.
 */
#include "ads/analytics.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_services.hpp"
#include "ads/analytics_script.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "feedback/scene_files.hpp"

namespace adstest {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  // The process id and the test's name keep tests that run side by side apart. The constructor
  // needs a running test, since current_test_info() is null outside one.
  TempDir()
      : path_(fs::temp_directory_path() /
              ("tidyhouse-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // Clears what an earlier process with the same id may have left. The directory itself is not
    // made here, so a test can check that the code under test makes it.
    fs::remove_all(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<nlohmann::json> readLines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // An empty or broken line makes parse throw, which fails the test; a file that cannot be
    // opened gives no lines at all.
    lines.push_back(nlohmann::json::parse(line));
  }
  return lines;
}

// Sets environment variables for as long as it lives.
class ScopedEnvironment {
 public:
  void set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The old value is copied into a string before apply runs, because setenv and unsetenv may
    // invalidate the pointer that getenv returned.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    apply(name, value);
  }
  ~ScopedEnvironment() {
    // Undone last to first, so a variable set twice ends at the value it had before the first set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      apply(it->first, it->second);
    }
  }

 private:
  static void apply(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Names are kept as bare pointers and must outlive this object; the callers pass string
  // literals.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(JsonLinesAnalyticsTest, AppendsOneObjectALineMakingTheDirectory) {
  TempDir dir;
  fs::path file = dir.path() / "state" / "tidyhouse" / "analytics.jsonl";
  {
    ads::JsonLinesAnalytics analytics(file);
    analytics.initialize();
    analytics.designEvent("eventName", 50);
  }
  // A second writer on the same file must append: its event becomes the third line, after the two
  // from the first.
  ads::JsonLinesAnalytics(file).designEvent("other", 2.5f);

  auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "initialize");
  EXPECT_EQ(lines[1]["event"], "design");
  EXPECT_EQ(lines[1]["id"], "eventName");
  EXPECT_EQ(lines[1]["value"], 50);
  EXPECT_EQ(lines[2]["id"], "other");
  EXPECT_EQ(lines[2]["value"], 2.5);
  for (const auto& line : lines) {
    // An ISO 8601 time in UTC: 2026-12-22T21:04:05Z
    ASSERT_TRUE(line["time"].is_string());
    // The date takes 10 characters, the T 1, the time 8 and the Z 1, which makes 20.
    EXPECT_EQ(line["time"].get<std::string>().size(), 20u);
    // What happened and when, and nothing that names the device or the person.
    for (const auto& [key, value] : line.items()) {
      EXPECT_TRUE(key == "event" || key == "id" || key == "value" || key == "time") << key;
    }
  }
}

TEST(JsonLinesAnalyticsTest, AFileThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
  TempDir dir;
  fs::create_directories(dir.path());
  // With a plain file named "blocker" in the way, no directory of that name can be made, so the
  // append has to fail.
  std::ofstream(dir.path() / "blocker") << "a file where a directory should be";
  ads::JsonLinesAnalytics analytics(dir.path() / "blocker" / "analytics.jsonl");
  engine::LogCapture log;
  EXPECT_NO_THROW(analytics.designEvent("eventName", 50));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines().front().find("analytics: cannot append to"), std::string::npos);
}

TEST(DefaultAnalyticsFileTest, FollowsTheStateDirectoryOfTheEnvironment) {
  struct Case {
    const char* name;
    std::optional<std::string> tidyhouse, xdg, home;
    fs::path expected;
  };
  // The game's own variable names the directory itself, while the XDG and HOME choices get
  // "tidyhouse" added below them. An empty variable counts as unset: with the first two empty,
  // "/h" gives "/h/.local/state/tidyhouse".
  for (const Case& c : {
           Case{"own variable", "/t/state", "/x", "/h", "/t/state/analytics.jsonl"},
           Case{"xdg", std::nullopt, "/x", "/h", "/x/tidyhouse/analytics.jsonl"},
           Case{"empty xdg", "", "", "/h", "/h/.local/state/tidyhouse/analytics.jsonl"},
           Case{"home", std::nullopt, std::nullopt, "/h",
                "/h/.local/state/tidyhouse/analytics.jsonl"},
       }) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    environment.set("TIDYHOUSE_STATE_DIR", c.tidyhouse);
    environment.set("XDG_STATE_HOME", c.xdg);
    environment.set("HOME", c.home);
    EXPECT_EQ(ads::defaultAnalyticsFile(), c.expected);
  }
}

class RecordingAnalytics : public ads::Analytics {
 public:
  void initialize() override { calls.push_back("initialize"); }
  void designEvent(const std::string& eventId, float value) override {
    // The value is cut to a whole number, so 50.0 is recorded as "eventName=50".
    calls.push_back(eventId + "=" + std::to_string(static_cast<int>(value)));
  }
  std::vector<std::string> calls;
};

TEST(AnalyticsScriptTest, StartsTheAnalyticsAndSendsTheOneEvent) {
  feedbacktest::SceneFiles files("analytics-script");
  engine::EngineOptions options;
  options.sceneFiles =
      files.write({{{"objects", nlohmann::json::array({{
                                    {"name", "Analytics"},
                                    {"components", {{{"type", "AnalyticsScript"}}}},
                                }})}}});
  RecordingAnalytics analytics;
  {
    // Declared before the engine, so the service is still installed while the engine is destroyed
    // at the end of the block.
    ads::ScopedAdServices services(nullptr, &analytics);
    engine::Engine engine(options);
    engine.loadSceneNow(0);
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
  }
  EXPECT_EQ(analytics.calls, (std::vector<std::string>{"initialize", "eventName=50"}));

  // With no analytics service installed at all, the script must still get through its first frame
  // without throwing.
  ads::ScopedAdServices none(nullptr, nullptr);
  engine::Engine engine(options);
  engine.loadSceneNow(0);
  EXPECT_NO_THROW(engine.step(1.0 / 60));
}

}  // namespace
}  // namespace adstest
