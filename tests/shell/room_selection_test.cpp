#include "shell/room_selection.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shell/selection_world.hpp"

namespace shelltest {
namespace {

// The default ease, quad-out, is three quarters of the way at half time.
constexpr float kQuadOutAtHalfTime = 0.75f;
constexpr float kEaseTolerance = 0.04f;  // two frames either way

class RoomIconTest : public SelectionWorld, public ::testing::WithParamInterface<RoomCase> {};

// A press and an immediate release: the fold still runs its whole second, the
// icon stays flat until 2 s after the release, then unfolds over 1 s to the
// room's rest height, keeping the room's width throughout.
TEST_P(RoomIconTest, FoldsOnPressAndUnfoldsTwoSecondsAfterRelease) {
  const RoomCase& room = GetParam();
  enter(kSelectionScene);
  const Vec2 spot = iconSpot(slotOf(room.name));
  press(spot);
  EXPECT_FALSE(iconCollider(room.name).enabled());
  EXPECT_TRUE(playCollider(room.name).enabled());
  release(spot);
  int sinceRelease = 0;
  auto after = [&](int frames) {
    step(frames);
    sinceRelease += frames;
  };

  after(29);  // half of the fold
  engine::Vec3 scale = icon(room.name).localScale();
  EXPECT_NEAR(scale.y, 1 - kQuadOutAtHalfTime, kEaseTolerance);
  EXPECT_GT(scale.x, 1.0f);

  after(32);  // the fold is over
  scale = icon(room.name).localScale();
  EXPECT_FLOAT_EQ(scale.x, room.iconX);
  EXPECT_FLOAT_EQ(scale.y, 0);
  EXPECT_FLOAT_EQ(scale.z, 0);

  after(118 - sinceRelease);  // just short of 2 s after the release
  EXPECT_FLOAT_EQ(icon(room.name).localScale().y, 0);
  EXPECT_FALSE(iconCollider(room.name).enabled());
  EXPECT_TRUE(playCollider(room.name).enabled());

  after(3);
  EXPECT_TRUE(iconCollider(room.name).enabled());
  EXPECT_FALSE(playCollider(room.name).enabled());
  after(30);  // half of the unfold
  EXPECT_NEAR(icon(room.name).localScale().y, room.restY * kQuadOutAtHalfTime,
              room.restY * kEaseTolerance);
  after(32);
  scale = icon(room.name).localScale();
  EXPECT_FLOAT_EQ(scale.x, room.iconX);
  EXPECT_FLOAT_EQ(scale.y, room.restY);
  EXPECT_FLOAT_EQ(scale.z, 0);
  EXPECT_EQ(engine.sceneIndex(), kSelectionScene);
}

INSTANTIATE_TEST_SUITE_P(EachRoom, RoomIconTest, ::testing::ValuesIn(kRooms),
                         [](const auto& test) { return std::string(test.param.name); });

struct WindowCase {
  const char* label;
  double secondsAfterRelease;
  bool loads;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
  *os << c.label;
}

class PlayButtonWindowTest : public SelectionWorld,
                             public ::testing::WithParamInterface<WindowCase> {};

// The play button lies under the icon: it takes presses from the icon's press
// until 2 s after its release; after that the unfolding icon takes them again.
TEST_P(PlayButtonWindowTest, PlayButtonReactsUntilTwoSecondsAfterRelease) {
  const WindowCase& c = GetParam();
  enter(kSelectionScene);
  const Vec2 spot = iconSpot(0);
  press(spot);
  seconds(1.5);  // a long press
  release(spot);
  seconds(c.secondsAfterRelease);

  press(spot);
  if (c.loads) {
    EXPECT_EQ(engine.sceneIndex(), kLoadingScene);
    EXPECT_EQ(SwitchScene::parent_name, "BathRoom");
  } else {
    EXPECT_EQ(engine.sceneIndex(), kSelectionScene);
    EXPECT_EQ(SwitchScene::parent_name, "");
    // The press folded the icon again instead.
    EXPECT_FALSE(iconCollider("BathRoom").enabled());
    EXPECT_TRUE(playCollider("BathRoom").enabled());
  }
}

INSTANTIATE_TEST_SUITE_P(Window, PlayButtonWindowTest,
                         ::testing::Values(WindowCase{"RightAfterRelease", 0, true},
                                           WindowCase{"JustBeforeTheUnfold", 1.9, true},
                                           WindowCase{"AfterTheUnfoldBegan", 2.1, false}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(SelectionWorld, IconOfAnObjectThatIsNoRoomStaysPut) {
  enter(kSelectionScene);
  const Vec2 spot = iconSpot(kRooms.size());
  tap(spot);
  seconds(4);
  EXPECT_EQ(icon(kStrangeRoom).localScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_TRUE(iconCollider(kStrangeRoom).enabled());
  EXPECT_FALSE(playCollider(kStrangeRoom).enabled());
}

// Each icon keeps its own clock; while two play buttons are live, the one
// pressed decides the room.
TEST_F(SelectionWorld, IconsFoldIndependentlyAndThePressedPlayButtonDecides) {
  enter(kSelectionScene);
  tap(iconSpot(0));
  seconds(1);
  tap(iconSpot(2));
  EXPECT_TRUE(playCollider("BathRoom").enabled());
  EXPECT_TRUE(playCollider("KiTchen").enabled());

  seconds(1);  // the bathroom icon unfolds, the kitchen's stays flat
  EXPECT_TRUE(iconCollider("BathRoom").enabled());
  EXPECT_FALSE(playCollider("BathRoom").enabled());
  EXPECT_TRUE(playCollider("KiTchen").enabled());
  EXPECT_FLOAT_EQ(icon("KiTchen").localScale().y, 0);

  press(iconSpot(2));
  EXPECT_EQ(engine.sceneIndex(), kLoadingScene);
  EXPECT_EQ(SwitchScene::parent_name, "KiTchen");
}

class OpenPanelTest : public SelectionWorld, public ::testing::WithParamInterface<const char*> {};

TEST_P(OpenPanelTest, PlayButtonsKeepStillWhileARewardPanelIsOpen) {
  enter(kSelectionScene);
  const Vec2 spot = iconSpot(1);
  tap(spot);
  at(GetParam()).setActive(true);
  press(spot);
  step();
  EXPECT_EQ(engine.sceneIndex(), kSelectionScene);
  EXPECT_EQ(SwitchScene::parent_name, "");

  release(spot);
  rewards().CloseNoNetPanel();
  press(spot);
  EXPECT_EQ(engine.sceneIndex(), kLoadingScene);
  EXPECT_EQ(SwitchScene::parent_name, "DinningRoom");
}

INSTANTIATE_TEST_SUITE_P(Panels, OpenPanelTest, ::testing::Values("/WatchAdPanel", "/NoNetPanel"),
                         [](const auto& test) { return std::string(test.param).substr(1); });

}  // namespace
}  // namespace shelltest
