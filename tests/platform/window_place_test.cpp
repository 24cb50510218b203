#include "platform/window_place.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <vector>

#include "engine/log.hpp"
#include "runtime_fixture.hpp"

namespace platformtest {
namespace {

using platform::WindowFrame;
using platform::WindowPlace;

struct FitCase {
  const char* name;
  WindowPlace usable;
  WindowFrame frame;
  WindowPlace window;
};

void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class FittedWindowTest : public ::testing::TestWithParam<FitCase> {};

// The largest 16:9 window that fits the usable area with its frame, centred in it.
TEST_P(FittedWindowTest, IsTheLargestSixteenByNineThatFits) {
  const FitCase& c = GetParam();
  const WindowPlace window = platform::fittedWindow(c.usable, c.frame);
  EXPECT_EQ(window, c.window);
  if (window.width == platform::kSmallestWindowWidth) {
    return;  // a screen too small for the smallest window
  }
  EXPECT_LE(window.x - c.frame.left + window.width + c.frame.right, c.usable.x + c.usable.width);
  EXPECT_LE(window.y - c.frame.top + window.height + c.frame.bottom, c.usable.y + c.usable.height);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FittedWindowTest,
    ::testing::Values(
        // A 1366 x 768 laptop without panels: the height decides.
        FitCase{"Laptop", {0, 0, 1366, 768}, {}, {0, 0, 1365, 768}},
        // The same laptop with a 27-pixel panel at the top and a 30-pixel title bar.
        FitCase{
            "LaptopWithPanelAndTitleBar", {0, 27, 1366, 741}, {30, 1, 1, 1}, {52, 57, 1262, 710}},
        FitCase{"FullHdWithADockOnTheLeft", {64, 0, 1856, 1080}, {}, {64, 18, 1856, 1044}},
        // A tall screen: the width decides.
        FitCase{"Portrait", {0, 0, 1080, 1920}, {}, {0, 656, 1080, 608}},
        FitCase{"SecondDisplay", {1920, 0, 2560, 1440}, {}, {1920, 0, 2560, 1440}},
        FitCase{"TooSmallGetsTheSmallestWindow", {0, 0, 200, 100}, {}, {0, 0, 320, 180}}),
    [](const auto& test) { return std::string(test.param.name); });

// A remembered place holds while it lies, frame and all, on one of the displays as they are now.
TEST(KeptWindowTest, HoldsOnlyWhileItLiesOnADisplay) {
  const std::vector<WindowPlace> displays{{0, 27, 1920, 1053}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* name;
    WindowPlace saved;
    bool kept;
  };
  for (const Case& c : {Case{"on the first", {100, 100, 1280, 720}, true},
                        Case{"on the second", {2000, 100, 1024, 576}, true},
                        Case{"under the panel", {100, 10, 1280, 720}, false},
                        Case{"across both", {1500, 100, 1024, 576}, false},
                        Case{"on a display unplugged since", {3300, 100, 800, 450}, false},
                        Case{"too small", {100, 100, 100, 50}, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::keptWindow(c.saved, displays).has_value(), c.kept);
  }
  // The title bar above the window must fit as well.
  EXPECT_FALSE(platform::keptWindow({100, 40, 1280, 720}, displays, {30, 0, 0, 0}));
  EXPECT_TRUE(platform::keptWindow({100, 60, 1280, 720}, displays, {30, 0, 0, 0}));
}

TEST(WindowPlaceFileTest, KeepsThePlaceAndRefusesDamage) {
  TempDir dir;
  const auto file = dir.path() / "data" / "window.json";
  EXPECT_FALSE(platform::readWindowPlace(file)) << "no file yet";
  ASSERT_TRUE(platform::writeWindowPlace(file, {-20, 35, 1280, 720}));
  EXPECT_EQ(platform::readWindowPlace(file), (WindowPlace{-20, 35, 1280, 720}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left beside it";

  for (const char* damaged : {"", "{", "[1, 2, 3, 4]", R"({"x": 1, "y": 2, "width": 3})",
                              R"({"x": "left", "y": 2, "width": 300, "height": 200})",
                              R"({"x": 1, "y": 2, "width": 99999999, "height": 200})"}) {
    SCOPED_TRACE(damaged);
    std::ofstream(file, std::ios::trunc) << damaged;
    engine::LogCapture log;
    EXPECT_FALSE(platform::readWindowPlace(file));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << "the warning names it";
  }
}

}  // namespace
}  // namespace platformtest
