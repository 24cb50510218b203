#include "ads/rewarded_unlock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_mode.hpp"
#include "ads/mob_ads_network.hpp"
#include "ads/test_ads_sdk.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "engine/settings.hpp"
#include "feedback/scene_files.hpp"
#include "support/driver.hpp"

namespace rewardedtest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Reachability;
using nlohmann::json;

constexpr Color kLockedTint{0.45f, 0.45f, 0.5f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr int kSelection = 0;
constexpr int kElsewhere = 1;
constexpr double kFrame = 1.0 / 60;

json tintedSprite() {
  return {{"type", "SpriteRenderer"},
          {"color", {kLockedTint.r, kLockedTint.g, kLockedTint.b, kLockedTint.a}}};
}

json button(const std::string& name, const std::string& operation,
            std::optional<int> argument = std::nullopt) {
  json call = {{"target", "/Rewards"}, {"operation", operation}};
  if (argument) {
    call["argument"] = *argument;
  }
  return {{"name", name},
          {"components", json::array({{{"type", "Button"}, {"onClick", json::array({call})}}})}};
}

// The selection with one lock per name: lock i (a UI button, under a holder
// of its own so that names may repeat) lies over item i, whose collider is
// shut and whose sprites are tinted, a hidden part included. The two panels
// are closed; the ad wrapper, which has no video to give, is there too.
json selectionScene(const std::vector<std::string>& lockNames) {
  json ui = {{"name", "UI"}, {"components", json::array({{{"type", "Canvas"}}})}};
  json locks = json::array();
  json items = json::array();
  json objects = json::array();
  for (std::size_t i = 0; i < lockNames.size(); ++i) {
    const std::string holder = "Lock " + std::to_string(i);
    const std::string item = "Item " + std::to_string(i);
    ui["children"].push_back({{"name", holder},
                              {"children", json::array({button(lockNames[i], "VideoBtnPressed",
                                                               static_cast<int>(i))})}});
    locks.push_back("/UI/" + holder + "/" + lockNames[i]);
    objects.push_back(
        {{"name", item},
         {"components",
          json::array({tintedSprite(), {{"type", "BoxCollider2D"}, {"enabled", false}}})},
         {"children", json::array({{{"name", "Part"},
                                    {"active", false},
                                    {"components", json::array({tintedSprite()})}}})}});
    items.push_back("/" + item);
  }
  ui["children"].push_back(
      {{"name", "WatchAdPanel"},
       {"active", false},
       {"children", json::array({button("Play", "WatchAD"), button("Close", "CloseAdPanel")})}});
  ui["children"].push_back({{"name", "NoNetPanel"},
                            {"active", false},
                            {"children", json::array({button("Close", "CloseNoNetPanel")})}});
  objects.push_back(ui);
  objects.push_back({{"name", "Rewards"},
                     {"components", json::array({{{"type", "RewardedScript"},
                                                  {"lockButton", locks},
                                                  {"toUnlockItem", items},
                                                  {"WatchAdPanel", "/UI/WatchAdPanel"},
                                                  {"NoNetPanel", "/UI/NoNetPanel"}}})}});
  objects.push_back({{"name", "Ads"}, {"components", json::array({{{"type", "MobAdsNetwork"}}})}});
  return {{"objects", objects}};
}

const std::vector<std::string> kLocks{"KitchenLock", "BedroomLock", "ToyLock"};

// The selection and a scene to leave it for, with the settings in a file of
// the test's own, so that a second engine on it is the game started again.
class RewardedUnlockTest : public ::testing::Test, public testsupport::Driver {
 protected:
  explicit RewardedUnlockTest(std::vector<std::string> lockNames = kLocks,
                              ads::AdMode adsShown = ads::AdMode::NoFill)
      : Driver(kFrame),
        mode(adsShown),
        sceneFiles(files.write(
            {selectionScene(lockNames), json{{"objects", json::array({{{"name", "Else"}}})}}})),
        settingsFile(sceneFiles.front().parent_path() / "settings.json") {
    services.network = Reachability::ViaLocalAreaNetwork;
    startGame();
  }

  // A fresh run of the game on the same settings file, in the selection.
  void startGame() {
    adMode.reset();
    game.reset();
    engine::EngineOptions o;
    o.sceneFiles = sceneFiles;
    o.settingsFile = settingsFile;
    o.services = &services;
    game = std::make_unique<engine::Engine>(o);
    adMode = std::make_unique<ads::AdModeServices>(*game, mode, nullptr);
    drive(*game);
    game->loadSceneNow(kSelection);
    step();
  }
  void revisit() {
    game->loadSceneNow(kElsewhere);
    step();
    game->loadSceneNow(kSelection);
    step();
  }
  RewardedScript& rewards() { return *at("/Rewards").getComponent<RewardedScript>(); }
  GameObject& lock(std::size_t i) { return *rewards().lockButton.at(i); }
  GameObject& item(std::size_t i) { return at("/Item " + std::to_string(i)); }
  GameObject& watchAdPanel() { return at("/UI/WatchAdPanel"); }
  GameObject& noNetPanel() { return at("/UI/NoNetPanel"); }
  void click(GameObject& button) { button.getComponent<engine::Button>()->click(); }
  void pressLock(std::size_t i) { click(lock(i)); }

  bool itemUsable(std::size_t i) {
    return item(i).getComponent<engine::BoxCollider2D>()->enabled();
  }
  // The item and its hidden part both show that colour.
  void expectItemColour(std::size_t i, Color colour) {
    EXPECT_EQ(item(i).getComponent<engine::SpriteRenderer>()->color, colour) << "item " << i;
    EXPECT_EQ(
        at("/Item " + std::to_string(i) + "/Part").getComponent<engine::SpriteRenderer>()->color,
        colour)
        << "item " << i;
  }
  void expectLocked(std::size_t i) {
    EXPECT_TRUE(lock(i).activeSelf()) << "lock " << i;
    EXPECT_FALSE(itemUsable(i)) << "item " << i;
    expectItemColour(i, kLockedTint);
  }
  void expectUnlockedAtStart(std::size_t i) {
    EXPECT_FALSE(lock(i).activeSelf()) << "lock " << i;
    EXPECT_TRUE(itemUsable(i)) << "item " << i;
    expectItemColour(i, kWhite);
  }

  // Lock i is pressed and the ads report the reward of a video watched to its end.
  void earnReward(std::size_t i) {
    pressLock(i);
    rewards().Complete();
    for (double waited = 0; waited < 1.05; waited += kFrame) {
      step();
    }
  }

  // The test ads; no video is ready until they have started.
  ads::AdMode mode;
  feedbacktest::SceneFiles files{"rewarded"};
  std::vector<std::filesystem::path> sceneFiles;
  std::filesystem::path settingsFile;
  engine::RecordingServices services;
  std::unique_ptr<engine::Engine> game;
  std::unique_ptr<ads::AdModeServices> adMode;
};

struct StoredCase {
  const char* label;
  std::optional<int> stored;
  bool unlocked;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << c.label;
}

class StoredUnlockTest : public RewardedUnlockTest,
                         public ::testing::WithParamInterface<StoredCase> {};

// Only a stored 1 unlocks; the other locks are left as they are.
TEST_P(StoredUnlockTest, StoredValueDecidesAtStart) {
  const StoredCase& c = GetParam();
  if (c.stored) {
    game->settings().setInt("BedroomLock", *c.stored);
  }
  revisit();
  if (c.unlocked) {
    expectUnlockedAtStart(1);
  } else {
    expectLocked(1);
  }
  expectLocked(0);
  expectLocked(2);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredUnlockTest,
                         ::testing::Values(StoredCase{"One", 1, true},
                                           StoredCase{"Absent", std::nullopt, false},
                                           StoredCase{"Zero", 0, false},
                                           StoredCase{"Two", 2, false},
                                           StoredCase{"MinusOne", -1, false}),
                         [](const auto& test) { return std::string(test.param.label); });

struct TimeScaleCase {
  const char* label;
  double timeScale;
};

void PrintTo(const TimeScaleCase& c, std::ostream* os) {
  *os << c.label;
}

class RewardTimingTest : public RewardedUnlockTest,
                         public ::testing::WithParamInterface<TimeScaleCase> {};

// The reward lands one second of real time after the ads report it, however
// fast or slow game time runs (paused included). The panel closes, the key is
// written and the item becomes usable; its tint stays until the next visit.
TEST_P(RewardTimingTest, RewardLandsOneRealSecondAfterTheReport) {
  game->time().timeScale = GetParam().timeScale;
  engine::LogCapture log;
  pressLock(2);
  EXPECT_TRUE(watchAdPanel().activeSelf());
  rewards().Complete();
  step(58);
  EXPECT_TRUE(watchAdPanel().activeSelf());
  EXPECT_FALSE(game->settings().hasKey("ToyLock"));
  expectLocked(2);
  EXPECT_FALSE(log.contains("Reward Completeee"));

  step(3);
  EXPECT_TRUE(log.contains("Reward Completeee"));
  EXPECT_FALSE(watchAdPanel().activeSelf());
  EXPECT_EQ(game->settings().getInt("ToyLock"), 1);
  EXPECT_FALSE(lock(2).activeSelf());
  EXPECT_TRUE(itemUsable(2));
  expectItemColour(2, kLockedTint);
  expectLocked(0);
  expectLocked(1);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RewardTimingTest,
                         ::testing::Values(TimeScaleCase{"Normal", 1}, TimeScaleCase{"Paused", 0},
                                           TimeScaleCase{"Slow", 0.5}, TimeScaleCase{"Fast", 3}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(RewardedUnlockTest, UnlockHoldsOnLaterVisitsAndAfterARestart) {
  earnReward(0);
  revisit();
  expectUnlockedAtStart(0);
  expectLocked(1);

  startGame();
  expectUnlockedAtStart(0);
  expectLocked(1);
  expectLocked(2);
}

// The lock pressed last is the one the video was watched for.
TEST_F(RewardedUnlockTest, RewardUnlocksTheLockPressedLast) {
  pressLock(2);
  click(at("/UI/WatchAdPanel/Close"));
  EXPECT_FALSE(watchAdPanel().activeSelf());
  earnReward(0);
  EXPECT_FALSE(lock(0).activeSelf());
  EXPECT_TRUE(lock(2).activeSelf());
  EXPECT_FALSE(game->settings().hasKey("ToyLock"));
}

class SharedNameTest : public RewardedUnlockTest {
 protected:
  SharedNameTest() : RewardedUnlockTest({"KitchenLock", "BedroomLock", "KitchenLock"}) {}
};

TEST_F(SharedNameTest, LocksOfOneNameShareTheirUnlock) {
  earnReward(0);
  EXPECT_TRUE(lock(2).activeSelf());  // until the scene starts again
  revisit();
  expectUnlockedAtStart(0);
  expectUnlockedAtStart(2);
  expectLocked(1);
}

struct FailureCase {
  const char* label;
  Reachability network;
  bool netLogLine;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.label;
}

class NoVideoTest : public RewardedUnlockTest, public ::testing::WithParamInterface<FailureCase> {};

// Without a network no video is asked for; with one, the ads have no video
// ready and say so. Either way the no-net panel opens over the watch-ad panel,
// and closing it closes both.
TEST_P(NoVideoTest, NoVideoOpensTheNoNetPanel) {
  const FailureCase& c = GetParam();
  services.network = c.network;
  engine::LogCapture log;
  pressLock(1);
  click(at("/UI/WatchAdPanel/Play"));
  step();
  EXPECT_TRUE(noNetPanel().activeSelf());
  EXPECT_TRUE(watchAdPanel().activeSelf());
  EXPECT_EQ(log.contains("Net nai ha"), c.netLogLine);
  EXPECT_TRUE(rewards().panelOpen());

  click(at("/UI/NoNetPanel/Close"));
  EXPECT_FALSE(noNetPanel().activeSelf());
  EXPECT_FALSE(watchAdPanel().activeSelf());
  EXPECT_FALSE(rewards().panelOpen());
  step(90);
  expectLocked(1);
  EXPECT_FALSE(game->settings().hasKey("BedroomLock"));
}

INSTANTIATE_TEST_SUITE_P(Networks, NoVideoTest,
                         ::testing::Values(FailureCase{"Offline", Reachability::NotReachable, true},
                                           FailureCase{"NoVideoReady", Reachability::ViaCarrier,
                                                       false}),
                         [](const auto& test) { return std::string(test.param.label); });

// The whole road with the test ads serving videos: a video watched to its end
// unlocks one second of real time after its reward, with the game paused too;
// a video closed early leaves the panel open and the lock in place.
class VideoTest : public RewardedUnlockTest {
 protected:
  static constexpr int kVideoSeconds = 2;

  VideoTest() : RewardedUnlockTest(kLocks, ads::AdMode::Fill) {
    sdk.settings().rewardedSeconds = kVideoSeconds;
    MobAdsNetwork::instance->InitializeAds();
    for (double waited = 0; waited < 2; waited += kFrame) {
      step();
    }
  }
  GameObject* videoCover() const { return game->find("/Test Ads/Full Screen/Rewarded Video"); }
  void watch(std::size_t lockIndex) {
    pressLock(lockIndex);
    click(at("/UI/WatchAdPanel/Play"));
    step();
    ASSERT_NE(videoCover(), nullptr);
    ASSERT_TRUE(videoCover()->activeInHierarchy());
  }

  ads::TestAdsSdk& sdk = *adMode->testAds();
};

TEST_F(VideoTest, VideoWatchedToTheEndUnlocksOneRealSecondAfterTheReward) {
  game->time().timeScale = 0;
  watch(1);
  int frames = 0;
  while (lock(1).activeSelf() && frames < 600) {
    step();
    ++frames;
  }
  const double seconds = frames * kFrame;
  EXPECT_GE(seconds, kVideoSeconds + RewardedScript::kRewardLandsAfterSeconds);
  EXPECT_LT(seconds, kVideoSeconds + RewardedScript::kRewardLandsAfterSeconds + 0.15);
  EXPECT_EQ(game->settings().getInt("BedroomLock"), 1);
  EXPECT_FALSE(watchAdPanel().activeSelf());
  EXPECT_TRUE(itemUsable(1));
}

TEST_F(VideoTest, VideoClosedEarlyLeavesThePanelOpenAndTheLockInPlace) {
  watch(0);
  step(30);
  click(*videoCover()->findChild("Close"));
  for (double waited = 0; waited < kVideoSeconds + 2; waited += kFrame) {
    step();
  }
  EXPECT_TRUE(watchAdPanel().activeSelf());
  EXPECT_FALSE(noNetPanel().activeSelf());
  expectLocked(0);
  EXPECT_FALSE(game->settings().hasKey("KitchenLock"));
}

TEST_F(VideoTest, VideoThatFailsToShowOpensTheNoNetPanel) {
  sdk.settings().failToShow = true;
  pressLock(0);
  click(at("/UI/WatchAdPanel/Play"));
  step(2);
  EXPECT_TRUE(noNetPanel().activeSelf());
  EXPECT_TRUE(watchAdPanel().activeSelf());
  expectLocked(0);
}

// A game that shows no ads has no video to unlock with: every item is open from the start, no
// lock is drawn and no panel can open, and nothing is stored that a game with ads would read.
class NoAdsTest : public RewardedUnlockTest {
 protected:
  NoAdsTest() : RewardedUnlockTest(kLocks, ads::AdMode::None) {}
};

TEST_F(NoAdsTest, EveryItemIsOpenAndNoLockIsDrawn) {
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    for (std::size_t i = 0; i < kLocks.size(); ++i) {
      expectUnlockedAtStart(i);
      EXPECT_FALSE(game->settings().hasKey(kLocks[i]));
    }
    EXPECT_FALSE(rewards().panelOpen());
    revisit();
  }
}

}  // namespace
}  // namespace rewardedtest
