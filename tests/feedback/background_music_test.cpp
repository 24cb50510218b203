/*
 * Checks that background music plays on unbroken across scene loads and that a second copy of it
 * withdraws without a sound. The fixture writes two scenes to files and starts an engine on them;
 * tests load them by index and let time pass with play(). An unchanged playSerial() is the
 * evidence that the source was never started again.
 */
#include "feedback/background_music.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio.hpp"
#include "engine/engine.hpp"
#include "feedback/scene_files.hpp"

namespace feedbacktest {
namespace {

using nlohmann::json;

// The scene that holds the music (0) and a room without it (1).
class BackgroundMusicTest : public ::testing::Test {
 protected:
  // The source plays on awake, so a copy loaded with the scene would be heard unless something
  // stops it. json::array keeps one-element lists arrays, which bare braces do not ensure.
  static json musicScene() {
    return json{{"objects",
                 json::array({json{{"name", "Music"},
                                   {"components", json::array({json{{"type", "BgSoundController"}},
                                                               json{{"type", "AudioSource"},
                                                                    {"clip", "theme"},
                                                                    {"loop", true},
                                                                    {"playOnAwake", true}}})}},
                              json{{"name", "Menu"}}})}};
  }
  static json roomScene() { return json{{"objects", json::array({json{{"name", "Room"}}})}}; }

  // Members are initialised in the order declared: the files must exist before options names them,
  // and options must be filled before the engine is built from it.
  SceneFiles files{"background-music"};
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.sceneFiles = files.write({musicScene(), roomScene()});
    return o;
  }();
  engine::Engine engine{options};

  // The clip is registered before any scene loads, so the source finds its theme on waking. Its 30
  // seconds outlast the tests.
  void SetUp() override { engine.clips().add({.name = "theme", .seconds = 30}); }

  void play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      engine.step(1.0 / 60);
    }
  }

  // Objects waiting to be destroyed are included, which lets the reload test look at the copy
  // before it goes.
  std::vector<engine::GameObject*> musicObjects() const {
    std::vector<engine::GameObject*> out;
    for (auto* o : engine.objectsInHierarchyOrder()) {
      if (o->getComponent<BgSoundController>()) {
        out.push_back(o);
      }
    }
    return out;
  }
};

TEST_F(BackgroundMusicTest, FirstMusicObjectSurvivesLoadsAndKeepsPlaying) {
  engine.loadSceneNow(0);
  auto* first = BgSoundController::Instance().get();
  ASSERT_NE(first, nullptr);
  auto& music = *first->gameObject().getComponent<engine::AudioSource>();
  EXPECT_TRUE(music.isPlaying());
  auto started = music.playSerial();

  play(1);
  engine.loadSceneNow(1);
  EXPECT_EQ(BgSoundController::Instance().get(), first);
  EXPECT_TRUE(engine.survivesLoads(first->gameObject()));
  play(1);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.playSerial(), started);
  // Two seconds were played in all, one on each side of the load. A restart would leave about one;
  // the margin allows for rounding.
  EXPECT_GT(music.time(), 1.9);
}

TEST_F(BackgroundMusicTest, CopyInTheReloadedSceneRemovesItselfWithoutASound) {
  engine.loadSceneNow(0);
  auto* first = BgSoundController::Instance().get();
  auto& music = *first->gameObject().getComponent<engine::AudioSource>();
  auto started = music.playSerial();
  play(1);
  engine.loadSceneNow(1);
  engine.loadSceneNow(0);

  // The copy is on its way out at once and never plays.
  ASSERT_EQ(musicObjects().size(), 2u);
  for (auto* o : musicObjects()) {
    if (o != &first->gameObject()) {
      EXPECT_TRUE(o->destroyPending());
      EXPECT_FALSE(o->getComponent<engine::AudioSource>()->isPlaying());
    }
  }
  EXPECT_EQ(BgSoundController::Instance().get(), first);

  // Gives the engine frames in which to carry out the pending destruction, after which only the
  // first object is left.
  play(0.5);
  ASSERT_EQ(musicObjects().size(), 1u);
  EXPECT_EQ(musicObjects().front(), &first->gameObject());
  EXPECT_EQ(music.playSerial(), started);
  EXPECT_TRUE(music.isPlaying());
  // The rest of the reloaded scene is there as usual.
  EXPECT_NE(engine.find("/Menu"), nullptr);
}

}  // namespace
}  // namespace feedbacktest
