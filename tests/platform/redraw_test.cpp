#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/particles.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

// Retained drawing: a frame draws again only the rectangles where something changed, starting
// from the still layer, and what it leaves on screen is exactly what drawing it whole would.
class RedrawTest : public RuntimeTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;
  // Enough frames for every still picture to join the still layer.
  static constexpr int kSettle = 40;

  void SetUp() override {
    RuntimeTest::SetUp();
    runtime().redrawAll();
  }

  // A room-like scene: a background over the whole view, furniture, a UI button and a text.
  void buildRoom() {
    sprite("Floor", "test/blue.svg", {}, {18, 10});
    sprite("Tub", "test/halves.svg", {-4, -1, 0}, {4, 2});
    sprite("Mop", "test/red.svg", {3, 1, 0}, {1, 1}).sortingOrder = 5;
    sprite("Disc", "test/disc.svg", {0, -3, 0}, {1.5f, 1.5f}).sortingOrder = 6;
    engine::GameObject& ui = canvas();
    auto& home = engine.createObject("Home", &ui);
    home.setLocalPosition({-700, 400, 0});
    home.addComponent<engine::Image>().sprite = "test/white.svg";
    home.getComponent<engine::Image>()->size = {100, 100};
    auto& title = engine.createObject("Title", &ui).addComponent<engine::Text>();
    title.text = "Tidy!";
    title.fontSize = 60;
    title.size = {400, 100};
    title.gameObject().setLocalPosition({300, -300, 0});
  }

  // Over the room, as a close-up lies over it: a translucent cover stretched out of its
  // picture's shape and a large turned panel, both resampled, so that what changes beneath is
  // drawn through pictures cut at the redrawn rectangles' edges.
  void coverRoom() {
    auto& veil = sprite("Veil", "test/halves.svg", {0.3f, 0.1f, 0}, {17.3f, 9.7f});
    veil.sortingOrder = 30;
    veil.color.a = 0.5f;
    auto& panel = sprite("Panel", "test/top-and-bottom.svg", {1, 0.5f, 0}, {7.3f, 3.1f});
    panel.gameObject().setLocalRotation({0, 0, 20});
    panel.sortingOrder = 31;
    panel.color.a = 0.6f;
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.step(kFrame);
      runtime().render(engine);
    }
  }

  std::unique_ptr<Picture> shot(const std::string& name) {
    std::filesystem::path file = frames_.path() / name;
    std::string error;
    if (!runtime().screenshot(file, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return std::make_unique<Picture>(file);
  }

  // The pixels where two pictures differ, and how many.
  static int differences(const Picture& a, const Picture& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        count += a.at(x, y) == b.at(x, y) ? 0 : 1;
      }
    }
    return count;
  }

  // The frame kept on screen against the same frame drawn whole.
  void expectSameAsWhole() {
    auto kept = shot("kept.png");
    runtime().redrawAll();
    runtime().render(engine);
    ASSERT_TRUE(runtime().renderStats().lastFrameWhole);
    auto whole = shot("whole.png");
    ASSERT_TRUE(kept && whole);
    EXPECT_EQ(differences(*kept, *whole), 0);
  }

  engine::GameObject& object(const std::string& path) {
    engine::GameObject* found = engine.find(path);
    EXPECT_TRUE(found) << path;
    return *found;
  }
};

struct OneChange {
  std::string name;
  std::function<void(engine::Engine&)> apply;
  // The largest share of the view the frame may draw again.
  double mostOfView;
};

class OneChangeTest : public RedrawTest,
                      public ::testing::WithParamInterface<std::tuple<OneChange, bool>> {
 protected:
  const OneChange& change() const { return std::get<0>(GetParam()); }
};

TEST_P(OneChangeTest, RedrawsOnlyItsRectanglesAndLeavesTheFrameAWholeRedrawWouldDraw) {
  buildRoom();
  if (std::get<1>(GetParam())) {
    coverRoom();
  }
  frames(kSettle);
  runtime().render(engine);
  ASSERT_FALSE(runtime().renderStats().lastFrameDrawn) << "a still scene drew a frame";

  change().apply(engine);
  runtime().render(engine);
  const platform::RenderStats stats = runtime().renderStats();
  EXPECT_TRUE(stats.lastFrameDrawn);
  EXPECT_FALSE(stats.lastFrameWhole);
  EXPECT_GE(stats.redrawnRects, 1u);
  EXPECT_LE(static_cast<double>(stats.redrawnPixels), change().mostOfView * kWidth * kHeight);
  expectSameAsWhole();
}

