// The real game from its very first start: a grown-up accepts the privacy
// notice, the child goes through the room selection and the loading scene into
// the bathroom, silences the game there and goes home to the menu. A second run
// on the same data folder remembers both choices.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "process.hpp"

namespace {

namespace fs = std::filesystem;
using apptest::ProcessSpec;
using nlohmann::json;

constexpr int kMainMenu = 0;
constexpr int kRoomSelection = 1;
constexpr int kLoading = 2;
constexpr int kBathroom = 3;

// The game's own scenes and art, a private data folder and home, no network,
// and the offscreen video and dummy audio drivers.
class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tidyhouse-first-start-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs `script` headless on the data folder and returns its dumps in order.
  std::vector<json> play(const std::string& script, const std::vector<std::string>& extra = {}) {
    std::ofstream(root_ / "script.txt") << script;
    ProcessSpec spec;
    spec.arguments = {TIDYHOUSE_BINARY, "--headless",
                      "--network",      "offline",
                      "--data-dir",     (root_ / "data").string(),
                      "--script",       (root_ / "script.txt").string()};
    spec.arguments.insert(spec.arguments.end(), extra.begin(), extra.end());
    spec.environment = {{"SDL_VIDEODRIVER", "offscreen"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"TIDYHOUSE_ASSET_DIR", TIDYHOUSE_SOURCE_DIR},
                        {"HOME", (root_ / "home").string()},
                        {"XDG_DATA_HOME", std::nullopt}};
    spec.workDir = root_;
    auto result = apptest::runProcess(spec, "", root_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<json> dumps;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
      dumps.push_back(json::parse(line));
    }
    return dumps;
  }

  json storedSettings() const {
    std::ifstream in(root_ / "data" / "settings.json");
    return json::parse(in);
  }

 private:
  fs::path root_;
};

const json* objectAt(const json& dump, const std::string& path) {
  for (const auto& object : dump.at("objects")) {
    if (object.at("path") == path) {
      return &object;
    }
  }
  return nullptr;
}

bool shown(const json& dump, const std::string& path) {
  const json* object = objectAt(dump, path);
  return object && object->at("activeInHierarchy").get<bool>();
}

int countOf(const json& dump, const std::string& path) {
  int count = 0;
  for (const auto& object : dump.at("objects")) {
    count += object.at("path") == path ? 1 : 0;
  }
  return count;
}

TEST_F(FirstStart, FromTheNoticeThroughARoomAndBackToTheMenu) {
  auto dumps = play(R"(frames 1
dump
click /Privacy Notice/Box/Accept
wait 2.2
click /Canvas/Play Button
frames 2
dump
click /BathRoom/Icon
click /BathRoom/Play
frames 2
dump
wait 4
dump
click /HUD/Settings
wait 0.4
click /HUD/SoundOn
dump
press -6.38 4.1
wait 1.2
release
frames 2
dump
)");
  ASSERT_EQ(dumps.size(), 6u);
  const json& firstMenu = dumps[0];
  const json& selection = dumps[1];
  const json& loading = dumps[2];
  const json& room = dumps[3];
  const json& muted = dumps[4];
  const json& backHome = dumps[5];

  EXPECT_EQ(firstMenu.at("scene"), kMainMenu);
  EXPECT_TRUE(shown(firstMenu, "/Privacy Notice"));
  EXPECT_FALSE(shown(firstMenu, "/Canvas/More Games Button"));

  EXPECT_EQ(selection.at("scene"), kRoomSelection);
  EXPECT_NE(objectAt(selection, "/BathRoom/Icon"), nullptr);
  EXPECT_EQ(loading.at("scene"), kLoading);
  EXPECT_EQ(room.at("scene"), kBathroom);
  // The room's settings panel starts closed.
  EXPECT_FALSE(shown(room, "/HUD/SoundOn"));
  EXPECT_FALSE(shown(room, "/HUD/SoundOff"));
  EXPECT_TRUE(shown(muted, "/HUD/SoundOff"));
  EXPECT_FALSE(shown(muted, "/HUD/SoundOn"));

  EXPECT_EQ(backHome.at("scene"), kMainMenu);
  EXPECT_FALSE(shown(backHome, "/Privacy Notice"));
  // No feed was configured: there is no more-games button at all.
  EXPECT_FALSE(shown(backHome, "/Canvas/More Games Button"));
  // The music and the ads came along the whole way and were not doubled by the menu's copies.
  for (const auto& dump : dumps) {
    EXPECT_EQ(countOf(dump, "/BgSoundController"), 1) << dump.at("scene");
    EXPECT_EQ(countOf(dump, "/MobAdsNetwork"), 1) << dump.at("scene");
  }
  // The music plays all along; the sound switch silences it through the listener volume
  // rather than stopping it, from the dump taken just after the switch on.
  constexpr std::size_t kFirstMuted = 4;
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    const json& sources = objectAt(dumps[i], "/BgSoundController")->at("audioSources");
    ASSERT_EQ(sources.size(), 1u) << "dump " << i;
    EXPECT_EQ(sources[0].at("clip"), "music") << "dump " << i;
    EXPECT_EQ(sources[0].at("loop"), true) << "dump " << i;
    EXPECT_EQ(sources[0].at("playing"), true) << "dump " << i;
    EXPECT_NEAR(sources[0].at("volume").get<double>(), 1.0, 1e-6) << "dump " << i;
    EXPECT_EQ(dumps[i].at("listenerVolume"), i < kFirstMuted ? 1.0 : 0.0) << "dump " << i;
  }

  const json settings = storedSettings();
  EXPECT_EQ(settings.at("PolicyOff"), 100);
  EXPECT_EQ(settings.at("GameSound"), 0);
}

TEST_F(FirstStart, ALaterRunSkipsTheNoticeAndRemembersTheSoundSwitch) {
  play(
      "click /Privacy Notice/Box/Accept\n"
      "click /Canvas/Settings\nwait 0.4\nclick /Canvas/SoundOn\n");
  // With a feed configured the more-games button is there from the first frame on.
  auto dumps = play("frames 1\ndump\nclick /Canvas/Settings\nwait 0.4\ndump\n",
                    {"--feed", "http://127.0.0.1:9/feed.json"});
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_FALSE(shown(dumps[0], "/Privacy Notice"));
  EXPECT_TRUE(shown(dumps[0], "/Canvas/More Games Button"));
  EXPECT_TRUE(shown(dumps[1], "/Canvas/SoundOff"));
  EXPECT_FALSE(shown(dumps[1], "/Canvas/SoundOn"));
}

}  // namespace
