// The game pauses while its window is away: without the focus, minimised or hidden (on a page,
// hidden). Its time stands still and its music and sounds pause; both go on when it is back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "app/game_loop.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "platform/runtime.hpp"

namespace apptest {
namespace {

constexpr double kFrame = 1.0 / 60;

// A long tone, so that it sounds whenever the test listens.
engine::AudioClip tone() {
  engine::AudioClip clip;
  clip.name = "tone";
  clip.seconds = 30;
  clip.sampleRate = 44100;
  clip.samples.resize(static_cast<std::size_t>(clip.seconds * clip.sampleRate));
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    clip.samples[i] = static_cast<std::int16_t>(
        1000 * std::sin(2 * std::numbers::pi * 440 * static_cast<double>(i) / clip.sampleRate));
  }
  return clip;
}

// The game loop over a headless runtime and an empty world with music playing, in frames of a
// fixed length; window events come the way SDL delivers them, through its queue.
class WindowPauseTest : public ::testing::Test {
 public:
  static void windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
  }
  static inline std::unique_ptr<platform::Runtime> runtime_;

 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::RuntimeOptions options;
    options.headless = true;
    options.width = 320;
    options.height = 180;
    options.assetDir = TIDYHOUSE_SOURCE_DIR;
    std::string error;
    runtime_ = platform::Runtime::create(options, error);
    ASSERT_TRUE(runtime_) << error;
  }
  static void TearDownTestSuite() { runtime_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(runtime_);
    engine.createObject("Main Camera").addComponent<engine::Camera>();
    engine.clips().add(tone());
    music = &engine.createObject("Music").addComponent<engine::AudioSource>();
    music->clip = engine.clips().find("tone");
    music->loop = true;
    music->play();
    frames(2);
  }
  void TearDown() override {
    // The next test starts with the window back.
    for (Uint8 back :
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}) {
      windowEvent(back);
    }
    runtime_->setPageHidden(false);
    frames(1);
  }

  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(loop.runFrame());
    }
  }
  engine::RecordingServices services;
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.services = &services;
    return o;
  }();
  engine::Engine engine{options};
  app::GameLoop loop{*runtime_, engine, kFrame};
  engine::AudioSource* music = nullptr;
};

struct AwayCase {
  const char* name;
  std::function<void()> leave;
  std::function<void()> comeBack;
};

void PrintTo(const AwayCase& c, std::ostream* os) {
  *os << c.name;
}

class AwayTest : public WindowPauseTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(AwayTest, StopsTimeAndSoundUntilTheWindowIsBack) {
  ASSERT_TRUE(runtime_->audioVoice(*music)->sounding);
  EXPECT_FALSE(runtime_->soundPaused());
  const double before = engine.time().time;
  const int starts = runtime_->audioVoice(*music)->starts;

  GetParam().leave();
  frames(5);
  EXPECT_TRUE(runtime_->paused());
  EXPECT_TRUE(runtime_->soundPaused());
  EXPECT_EQ(engine.time().time, before) << "the game's time stands still";
  EXPECT_TRUE(runtime_->soundPaused()) << "the sound device pauses, the music with it";
  EXPECT_TRUE(music->isPlaying()) << "and is not stopped: it goes on where it was";

  // SDL hands over an event pushed during a frame's look at its queue at the next look.
  GetParam().comeBack();
  frames(2);
  EXPECT_FALSE(runtime_->paused());
  EXPECT_FALSE(runtime_->soundPaused());
  const double back = engine.time().time;
  EXPECT_GT(back, before);
  frames(3);
  EXPECT_NEAR(engine.time().time, back + 3 * kFrame, 1e-9) << "time goes on as before";
  EXPECT_TRUE(runtime_->audioVoice(*music)->sounding);
  EXPECT_EQ(runtime_->audioVoice(*music)->starts, starts) << "resumed, not started again";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AwayTest,
    ::testing::Values(
        AwayCase{"FocusLost", [] { WindowPauseTest::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST); },
                 [] { WindowPauseTest::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); }},
        AwayCase{"Minimised", [] { WindowPauseTest::windowEvent(SDL_WINDOWEVENT_MINIMIZED); },
                 [] { WindowPauseTest::windowEvent(SDL_WINDOWEVENT_RESTORED); }},
        AwayCase{"Hidden", [] { WindowPauseTest::windowEvent(SDL_WINDOWEVENT_HIDDEN); },
                 [] { WindowPauseTest::windowEvent(SDL_WINDOWEVENT_SHOWN); }},
        AwayCase{"PageHidden", [] { WindowPauseTest::runtime_->setPageHidden(true); },
                 [] { WindowPauseTest::runtime_->setPageHidden(false); }}),
    [](const auto& test) { return std::string(test.param.name); });

// Minimised and without the focus, the window is back only once both have come back.
TEST_F(WindowPauseTest, EveryWayAwayMustEndBeforeTheGameGoesOn) {
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  frames(2);
  EXPECT_TRUE(runtime_->paused());
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  frames(2);
  EXPECT_TRUE(runtime_->paused());
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(2);
  EXPECT_FALSE(runtime_->paused());
}

// F11 and Alt+Enter switch full screen on and off; Enter alone is no such key.
TEST_F(WindowPauseTest, FullScreenKeysSwitchFullScreen) {
  auto press = [](SDL_Keycode key, Uint16 mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  };
  ASSERT_FALSE(runtime_->fullscreen());
  press(SDLK_F11, KMOD_NONE);
  frames(2);
  EXPECT_TRUE(runtime_->fullscreen());
  press(SDLK_RETURN, KMOD_NONE);
  frames(2);
  EXPECT_TRUE(runtime_->fullscreen());
  press(SDLK_RETURN, KMOD_LALT);
  frames(2);
  EXPECT_FALSE(runtime_->fullscreen());
  press(SDLK_KP_ENTER, KMOD_RALT);
  frames(2);
  EXPECT_TRUE(runtime_->fullscreen());
  runtime_->toggleFullscreen();
  EXPECT_FALSE(runtime_->fullscreen());
}

}  // namespace
}  // namespace apptest
