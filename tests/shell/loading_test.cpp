#include "shell/loading.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "shell/selection_world.hpp"

namespace shelltest {
namespace {

using Banner = MobAdsNetwork::CustumBannerStatus;
using engine::Reachability;

constexpr float kFull = 6.78f;
constexpr float kHeight = 1.16f;

class RoadIntoRoomTest : public SelectionWorld, public ::testing::WithParamInterface<RoomCase> {
 protected:
  // Icon, play button, then the whole loading bar.
  void chooseAndLoad(const std::string& room) {
    const Vec2 spot = iconSpot(slotOf(room));
    tap(spot);
    press(spot);
    ASSERT_EQ(engine.sceneIndex(), kLoadingScene);
    EXPECT_EQ(SwitchScene::parent_name, room);
    release(spot);
    ASSERT_GT(framesUntilSceneChanges(600), 0);
  }
};

// The room chosen in the selection is the one loaded after the bar, and the
// choice is forgotten on the way: back in the selection through a room's
// next button, the next choice works as the first did.
TEST_P(RoadIntoRoomTest, ChosenRoomIsLoadedAfterTheBarAndForgotten) {
  const RoomCase& room = GetParam();
  enter(kSelectionScene);
  chooseAndLoad(room.name);
  EXPECT_EQ(engine.sceneIndex(), room.scene);
  EXPECT_EQ(SwitchScene::parent_name, "");
  EXPECT_EQ(ads().custumBannerStatus, Banner::hide);

  engine.loadSceneNow(kSelectionScene);
  step();
  EXPECT_EQ(SwitchScene::parent_name, "");
  const RoomCase& other = kRooms[(slotOf(room.name) + 1) % kRooms.size()];
  chooseAndLoad(other.name);
  EXPECT_EQ(engine.sceneIndex(), other.scene);
}

INSTANTIATE_TEST_SUITE_P(EachRoom, RoadIntoRoomTest, ::testing::ValuesIn(kRooms),
                         [](const auto& test) { return std::string(test.param.name); });

struct FillCase {
  const char* label;
  double frame;
  double timeScale;
  Reachability network;
};

void PrintTo(const FillCase& c, std::ostream* os) {
  *os << c.label;
}

class LoadingBarTest : public SelectionWorld, public ::testing::WithParamInterface<FillCase> {};

// The bar starts empty whatever the scene gives it and grows 2 units a second
// of game time. The width is tested before it grows, so the finish step comes
// in the frame after the one that first leaves the bar full: the banner goes
// and the room loads then, and not before. Without a network the room loads all
// the same.
TEST_P(LoadingBarTest, BarGrowsTwoUnitsPerSecondThenTheRoomLoads) {
  const FillCase& c = GetParam();
  services.network = c.network;
  enter(kMenuScene);
  engine.time().timeScale = c.timeScale;
  SwitchScene::parent_name = "KiTchen";
  engine.loadSceneNow(kLoadingScene);
  const auto growth = static_cast<float>(2 * c.frame * c.timeScale);

  std::vector<float> widths;
  while (engine.sceneIndex() == kLoadingScene && widths.size() < 2000) {
    engine.step(c.frame);
    if (engine.sceneIndex() != kLoadingScene) {
      break;
    }
    EXPECT_FLOAT_EQ(bar().size.y, kHeight);
    EXPECT_EQ(ads().custumBannerStatus, Banner::show);
    widths.push_back(bar().size.x);
  }
  ASSERT_GE(widths.size(), 2u);
  EXPECT_NEAR(widths.front(), growth, 1e-5);
  for (std::size_t i = 1; i < widths.size(); ++i) {
    EXPECT_NEAR(widths[i] - widths[i - 1], growth, 1e-4) << "frame " << i;
  }
  EXPECT_GE(widths.back(), kFull);
  EXPECT_LT(widths[widths.size() - 2], kFull);

  EXPECT_EQ(engine.sceneIndex(), 5);
  EXPECT_EQ(ads().custumBannerStatus, Banner::hide);
  EXPECT_EQ(SwitchScene::parent_name, "");
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LoadingBarTest,
    ::testing::Values(FillCase{"SixtyFramesOnline", 1.0 / 60, 1, Reachability::ViaLocalAreaNetwork},
                      FillCase{"TenFramesOffline", 0.1, 1, Reachability::NotReachable},
                      FillCase{"HalfSpeedOnCarrier", 1.0 / 60, 0.5, Reachability::ViaCarrier}),
    [](const auto& test) { return std::string(test.param.label); });

struct SignCase {
  const char* label;
  Reachability network;
  bool sceneShowsLoadingAD;
  bool loadingADShown;
  bool offlineShown;
};

void PrintTo(const SignCase& c, std::ostream* os) {
  *os << c.label;
}

class NetworkSignTest : public SelectionWorld, public ::testing::WithParamInterface<SignCase> {};

// Only the sign that fits the network is switched on; the other keeps what the
// scene gives it.
TEST_P(NetworkSignTest, ShowsTheSignOfTheNetwork) {
  const SignCase& c = GetParam();
  services.network = c.network;
  enter(kMenuScene);
  engine.loadSceneNow(kLoadingScene);
  at("/Loading/LoadingAD").setActive(c.sceneShowsLoadingAD);
  step();
  EXPECT_EQ(at("/Loading/LoadingAD").activeSelf(), c.loadingADShown);
  EXPECT_EQ(at("/Loading/Offline").activeSelf(), c.offlineShown);
}

INSTANTIATE_TEST_SUITE_P(Networks, NetworkSignTest,
                         ::testing::Values(SignCase{.label = "Offline",
                                                    .network = Reachability::NotReachable,
                                                    .sceneShowsLoadingAD = false,
                                                    .loadingADShown = false,
                                                    .offlineShown = true},
                                           SignCase{.label = "Carrier",
                                                    .network = Reachability::ViaCarrier,
                                                    .sceneShowsLoadingAD = false,
                                                    .loadingADShown = true,
                                                    .offlineShown = false},
                                           SignCase{.label = "LocalNetwork",
                                                    .network = Reachability::ViaLocalAreaNetwork,
                                                    .sceneShowsLoadingAD = false,
                                                    .loadingADShown = true,
                                                    .offlineShown = false},
                                           SignCase{.label = "OfflineKeepsTheOtherSign",
                                                    .network = Reachability::NotReachable,
                                                    .sceneShowsLoadingAD = true,
                                                    .loadingADShown = true,
                                                    .offlineShown = true}),
                         [](const auto& test) { return std::string(test.param.label); });

class NoRoomTest : public SelectionWorld, public ::testing::WithParamInterface<const char*> {};

// A loading scene reached with no room chosen (or a name that is no room)
// fills its bar, hides the banner and goes back to the room selection.
TEST_P(NoRoomTest, LoadingWithoutARoomGoesBackToTheSelection) {
  enter(kMenuScene);
  SwitchScene::parent_name = GetParam();
  engine.loadSceneNow(kLoadingScene);
  engine::LogCapture log;
  const int frames = framesUntilSceneChanges(600);
  EXPECT_GT(frames, static_cast<int>(kFull / 2 * 60));
  EXPECT_EQ(engine.sceneIndex(), kSelectionScene);
  EXPECT_EQ(ads().custumBannerStatus, Banner::hide);
  EXPECT_TRUE(log.contains("Loading: no room was chosen; back to the room selection"));
}

INSTANTIATE_TEST_SUITE_P(Names, NoRoomTest, ::testing::Values("", "Attic", "bathroom"),
                         [](const auto& test) {
                           return std::string(*test.param ? test.param : "Empty");
                         });

// While the bar fills, the chosen room is the scene to get ready; without a room there is
// nothing to prepare.
TEST_F(SelectionWorld, LoadingPreparesTheChosenRoomWhileItsBarFills) {
  enter(kMenuScene);
  SwitchScene::parent_name = "KiTchen";
  engine.loadSceneNow(kLoadingScene);
  engine.step(1.0 / 60);
  EXPECT_EQ(engine.sceneToPrepare(), 5);
  ASSERT_GT(framesUntilSceneChanges(600), 0);
  EXPECT_EQ(engine.sceneIndex(), 5);
  EXPECT_EQ(engine.sceneToPrepare(), -1);

  SwitchScene::parent_name.clear();
  engine.loadSceneNow(kLoadingScene);
  engine.step(1.0 / 60);
  EXPECT_EQ(engine.sceneToPrepare(), -1);
}

struct AdCase {
  const char* label;
  const char* chosen;
  int arrivesIn;
  bool interstitial;
};

void PrintTo(const AdCase& c, std::ostream* os) {
  *os << c.label;
}

class FinishAdTest : public SelectionWorld, public ::testing::WithParamInterface<AdCase> {};

// With ads ready, the full bar asks for an interstitial, which covers the room
// as it arrives; going back for want of a room asks for none.
TEST_P(FinishAdTest, InterstitialOnlyOnTheWayIntoARoom) {
  const AdCase& c = GetParam();
  services.network = Reachability::ViaLocalAreaNetwork;
  enter(kMenuScene);
  startAds();
  SwitchScene::parent_name = c.chosen;
  engine.loadSceneNow(kLoadingScene);
  ASSERT_GT(framesUntilSceneChanges(600), 0);
  EXPECT_EQ(engine.sceneIndex(), c.arrivesIn);
  EXPECT_EQ(adCoversTheGame(), c.interstitial);
}

INSTANTIATE_TEST_SUITE_P(Ends, FinishAdTest,
                         ::testing::Values(AdCase{"IntoTheRoom", "DinningRoom", 4, true},
                                           AdCase{"BackForWantOfARoom", "", kSelectionScene,
                                                  false}),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace shelltest
