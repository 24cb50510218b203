/*
 * Plays the sound panel of the main menu and of the rooms with simulated presses, and checks the
 * buttons on screen, the listener volume and the setting under shell::kGameSoundKey against each
 * other. Each test enters a scene and clicks its settings button, which stays locked while the
 * panel moves; a wait of 0.35 s lets a movement finish before the next press. A click takes frames
 * of its own, one to press and one to release. The stored choice outlives both a change of scene
 * and restart(), and that is how the menu picks up what an earlier run or a room has set.
 */
#include <string>

#include "engine/log.hpp"
#include "menu_world.hpp"

namespace menutest {
namespace {

using SettingsTest = MenuWorld;

// Reads x alone, so it stands for the whole size only while an object scales evenly. The scale is
// local: that of the canvas above does not count.
float scaleOf(GameObject& object) {
  return object.localScale().x;
}

// --- The panel in the main menu ---------------------------------------------------------

// A fresh install is heard, and its switch says so.
TEST_F(SettingsTest, AFreshInstallOpensOnTheSoundOnButton) {
  enter(kMenuScene);
  click("/Canvas/Settings");
  EXPECT_TRUE(shown("/Canvas/SoundOn"));
  EXPECT_FALSE(shown("/Canvas/SoundOff"));
  EXPECT_EQ(engine().listenerVolume(), 1);
  // Sound on is the default without being stored: the key is still absent after the menu has
  // loaded and the panel has opened.
  EXPECT_FALSE(settings().hasKey(shell::kGameSoundKey));
}

TEST_F(SettingsTest, TheSettingsButtonIgnoresPressesWhileThePanelMoves) {
  enter(kMenuScene);
  click("/Canvas/Settings");
  EXPECT_FALSE(button("/Canvas/Settings").interactable);
  seconds(0.1);
  click("/Canvas/Settings");  // ignored: the panel goes on opening
  seconds(0.1);
  EXPECT_FALSE(button("/Canvas/Settings").interactable);
  EXPECT_LT(scaleOf(at("/Canvas/SoundOn")), 1);
  seconds(0.1);
  // By now 0.3 s and the frames of the ignored click have passed. Had that click counted, the
  // panel would be closing and the button still locked.
  EXPECT_TRUE(button("/Canvas/Settings").interactable);
  EXPECT_TRUE(shown("/Canvas/SoundOn"));
  // Both sound buttons grew, so that either shows at full size.
  EXPECT_FLOAT_EQ(scaleOf(at("/Canvas/SoundOn")), 1);
  EXPECT_FLOAT_EQ(scaleOf(at("/Canvas/SoundOff")), 1);

  click("/Canvas/Settings");
  EXPECT_FALSE(button("/Canvas/Settings").interactable);
  seconds(0.25);
  // The sound button stays shown while it shrinks and is hidden only at the end: still there after
  // 0.25 s, gone after 0.35 s.
  EXPECT_TRUE(shown("/Canvas/SoundOn"));
  seconds(0.1);
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
  EXPECT_FALSE(shown("/Canvas/SoundOff"));
  EXPECT_TRUE(button("/Canvas/Settings").interactable);
}

TEST_F(SettingsTest, TheSwitchMutesAndUnmutesTheGameAndStoresTheChoice) {
  enter(kMenuScene);
  click("/Canvas/Settings");
  seconds(0.35);
  click("/Canvas/SoundOn");
  EXPECT_EQ(engine().listenerVolume(), 0);
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(settings().getInt(shell::kGameSoundKey, -1), 0);
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
  EXPECT_TRUE(shown("/Canvas/SoundOff"));

  click("/Canvas/SoundOff");
  EXPECT_EQ(engine().listenerVolume(), 1);
  EXPECT_EQ(settings().getInt(shell::kGameSoundKey, -1), 1);
  EXPECT_TRUE(shown("/Canvas/SoundOn"));
  EXPECT_FALSE(shown("/Canvas/SoundOff"));
}

TEST_F(SettingsTest, SwitchingWhileThePanelClosesSwapsTheButtonsAndTheCloseStillHidesBoth) {
  enter(kMenuScene);
  click("/Canvas/Settings");
  seconds(0.35);
  click("/Canvas/Settings");
  // Called directly, the switch needs no hit on a shrinking button and steps no frame, so the swap
  // is seen while the panel is still closing.
  logo().MusicBtnClicked();
  EXPECT_TRUE(shown("/Canvas/SoundOff"));
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
  seconds(0.35);
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
  EXPECT_FALSE(shown("/Canvas/SoundOff"));
  EXPECT_TRUE(button("/Canvas/Settings").interactable);
  EXPECT_EQ(engine().listenerVolume(), 0);
}

// The stored choice is what the next run starts with, and what its panel shows.
TEST_F(SettingsTest, GameSoundHoldsAcrossARestart) {
  enter(kMenuScene);
  click("/Canvas/Settings");
  seconds(0.35);
  click("/Canvas/SoundOn");

  restart();
  // A restarted engine is at full volume until the menu loads, so the 0 below must come from the
  // stored choice.
  ASSERT_EQ(engine().listenerVolume(), 1);
  enter(kMenuScene);
  EXPECT_EQ(engine().listenerVolume(), 0);
  click("/Canvas/Settings");
  EXPECT_TRUE(shown("/Canvas/SoundOff"));
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
  seconds(0.35);
  click("/Canvas/SoundOff");

  restart();
  // The stored 1 equals the starting volume, so the volume is first set to 0 to show that the menu
  // applies it.
  engine().setListenerVolume(0);
  enter(kMenuScene);
  EXPECT_EQ(engine().listenerVolume(), 1);
}

TEST_F(SettingsTest, APanelWithoutItsSoundButtonsWarnsAndStaysPut) {
  enter(kMenuScene);
  logo().SoundOff = nullptr;
  engine::LogCapture log;
  click("/Canvas/Settings");
  logo().MusicBtnClicked();
  // A refused press leaves the button unlocked, where an accepted one locks it at once.
  EXPECT_TRUE(button("/Canvas/Settings").interactable);
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
  EXPECT_EQ(engine().listenerVolume(), 1);
  EXPECT_EQ(log.lines().size(), 2u);
}

// --- The panel in the rooms ---------------------------------------------------------------

class RoomSettingsTest : public MenuWorld, public ::testing::WithParamInterface<BoardCase> {};

// After the panel has closed, the home button is still there but shrunk to
// nothing: a tap on its spot does not leave the room.
TEST_P(RoomSettingsTest, TheHomeButtonPopsOutWithThePanelAndIsOutOfReachOnceItCloses) {
  enterRoom(GetParam());
  const Vec2 homeSpot = at("/HUD/Home").position().xy();
  tap(homeSpot);
  ASSERT_EQ(engine().sceneIndex(), GetParam().scene);

  click("/HUD/Settings");
  seconds(0.35);
  EXPECT_FLOAT_EQ(scaleOf(at("/HUD/Home")), 1);
  EXPECT_TRUE(shown("/HUD/SoundOn"));

  click("/HUD/Settings");
  seconds(0.35);
  EXPECT_TRUE(shown("/HUD/Home"));
  EXPECT_FLOAT_EQ(scaleOf(at("/HUD/Home")), 0);
  EXPECT_FALSE(shown("/HUD/SoundOn"));
  tap(homeSpot);
  EXPECT_EQ(engine().sceneIndex(), GetParam().scene);

  click("/HUD/Settings");
  seconds(0.35);
  // The same spot now leads to the menu, which shows that the earlier taps failed because of the
  // closed panel and not because they were aimed wrongly.
  tap(homeSpot);
  EXPECT_EQ(engine().sceneIndex(), kMenuScene);
}

// The switch holds at once, in the room, and the menu finds it stored.
TEST_P(RoomSettingsTest, ASwitchInARoomSilencesTheGameAndTheMenuShowsItNext) {
  enterRoom(GetParam());
  click("/HUD/Settings");
  seconds(0.35);
  click("/HUD/SoundOn");
  EXPECT_EQ(engine().listenerVolume(), 0);
  EXPECT_TRUE(shown("/HUD/SoundOff"));
  EXPECT_EQ(settings().getInt(shell::kGameSoundKey, -1), 0);

  enter(kMenuScene);
  EXPECT_EQ(engine().listenerVolume(), 0);
  click("/Canvas/Settings");
  EXPECT_TRUE(shown("/Canvas/SoundOff"));
  EXPECT_FALSE(shown("/Canvas/SoundOn"));
}

TEST_P(RoomSettingsTest, ABoardWithoutItsHomeButtonWarnsAndLeavesThePanelShut) {
  enterRoom(GetParam());
  auto* board = at("/Board").getComponent<RoomBoard>();
  board->home = nullptr;
  engine::LogCapture log;
  click("/HUD/Settings");
  EXPECT_TRUE(button("/HUD/Settings").interactable);
  EXPECT_FALSE(shown("/HUD/SoundOn"));
  EXPECT_EQ(log.lines().size(), 1u);
}

// The board's type becomes the end of each test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomSettingsTest, ::testing::ValuesIn(kBoards),
                         [](const auto& p) { return std::string(p.param.type); });

}  // namespace
}  // namespace menutest
