#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/registry.hpp"
#include "platform/view.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

using ::testing::HasSubstr;

// A window twice as wide as high: the 16:9 view fills its height with bars left and right.
class LetterboxTest : public RuntimeTest {
 protected:
  static constexpr int kWide = 2000;
  static constexpr int kHigh = 1000;
  static void SetUpTestSuite() { open(kWide, kHigh); }
};

TEST_F(LetterboxTest, WindowAndWorldCoordinatesMapBothWays) {
  camera->gameObject().setLocalPosition({1, -2, -10});
  // The view is 1778 x 1000 pixels from x = 111: 100 pixels per unit.
  struct Case {
    int x, y;
    engine::Vec2 world;
  };
  for (auto c : {Case{1000, 500, {1, -2}}, Case{111, 0, {1 - 8.89f, 3}},
                 Case{1889, 1000, {1 + 8.89f, -7}}, Case{1100, 400, {2, -1}}}) {
    engine::Vec2 world = runtime().windowToWorld(engine, c.x, c.y);
    EXPECT_NEAR(world.x, c.world.x, 0.01f) << c.x << ", " << c.y;
    EXPECT_NEAR(world.y, c.world.y, 0.01f) << c.x << ", " << c.y;
  }
  for (int x : {0, 111, 640, 1500, 1999}) {
    for (int y : {0, 333, 999}) {
      engine::Vec2 back = runtime().worldToWindow(engine, runtime().windowToWorld(engine, x, y));
      EXPECT_NEAR(back.x, static_cast<float>(x), 0.01f);
      EXPECT_NEAR(back.y, static_cast<float>(y), 0.01f);
    }
  }
}

// A screen of CSS pixels (window coordinates) drawn at its density: the output has `density`
// pixels to a coordinate. The one mapping puts the view's corners at the corners of the 16:9 box
// of the window, whatever the density, and takes every window point back where it came from.
TEST(ViewMappingTest, TheBoxOfTheWindowIsTheViewAtEveryDensity) {
  struct Case {
    const char* screen;
    int width, height, density;
    float boxX, boxY, boxWidth;  // the 16:9 box in window coordinates
  };
  for (auto c :
       {Case{"phone", 844, 390, 3, 75.33f, 0, 693.33f},
        Case{"tablet", 1180, 820, 2, 0, 78.13f, 1180}, Case{"laptop", 1280, 720, 1, 0, 0, 1280}}) {
    const platform::ViewMapping view = platform::ViewMapping::forWindow(
        nullptr, c.width, c.height, c.width * c.density, c.height * c.density);
    const float boxHeight = c.boxWidth * 9 / 16;
    // The default view: 10 units high, 16:9, about the origin.
    struct Corner {
      engine::Vec2 window, world;
    };
    for (auto corner : {Corner{{c.boxX, c.boxY}, {-8.889f, 5}},
                        Corner{{c.boxX + c.boxWidth, c.boxY + boxHeight}, {8.889f, -5}}}) {
      const engine::Vec2 world = view.windowToWorld(corner.window);
      EXPECT_NEAR(world.x, corner.world.x, 0.02f) << c.screen;
      EXPECT_NEAR(world.y, corner.world.y, 0.02f) << c.screen;
      const engine::Vec2 pixel = view.worldToPixel(world);
      EXPECT_NEAR(pixel.x, corner.window.x * static_cast<float>(c.density), 1.5f) << c.screen;
      EXPECT_NEAR(pixel.y, corner.window.y * static_cast<float>(c.density), 1.5f) << c.screen;
    }
    for (engine::Vec2 point : {engine::Vec2{0, 0}, engine::Vec2{421.5f, 190.25f},
                               engine::Vec2{static_cast<float>(c.width), 3}}) {
      const engine::Vec2 back = view.worldToWindow(view.windowToWorld(point));
      EXPECT_NEAR(back.x, point.x, 0.01f) << c.screen;
      EXPECT_NEAR(back.y, point.y, 0.01f) << c.screen;
    }
  }
}

TEST_F(LetterboxTest, BarsFrameTheViewAndClipTheWorld) {
  // Wider than the view: the parts beyond its sides must not reach into the bars.
  sprite("Wide", "test/red.svg", {0, 0, 0}, {30, 1});
  auto picture = draw();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), kWide);
  EXPECT_EQ(picture->height(), kHigh);
  for (int x : {0, 60, 109, 1891, 1999}) {
    EXPECT_THAT(picture->at(x, 500), Near(kBars)) << x;
    EXPECT_THAT(picture->at(x, 10), Near(kBars)) << x;
  }
  EXPECT_THAT(picture->at(113, 500), Near(kRed));
  EXPECT_THAT(picture->at(113, 10), Near(kBackground));
}

// Counts the frames in which the back key went down.
class BackKeyWatcher : public engine::Behaviour {
 public:
  int framesWithBackDown = 0;
  void update() override {
    if (engine().input().backKeyDown()) {
      ++framesWithBackDown;
    }
  }
};
TIDYHOUSE_BEHAVIOUR(BackKeyWatcher);

// Events as SDL delivers them, pushed into its queue.
class EventTest : public RuntimeTest {
 protected:
  void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
  void mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    push(e);
  }
  void key(SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }
  // Pumps the events and runs one frame.
  bool frame() {
    bool open = runtime().pollEvents(engine);
    engine.step(1.0 / 60);
    return open;
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
};

