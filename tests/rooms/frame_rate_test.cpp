// The same rubbing, at every frame rate a phone or a desktop may run at: each
// kind of dirt of the rooms and the close-ups, rubbed along the same path for
// the same time, comes clean within a tenth of the time it takes at 60 frames
// a second, at 20, 30, 60 and 144. The contacts come in fixed steps of 0.02 s
// (two and a half a frame at 20 fps, one every third frame at 144) while the
// finger moves once a frame, which is what these cases are about.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "room_fixture.hpp"
#include "room_script.hpp"

namespace roomtest {
namespace {

constexpr std::string_view kRoomPanel = "/Board Canvas/grid";

// One kind of dirt and how to get a child's finger onto it.
struct DirtCase {
  const char* name;
  int scene;
  std::vector<std::string_view> show;  // a close-up and its board, switched on
  std::string_view button;             // starts the step (clicked as the board shows it)
  std::string_view tool;
  std::string_view targetType;  // the first object with this behaviour is rubbed
  // Sprites set as an earlier step leaves them (the foam that a wipe washes away).
  std::vector<std::pair<std::string_view, float>> alphas;
};

void PrintTo(const DirtCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<DirtCase> kDirt{
    {"BathroomMopStain", kBathroom, {}, "Mop Button", "/Tools/mop", "Mop_Child", {}},
    {"BathroomCobweb", kBathroom, {}, "Weber Button", "/Tools/weber", "Weber_child", {}},
    {"BathroomBroomDust", kBathroom, {}, "Broom Button", "/Tools/broom", "Dirt_broomChild", {}},
    {"BathroomDustFilm", kBathroom, {}, "Duster Button", "/Tools/duster", "Duster_childs", {}},
    {"KitchenMopStain", kKitchen, {}, "Mop Button", "/Tools/Mop", "KitchenMopChild", {}},
    {"DiningBroomDust",
     kDiningRoom,
     {},
     "Broom Button",
     "/Room/Tools/Broom",
     "DinningBroomChilds",
     {}},
    {"BedroomDust", kBedroom, {}, "Duster Button", "/Tools/duster", "BedroomDusterChilds", {}},
    {"WindowCobweb",
     kBedroom,
     {"/Window Closeup", "/Board Canvas/Window Board"},
     "/Board Canvas/Window Board/Cobweb Brush Button",
     "/Window Closeup/Tools/Cobweb Brush",
     "BedPopWeberChild",
     {}},
    {"WindowSoap",
     kBedroom,
     {"/Window Closeup", "/Board Canvas/Window Board"},
     "/Board Canvas/Window Board/Soap Button",
     "/Window Closeup/Tools/Soap",
     "BedPopWaterSpary_child",
     {}},
    {"WindowWipe",
     kBedroom,
     {"/Window Closeup", "/Board Canvas/Window Board"},
     "/Board Canvas/Window Board/Duster Button",
     "/Window Closeup/Tools/Duster",
     "BedPopWaterSpary_child",
     {{"/Window Closeup/Water Spots/Water Spot 1/Foam", 1.0f}}},
    {"SinkSoap",
     kKitchen,
     {"/Sink Closeup", "/Board Canvas/Sink Board"},
     "/Board Canvas/Sink Board/Soap Button",
     "/Sink Closeup/Tools/Soap",
     "KitchenPopSoapChilds",
     {}},
    {"SinkShower",
     kKitchen,
     {"/Sink Closeup", "/Board Canvas/Sink Board"},
     "/Board Canvas/Sink Board/Spray Button",
     "/Sink Closeup/Tools/Shower",
     "KitchenPopShowerChilds",
     {}},
    {"ToiletTankDust",
     kBathroom,
     {"/Toilet Closeup", "/Board Canvas/Toilet Board"},
     "/Board Canvas/Toilet Board/Duster Button",
     "/Toilet Closeup/Tools/Duster",
     "RemoveToiletDust",
     {}},
    {"ToiletBowlScrub",
     kBathroom,
     {"/Toilet Closeup", "/Board Canvas/Toilet Board"},
     "/Board Canvas/Toilet Board/Brush Button",
     "/Toilet Closeup/Tools/Brush",
     "ToiletDustRemove",
     {}},
    {"ToiletBowlRinse",
     kBathroom,
     {"/Toilet Closeup", "/Board Canvas/Toilet Board"},
     "/Board Canvas/Toilet Board/Rinse Button",
     "/Toilet Closeup/Tools/Rinse Spray",
     "ToiletDustRemove",
     {{"/Toilet Closeup/Bowl Stain/Foam", 1.0f}}},
};

// Back and forth across the target, `amplitude` either side of its middle,
// at `speed` units a second.
struct Stroke {
  const char* name;
  float amplitude;
  float speed;
};
// A brisk rub, and a gentle one that rubs only for part of the time.
constexpr Stroke kBrisk{"brisk", 0.6f, 7.0f};
constexpr Stroke kGentle{"gentle", 0.6f, 2.5f};

constexpr int kRates[] = {20, 30, 60, 144};
constexpr double kGiveUpSeconds = 8;

// The finger's path: from the tool to the target, then back and forth.
struct RubPath {
  Vec2 grab;  // where the finger takes the tool
  Vec2 aim;   // the finger there puts the tool's rubbing part on the target
  Stroke stroke;

  static constexpr double kGlideSeconds = 0.2;
  // Where the finger is `t` seconds into the rubbing: a triangle from the
  // middle out to the right, over to the left and back.
  Vec2 at(double t) const {
    const double period = 4 * stroke.amplitude / stroke.speed;
    const double phase = std::fmod(t / period, 1.0);
    const double wave = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
    return aim + Vec2{stroke.amplitude * static_cast<float>(wave), 0};
  }
};

// One game at one frame rate, played from its room's scene.
class Game : public RoomFixture {
 public:
  explicit Game(int fps) : RoomFixture(1.0 / fps) {}
  void TestBody() override {}

  // Starts the step and leaves its tool waiting for the finger; false when
  // the scene does not have the case's pieces.
  bool prepare(const DirtCase& c) {
    loadRoom(c.scene);
    step();
    for (std::string_view path : c.show) {
      at(path).setActive(true);
    }
    engine::Button& start = button(buttonPath(c));
    start.interactable = true;
    start.click();
    seconds(1.0);  // a room's tool glides in
    for (const auto& [path, alpha] : c.alphas) {
      sprite(path).color.a = alpha;
    }
    const auto targets = withBehaviour(c.targetType);
    if (targets.empty()) {
      ADD_FAILURE() << "no " << c.targetType;
      return false;
    }
    target_ = targets.front();
    tool_ = &at(c.tool);
    // The rinse comes after the scrub, which armed the bowl already.
    engine::setColliderEnabled(*target_, true);
    if (!tool_->activeInHierarchy()) {
      ADD_FAILURE() << c.tool << " did not come";
      return false;
    }
    return true;
  }

  RubPath path(const Stroke& stroke) const {
    const Vec2 grab = grabPoint(*tool_);
    const Vec2 head = rubbingCollider(*tool_).bounds().center();
    return {grab, grabPoint(*target_) - (head - grab), stroke};
  }
  const GameObject& target() const { return *target_; }

  // Rubs the target along the stroke until it is done; returns the seconds
  // from the first rubbing frame, or a negative number.
  double secondsToClean(const DirtCase& c, const Stroke& stroke) {
    if (!prepare(c)) {
      return -1;
    }
    const RubPath rub = path(stroke);
    press(rub.grab);
    glide(rub.grab, rub.aim, RubPath::kGlideSeconds);
    const double frame = frameSeconds();
    for (int n = 1; n * frame <= kGiveUpSeconds; ++n) {
      moveTo(rub.at(n * frame));
      if (done()) {
        return n * frame;
      }
    }
    return -1;
  }

  static std::string buttonPath(const DirtCase& c) {
    return c.button.starts_with('/') ? std::string(c.button)
                                     : std::string(kRoomPanel) + "/" + std::string(c.button);
  }

 private:
  // Counted and switched off, or its step over and the tool put away.
  bool done() const {
    const auto* own = target_->getComponent<engine::BoxCollider2D>();
    return !own || !own->enabled() || !tool_->activeInHierarchy();
  }

  GameObject* target_ = nullptr;
  GameObject* tool_ = nullptr;
};

class EveryFrameRate : public ::testing::TestWithParam<DirtCase> {
 protected:
  static double secondsAt(int fps, const Stroke& stroke) {
    auto game = std::make_unique<Game>(fps);
    return game->secondsToClean(GetParam(), stroke);
  }

  static void expectTheSameTime(const Stroke& stroke) {
    SCOPED_TRACE(stroke.name);
    const double reference = secondsAt(60, stroke);
    ASSERT_GT(reference, 0) << "never clean at 60 fps";
    std::string table;
    for (int fps : kRates) {
      const double s = fps == 60 ? reference : secondsAt(fps, stroke);
      table += " " + std::to_string(fps) + " fps: " + std::to_string(s) + " s;";
      EXPECT_GT(s, 0) << "never clean at " << fps << " fps";
      // A tenth, and the frame at either rate in which the end can first be seen.
      EXPECT_NEAR(s, reference, 0.1 * reference + 1.0 / std::min(fps, 60)) << fps << " fps";
    }
    RecordProperty(stroke.name, table);
  }
};

TEST_P(EveryFrameRate, ABriskRubCleansInTheSameTime) {
  expectTheSameTime(kBrisk);
}

TEST_P(EveryFrameRate, AGentleRubCleansInTheSameTime) {
  expectTheSameTime(kGentle);
}

// --- The real game, run with a fixed frame time ----------------------------------

std::string point(Vec2 p) {
  return std::to_string(p.x) + " " + std::to_string(p.y);
}

// The bathroom's first stain, rubbed in the real binary run with --fixed-dt at
// each rate: the script takes the mop from the board and rubs along the same
// path, one move a frame, and dumps the game at the same moments.
TEST(FixedFrameTime, TheGameRubsAStainCleanInTheSameTimeAtEveryRate) {
  const DirtCase& mop = kDirt.front();
  Game layout(60);
  ASSERT_TRUE(layout.prepare(mop));
  const RubPath rub = layout.path(kBrisk);
  const std::string stain = layout.target().path();
  constexpr double kLooks[] = {0.3, 0.6, 1.5};  // seconds of rubbing

  const std::filesystem::path script =
      std::filesystem::temp_directory_path() /
      ("tidyhouse-frame-rate-" + std::to_string(::getpid()) + ".txt");
  for (int fps : kRates) {
    SCOPED_TRACE(std::to_string(fps) + " fps");
    const double frame = 1.0 / fps;
    {
      std::ofstream out(script);
      out << "click " << Game::buttonPath(mop) << "\nwait 1\npress " << point(rub.grab) << "\n";
      const int glide = static_cast<int>(RubPath::kGlideSeconds / frame + 0.5);
      for (int i = 1; i <= glide; ++i) {
        out << "move "
            << point(rub.grab +
                     (rub.aim - rub.grab) * (static_cast<float>(i) / static_cast<float>(glide)))
            << "\n";
      }
      std::size_t look = 0;
      for (int n = 1; look < std::size(kLooks); ++n) {
        out << "move " << point(rub.at(n * frame)) << "\n";
        if ((n + 1) * frame > kLooks[look] + 1e-9) {
          out << "dump\n";
          ++look;
        }
      }
    }
    const auto dumps = playScriptFile(mop.scene, script, "--fixed-dt " + std::to_string(frame));
    ASSERT_EQ(dumps.size(), std::size(kLooks));
    std::vector<float> alphas;
    bool clean = false;
    for (const auto& dump : dumps) {
      for (const auto& object : dump.at("objects")) {
        if (object.at("path") == stain) {
          alphas.push_back(object.at("sprite").at("alpha").get<float>());
          clean = !object.at("collider").at("enabled").get<bool>();
        }
      }
    }
    ASSERT_EQ(alphas.size(), std::size(kLooks));
    // At full rate a stain fades by one a second: by the looks, 0.3 and 0.6,
    // within a tenth and a frame.
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(1 - alphas[i], kLooks[i], 0.1 * kLooks[i] + frame)
          << "after " << kLooks[i] << " s";
    }
    EXPECT_TRUE(clean) << "after " << kLooks[2] << " s";
  }
  std::filesystem::remove(script);
}

INSTANTIATE_TEST_SUITE_P(Dirt, EveryFrameRate, ::testing::ValuesIn(kDirt),
                         [](const auto& dirt) { return std::string(dirt.param.name); });

}  // namespace
}  // namespace roomtest
