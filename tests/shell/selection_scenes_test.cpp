// The real room selection and loading scenes, played with the other five real
// scenes of the game behind them: the icons, the locks and their panels, and
// the road through the loading bar into each room.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_services.hpp"
#include "ads/rewarded_unlock.hpp"
#include "ads/test_ads_sdk.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scene_file.hpp"
#include "engine/services.hpp"
#include "engine/settings.hpp"
#include "shell/loading.hpp"
#include "shell/room_selection.hpp"

namespace selectionscenes {
namespace {

using engine::GameObject;
using engine::Reachability;
using engine::Rect;
using engine::Vec2;

const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;
constexpr int kMenu = 0;
constexpr int kSelection = 1;
constexpr int kLoading = 2;
constexpr double kFrame = 1.0 / 60;
// What the camera shows at 16:9.
constexpr float kHalfWidth = 5.0f * 16 / 9;
constexpr float kHalfHeight = 5;
constexpr float kSmallestButton = 1.6f;

std::vector<std::filesystem::path> gameSceneFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* file : {"main_menu.json", "room_selection.json", "loading.json", "bathroom.json",
                           "dining_room.json", "kitchen.json", "bedroom.json"}) {
    files.push_back(kSourceDir / "scenes" / file);
  }
  return files;
}

engine::EngineOptions gameOptions(engine::AppServices* services) {
  engine::EngineOptions options;
  options.sceneFiles = gameSceneFiles();
  options.artDirectory = kSourceDir / "art";
  options.services = services;
  return options;
}

// The game's sounds are synthesised by the platform layer, which these tests
// do without; the scenes only need clips of the names they ask for, so each
// is stood in for by a silent one. The names are learnt from the scenes
// themselves, once per run.
const std::set<std::string>& clipNamesOfTheScenes() {
  static const std::set<std::string> names = [] {
    static const std::regex missingClip(R"re(no sound clip named "([^"]+)")re");
    std::set<std::string> found;
    engine::RecordingServices services;
    engine::Engine scratch(gameOptions(&services));
    for (int scene = 0; scene < static_cast<int>(gameSceneFiles().size()); ++scene) {
      for (bool loaded = false; !loaded;) {
        try {
          scratch.loadSceneNow(scene);
          loaded = true;
        } catch (const engine::SceneError& error) {
          std::smatch match;
          const std::string message = error.what();
          if (!std::regex_search(message, match, missingClip) || found.contains(match[1].str())) {
            throw;
          }
          found.insert(match[1].str());
          scratch.clips().add({match[1].str(), 0.1});
        }
      }
    }
    return found;
  }();
  return names;
}

// A room of the selection: its object's name picks the room.
struct RoomCase {
  const char* name;
  int scene;
  float restY;
  const char* lock;  // the lock over its icon at first, or null
};

void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<RoomCase> kRooms{
    {"BathRoom", 3, 1.85f, nullptr},
    {"DinningRoom", 4, 1.78f, nullptr},
    {"KiTchen", 5, 1.8f, "KitchenLock"},
    {"GameObject", 6, 2.05f, "BedroomLock"},
};

// The game in a headless engine on its real scenes, run at 60 frames a second
// with the desktop's test ads, reached through the main menu as every run is.
class ShellScenesTest : public ::testing::Test {
 protected:
  ShellScenesTest() {
    engine::Log::setPrintLevel(engine::LogLevel::Warning);
    for (const std::string& name : clipNamesOfTheScenes()) {
      engine.clips().add({name, 0.1});
    }
    SwitchScene::parent_name.clear();
    services.network = Reachability::ViaLocalAreaNetwork;
  }

  void enter(int scene) {
    engine.loadSceneNow(kMenu);
    step();
    engine.loadSceneNow(scene);
    step();
  }
  // Both rewarded videos watched in an earlier run.
  void enterWithEverythingUnlocked() {
    for (const RoomCase& room : kRooms) {
      if (room.lock) {
        engine.settings().setInt(room.lock, 1);
      }
    }
    enter(kSelection);
  }

  void step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      engine.step(kFrame);
    }
  }
  void run(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }
  void press(Vec2 at) {
    engine.input().pointerDown(at);
    step();
  }
  void release(Vec2 at) {
    engine.input().pointerUp(at);
    step();
  }
  void tap(Vec2 at) {
    press(at);
    release(at);
  }
  void click(const std::string& path) { tap(button(path).bounds().center()); }
  int framesUntilSceneChanges(int limit) {
    const int from = engine.sceneIndex();
    for (int frame = 1; frame <= limit; ++frame) {
      step();
      if (engine.sceneIndex() != from) {
        return frame;
      }
    }
    return -1;
  }

  GameObject& at(const std::string& path) {
    GameObject* found = engine.find(path);
    if (!found) {
      throw std::runtime_error("no object at " + path);
    }
    return *found;
  }
  engine::Button& button(const std::string& path) {
    return *at(path).getComponent<engine::Button>();
  }
  GameObject& icon(const std::string& room) { return at("/" + room + "/Icon"); }
  Vec2 iconCentre(const std::string& room) { return icon(room).position().xy(); }
  bool iconPressable(const std::string& room) {
    return icon(room).getComponent<engine::BoxCollider2D>()->enabled();
  }
  bool playPressable(const std::string& room) {
    return at("/" + room + "/Play").getComponent<engine::BoxCollider2D>()->enabled();
  }
  bool panelOpen(const std::string& panel) { return at("/UI/" + panel).activeInHierarchy(); }
  RewardedScript& rewards() { return *at("/Rewards").getComponent<RewardedScript>(); }
  engine::SpriteRenderer& bar() {
    return *at("/Loader/Fill").getComponent<engine::SpriteRenderer>();
  }

  engine::RecordingServices services;
  engine::Engine engine{gameOptions(&services)};
  ads::TestAdsSdk sdk{engine};
  ads::ScopedAdServices adServices{&sdk, nullptr};
};