auto find(engine::Engine& world, const char* path) {
  return world.find(path);
}

const std::vector<OneChange> kChanges{
    // The mop's old and new places lie close: one rectangle holds both.
    OneChange{"Moved",
              [](engine::Engine& w) {
                find(w, "/Mop")->setLocalPosition({2, 0, 0});
              },
              0.03},
    OneChange{"Faded",
              [](engine::Engine& w) {
                find(w, "/Disc")->getComponent<engine::SpriteRenderer>()->color.a = 0.4f;
              },
              0.02},
    OneChange{"Turned",
              [](engine::Engine& w) {
                find(w, "/Mop")->setLocalRotation({0, 0, 30});
              },
              0.02},
    OneChange{"NewSprite",
              [](engine::Engine& w) {
                find(w, "/Disc")->getComponent<engine::SpriteRenderer>()->sprite = "test/red.svg";
              },
              0.02},
    OneChange{"NewText",
              [](engine::Engine& w) {
                find(w, "/Canvas/Title")->getComponent<engine::Text>()->text = "Well done!";
              },
              0.05},
    OneChange{"Hidden", [](engine::Engine& w) { find(w, "/Mop")->setActive(false); }, 0.02},
    // Under the mop: the mop is drawn again over it, whole.
    OneChange{"FurnitureUnderAMop",
              [](engine::Engine& w) {
                find(w, "/Tub")->setLocalPosition({2.5f, 0.8f, 0});
              },
              0.1},
    OneChange{
        "PressedButtonShade",
        [](engine::Engine& w) {
          find(w, "/Canvas/Home")->getComponent<engine::Image>()->color = {0.5f, 0.5f, 0.5f, 1};
        },
        0.02}};

INSTANTIATE_TEST_SUITE_P(Changes, OneChangeTest,
                         ::testing::Combine(::testing::ValuesIn(kChanges), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<OneChange, bool>>& test) {
                           return std::get<0>(test.param).name +
                                  (std::get<1>(test.param) ? "UnderACover" : "");
                         });

TEST_F(RedrawTest, AStillSceneDrawsNoFrameForASecond) {
  buildRoom();
  frames(2);
  const auto presented = runtime().renderStats().framesPresented;
  for (int frame = 0; frame < 60; ++frame) {
    engine.step(kFrame);
    EXPECT_FALSE(engine.liveliness().moving);
    runtime().render(engine);
    EXPECT_FALSE(runtime().renderStats().lastFrameDrawn) << "frame " << frame;
  }
  EXPECT_EQ(runtime().renderStats().framesPresented, presented);
}

TEST_F(RedrawTest, AFadeDrawsItsSpriteEveryFrameAndNothingElse) {
  buildRoom();
  frames(kSettle);
  auto& disc = *object("/Disc").getComponent<engine::SpriteRenderer>();
  engine.tweens().colorTo(disc, {1, 1, 1, 0.2f}, 0.5f);
  for (int frame = 0; frame < 20; ++frame) {
    frames(1);
    const platform::RenderStats stats = runtime().renderStats();
    if (frame > 0) {  // a tween starts counting the frame after the one that made it
      EXPECT_TRUE(stats.lastFrameDrawn) << "frame " << frame;
      EXPECT_LE(stats.redrawnPixels, 100 * 100) << "frame " << frame;
    }
  }
  expectSameAsWhole();
}

