// The scene bindings that let a child hear what happens: a sound with every burst, a
// celebration when a close-up is done, a tool's name when it is picked up, a click with a lamp.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cleaning/drag.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/particles.hpp"
#include "feedback/sound_manager.hpp"
#include "room_fixture.hpp"

namespace roomtest {
namespace {

class SoundBindingsTest : public RoomFixture {
 protected:
  engine::AudioSource& effects() { return component<engine::AudioSource>("/SoundManager_Own"); }

  std::string heard() {
    const engine::AudioSource& source = effects();
    return source.isPlaying() && source.clip ? source.clip->name : "";
  }
};

TEST_F(SoundBindingsTest, EveryCompletionBurstChimesAndACloseUpsEndCelebrates) {
  loadRoom(kBathroom);
  step();
  SoundManager_Own& sounds = *SoundManager_Own::Instance;
  for (int burst = 0; burst < 12; ++burst) {
    sounds.TaskCompelete_effect({1, 1, 0});
    EXPECT_TRUE(heard().starts_with("chime-") || heard() == "sparkle") << heard();
    step();
  }
  sounds.End();
  EXPECT_TRUE(heard().starts_with("chime-") || heard() == "sparkle") << heard();
  sounds.EndParticles();
  EXPECT_TRUE(heard().starts_with("celebrate-")) << heard();
}

TEST_F(SoundBindingsTest, ATakenToolSaysItsName) {
  loadRoom(kBathroom);
  step();
  engine::GameObject& mop = at("/Tools/mop");
  setDragEnabled(mop, true);
  mop.getComponent<engine::BoxCollider2D>()->setEnabled(true);
  step();
  press(grabPoint(mop));
  EXPECT_EQ(heard(), "vo-viper");
  release();
}

TEST_F(SoundBindingsTest, ALampSwitchesOnAndOffWithItsClick) {
  for (const int room : {kBedroom, kDiningRoom}) {
    SCOPED_TRACE(room);
    loadRoom(room);
    step();
    engine::GameObject& glow = at("/Room/Lamp/Glow");
    EXPECT_FALSE(glow.activeSelf());
    tap("/Room/Lamp");
    EXPECT_TRUE(glow.activeSelf());
    EXPECT_EQ(heard(), "light-on");
    step(10);
    tap("/Room/Lamp");
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_EQ(heard(), "light-off");
  }
}

}  // namespace
}  // namespace roomtest
