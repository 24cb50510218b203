// Each room's finale on the real scenes: shown as the room's last close-up
// shows its `Next`, it celebrates, remembers the room and offers the two
// ways on; the room selection shows the room's sticker, in later runs too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <fstream>

#include "ads/mob_ads_network.hpp"
#include "engine/audio.hpp"
#include "engine/particles.hpp"
#include "feedback/scene_files.hpp"
#include "shell/main_menu.hpp"
#include "shell/room_finale.hpp"
#include "shell_scenes.hpp"

namespace selectionscenes {
namespace {

struct FinaleCase {
  RoomCase room;
  const char* key;
  const char* sticker;
};

void PrintTo(const FinaleCase& c, std::ostream* os) {
  *os << c.room.name;
}

const std::vector<FinaleCase> kFinales{
    {kRooms[0], "FinishedBathroom", "finale/sticker-bathroom.svg"},
    {kRooms[1], "FinishedDiningRoom", "finale/sticker-dining-room.svg"},
    {kRooms[2], "FinishedKitchen", "finale/sticker-kitchen.svg"},
    {kRooms[3], "FinishedBedroom", "finale/sticker-bedroom.svg"},
};

float gap(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

class FinaleTest : public ShellScenesTest, public ::testing::WithParamInterface<FinaleCase> {
 protected:
  // In the room with the ads started and loaded, as after the menu and the
  // loading scene; then the last close-up shows its `Next`.
  void enterRoom() {
    enter(GetParam().room.scene);
    MobAdsNetwork::instance->InitializeAds();
    seconds(sdk.settings().initializeSeconds + sdk.settings().loadSeconds + 0.2);
  }
  void showFinale() { at("/Finale").setActive(true); }
  void holdFinaleButton(const std::string& name) { holdButton("/Finale/Buttons/" + name); }
  bool adCoversTheGame() { return engine.input().modalRoot() != nullptr; }
  engine::AudioSource& audio(const std::string& path) {
    return *at(path).getComponent<engine::AudioSource>();
  }
};

// The room holds its finale as a root object, hidden while the room is played.
TEST_P(FinaleTest, WaitsHiddenAtTheEndOfTheRoom) {
  enterRoom();
  GameObject& finale = at("/Finale");
  EXPECT_EQ(finale.parent(), nullptr);
  EXPECT_FALSE(finale.activeSelf());
  EXPECT_NE(finale.getComponent<RoomFinale>(), nullptr);
  EXPECT_EQ(at("/Finale/Sticker").getComponent<engine::Image>()->sprite, GetParam().sticker);
  EXPECT_FALSE(engine.settings().hasKey(GetParam().key));
  // Drawn above the room's own UI: the finale is the last root of the room's
  // scene (only what survives scene loads, the ads, may come after it).
  const GameObject* last = nullptr;
  for (const GameObject* root : engine.roots()) {
    if (!engine.survivesLoads(*root)) {
      last = root;
    }
  }
  EXPECT_EQ(last, &finale);
}

TEST_P(FinaleTest, CelebratesRemembersTheRoomAndThenOffersTheWaysOn) {
  enterRoom();
  const engine::Vec3 stickerPlace = at("/Finale/Sticker").position();
  const engine::Vec3 characterPlace = at("/Finale/Character").position();
  showFinale();

  EXPECT_EQ(engine.settings().getInt(GetParam().key), 1);
  EXPECT_TRUE(audio("/Finale").isPlaying());
  EXPECT_EQ(audio("/Finale").clip->name, "fanfare");
  EXPECT_TRUE(at("/Finale/Confetti").getComponent<engine::ParticleSystem>()->isPlaying());
  EXPECT_TRUE(at("/Finale/Confetti/Burst").getComponent<engine::ParticleSystem>()->isPlaying());

  // The sponge comes in from the left; the sticker waits in the middle, tiny.
  step();
  EXPECT_LT(at("/Finale/Character").position().x, characterPlace.x - 1);
  EXPECT_LT(at("/Finale/Sticker").localScale().x, 0.5f);
  EXPECT_LT(std::abs(at("/Finale/Sticker").position().x), 0.5f);

  // Before the buttons pop in, neither the room nor the finale's buttons take a press.
  seconds(1);
  EXPECT_GT(at("/Finale/Sticker").localScale().x, RoomFinale::kStickerBigScale - 0.1f);
  click("/Finale/Buttons/Home");
  // The veil lies over the room's own buttons too.
  button("/HUD/Next").interactable = true;
  click("/HUD/Next");
  EXPECT_EQ(engine.sceneIndex(), GetParam().room.scene);

  seconds(2.5);
  EXPECT_LT(gap(at("/Finale/Sticker").position(), stickerPlace), 1e-3f);
  EXPECT_NEAR(at("/Finale/Sticker").localScale().x, 1, 1e-3f);
  EXPECT_EQ(audio("/Finale/Sticker").clip->name, "ta-da");
  EXPECT_GT(audio("/Finale/Sticker").playSerial(), 0u);
  EXPECT_LT(gap(at("/Finale/Stars").position(), stickerPlace), 1e-3f);
  // The sponge hops on its spot.
  EXPECT_NEAR(at("/Finale/Character").position().x, characterPlace.x, 1e-3f);
  EXPECT_GE(at("/Finale/Buttons").localScale().x, 1 - 1e-3f);
  for (const char* name : {"Another Room", "Home"}) {
    const engine::Rect box = button("/Finale/Buttons/" + std::string(name)).bounds();
    EXPECT_GE(std::min(box.maxX - box.minX, box.maxY - box.minY), 2.0f) << name;
  }
}

// Another room: the room selection, after the same interstitial request as
// the room's next button.
TEST_P(FinaleTest, AnotherRoomAsksForAnInterstitialAndOpensTheRoomSelection) {
  enterRoom();
  showFinale();
  seconds(3);
  holdFinaleButton("Another Room");
  EXPECT_EQ(engine.sceneIndex(), kSelection);
  EXPECT_TRUE(adCoversTheGame());
}

// Home: the main menu, without an ad.
TEST_P(FinaleTest, HomeOpensTheMainMenuWithoutAnAd) {
  enterRoom();
  showFinale();
  seconds(3);
  holdFinaleButton("Home");
  EXPECT_EQ(engine.sceneIndex(), kMenu);
  EXPECT_FALSE(adCoversTheGame());
}

// Shown while a full-screen ad covers the room, the finale remembers the
// room at once and keeps its party for when the ad has closed.
TEST_P(FinaleTest, UnderAnAdThePartyWaitsForTheAdToClose) {
  enterRoom();
  MobAdsNetwork::instance->ShowInterstitial();
  step();
  ASSERT_TRUE(adCoversTheGame());
  showFinale();
  EXPECT_EQ(engine.settings().getInt(GetParam().key), 1);
  seconds(3);
  EXPECT_FALSE(audio("/Finale").isPlaying());
  EXPECT_EQ(at("/Finale/Sticker").localScale().x, 0);
  EXPECT_EQ(at("/Finale/Buttons").localScale().x, 0);

  click("/Test Ads/Full Screen/Interstitial/Close");
  ASSERT_FALSE(adCoversTheGame());
  step();
  EXPECT_TRUE(audio("/Finale").isPlaying());
  seconds(3);
  EXPECT_NEAR(at("/Finale/Sticker").localScale().x, 1, 1e-3f);
  EXPECT_GE(at("/Finale/Buttons").localScale().x, 1 - 1e-3f);
}

// Shown once more, the finale plays again from its start.
TEST_P(FinaleTest, ShownAgainItStartsOver) {
  enterRoom();
  showFinale();
  seconds(3);
  at("/Finale").setActive(false);
  showFinale();
  step();
  EXPECT_LT(at("/Finale/Sticker").localScale().x, 0.5f);
  EXPECT_LT(at("/Finale/Buttons").localScale().x, 0.5f);
  seconds(3);
  EXPECT_NEAR(at("/Finale/Sticker").localScale().x, 1, 1e-3f);
  EXPECT_GE(at("/Finale/Buttons").localScale().x, 1 - 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(EachRoom, FinaleTest, ::testing::ValuesIn(kFinales),
                         [](const auto& test) { return std::string(test.param.room.name); });

// The stickers in the room selection come from the settings store, so they
// are there after the game is started again; only finished rooms have one.
class StickerAfterRestartTest : public ::testing::TestWithParam<FinaleCase> {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tidyhouse-stickers-" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  engine::EngineOptions options() {
    engine::EngineOptions o = gameOptions(&services);
    o.settingsFile = dir / "settings.json";
    return o;
  }
  static void loadThroughTheMenu(engine::Engine& game, int scene) {
    addStandInClips(game);
    game.loadSceneNow(kMenu);
    game.step(kFrame);
    game.loadSceneNow(scene);
    game.step(kFrame);
  }

  engine::RecordingServices services;
};

TEST_P(StickerAfterRestartTest, OnlyTheFinishedRoomWearsItsSticker) {
  {
    engine::Engine first(options());
    loadThroughTheMenu(first, GetParam().room.scene);
    first.find("/Finale")->setActive(true);
    first.step(kFrame);
  }
  engine::Engine again(options());
  loadThroughTheMenu(again, kSelection);
  for (const FinaleCase& c : kFinales) {
    GameObject* sticker = again.find("/" + std::string(c.room.name) + "/Sticker");
    ASSERT_NE(sticker, nullptr) << c.room.name;
    EXPECT_EQ(sticker->activeSelf(), c.key == GetParam().key) << c.room.name;
    EXPECT_EQ(sticker->getComponent<engine::SpriteRenderer>()->sprite, c.sticker);
  }
}

INSTANTIATE_TEST_SUITE_P(EachRoom, StickerAfterRestartTest, ::testing::ValuesIn(kFinales),
                         [](const auto& test) { return std::string(test.param.room.name); });

// A finale put together wrongly, or shown outside a room, says so and does
// no harm.
TEST(FinaleFixtureTest, MissingPiecesOrNoRoomAreReportedAndNothingIsRemembered) {
  using nlohmann::json;
  feedbacktest::SceneFiles files{"finale"};
  json broken = {
      {"objects", json::array({{{"name", "Finale"},
                                {"active", false},
                                {"components", json::array({{{"type", "RoomFinale"}}})}}})}};
  engine::EngineOptions options;
  options.sceneFiles = files.write({broken});
  engine::Engine game(options);
  game.loadSceneNow(0);
  engine::LogCapture log;
  game.find("/Finale")->setActive(true);
  game.step(kFrame);
  EXPECT_TRUE(log.contains(
      "RoomFinale on /Finale: veil, confetti, character, sticker, stars or buttons is missing; "
      "the finale stops here"));

  // The real finale in a scene that is no room: it plays, but remembers nothing.
  json template_ = json::parse(std::ifstream(kSourceDir / "scenes/templates/finale.json"));
  json lost = {{"templates", template_["templates"]},
               {"objects", json::array({{{"template", "Finale"}}})}};
  engine::EngineOptions elsewhere;
  elsewhere.sceneFiles = files.write({lost});
  engine::Engine other(elsewhere);
  addStandInClips(other);
  other.loadSceneNow(0);
  engine::LogCapture otherLog;
  other.find("/Finale")->setActive(true);
  other.step(kFrame);
  EXPECT_TRUE(
      otherLog.contains("RoomFinale on /Finale: this scene is no room; nothing is remembered"));
  for (const FinaleCase& c : kFinales) {
    EXPECT_FALSE(other.settings().hasKey(c.key));
  }
}

}  // namespace
}  // namespace selectionscenes