TEST_F(RedrawTest, PicturesThatStandStillJoinTheLayerAndAChangeInItComposesItAnew) {
  buildRoom();
  frames(kSettle);
  // A moving mop keeps what lies above it out of the layer, what lies below in.
  auto& mop = object("/Mop");
  for (int frame = 0; frame < kSettle; ++frame) {
    mop.setLocalPosition({3 - 0.02f * static_cast<float>(frame), 1, 0});
    frames(1);
    // The first move takes the mop out of the layer, which is composed anew once.
    if (frame > 0) {
      EXPECT_FALSE(runtime().renderStats().lastFrameWhole) << "frame " << frame;
    }
  }
  expectSameAsWhole();
  // The floor under everything changes colour: the layer is composed anew, the frame drawn whole.
  object("/Floor").getComponent<engine::SpriteRenderer>()->color = {1, 0.5f, 0.5f, 1};
  frames(1);
  EXPECT_TRUE(runtime().renderStats().lastFrameWhole);
  expectSameAsWhole();
}

TEST_F(RedrawTest, ParticlesAndAListClipAreRedrawnExactly) {
  buildRoom();
  auto& system = engine.createObject("Sparkles");
  system.setLocalPosition({-2, 2, 0});
  auto& particles = system.addComponent<engine::ParticleSystem>();
  particles.settings.burst = 20;
  particles.settings.speed = {1, 3};
  particles.settings.startSize = {0.3f, 0.6f};
  particles.settings.sortingOrder = 7;
  particles.play();
  for (int frame = 0; frame < 30; ++frame) {
    frames(1);
    EXPECT_TRUE(runtime().renderStats().lastFrameDrawn);
  }
  EXPECT_FALSE(runtime().renderStats().lastFrameWhole);
  expectSameAsWhole();
}

TEST_F(RedrawTest, AnOrderChangeDrawsTheWholeFrame) {
  buildRoom();
  frames(kSettle);
  object("/Disc").getComponent<engine::SpriteRenderer>()->sortingOrder = 1;
  frames(1);
  EXPECT_TRUE(runtime().renderStats().lastFrameWhole);
  expectSameAsWhole();
}

TEST_F(RedrawTest, TheDebugSettingDrawsEveryFrameWhole) {
  runtime_.reset();
  platform::RuntimeOptions options;
  options.headless = true;
  options.width = 320;
  options.height = 180;
  options.assetDir = assets_->path();
  options.fullRedraw = true;
  std::string error;
  runtime_ = platform::Runtime::create(options, error);
  ASSERT_TRUE(runtime_) << error;
  buildRoom();
  frames(3);
  EXPECT_TRUE(runtime().renderStats().lastFrameWhole);
  EXPECT_EQ(runtime().renderStats().framesPresented, 3u);
  // Back to the suite's runtime.
  runtime_.reset();
  open(kWidth, kHeight);
}

TEST_F(RedrawTest, ASceneLoadDrawsTheNewSceneWhole) {
  const auto& dir = assets_->path();
  writeFile(dir / "scenes/hall.json",
            R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]},
               {"name": "Floor", "components": [{"type": "SpriteRenderer",
                 "sprite": "test/blue.svg", "size": [18, 10]}]}]})");
  writeFile(dir / "scenes/room.json",
            R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]},
               {"name": "Floor", "components": [{"type": "SpriteRenderer",
                 "sprite": "test/red.svg", "size": [18, 10]}]}]})");
  engine::EngineOptions options;
  options.sceneFiles = {dir / "scenes/hall.json", dir / "scenes/room.json"};
  options.artDirectory = dir / "art";
  engine::Engine world(std::move(options));
  world.loadSceneNow(0);
  for (int frame = 0; frame < kSettle; ++frame) {
    world.step(kFrame);
    runtime().render(world);
  }
  EXPECT_FALSE(runtime().renderStats().lastFrameDrawn);
  world.loadSceneNow(1);
  world.step(kFrame);
  runtime().render(world);
  EXPECT_TRUE(runtime().renderStats().lastFrameWhole);
  auto picture = shot("room.png");
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(world, *picture, {0, 0}), Near(kRed));
}