bool insideTheView(const Rect& r) {
  constexpr float kSlack = 1e-3f;
  return r.minX >= -kHalfWidth - kSlack && r.maxX <= kHalfWidth + kSlack &&
         r.minY >= -kHalfHeight - kSlack && r.maxY <= kHalfHeight + kSlack;
}

std::string describe(const Rect& r) {
  return "[" + std::to_string(r.minX) + ", " + std::to_string(r.minY) + " .. " +
         std::to_string(r.maxX) + ", " + std::to_string(r.maxY) + "]";
}

class SceneLayoutTest : public ShellScenesTest, public ::testing::WithParamInterface<int> {};

// With every panel and sign of the scene shown, nothing a child sees or
// presses leaves the 16:9 screen (the backgrounds and the panels' dimming
// fill it on purpose), and every button is big enough for a small finger.
TEST_P(SceneLayoutTest, EverythingFitsTheScreenAndButtonsAreBig) {
  enter(GetParam());
  for (const char* panel : {"/UI/WatchAdPanel", "/UI/NoNetPanel", "/UI/LoadingAD", "/UI/Loading"}) {
    if (GameObject* shown = engine.find(panel)) {
      shown->setActive(true);
    }
  }
  int checked = 0;
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    if (!object->activeInHierarchy() || object->name() == "Background" || object->name() == "Dim") {
      continue;
    }
    ++checked;
    for (auto* sprite : object->getComponents<engine::SpriteRenderer>()) {
      EXPECT_TRUE(insideTheView(sprite->bounds()))
          << object->path() << " " << describe(sprite->bounds());
    }
    if (auto* image = object->getComponent<engine::Image>()) {
      EXPECT_TRUE(insideTheView(image->bounds()))
          << object->path() << " " << describe(image->bounds());
    }
    if (auto* text = object->getComponent<engine::Text>()) {
      EXPECT_TRUE(insideTheView(text->bounds()))
          << object->path() << " " << describe(text->bounds());
    }
    auto* play = object->getComponent<SwitchScene>();
    if (auto* pressable = object->getComponent<engine::Button>(); pressable || play) {
      const Rect r = pressable ? pressable->bounds()
                               : object->getComponent<engine::SpriteRenderer>()->bounds();
      EXPECT_GE(std::min(r.maxX - r.minX, r.maxY - r.minY), kSmallestButton) << object->path();
    }
  }
  EXPECT_GT(checked, 5);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLayoutTest, ::testing::Values(kSelection, kLoading),
                         [](const auto& test) {
                           return std::string(test.param == kSelection ? "RoomSelection"
                                                                       : "Loading");
                         });

