// The real room selection and loading scenes, played with the other five real
// scenes of the game behind them: the icons, the locks and their panels, and
// the road through the loading bar into each room.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell_scenes.hpp"

namespace selectionscenes {
namespace {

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
  seconds(1.0);
  EXPECT_FLOAT_EQ(icon(room.name).localScale().y, 0);
  seconds(1.0);  // 2 s after the release: the unfold begins
  EXPECT_TRUE(iconPressable(room.name));
  EXPECT_FALSE(playPressable(room.name));
  seconds(1.1);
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

// The way home: the home button and the back key both lead to the main menu.
struct WayHome {
  const char* name;
  bool backKey;
};

class WayHomeTest : public ShellScenesTest, public ::testing::WithParamInterface<WayHome> {};

TEST_P(WayHomeTest, LeadsToTheMainMenuWithoutAnAd) {
  enter(kSelection);
  if (GetParam().backKey) {
    engine.input().pressBackKey();
    step();
  } else {
    click("/UI/Home");
  }
  step();
  EXPECT_EQ(engine.sceneIndex(), kMenu);
  EXPECT_EQ(engine.input().modalRoot(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, WayHomeTest,
                         ::testing::Values(WayHome{"HomeButton", false}, WayHome{"BackKey", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// With an unlock panel open the back key closes it, as its close button
// would, and the next one goes home.
TEST_F(ShellScenesTest, TheBackKeyClosesAnOpenUnlockPanelFirst) {
  enter(kSelection);
  tap(iconCentre("KiTchen"));
  ASSERT_TRUE(panelOpen("WatchAdPanel"));
  engine.input().pressBackKey();
  step(2);
  EXPECT_FALSE(panelOpen("WatchAdPanel"));
  EXPECT_EQ(engine.sceneIndex(), kSelection);
  engine.input().pressBackKey();
  step(2);
  EXPECT_EQ(engine.sceneIndex(), kMenu);
}

// The banner that the menu asked for stays on in the room selection and the
// loading scene; their titles sit below its strip.
class BannerClearTest : public ShellScenesTest, public ::testing::WithParamInterface<int> {};

TEST_P(BannerClearTest, TheTitleSitsBelowTheBannersStrip) {
  engine.loadSceneNow(kMenu);
  seconds(3.5);
  GameObject* banner = engine.find("/Test Ads/Banners/Banner");
  ASSERT_TRUE(banner && banner->activeInHierarchy());
  engine.loadSceneNow(GetParam());
  step();
  ASSERT_TRUE(banner->activeInHierarchy());
  const Rect strip = banner->getComponent<engine::Image>()->bounds();
  const Rect title = at("/UI/Title").getComponent<engine::Text>()->bounds();
  EXPECT_LT(title.maxY, strip.minY) << describe(title) << " under " << describe(strip);
}

INSTANTIATE_TEST_SUITE_P(Scenes, BannerClearTest, ::testing::Values(kSelection, kLoading),
                         [](const auto& test) {
                           return std::string(test.param == kSelection ? "RoomSelection"
                                                                       : "Loading");
                         });

// The reward of the video unlocks the very room whose lock was pressed: its
// lock goes, the key is kept, and its picture folds like the others.
TEST_F(ShellScenesTest, RewardUnlocksTheRoomOfThePressedLock) {
  enter(kSelection);
  click("/UI/Locks/BedroomLock");
  rewards().Complete();
  seconds(RewardedScript::kRewardLandsAfterSeconds + 0.1);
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