// The offscreen window is resized as a player resizes theirs: the next frame is drawn whole at
// the new size.
TEST_F(RedrawTest, AResizeDrawsTheWholeFrameAtTheNewSize) {
  buildRoom();
  frames(kSettle);
  SDL_Window* window = nullptr;
  for (Uint32 id = 1; id < 16 && !window; ++id) {
    window = SDL_GetWindowFromID(id);
  }
  ASSERT_TRUE(window);
  SDL_SetWindowSize(window, 640, 360);
  SDL_PumpEvents();
  frames(1);
  EXPECT_TRUE(runtime().renderStats().lastFrameWhole);
  auto picture = shot("resized.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 640);
  EXPECT_THAT(colourAt(*picture, {3, 1}), Near(kRed));
  expectSameAsWhole();
  SDL_SetWindowSize(window, kWidth, kHeight);
  SDL_PumpEvents();
  frames(1);
}

TEST_F(RedrawTest, ShowRedrawTintsWhatIsDrawnAndCleansItNextFrame) {
  runtime_.reset();
  platform::RuntimeOptions options;
  options.headless = true;
  options.width = kWidth;
  options.height = kHeight;
  options.assetDir = assets_->path();
  options.showRedraw = true;
  std::string error;
  runtime_ = platform::Runtime::create(options, error);
  ASSERT_TRUE(runtime_) << error;
  buildRoom();
  frames(kSettle);
  object("/Mop").setLocalPosition({2, 0, 0});
  frames(1);
  auto tinted = shot("tinted.png");
  ASSERT_TRUE(tinted);
  const Rgb atMop = colourAt(*tinted, {2, 0});
  EXPECT_GT(atMop.b, 40) << atMop;  // red with a pink veil
  EXPECT_THAT(colourAt(*tinted, {-4, 3}), Near(kBlue));
  frames(1);  // nothing moves: last frame's tint is drawn away
  auto clean = shot("clean.png");
  ASSERT_TRUE(clean);
  EXPECT_THAT(colourAt(*clean, {2, 0}), Near(kRed));
  runtime_.reset();
  open(kWidth, kHeight);
}

// A large picture stretched out of its shape is resampled once to its drawn size (the software
// renderer would resample it for every rectangle drawn through it); it looks as it did.
TEST_F(RedrawTest, ALargeStretchedPictureLooksTheSameOnceResampled) {
  sprite("Floor", "test/halves.svg", {}, {18, 10});
  auto& cover = sprite("Cover", "test/top-and-bottom.svg", {0, 0, 0}, {16, 6});
  cover.color.a = 0.5f;
  cover.sortingOrder = 3;
  frames(1);
  auto first = shot("first.png");
  frames(3);
  auto later = shot("later.png");
  ASSERT_TRUE(first && later);
  for (engine::Vec2 at : {engine::Vec2{-4, 1}, {4, 1}, {-4, -1}, {4, -1}, {-4, 4}, {4, -4}}) {
    EXPECT_THAT(colourAt(*later, at), Near(colourAt(*first, at))) << at.x << ", " << at.y;
  }
  EXPECT_THAT(colourAt(*later, {-4, 4}), Near(kRed));
}

// Frames that switch the drawing between the kept frame, the still layer and resampled copies
// (a layer composed anew while a wobbling picture and a stretched cover are redrawn in parts)
// keep equal to frames drawn whole.
TEST_F(RedrawTest, FramesThatSwitchTargetsStayEqualToWholeOnes) {
  buildRoom();
  coverRoom();
  auto& wobbly = sprite("Wobbly", "test/disc.svg", {-5, 2, 0}, {3, 3});
  wobbly.jelly = true;
  wobbly.sortingOrder = 8;
  auto& mop = object("/Mop");
  frames(2);  // the cover is resampled from its second frame on
  for (int frame = 0; frame < 12; ++frame) {
    mop.setLocalPosition({3 - 0.3f * static_cast<float>(frame), 1, 0});
    if (frame == 6) {
      object("/Floor").getComponent<engine::SpriteRenderer>()->color = {1, 0.8f, 0.8f, 1};
    }
    frames(1);
    auto kept = shot("kept.png");
    runtime().redrawAll();
    runtime().render(engine);
    auto whole = shot("whole.png");
    ASSERT_TRUE(kept && whole);
    ASSERT_EQ(differences(*kept, *whole), 0) << "frame " << frame;
  }
}

}  // namespace
}  // namespace platformtest