class RealRoomTest : public ShellScenesTest, public ::testing::WithParamInterface<RoomCase> {};

// On the real scene a press folds the picture flat over 1 s and uncovers the
// play button; 2 s after the finger comes up it unfolds back to the room's
// rest height and the play button stops reacting.
TEST_P(RealRoomTest, IconFoldsAndComesBack) {
  const RoomCase& room = GetParam();
  enterWithEverythingUnlocked();
  ASSERT_TRUE(iconPressable(room.name));
  EXPECT_FALSE(playPressable(room.name));
  EXPECT_EQ(icon(room.name).getComponent<engine::SpriteRenderer>()->color,
            (engine::Color{1, 1, 1, 1}));
  const Vec2 spot = iconCentre(room.name);

  press(spot);
  release(spot);
  EXPECT_FALSE(iconPressable(room.name));
  EXPECT_TRUE(playPressable(room.name));
  run(1.0);
  EXPECT_FLOAT_EQ(icon(room.name).localScale().y, 0);
  run(1.0);  // 2 s after the release: the unfold begins
  EXPECT_TRUE(iconPressable(room.name));
  EXPECT_FALSE(playPressable(room.name));
  run(1.1);
  EXPECT_FLOAT_EQ(icon(room.name).localScale().y, room.restY);
  EXPECT_EQ(engine.sceneIndex(), kSelection);
}

// The play button under a folded icon notes the room, the loading bar fills
// and the room's own scene follows, with the choice forgotten on the way.
TEST_P(RealRoomTest, PlayButtonLeadsThroughTheLoadingSceneIntoTheRoom) {
  const RoomCase& room = GetParam();
  enterWithEverythingUnlocked();
  const Vec2 spot = iconCentre(room.name);
  tap(spot);
  press(spot);
  ASSERT_EQ(engine.sceneIndex(), kLoading);
  EXPECT_EQ(SwitchScene::parent_name, room.name);
  release(spot);

  const int frames = framesUntilSceneChanges(600);
  // The bar takes 6.78 / 2 s to fill; the room comes only after it.
  EXPECT_GT(frames, static_cast<int>(Loading::kFullWidth / Loading::kGrowthPerSecond * 60));
  EXPECT_EQ(engine.sceneIndex(), room.scene);
  EXPECT_EQ(SwitchScene::parent_name, "");
}

INSTANTIATE_TEST_SUITE_P(EachRoom, RealRoomTest, ::testing::ValuesIn(kRooms),
                         [](const auto& test) { return std::string(test.param.name); });

// At first the kitchen and the bedroom are locked: their pictures do not
// fold, and a press anywhere on them opens the watch-ad panel, behind which
// the play buttons keep still.
TEST_F(ShellScenesTest, LockedRoomOpensTheWatchAdPanel) {
  enter(kSelection);
  for (const RoomCase& room : kRooms) {
    EXPECT_EQ(iconPressable(room.name), room.lock == nullptr) << room.name;
    if (room.lock) {
      EXPECT_TRUE(at(std::string("/UI/Locks/") + room.lock).activeSelf());
    }
  }
  const Vec2 cornerOfTheKitchen = iconCentre("KiTchen") + Vec2{-2.6f, 1.4f};
  tap(cornerOfTheKitchen);
  EXPECT_TRUE(panelOpen("WatchAdPanel"));
  EXPECT_FLOAT_EQ(icon("KiTchen").localScale().y, 1.8f);

  // The panel covers the pictures: the bathroom behind it does not fold.
  tap(iconCentre("BathRoom"));
  EXPECT_TRUE(iconPressable("BathRoom"));
  click("/UI/WatchAdPanel/Close");
  EXPECT_FALSE(panelOpen("WatchAdPanel"));
}