TEST_F(EventTest, TheMouseDrivesThePointerInWorldUnits) {
  mouseButton(SDL_MOUSEBUTTONDOWN, kWidth / 2 + 54, kHeight / 2 - 108);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(engine.input().pointerHeld());
  EXPECT_NEAR(engine.input().pointerWorld().x, 1, 0.02f);
  EXPECT_NEAR(engine.input().pointerWorld().y, 2, 0.02f);
  mouseButton(SDL_MOUSEBUTTONUP, 0, 0, 0, SDL_BUTTON_RIGHT);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(engine.input().pointerHeld()) << "only the left button is the pointer";
  mouseButton(SDL_MOUSEBUTTONUP, kWidth / 2, kHeight / 2);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(engine.input().pointerHeld());
}

TEST_F(EventTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
  finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);
  // Mouse events SDL makes from touches would press twice.
  mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(engine.input().pointerHeld());
  EXPECT_NEAR(engine.input().pointerWorld().x, 0, 0.02f);
  EXPECT_NEAR(engine.input().pointerWorld().y, 0, 0.02f);

  finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  ASSERT_TRUE(frame());
  EXPECT_TRUE(engine.input().pointerHeld());
  finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f);
  finger(SDL_FINGERUP, 7, 0.75f, 0.5f);
  ASSERT_TRUE(frame());
  EXPECT_FALSE(engine.input().pointerHeld());
  EXPECT_NEAR(engine.input().pointerWorld().x, 8.89f / 2, 0.02f);
}

TEST_F(EventTest, EscapeAndTheBackKeyPressBack) {
  auto& watcher = engine.createObject("Watcher").addComponent<BackKeyWatcher>();
  for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    key(code);
    ASSERT_TRUE(frame());
    ASSERT_TRUE(frame());
  }
  EXPECT_EQ(watcher.framesWithBackDown, 2);
  key(SDLK_ESCAPE, true);  // held down: the key repeats, the press does not
  key(SDLK_SPACE);
  ASSERT_TRUE(frame());
  EXPECT_EQ(watcher.framesWithBackDown, 2);
}

TEST_F(EventTest, ClosingTheWindowOrQuittingEndsTheRun) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(runtime().pollEvents(engine));
  EXPECT_TRUE(runtime().pollEvents(engine));
  runtime().services().quit();
  EXPECT_TRUE(runtime().quitRequested());
  EXPECT_FALSE(runtime().pollEvents(engine));
}

// Runs Runtime::create for a window with no display in reach: neither X11 nor Wayland, and
// `videoDriver` as SDL_VIDEODRIVER (null: none).
std::string openWindowWithoutDisplay(const char* videoDriver) {
  // Put back as found, for the tests that run after this one in the same process.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  if (videoDriver) {
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
  } else {
    unsetenv("SDL_VIDEODRIVER");
  }
  platform::RuntimeOptions options;
  options.width = 320;
  options.height = 180;
  std::string error;
  auto runtime = platform::Runtime::create(options, error);
  for (const auto& [name, value] : saved) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  return runtime ? "" : error;
}

TEST(RuntimeCreateTest, WithoutADisplayTheErrorNamesTheHeadlessFlag) {
  std::string error = openWindowWithoutDisplay("x11");
  EXPECT_THAT(error, HasSubstr("--headless"));
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(RuntimeCreateTest, AWindowIsNeverOpenedOffscreenUnasked) {
  if (std::filesystem::exists("/dev/dri")) {
    GTEST_SKIP() << "this machine has a graphics device SDL may draw on directly";
  }
  // Left to choose, SDL falls back to its offscreen driver.
  EXPECT_THAT(openWindowWithoutDisplay(nullptr), HasSubstr("--headless"));
}

TEST(RuntimeCreateTest, AMissingFontIsAClearError) {
  TempDir dir;
  platform::RuntimeOptions options;
  options.headless = true;
  options.assetDir = dir.path();
  options.fontFile = dir.path() / "no-such-font.otf";
  std::string error;
  EXPECT_FALSE(platform::Runtime::create(options, error));
  EXPECT_THAT(error, HasSubstr("no-such-font.otf"));
}

TEST(RuntimeCreateTest, OneRuntimeAtATime) {
  TempDir dir;
  platform::RuntimeOptions options;
  options.headless = true;
  options.width = 320;
  options.height = 180;
  options.assetDir = dir.path();
  std::string error;
  auto first = platform::Runtime::create(options, error);
  ASSERT_TRUE(first) << error;
  EXPECT_FALSE(platform::Runtime::create(options, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(first->services().packageIdentifier(), "com.tidyhouse.game");
  first.reset();
  EXPECT_TRUE(platform::Runtime::create(options, error)) << error;
}

// A window keeps its last frame, so that the next one draws only what changed: a screenshot
// can always be taken, and is the frame on the screen.
TEST(RuntimeCreateTest, AWindowKeepsItsFrameForScreenshots) {
  TempDir dir;
  platform::RuntimeOptions options;
  options.width = 320;
  options.height = 180;
  options.assetDir = dir.path();
  std::string error;
  auto runtime = platform::Runtime::create(options, error);  // on the offscreen driver, asked
  ASSERT_TRUE(runtime) << error;
  engine::Engine world;
  world.createObject("Main Camera").addComponent<engine::Camera>();
  runtime->render(world);
  const auto file = dir.path() / "frame.png";
  EXPECT_TRUE(runtime->screenshot(file, error)) << error;
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace platformtest
