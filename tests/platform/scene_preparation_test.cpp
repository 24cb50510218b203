/*
 * Checks that preparing a scene rasterises its sprites while another scene is still being drawn,
 * and that a broken sprite raises its error only once its own scene is drawn. Each test builds a
 * two-scene game on disk, starts in the hall, prepares the room, renders some hall frames and then
 * switches. The runtime's rasterisation count shows when the work was done.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/scene_file.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

// A scene the game expects next has its sprites rasterised while the current one is drawn, so
// its first frame rasterises nothing.
class ScenePreparationTest : public RuntimeTest {
 protected:
  static constexpr int kHall = 0;
  static constexpr int kRoom = 1;

  void SetUp() override {
    RuntimeTest::SetUp();
    // The suite shares one runtime, so sprites left by an earlier test would already be rasterised
    // and the exact counts expected below would not hold.
    runtime().dropRenderCaches();
  }

  std::unique_ptr<engine::Engine> game(const std::string& roomSprite) {
    const auto& dir = assets_->path();
    writeFile(dir / "scenes/hall.json",
              R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})");
    writeFile(dir / "scenes/room.json",
              R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]},
                 {"name": "Floor", "components": [{"type": "SpriteRenderer",
                   "sprite": "test/blue.svg", "size": [16, 9]}]},
                 {"name": "Mop", "position": [3, 1, 0], "scale": 2, "components": [
                   {"type": "SpriteRenderer", "sprite": ")" +
                  roomSprite + R"(", "size": [1, 1]}]}]})");
    engine::EngineOptions options;
    // The order matters: kHall and kRoom are positions in this list.
    options.sceneFiles = {dir / "scenes/hall.json", dir / "scenes/room.json"};
    options.artDirectory = dir / "art";
    auto world = std::make_unique<engine::Engine>(std::move(options));
    world->loadSceneNow(kHall);
    return world;
  }

  // Draws the hall until the room's two sprites are made; the workers get as long as they need.
  void drawUntilPrepared(engine::Engine& world) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The time limit turns a stalled preparation into a failed test instead of a hang. Running out
    // of time is not reported here, so the caller must check the count afterwards.
    while (runtime().renderStats().rasterisations < 2 &&
           std::chrono::steady_clock::now() < giveUp) {
      runtime().render(world);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

TEST_F(ScenePreparationTest, TheNextSceneArrivesWithItsSpritesReady) {
  auto world = game("test/red.svg");
  runtime().render(*world);
  EXPECT_EQ(runtime().renderStats().rasterisations, 0u);  // the hall draws no sprite
  world->prepareScene(kRoom);
  drawUntilPrepared(*world);
  // Both sprites must be finished before the switch, or the unchanged count after drawing the room
  // would prove nothing.
  ASSERT_EQ(runtime().renderStats().rasterisations, 2u);
  EXPECT_EQ(world->sceneIndex(), kHall);

  world->loadSceneNow(kRoom);
  auto picture = draw(*world);
  ASSERT_TRUE(picture);
  // Still 2 after the room's first frame: both sprites came from the prepared work.
  EXPECT_EQ(runtime().renderStats().rasterisations, 2u);
  EXPECT_THAT(colourAt(*world, *picture, {3, 1}), Near(kRed));
  EXPECT_THAT(colourAt(*world, *picture, {-3, -1}), Near(kBlue));
}

TEST_F(ScenePreparationTest, ABrokenSpriteIsReportedWhenItIsDrawnNotBefore) {
  auto world = game("test/not-svg.svg");
  world->prepareScene(kRoom);
  // The hall does not use the broken sprite, so none of these frames may throw, whether or not its
  // preparation has already failed.
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_NO_THROW(runtime().render(*world));
  }
  world->loadSceneNow(kRoom);
  try {
    runtime().render(*world);
    // Reached only if render did not throw. An exception of another type passes the handler below
    // and also fails the test.
    FAIL() << "the broken sprite was drawn";
  } catch (const platform::AssetError& error) {
    EXPECT_NE(std::string(error.what()).find("not-svg.svg"), std::string::npos);
  }
}

}  // namespace
}  // namespace platformtest