// The reward of the video unlocks the very room whose lock was pressed: its
// lock goes, the key is kept, and its picture folds like the others.
TEST_F(ShellScenesTest, RewardUnlocksTheRoomOfThePressedLock) {
  enter(kSelection);
  click("/UI/Locks/BedroomLock");
  rewards().Complete();
  run(RewardedScript::kRewardLandsAfterSeconds + 0.1);
  EXPECT_FALSE(panelOpen("WatchAdPanel"));
  EXPECT_FALSE(at("/UI/Locks/BedroomLock").activeSelf());
  EXPECT_TRUE(at("/UI/Locks/KitchenLock").activeSelf());
  EXPECT_EQ(engine.settings().getInt("BedroomLock"), 1);

  tap(iconCentre("GameObject"));
  EXPECT_TRUE(playPressable("GameObject"));
  EXPECT_FALSE(playPressable("KiTchen"));
}

// The menu and the room selection each name the scene their play buttons lead to, so that
// its pictures are ready when the player presses one.
TEST_F(ShellScenesTest, TheMenuAndTheSelectionPrepareWhereTheirButtonsLead) {
  engine.loadSceneNow(kMenu);
  engine.step(1.0 / 60);
  EXPECT_EQ(engine.sceneToPrepare(), kSelection);
  enter(kSelection);
  EXPECT_EQ(engine.sceneToPrepare(), kLoading);
}

struct FailureCase {
  const char* label;
  Reachability network;
  bool netLogLine;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.label;
}

class RewardFailureTest : public ShellScenesTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// Without a network, or with one but no video to give, the watch button opens
// the no-net panel over the watch-ad panel; its close button shuts both.
TEST_P(RewardFailureTest, FailedRequestOpensTheNoNetPanel) {
  const FailureCase& c = GetParam();
  services.network = c.network;
  sdk.settings().load = ads::TestLoadOutcome::NoFill;
  enter(kSelection);
  engine::LogCapture log;
  click("/UI/Locks/KitchenLock");
  click("/UI/WatchAdPanel/Watch");
  EXPECT_TRUE(panelOpen("NoNetPanel"));
  EXPECT_TRUE(panelOpen("WatchAdPanel"));
  EXPECT_EQ(log.contains("Net nai ha"), c.netLogLine);

  click("/UI/NoNetPanel/Close");
  EXPECT_FALSE(panelOpen("NoNetPanel"));
  EXPECT_FALSE(panelOpen("WatchAdPanel"));
  EXPECT_TRUE(at("/UI/Locks/KitchenLock").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Failures, RewardFailureTest,
                         ::testing::Values(FailureCase{"Offline", Reachability::NotReachable, true},
                                           FailureCase{"NoVideoReady", Reachability::ViaCarrier,
                                                       false}),
                         [](const auto& test) { return std::string(test.param.label); });

struct SignCase {
  const char* label;
  Reachability network;
  bool adSign;
};

void PrintTo(const SignCase& c, std::ostream* os) {
  *os << c.label;
}

class LoadingSceneTest : public ShellScenesTest, public ::testing::WithParamInterface<SignCase> {};

// Reached with no room chosen, the loading scene still shows the sign of the
// network and fills its bar from the left end of its groove, then goes back
// to the room selection.
TEST_P(LoadingSceneTest, WithoutARoomTheBarFillsAndLeadsBackToTheSelection) {
  const SignCase& c = GetParam();
  services.network = c.network;
  enter(kLoading);
  EXPECT_EQ(at("/UI/LoadingAD").activeSelf(), c.adSign);
  EXPECT_EQ(at("/UI/Loading").activeSelf(), !c.adSign);

  const Rect groove = at("/Loader/Trough").getComponent<engine::SpriteRenderer>()->bounds();
  step(30);
  const float leftEnd = bar().bounds().minX;
  EXPECT_GT(leftEnd, groove.minX);
  while (bar().size.x < Loading::kFullWidth && engine.sceneIndex() == kLoading) {
    step();
    EXPECT_NEAR(bar().bounds().minX, leftEnd, 0.05f);
    EXPECT_LT(bar().bounds().maxX, groove.maxX);
  }
  ASSERT_GT(framesUntilSceneChanges(10), 0);
  EXPECT_EQ(engine.sceneIndex(), kSelection);
}

INSTANTIATE_TEST_SUITE_P(Networks, LoadingSceneTest,
                         ::testing::Values(SignCase{"Online", Reachability::ViaLocalAreaNetwork,
                                                    true},
                                           SignCase{"Offline", Reachability::NotReachable, false}),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace selectionscenes
