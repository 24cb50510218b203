// Every room keeps its board panel to the top strip of the screen, so that no
// close-up opener lies under it: when the last loose thing is put back after
// the last task, the panel comes back, and an armed opener must stay in reach.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "room_fixture.hpp"

namespace roomtest {
namespace {

struct RoomOpeners {
  const char* room;
  int buildIndex;
  std::vector<std::string_view> openers;  // what a child presses to open a close-up
};

const RoomOpeners kRooms[] = {
    {"Bathroom", kBathroom, {"/Room/Furniture/mirror", "/Room/Furniture/toilet"}},
    {"Bedroom", kBedroom, {"/Room/window"}},
    {"DiningRoom", kDiningRoom, {"/Room/Door"}},
    {"Kitchen", kKitchen, {"/Room/Window", "/Room/Fridge"}},
};

class BoardReachTest : public RoomFixture, public ::testing::WithParamInterface<RoomOpeners> {};

TEST_P(BoardReachTest, NoOpenerLiesUnderTheBoardPanel) {
  loadRoom(GetParam().buildIndex);
  step();
  const engine::Rect panel = component<engine::Image>("/Board Canvas/grid").bounds();
  for (std::string_view opener : GetParam().openers) {
    EXPECT_FALSE(panel.overlaps(sprite(opener).bounds())) << opener;
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, BoardReachTest, ::testing::ValuesIn(kRooms),
                         [](const auto& row) { return std::string(row.param.room); });

}  // namespace
}  // namespace roomtest
