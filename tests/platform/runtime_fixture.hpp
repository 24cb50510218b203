/*
 * Gives the platform tests a shared headless runtime that draws fixture sprites off screen, and
 * the means to check the result pixel by pixel. `SetUpTestSuite` writes the art into a temporary
 * directory and creates the runtime over it; it is kept in static members for the whole suite,
 * while the engine, the camera and the frame directory belong to a single test. A test fills the
 * engine through `sprite` or `canvas`, calls `draw` to render it to a PNG and read that back as a
 * `Picture`, then compares `colourAt` with the expected colours by `near`, which forgives small
 * differences.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_clips.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "platform/runtime.hpp"

namespace platformtest {

// A fresh empty directory under the system's temporary directory, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tidyhouse-platform-XXXXXX");
    // `mkdtemp` creates the directory and writes the chosen name over the X's in place, so it
    // needs the mutable buffer, and `path_` can be taken from `pattern` only afterwards.
    if (!mkdtemp(pattern.data())) {
      throw std::runtime_error("cannot make a temporary directory");
    }
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor,
    // which would end the test program.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would name the same directory, and the first of the two to be destroyed would delete it
  // under the other.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// A 100 x 100 SVG of one colour; `body` replaces the filling square when given.
inline std::string squareSvg(const std::string& fill, const std::string& body = "") {
  // The parentheses around the choice of body are needed, because `+` binds tighter than `?:`.
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)" +
         (body.empty() ? R"(<rect width="100" height="100" fill=")" + fill + R"("/>)" : body) +
         "</svg>";
}

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  friend bool operator==(Rgb, Rgb) = default;
  int brightness() const { return r + g + b; }
};

inline std::ostream& operator<<(std::ostream& out, Rgb c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Colours compare loosely: scaling and blending move them by a few steps.
inline bool near(Rgb a, Rgb b, int tolerance = 12) {
  // The tolerance holds for each channel on its own, not for the sum: (51, 102, 153) is near (60,
  // 110, 160), with differences of 9, 8 and 7, but not near (51, 102, 166), where blue alone is 13
  // off.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
MATCHER_P(Near, expected, "") {
  return near(arg, expected);
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
// The camera background set in `SetUp`, in bytes: 0.2, 0.4 and 0.6 times 255. The two must be
// changed together.
constexpr Rgb kBackground{51, 102, 153};
constexpr Rgb kBars{0x4a, 0x3b, 0x35};

// A screenshot read back from its PNG.
class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
      throw std::runtime_error("cannot read " + file.string() + ": " + IMG_GetError());
    }
    // Converting to one fixed 32-bit layout lets `at` read pixels the same way whatever format the
    // PNG was loaded in. The result is a separate surface, so the loaded one can be freed at once.
    surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Rgb at(int x, int y) const {
    // `pitch` is the length of a row in bytes and may include padding, so the row is found with
    // byte arithmetic before the cast to 32-bit pixels. The coordinates are not checked; the
    // caller keeps them inside the picture.
    auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                y * surface_->pitch);
    Uint32 p = row[x];
    // Alpha, in the top byte, is dropped: 0xff336699 gives 0x33, 0x66 and 0x99, which is (51, 102,
    // 153).
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// Fixture sprites: solid squares, squares red on one half and blue on the other, and a dark
// disc whose corners are transparent.
inline void writeFixtureArt(const std::filesystem::path& art) {
  writeFile(art / "test/red.svg", squareSvg("#ff0000"));
  writeFile(art / "test/blue.svg", squareSvg("#0000ff"));
  writeFile(art / "test/white.svg", squareSvg("#ffffff"));
  writeFile(art / "test/halves.svg",
            squareSvg("", R"(<rect width="50" height="100" fill="#ff0000"/>)"
                          R"(<rect x="50" width="50" height="100" fill="#0000ff"/>)"));
  writeFile(art / "test/top-and-bottom.svg",
            squareSvg("", R"(<rect width="100" height="50" fill="#ff0000"/>)"
                          R"(<rect y="50" width="100" height="50" fill="#0000ff"/>)"));
  writeFile(art / "test/disc.svg",
            squareSvg("", R"(<circle cx="50" cy="50" r="50" fill="#404040"/>)"));
  writeFile(art / "test/no-viewbox.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="10" height="10"/></svg>)");
  writeFile(art / "test/not-svg.svg", R"(viewBox="0 0 10 10" but nothing else)");
  // One real sprite of the game, to show the game's own art goes through the same path.
  std::filesystem::path real =
      std::filesystem::path(TIDYHOUSE_SOURCE_DIR) / "art/common/button-play.svg";
  // The copy depends on the source tree being there at run time; without the file the fixture
  // simply has no such sprite.
  if (std::filesystem::exists(real)) {
    std::filesystem::create_directories(art / "common");
    std::filesystem::copy_file(real, art / "common/button-play.svg",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// A headless runtime over a temporary art directory, and a fresh world with a camera for each
// test. The view is 960 x 540 pixels: 54 pixels per world unit.
class RuntimeTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 960;
  static constexpr int kHeight = 540;
  // At this scale the view is 540 / 54 = 10 world units high and about 17.8 wide.
  static constexpr float kPixelsPerUnit = 54;

  static void SetUpTestSuite() { open(kWidth, kHeight); }
  static void TearDownTestSuite() {
    // The runtime goes first, so that the directory it was given for its assets outlives it.
    runtime_.reset();
    assets_.reset();
  }

  static void open(int width, int height) {
    // Tests never need a display or a sound card.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    assets_ = std::make_unique<TempDir>();
    writeFixtureArt(assets_->path() / "art");
    platform::RuntimeOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.assetDir = assets_->path();
    options.makeClips = app::makeGameClips;
    std::string error;
    runtime_ = platform::Runtime::create(options, error);
    ASSERT_TRUE(runtime_) << error;
  }

  void SetUp() override {
    // A failed assertion in `open` only returns from `open`. Checking again here stops each test
    // before it dereferences a null runtime.
    ASSERT_TRUE(runtime_);
    camera = &engine.createObject("Main Camera").addComponent<engine::Camera>();
    camera->background = {0.2f, 0.4f, 0.6f, 1};
  }

  platform::Runtime& runtime() { return *runtime_; }

  engine::SpriteRenderer& sprite(const std::string& name, const std::string& file, engine::Vec3 at,
                                 engine::Vec2 size = {2, 2}, engine::GameObject* parent = nullptr) {
    auto& object = engine.createObject(name, parent);
    // The position is local, so with a parent `at` is relative to that parent and not to the
    // world.
    object.setLocalPosition(at);
    auto& s = object.addComponent<engine::SpriteRenderer>();
    s.sprite = file;
    s.size = size;
    return s;
  }

  // A canvas as the scenes make it: at the camera, local units are pixels at 1080p.
  engine::GameObject& canvas() {
    auto& object = engine.createObject("Canvas");
    object.setLocalScale({0.01f, 0.01f, 1});
    object.addComponent<engine::Canvas>();
    return object;
  }

  std::unique_ptr<Picture> draw() { return draw(engine); }
  std::unique_ptr<Picture> draw(const engine::Engine& world) {
    runtime().render(world);
    // Each call overwrites the same file. Earlier pictures stay valid, because a `Picture` keeps
    // its pixels in memory.
    std::filesystem::path file = frames_.path() / "frame.png";
    std::string error;
    if (!runtime().screenshot(file, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return std::make_unique<Picture>(file);
  }

  Rgb colourAt(const Picture& picture, engine::Vec2 world) {
    return colourAt(engine, picture, world);
  }
  Rgb colourAt(const engine::Engine& scene, const Picture& picture, engine::Vec2 world) {
    engine::Vec2 window = runtime().worldToWindow(scene, world);
    // The cast drops the fraction, so a point at 479.6 reads pixel 479, the one that contains it.
    return picture.at(static_cast<int>(window.x), static_cast<int>(window.y));
  }

  engine::Engine engine;
  engine::Camera* camera = nullptr;
  TempDir frames_;

  static inline std::unique_ptr<TempDir> assets_;
  static inline std::unique_ptr<platform::Runtime> runtime_;
};

}  // namespace platformtest
