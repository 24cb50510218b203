/*
 * Renders small scenes and checks the pixels of the resulting screenshots, along with the
 * renderer's own counters. A test builds sprites or canvas images in the fixture's engine, draws,
 * and samples colours at world positions, keeping a margin from edges where colours mix. Tests
 * about caching read the statistics instead, and drop the caches first so that the counts start
 * from zero. The runtime is shared between tests; those that need one without a drawn frame, or
 * one that keeps no frames, replace it and restore it afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>

#include "engine/particles.hpp"
#include "platform/effects.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

using ::testing::HasSubstr;

using RenderTest = RuntimeTest;

TEST_F(RenderTest, ClearsToTheCameraBackground) {
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), kWidth);
  EXPECT_EQ(picture->height(), kHeight);
  // The four extreme pixels would show a clear that misses a row or column at the edge.
  for (auto [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
    EXPECT_THAT(picture->at(x, y), Near(kBackground)) << x << ", " << y;
  }
}

TEST_F(RenderTest, DrawsASpriteOverItsBoxAtItsPosition) {
  sprite("Red", "test/red.svg", {3, 1, 0});
  auto picture = draw();
  ASSERT_TRUE(picture);
  // 2 x 2 units around (3, 1): inside just short of the edges, outside just beyond them.
  for (engine::Vec2 inside : {engine::Vec2{3, 1}, {2.1f, 0.1f}, {3.9f, 1.9f}}) {
    EXPECT_THAT(colourAt(*picture, inside), Near(kRed)) << inside.x << ", " << inside.y;
  }
  // The box spans 2 to 4 across and 0 to 2 up, so these points lie 0.15 units outside, about 8
  // pixels at 54 pixels a unit.
  for (engine::Vec2 outside : {engine::Vec2{1.85f, 1}, {4.15f, 1}, {3, 2.15f}, {3, -0.15f}}) {
    EXPECT_THAT(colourAt(*picture, outside), Near(kBackground)) << outside.x << ", " << outside.y;
  }
}

TEST_F(RenderTest, FollowsTheCamera) {
  // Camera and sprite move by the same 10 units, so the sprite must land in the middle of the
  // screen.
  camera->gameObject().setLocalPosition({10, 0, -10});
  sprite("Red", "test/red.svg", {10, 0, 0});
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(picture->at(kWidth / 2, kHeight / 2), Near(kRed));
}

// Two sprites at the same place that differ in colour, age and order, so the colour on screen
// tells which was drawn last.
struct OrderCase {
  const char* name;
  int firstOrder;
  int secondOrder;
  Rgb expected;  // first is red, second (created later) is blue
};

class SortingOrderTest : public RuntimeTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortingOrderTest, DecidesWhichOverlappingSpriteIsOnTop) {
  // The red sprite is created first in every case; with equal orders the creation order alone
  // decides, and blue wins.
  sprite("First", "test/red.svg", {0, 0, 0}).sortingOrder = GetParam().firstOrder;
  sprite("Second", "test/blue.svg", {0, 0, 0}).sortingOrder = GetParam().secondOrder;
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Orders, SortingOrderTest,
                         ::testing::Values(OrderCase{"HigherFirst", 5, 1, kRed},
                                           OrderCase{"HigherSecond", 1, 5, kBlue},
                                           OrderCase{"NegativeBelowZero", 0, -3, kRed},
                                           OrderCase{"TieLaterOnTop", 2, 2, kBlue}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, SortingOrderBeatsHierarchyAcrossParents) {
  auto& parent = engine.createObject("Parent");
  // The child has order 3 and the later root order 2: orders are compared across the whole scene,
  // not among siblings only.
  sprite("Child", "test/red.svg", {0, 0, 0}, {2, 2}, &parent).sortingOrder = 3;
  sprite("Later root", "test/blue.svg", {0, 0, 0}).sortingOrder = 2;
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kRed));
}

TEST_F(RenderTest, HiddenSpritesAreNotDrawn) {
  auto& transparent = sprite("Transparent", "test/red.svg", {-5, 0, 0});
  // Three separate ways to be hidden: zero alpha, a disabled component, and an inactive parent
  // whose child is itself still active.
  transparent.color.a = 0;
  sprite("Disabled", "test/red.svg", {0, 0, 0}).setEnabled(false);
  auto& parent = engine.createObject("Inactive parent");
  sprite("Child", "test/red.svg", {5, 0, 0}, {2, 2}, &parent);
  parent.setActive(false);
  auto picture = draw();
  ASSERT_TRUE(picture);
  for (engine::Vec2 at : {engine::Vec2{-5, 0}, {0, 0}, {5, 0}}) {
    EXPECT_THAT(colourAt(*picture, at), Near(kBackground)) << at.x;
  }
}

// A 2 x 2 list at the origin holds a 6-unit-wide red sprite: only the part
// inside the viewport shows; a sprite beside the list is not clipped.
TEST_F(RenderTest, AListDrawsItsContentOnlyInsideItsViewport) {
  auto& list = engine.createObject("List");
  auto& view = list.addComponent<engine::ScrollView>();
  // The viewport reaches from -1 to 1, while the sprite in the content reaches 3 units either way:
  // x = 0.9 shows red and x = 1.2 must not.
  view.size = {2, 2};
  auto& content = engine.createObject("Content", &list);
  view.content = content;
  sprite("Wide", "test/red.svg", {0, 0, 0}, {6, 1.8f}, &content);
  // A child of the list but not of its content, so the clipping must not touch it.
  sprite("Beside", "test/blue.svg", {0, 3, 0}, {6, 1}, &list);
  auto picture = draw();
  ASSERT_TRUE(picture);
  for (engine::Vec2 inside : {engine::Vec2{0, 0}, {0.9f, 0}, {-0.9f, 0}}) {
    EXPECT_THAT(colourAt(*picture, inside), Near(kRed)) << inside.x;
  }
  for (engine::Vec2 outside : {engine::Vec2{1.2f, 0}, {-1.2f, 0}, {2.5f, 0}}) {
    EXPECT_THAT(colourAt(*picture, outside), Near(kBackground)) << outside.x;
  }
  EXPECT_THAT(colourAt(*picture, {2.5f, 3}), Near(kBlue));
}

TEST_F(RenderTest, TintsAndBlendsBySpriteColour) {
  sprite("Green", "test/white.svg", {-3, 0, 0}).color = {0, 1, 0, 1};
  // Half alpha averages with the background of (51, 102, 153): red is (51 + 255) / 2 = 153, blue
  // (153 + 255) / 2 = 204.
  sprite("Half", "test/white.svg", {3, 0, 0}).color = {1, 1, 1, 0.5f};
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {-3, 0}), Near(Rgb{0, 255, 0}));
  EXPECT_THAT(colourAt(*picture, {3, 0}), Near(Rgb{153, 178, 204}));  // halfway to white
}

// One combination of flip, scale and turn for a sprite whose left half is red and right half blue.
struct MirrorCase {
  const char* name;
  bool flipX;
  engine::Vec3 scale;
  float rotation;
  engine::Vec2 redAt;  // where the red half of the sprite is; the blue half is opposite
};

class MirrorTest : public RuntimeTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(MirrorTest, TurnsAndMirrorsTheDrawing) {
  auto& s = sprite("Halves", "test/halves.svg", {0, 0, 0});
  // The flip and the scale act before the turn. In "FlippedQuarterTurn" the flip moves red from
  // the left to (0.5, 0), and 90 degrees counter-clockwise then takes it to (0, 0.5). A flip and a
  // negative scale cancel each other.
  s.flipX = GetParam().flipX;
  s.gameObject().setLocalScale(GetParam().scale);
  s.gameObject().setLocalRotation({0, 0, GetParam().rotation});
  auto picture = draw();
  ASSERT_TRUE(picture);
  engine::Vec2 red = GetParam().redAt;
  EXPECT_THAT(colourAt(*picture, red), Near(kRed));
  // The sprite is centred on the origin, so the negated point lies in the other half. Checking
  // both rules out a sprite of a single colour.
  EXPECT_THAT(colourAt(*picture, {-red.x, -red.y}), Near(kBlue));
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, MirrorTest,
    ::testing::Values(MirrorCase{"Plain", false, {1, 1, 1}, 0, {-0.5f, 0}},
                      MirrorCase{"FlipX", true, {1, 1, 1}, 0, {0.5f, 0}},
                      MirrorCase{"NegativeScale", false, {-1, 1, 1}, 0, {0.5f, 0}},
                      MirrorCase{"FlipOfNegativeScale", true, {-1, 1, 1}, 0, {-0.5f, 0}},
                      MirrorCase{"HalfTurn", false, {1, 1, 1}, 180, {0.5f, 0}},
                      // Counter-clockwise, as the world turns: the left half goes down.
                      MirrorCase{"QuarterTurn", false, {1, 1, 1}, 90, {0, -0.5f}},
                      MirrorCase{"FlippedQuarterTurn", true, {1, 1, 1}, 90, {0, 0.5f}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RenderTest, DrawsTheGamesOwnArt) {
  if (!std::filesystem::exists(assets_->path() / "art/common/button-play.svg")) {
    GTEST_SKIP() << "the game's art is not drawn yet";
  }
  sprite("Play", "common/button-play.svg", {0, 0, 0}, {3, 3});
  auto picture = draw();
  ASSERT_TRUE(picture);
  // The art may change its colours, so the test asks only that something other than the background
  // is drawn.
  EXPECT_FALSE(near(colourAt(*picture, {0, 0}), kBackground));
  EXPECT_THAT(colourAt(*picture, {0, 3}), Near(kBackground));
}

TEST_F(RenderTest, ErrorsNameTheMissingOrBrokenFile) {
  for (const char* file : {"test/missing.svg", "test/no-viewbox.svg", "test/not-svg.svg"}) {
    // A new engine for each file, so that the broken sprite of the round before cannot cause the
    // error being checked.
    engine::Engine world;
    auto& s = world.createObject("Broken").addComponent<engine::SpriteRenderer>();
    s.sprite = file;
    try {
      runtime().render(world);
      // Reached only when render() did not throw, which is a failure here; the loop still goes on
      // to the next file.
      ADD_FAILURE() << file << " was drawn";
    } catch (const platform::AssetError& error) {
      EXPECT_THAT(error.what(), HasSubstr(file));
    }
  }
}

struct RasterBoundCase {
  const char* what;
  std::string viewBox;
  engine::Vec2 drawnSize;  // world units
};

class RasterBoundTest : public RuntimeTest,
                        public ::testing::WithParamInterface<RasterBoundCase> {};

// Whatever the sprite's shape and however large it is drawn, no side of its raster passes
// 4096 pixels, so a sprite costs at most 4096 x 4096 pixels (64 MiB) and sizes stay far from
// overflowing an int.
TEST_P(RasterBoundTest, NoRasterSidePassesWhatAScreenShows) {
  const auto& c = GetParam();
  // The hash gives each viewBox a file name of its own, so no case meets a drawing cached for
  // another.
  const std::string file =
      std::string("test/bound-") + std::to_string(std::hash<std::string>{}(c.viewBox)) + ".svg";
  writeFile(assets_->path() / "art" / file,
            R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")" + c.viewBox +
                R"("><rect width="100%" height="100%" fill="#ff0000"/></svg>)");
  // Also sets the counters back, so the single rasterisation counted below belongs to this sprite.
  runtime().dropRenderCaches();
  sprite("Huge", file, {0, 0, 0}, c.drawnSize);
  runtime().render(engine);
  EXPECT_EQ(runtime().renderStats().rasterisations, 1u);
  // Four bytes a pixel: 4096 x 4096 x 4 is 67,108,864 bytes, the most a single raster may hold.
  EXPECT_LE(runtime().renderStats().cachedRasterBytes, std::size_t{4096} * 4096 * 4);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RasterBoundTest,
    ::testing::Values(
        RasterBoundCase{"the widest sprite, drawn a screen high", "0 0 8192 0.01", {1e4f, 10}},
        RasterBoundCase{"the tallest sprite, drawn a screen wide", "0 0 0.01 8192", {18, 1e4f}},
        RasterBoundCase{"a large sprite drawn a million units wide", "0 0 8192 8192", {1e6f, 1e6f}},
        RasterBoundCase{"a sprite drawn infinitely wide and not at all high",
                        "0 0 100 100",
                        {std::numeric_limits<float>::infinity(), 0}}));

// Where a huge sprite is placed and how it is turned or mirrored, with the colours expected at
// chosen points on screen.
struct ZoomCase {
  const char* what;
  engine::Vec3 position;
  float rotation;
  float scaleX;
  std::vector<std::pair<engine::Vec2, Rgb>> colours;  // world point -> colour there
};

class ZoomedSpriteTest : public RuntimeTest, public ::testing::WithParamInterface<ZoomCase> {};

// A sprite drawn far larger than the screen (here 10,800 pixels a side, red on its left half and
// blue on its right) is cut to what is on screen, turned and mirrored as any other.
TEST_P(ZoomedSpriteTest, ShowsThePartOnScreen) {
  const auto& c = GetParam();
  // At 54 pixels a unit, 200 units make the 10,800 pixels a side, far over the 4096 allowed for a
  // raster side.
  auto& s = sprite("Zoomed", "test/halves.svg", c.position, {200, 200});
  s.gameObject().setLocalRotation({0, 0, c.rotation});
  s.gameObject().setLocalScale({c.scaleX, 1, 1});
  auto picture = draw();
  ASSERT_TRUE(picture);
  for (const auto& [at, colour] : c.colours) {
    EXPECT_THAT(colourAt(*picture, at), Near(colour)) << at.x << ", " << at.y;
  }
}

// With its centre at x = 100 the sprite's left edge is at 0, so the background shows left of the
// middle and red right of it. Turned by 30 degrees, the square reaches about 137 units from its
// centre, so at a height of 300 its lowest point is still over 160 units above the origin.
INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomedSpriteTest,
    ::testing::Values(
        ZoomCase{"centred", {0, 0, 0}, 0, 1, {{{-2, 0}, kRed}, {{2, 0}, kBlue}, {{-8, 4}, kRed}}},
        ZoomCase{"its left edge in the middle of the screen",
                 {100, 0, 0},
                 0,
                 1,
                 {{{-2, 0}, kBackground}, {{2, 0}, kRed}, {{8, -4}, kRed}}},
        ZoomCase{"turned a quarter", {0, 0, 0}, 90, 1, {{{0, -2}, kRed}, {{0, 2}, kBlue}}},
        ZoomCase{"mirrored", {0, 0, 0}, 0, -1, {{{-2, 0}, kBlue}, {{2, 0}, kRed}}},
        ZoomCase{"turned and off the screen", {0, 300, 0}, 30, 1, {{{0, 0}, kBackground}}}));

TEST_F(RenderTest, ScaleTweensReuseRastersInsteadOfRasterisingEveryFrame) {
  runtime().dropRenderCaches();
  auto& s = sprite("Growing", "test/red.svg", {0, 0, 0});
  for (int frame = 0; frame < 30; ++frame) {
    // Grows from 1 to 1.29 in steps of 0.01, so a raster made for one frame is nearly the right
    // size for several that follow.
    float scale = 1 + 0.01f * static_cast<float>(frame);
    s.gameObject().setLocalScale({scale, scale, 1});
    runtime().render(engine);
  }
  // 30% of growth with a fresh raster at most every 10%, and never one per frame.
  EXPECT_LE(runtime().renderStats().rasterisations, 4u);
  // At least one new raster is needed as well, or the grown sprite would stay a stretched copy of
  // the small one.
  EXPECT_GE(runtime().renderStats().rasterisations, 2u);

  // With the caches gone the next frame has to rasterise again, and the count of 1 shows that the
  // counter was cleared too.
  runtime().dropRenderCaches();
  runtime().render(engine);
  EXPECT_EQ(runtime().renderStats().rasterisations, 1u);
}

TEST_F(RenderTest, OneSpriteAtTwoSizesKeepsBothRasters) {
  runtime().dropRenderCaches();
  sprite("Small", "test/red.svg", {-4, 0, 0}, {2, 2});
  sprite("Large", "test/red.svg", {4, 0, 0}, {3, 3});
  runtime().render(engine);
  // Taken after the first frame, since from then on both sizes should come from the cache. If a
  // sprite kept only one raster, the two sizes would push each other out on each frame.
  auto afterFirst = runtime().renderStats().rasterisations;
  for (int frame = 0; frame < 3; ++frame) {
    runtime().render(engine);
  }
  EXPECT_EQ(runtime().renderStats().rasterisations, afterFirst);
  EXPECT_EQ(runtime().renderStats().cachedRasters, 2u);
}

TEST_F(RenderTest, LargeSpritesRasteriseInBandsWithoutSeams) {
  // 756 x 756 pixels: rasterised as two bands, each its own part of the picture, stacked in
  // order.
  sprite("Wall", "test/top-and-bottom.svg", {0, 0, 0}, {14, 14});
  auto picture = draw();
  ASSERT_TRUE(picture);
  for (int y = 0; y < kHeight; ++y) {
    // Rows within one pixel of the middle are left out, because red and blue may mix there. At 14
    // units the sprite is taller than the view, so the remaining rows must all be red or blue, and
    // a gap between bands would show as another colour.
    if (std::abs(y - kHeight / 2) > 1) {
      ASSERT_THAT(picture->at(kWidth / 2, y), Near(y < kHeight / 2 ? kRed : kBlue)) << y;
    }
  }
}

TEST_F(RenderTest, ATurnedOpaqueSpriteLeavesItsCornersAlone) {
  // Half the diagonal of a 3-unit square is about 2.12, so the tip covers (0, 2). The point (1.8,
  // 1.8) is inside the surrounding box, but 1.8 + 1.8 = 3.6 is well past 2.12 and so outside the
  // diamond.
  sprite("Diamond", "test/white.svg", {0, 0, 0}, {3, 3}).gameObject().setLocalRotation({0, 0, 45});
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kWhite));
  EXPECT_THAT(colourAt(*picture, {0, 2}), Near(kWhite));  // a tip of the diamond
  // The corners of the box the turned square fits in.
  EXPECT_THAT(colourAt(*picture, {1.8f, 1.8f}), Near(kBackground));
  EXPECT_THAT(colourAt(*picture, {-1.8f, -1.8f}), Near(kBackground));
}

TEST_F(RenderTest, JellyWobblesTheDrawnWidth) {
  auto& s = sprite("Jelly", "test/red.svg", {0, 0, 0});
  s.jelly = true;
  // Measures the width as the number of red pixels along the middle row of a newly drawn frame.
  auto widthOnScreen = [&] {
    auto picture = draw();
    int width = 0;
    for (int x = 0; x < kWidth; ++x) {
      width += near(picture->at(x, kHeight / 2), kRed) ? 1 : 0;
    }
    return width;
  };
  // A set keeps distinct widths in rising order: its size shows that the width changes, its two
  // ends give the narrowest and the widest.
  std::set<int> widths;
  for (int frame = 0; frame < 6; ++frame) {
    widths.insert(widthOnScreen());
    engine.step(1.0 / 30);
  }
  // Two units are 108 pixels, so with integer division the width must stay between 100 and 115,
  // about 7% either way.
  const int plain = static_cast<int>(2 * kPixelsPerUnit);
  EXPECT_GT(widths.size(), 2u);
  EXPECT_LE(*widths.rbegin(), plain * 107 / 100);
  EXPECT_GE(*widths.begin(), plain * 93 / 100);
}

TEST_F(RenderTest, ShineLightsOnlyWhereTheSpriteIsOpaque) {
  auto& disc = sprite("Disc", "test/disc.svg", {0, 0, 0}, {4, 4});
  // Step to a moment when the middle of the band crosses the middle of the sprite.
  const double dt = 1.0 / 120;
  // The band's place depends on the time and the object's serial number, and there may be no band
  // at a given moment. The middle of the sprite is 0.5, and 0.03 either side is near enough.
  auto bandAtMiddle = [&](double t) {
    auto centre = platform::shineCentre(t, disc.gameObject().serial());
    return centre && std::abs(*centre - 0.5f) < 0.03f;
  };
  int steps = 0;
  // The step limit, a little over 8 simulated seconds, keeps the loop from running forever if the
  // band never gets there.
  while (!bandAtMiddle(engine.time().unscaledTime) && steps < 1000) {
    engine.step(dt);
    ++steps;
  }
  ASSERT_LT(steps, 1000);
  // Both pictures are drawn without a step between them, so the shine is the only difference.
  auto plain = draw();
  disc.shiny = true;
  auto shining = draw();
  ASSERT_TRUE(plain && shining);
  // The light must be clearly visible, not just a rounding difference between two frames.
  EXPECT_GT(colourAt(*shining, {0, 0}).brightness(), colourAt(*plain, {0, 0}).brightness() + 60);
  // Inside the sprite's square but outside the disc, nothing lights up.
  EXPECT_THAT(colourAt(*shining, {-1.85f, 1.85f}), Near(kBackground));
  EXPECT_THAT(colourAt(*shining, {1.85f, -1.85f}), Near(kBackground));
}

TEST_F(RenderTest, DrawsParticlesAtTheirSystem) {
  auto& system = engine.createObject("Sparkles");
  system.setLocalPosition({-4, 2, 0});
  auto& particles = system.addComponent<engine::ParticleSystem>();
  particles.settings.burst = 30;
  // Without speed the 30 particles stay where they start, so the system's own position can be
  // sampled.
  particles.settings.speed = {0, 0};
  particles.settings.startSize = {1, 1};
  particles.settings.colors = {engine::Color{1, 1, 0, 1}};
  particles.play();
  auto picture = draw();
  ASSERT_TRUE(picture);
  Rgb middle = colourAt(*picture, {-4, 2});
  EXPECT_GT(middle.r, 200);
  EXPECT_GT(middle.g, 200);
  // The background's blue is 153, so a low blue shows that yellow particles cover it rather than
  // the background showing through.
  EXPECT_LT(middle.b, 120);
  EXPECT_THAT(colourAt(*picture, {-4, 3}), Near(kBackground));
}

TEST_F(RenderTest, UiIsDrawnOverTheWorld) {
  // However high its order, a world sprite must stay below the canvas; orders do not compare
  // across the two.
  sprite("World", "test/red.svg", {0, 0, 0}).sortingOrder = 10000;
  auto& panel = engine.createObject("Panel", &canvas());
  auto& image = panel.addComponent<engine::Image>();
  image.color = {0, 0, 1, 1};
  image.size = {100, 100};  // one world unit
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kBlue));
  // The panel ends 0.5 units from the centre and the sprite at 1, so this point shows the sprite
  // beside the panel.
  EXPECT_THAT(colourAt(*picture, {0.8f, 0}), Near(kRed));
}

TEST_F(RenderTest, PlainUiImagesHaveRoundedCorners) {
  auto& panel = engine.createObject("Panel", &canvas());
  // No sprite is set, so the image is a plain shape in its own colour.
  auto& image = panel.addComponent<engine::Image>();
  image.color = {1, 1, 1, 1};
  image.size = {400, 400};
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_THAT(colourAt(*picture, {0, 0}), Near(kWhite));
  // The shape reaches 2 units from the centre. This point is 0.05 inside an edge and still filled,
  // while the corner point, 0.03 inside both edges, is cut away by the rounding.
  EXPECT_THAT(colourAt(*picture, {0, 1.95f}), Near(kWhite));           // middle of an edge
  EXPECT_THAT(colourAt(*picture, {1.97f, 1.97f}), Near(kBackground));  // a corner
}

// The ads' covers and strips are larger than the view, so none of their corners shows: they
// are drawn as plain fills, which must blend exactly as the raster did, edge to edge.
TEST_F(RenderTest, TranslucentCoversBlendEvenlyOverTheWholeView) {
  sprite("World", "test/red.svg", {-4, 0, 0}, {4, 4});
  auto& cover = engine.createObject("Cover", &canvas());
  auto& image = cover.addComponent<engine::Image>();
  image.color = {0, 0, 1, 0.5f};
  image.size = {2520, 1600};  // the view and 300 more on every side
  auto& strip = engine.createObject("Strip", &canvas());
  // Centred at -450 and 100 high, the strip covers -500 to -400 on the canvas, which is -5 to -4
  // in world units.
  strip.setLocalPosition({0, -450, 0});
  auto& band = strip.addComponent<engine::Image>();
  band.color = {1, 1, 1, 1};
  band.size = {2520, 100};
  auto picture = draw();
  ASSERT_TRUE(picture);
  // Half of blue over red gives 128 and 128. Over the background of (51, 102, 153) it gives about
  // (26, 51, 204).
  const Rgb overRed{128, 0, 128};
  const Rgb overBackground{26, 51, 204};
  EXPECT_THAT(colourAt(*picture, {-4, 0}), Near(overRed));
  EXPECT_THAT(colourAt(*picture, {4, 2}), Near(overBackground));
  EXPECT_THAT(picture->at(0, 0), Near(overBackground));
  EXPECT_THAT(picture->at(kWidth - 1, 0), Near(overBackground));
  // The opaque strip along the bottom of the view, to its very corners.
  EXPECT_THAT(picture->at(0, kHeight - 1), Near(kWhite));
  EXPECT_THAT(picture->at(kWidth - 1, kHeight - 1), Near(kWhite));
  // The strip is one unit high, 54 pixels, so a row 60 pixels from the bottom lies just above it.
  EXPECT_THAT(picture->at(kWidth / 2, kHeight - 60), Near(overBackground));
}

// Under an opaque cover of the whole view (a full-screen ad) nothing can show, so nothing is
// drawn; what lies above the cover still is, and a cover short of opaque hides nothing.
TEST_F(RenderTest, AnOpaqueCoverOfTheWholeViewHidesWhatIsUnderIt) {
  sprite("World", "test/red.svg", {-4, 0, 0}, {4, 4});
  auto& under = engine.createObject("Under", &canvas());
  auto& panel = under.addComponent<engine::Image>();
  panel.color = {1, 1, 1, 1};
  panel.size = {200, 200};
  auto& cover = engine.createObject("Cover", &canvas());
  auto& image = cover.addComponent<engine::Image>();
  image.size = {2520, 1600};
  // Created after the cover, so it is drawn above it and has to survive in both rows.
  auto& close = engine.createObject("Close", &canvas());
  close.setLocalPosition({700, 300, 0});
  auto& button = close.addComponent<engine::Image>();
  button.color = {1, 1, 1, 1};
  button.size = {100, 100};
  struct Row {
    float coverAlpha;
    std::size_t drawn;  // sprites and images drawn
  };
  // With an opaque cover only the cover and the close button are drawn. At 0.97 the world sprite
  // and the panel below still show through faintly, so they are drawn too, which makes four.
  for (const Row row : {Row{.coverAlpha = 1, .drawn = 2}, Row{.coverAlpha = 0.97f, .drawn = 4}}) {
    SCOPED_TRACE(row.coverAlpha);
    image.color = {0, 0, 1, row.coverAlpha};
    auto picture = draw();
    ASSERT_TRUE(picture);
    EXPECT_EQ(runtime().renderStats().drawnSprites, row.drawn);
    EXPECT_THAT(colourAt(*picture, {7, 3}), Near(kWhite));  // the close button, above the cover
  }
}

TEST_F(RenderTest, TextLeavesInkInsideItsBox) {
  auto& label = engine.createObject("Label", &canvas());
  auto& text = label.addComponent<engine::Text>();
  text.text = "Tidy up!";
  text.fontSize = 100;
  text.color = {1, 1, 1, 1};
  text.size = {600, 150};
  auto picture = draw();
  ASSERT_TRUE(picture);
  int ink = 0;
  int stray = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The wide tolerance ignores slight differences from the background, so only clearly visible
      // ink is counted.
      if (!near(picture->at(x, y), kBackground, 40)) {
        // The box of 600 x 150 canvas units is 6 x 1.5 world units, hence 3 and 0.75 either side
        // of the centre.
        bool inBox = static_cast<float>(std::abs(x - kWidth / 2)) < 3 * kPixelsPerUnit &&
                     static_cast<float>(std::abs(y - kHeight / 2)) < 0.75f * kPixelsPerUnit;
        (inBox ? ink : stray) += 1;
      }
    }
  }
  // Guards against a blank picture, which would also have no stray ink. The count is a low bar,
  // not the exact area of the letters, so it does not depend on the font's details.
  EXPECT_GT(ink, 500);
  EXPECT_EQ(stray, 0);
}

TEST_F(RenderTest, TextAlignmentPlacesTheInk) {
  // Gives the mean x of the bright pixels for one alignment. It builds a world of its own with a
  // black background, so brightness can only come from the text.
  auto inkCentre = [&](engine::Text::Align align) {
    engine::Engine world;
    world.createObject("Camera").addComponent<engine::Camera>().background = {0, 0, 0, 1};
    auto& c = world.createObject("Canvas");
    // At this scale 100 canvas units are one world unit, so the text box of 1200 is 12 units wide
    // and leaves a short word much room to move.
    c.setLocalScale({0.01f, 0.01f, 1});
    c.addComponent<engine::Canvas>();
    auto& text = world.createObject("Label", &c).addComponent<engine::Text>();
    text.text = "Hi";
    text.fontSize = 80;
    text.color = {1, 1, 1, 1};
    text.size = {1200, 100};
    text.align = align;
    runtime().render(world);
    std::string error;
    auto file = frames_.path() / "align.png";
    EXPECT_TRUE(runtime().screenshot(file, error)) << error;
    Picture picture(file);
    long sum = 0;
    long count = 0;
    for (int x = 0; x < kWidth; ++x) {
      for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y) {
        if (picture.at(x, y).brightness() > 300) {
          sum += x;
          ++count;
        }
      }
    }
    // Returns -1 when no ink is found, which no real column can be and which also avoids dividing
    // by zero.
    return count ? static_cast<double>(sum) / static_cast<double>(count) : -1.0;
  };
  double left = inkCentre(engine::Text::Align::Left);
  double centre = inkCentre(engine::Text::Align::Center);
  double right = inkCentre(engine::Text::Align::Right);
  ASSERT_GT(left, 0);
  // Left-aligned text starts near 6 units left of the middle, so even the centre of "Hi" is well
  // beyond 2 units. Right alignment is the mirror image.
  EXPECT_LT(left, kWidth / 2 - 2 * kPixelsPerUnit);
  EXPECT_NEAR(centre, kWidth / 2, kPixelsPerUnit / 2);
  EXPECT_GT(right, kWidth / 2 + 2 * kPixelsPerUnit);
}

TEST_F(RenderTest, ButtonsLookPressedAndDisabled) {
  auto& panel = canvas();
  // Makes a white button of 2 x 2 world units at the given canvas position, so the three differ
  // only in state.
  auto button = [&](const char* name, float x) -> engine::Button& {
    auto& object = engine.createObject(name, &panel);
    object.setLocalPosition({x, 0, 0});
    auto& image = object.addComponent<engine::Image>();
    image.color = {1, 1, 1, 1};
    image.size = {200, 200};
    return object.addComponent<engine::Button>();
  };
  button("Idle", -400);
  button("Pressed", 0);
  button("Disabled", 400).interactable = false;
  engine.input().pointerDown({0, 0});
  // The press is taken up in a step; the assertion after it makes sure the picture really shows a
  // pressed button.
  engine.step(1.0 / 60);
  ASSERT_TRUE(engine.input().pressedButton());
  auto picture = draw();
  ASSERT_TRUE(picture);
  Rgb idle = colourAt(*picture, {-4, 0});
  Rgb pressed = colourAt(*picture, {0, 0});
  EXPECT_THAT(idle, Near(kWhite));
  EXPECT_LT(pressed.brightness(), idle.brightness() - 60);
  // 5% smaller: the edge of the idle size is background on the pressed one.
  EXPECT_THAT(colourAt(*picture, {-4, 0.97f}), Near(kWhite));
  EXPECT_THAT(colourAt(*picture, {0, 0.97f}), Near(kBackground));
  EXPECT_THAT(colourAt(*picture, {4, 0}), Near(Rgb{153, 178, 204}));  // half white
}

// The shared runtime has drawn already; these tests swap it for a small new one that has not.
class FreshRuntimeTest : public RuntimeTest {
 protected:
  // Destroys the current runtime before creating the new one, so the two never exist together. A
  // fatal assertion in here returns only from this function, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE before using the runtime.
  void reopen(bool keepFrames) {
    runtime_.reset();
    platform::RuntimeOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 180;
    options.assetDir = assets_->path();
    options.keepFrames = keepFrames;
    std::string error;
    runtime_ = platform::Runtime::create(options, error);
    ASSERT_TRUE(runtime_) << error;
  }
  // Puts a runtime of the usual size back, because later tests count on kWidth x kHeight pixels.
  void TearDown() override {
    runtime_.reset();
    open(kWidth, kHeight);
  }
};

TEST_F(FreshRuntimeTest, ScreenshotNeedsAFrameAndAWritablePlace) {
  std::string error;
  ASSERT_NO_FATAL_FAILURE(reopen(true));
  // Nothing has been rendered since the runtime was made, so there is no frame to save.
  EXPECT_FALSE(runtime().screenshot(frames_.path() / "early.png", error));
  EXPECT_THAT(error, HasSubstr("early.png"));
  runtime().render(engine);
  // The folder does not exist and a screenshot is expected to fail rather than create it. A frame
  // has been drawn by now, so the path is the only cause left.
  auto unwritable = frames_.path() / "no-such-dir" / "shot.png";
  EXPECT_FALSE(runtime().screenshot(unwritable, error));
  EXPECT_THAT(error, HasSubstr("shot.png"));
}

// A page's runtime draws straight to the screen, so there is no frame for a screenshot to read.
TEST_F(FreshRuntimeTest, ARuntimeThatKeepsNoFramesDrawsButTakesNoScreenshots) {
  std::string error;
  ASSERT_NO_FATAL_FAILURE(reopen(false));
  sprite("Red", "test/red.svg", {0, 0, 0});
  runtime().render(engine);
  // A second frame shows that drawing goes on working when the one before was not kept.
  runtime().render(engine);
  EXPECT_GT(runtime().renderStats().drawnSprites, 0u);
  EXPECT_FALSE(runtime().screenshot(frames_.path() / "kept.png", error));
  EXPECT_THAT(error, HasSubstr("keeps no frames"));
  // A refused screenshot must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(frames_.path() / "kept.png"));
}

}  // namespace
}  // namespace platformtest
