/*
 * Carries things onto their outlines in four rooms, running the same tests over each room's
 * placement class. room() builds as many pairs of thing and outline as the room needs, each pair
 * sharing a tag of its own. A thing that touches its outline snaps into place, loses its drag and
 * collider, leaves its holder's list and raises a count shared by the placement class. The
 * placement that reaches the target shows the board and sets the count back to 0. Carrying decides
 * the placement; the release afterwards settles the outlines and the shine of the things still
 * loose.
 */
#include "cleaning/item_placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bin_fixture.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/log.hpp"

namespace placementtest {
namespace {

using binfixture::expectNear;
using binfixture::RefList;
using binfixture::Wiring;
using engine::BoxCollider2D;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Holds what differs between the rooms, so that one set of test bodies serves them all.
struct PlacementCase {
  const char* placement;
  const char* holder;  // the item holder on every thing
  RefList* things;     // that holder's class-wide list
  // Placements needed to finish the room, and also the number of pairs that room() builds.
  int target;
  bool outlinesStay;  // placed outlines stay shown, except the last
  // The thing named "bread pot" lands on sorting order 3 here, where other things get 4.
  bool breadPotLower;
};

const std::vector<PlacementCase> kRooms{
    {.placement = "collisionthings",
     .holder = "thingsindicator",
     .things = &thingsindicator::indicator,
     .target = 8,
     .outlinesStay = true,
     .breadPotLower = false},
    {.placement = "BedRoomCollisionWithThings",
     .holder = "BedroomThings",
     .things = &BedroomThings::indicator,
     .target = 11,
     .outlinesStay = false,
     .breadPotLower = false},
    {.placement = "DinningThingsShaodws",
     .holder = "DinningThingsPlacement",
     .things = &DinningThingsPlacement::indicator,
     .target = 9,
     .outlinesStay = false,
     .breadPotLower = false},
    {.placement = "KitchenThingsShadows",
     .holder = "KitchenThingsPlacment",
     .things = &KitchenThingsPlacment::indicator,
     .target = 8,
     .outlinesStay = false,
     .breadPotLower = true},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase. Failures then print the class name instead of raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.placement;
}

// Index of the pair whose thing is named "bread pot". Its tag stays "Thing 1", so it still matches
// its outline.
constexpr std::size_t kBreadPot = 1;
const char* const kRoomDoneLine = "I am If + Counter +0";

class PlacementTest : public binfixture::CleaningRoom,
                      public ::testing::WithParamInterface<PlacementCase> {
 protected:
  const PlacementCase& c = GetParam();
  GameObject* board = nullptr;
  std::vector<GameObject*> things;
  std::vector<GameObject*> outlines;
  // Wired to the first outline's placement. The counter belongs to the class, so this one view
  // reads the count of all outlines.
  std::unique_ptr<Wiring> count;
  engine::LogCapture log;

  // The room's things lying about, tilted and shining, each with the holder
  // that points at its outline; every outline shown, still, with its blink.
  void room(bool boardShown = false) {
    feedback();
    board = &object("Board");
    board->setActive(boardShown);
    for (int i = 0; i < c.target; ++i) {
      // Pairs stand 1.6 apart, wider than the colliders, so a thing on its outline doesn't touch
      // the next. The longest row, 11 pairs, runs from x -9 to 7.
      const float x = -9.0f + static_cast<float>(i) * 1.6f;
      const std::string tag = "Thing " + std::to_string(i);
      auto& outline = object("Outline " + std::to_string(i), {x, 3, 0});
      outline.setTag(tag);
      sprite(outline, 1);
      collider(outline, {0.6f, 0.6f});
      outline.addComponent<fadeinout>();
      Wiring placement(attach(outline, c.placement));
      placement.set("grid", *board);
      if (!count) {
        count = std::make_unique<Wiring>(placement);
      }
      outlines.push_back(&outline);

      auto& thing = object(i == static_cast<int>(kBreadPot) ? "bread pot" : tag, {x, -2, 0});
      thing.setTag(tag);
      // The tilt makes the snap visible: a placed thing must come back to zero rotation.
      thing.setLocalRotation({0, 0, 30});
      sprite(thing, 2).shiny = true;
      collider(thing, {0.5f, 0.5f});
      thing.addComponent<Drag>();
      Wiring holder(attach(thing, c.holder));
      holder.set("parent", outline);
      // Each holder lists its own thing, and the adding starts gather them all in the class-wide
      // list during the step below.
      holder.setList("dumylist", {engine::Ref<GameObject>(thing)});
      things.push_back(&thing);
    }
    step();
  }

  int counted() const { return count->state("counter"); }
  bool shiny(const GameObject& o) const { return o.getComponent<engine::SpriteRenderer>()->shiny; }
  std::size_t roomDoneLines() const {
    return static_cast<std::size_t>(
        std::count(log.lines().begin(), log.lines().end(), std::string(kRoomDoneLine)));
  }
};

TEST_P(PlacementTest, DeclaresTheBoardPanelAndItsCount) {
  auto& o = object("Outline");
  Wiring fields(attach(o, c.placement));
  EXPECT_EQ(fields.sceneFields, std::vector<std::string>{"grid"});
  EXPECT_EQ(fields.stateFields, std::vector<std::string>{"counter"});
}

// Each placement is checked twice: while the finger is still down, to show that contact is enough,
// and after the release, which must not undo it.
TEST_P(PlacementTest, EachThingSnapsOnItsOutlineForGoodAndTheLastShowsTheBoard) {
  room();
  for (std::size_t i = 0; i < things.size(); ++i) {
    GameObject& thing = *things[i];
    GameObject& outline = *outlines[i];
    const bool last = i + 1 == things.size();
    const std::string at = "thing " + std::to_string(i);
    // Touching its outline off-centre is enough.
    carry(thing, outline.position().xy() + Vec2{0.4f, -0.3f});

    EXPECT_EQ(thing.position(), outline.position()) << at;
    EXPECT_EQ(thing.localRotation(), (Vec3{})) << at;
    const bool lower = c.breadPotLower && i == kBreadPot;
    EXPECT_EQ(thing.getComponent<engine::SpriteRenderer>()->sortingOrder, lower ? 3 : 4) << at;
    EXPECT_FALSE(shiny(thing)) << at;
    EXPECT_EQ(thing.getComponent<Drag>(), nullptr) << at;
    EXPECT_EQ(thing.getComponent<BoxCollider2D>(), nullptr) << at;
    EXPECT_EQ(outline.getComponent<BoxCollider2D>(), nullptr) << at;
    EXPECT_EQ(outline.getComponent<fadeinout>(), nullptr) << at;
    EXPECT_FALSE(listed(*c.things, &thing)) << at;
    EXPECT_EQ(landings(), static_cast<int>(i) + 1) << at;
    expectNear(burstAt(), outline.position(), "burst");
    // With a target of 8 the count reads 1 to 7 and then 0, because completing the room resets it
    // for the next visit.
    EXPECT_EQ(counted(), last ? 0 : static_cast<int>(i) + 1) << at;
    EXPECT_EQ(board->activeSelf(), last) << at;

    // The finger goes on without it; letting go leaves it and its outline be,
    // and gives the shine back to the things still lying about.
    moveTo({0, -4});
    release();
    EXPECT_EQ(thing.position(), outline.position()) << at;
    EXPECT_FALSE(shiny(thing)) << at;
    if (!last) {
      // The press dimmed all listed things, so the next one shining again shows that the release
      // restored those still in the list.
      EXPECT_TRUE(shiny(*things[i + 1])) << at;
    }
    const bool outlineShown = c.outlinesStay && !last;
    EXPECT_EQ(outline.activeSelf(), outlineShown) << at;
    if (outlineShown) {
      EXPECT_EQ(outline.getComponent<engine::SpriteRenderer>()->color, (engine::Color{1, 1, 1, 1}));
    }
  }
  // Logged once for the whole room, not per thing, and only in the room whose outlines stay.
  EXPECT_EQ(roomDoneLines(), c.outlinesStay ? 1u : 0u);
}

TEST_P(PlacementTest, AThingPassesOverAnotherThingsOutline) {
  room();
  GameObject& thing = *things[1];
  carry(thing, outlines[0]->position().xy());
  EXPECT_EQ(counted(), 0);
  EXPECT_NE(thing.getComponent<Drag>(), nullptr);
  EXPECT_NE(outlines[0]->getComponent<BoxCollider2D>(), nullptr);
  expectNear(thing.position(), outlines[0]->position(), "still in hand");

  // The same hold goes on: passing the wrong outline must leave the thing in hand and able to snap
  // onto its own.
  moveTo(outlines[1]->position().xy());
  EXPECT_EQ(counted(), 1);
  EXPECT_EQ(thing.position(), outlines[1]->position());
  EXPECT_NE(outlines[0]->getComponent<BoxCollider2D>(), nullptr);
  EXPECT_EQ(landings(), 1);
}

TEST_P(PlacementTest, APlacedThingCannotBePickedUpAgain) {
  room();
  GameObject& thing = *things[0];
  carry(thing, outlines[0]->position().xy());
  release();
  press(thing.position().xy());
  // The placement removed both the collider and Drag, so the press finds nothing to hold and the
  // move that follows drags nothing.
  EXPECT_EQ(engine.input().heldObject(), nullptr);
  moveTo({0, -4});
  release();
  EXPECT_EQ(thing.position(), outlines[0]->position());
  EXPECT_EQ(counted(), 1);
}

// Completion has to set the board shown, not toggle it; a toggle would hide a board that is
// already up.
TEST_P(PlacementTest, CompletingTheRoomWhileTheBoardShowsLeavesItShown) {
  room(true);
  for (std::size_t i = 0; i < things.size(); ++i) {
    carry(*things[i], outlines[i]->position().xy());
    release();
    EXPECT_TRUE(board->activeSelf());
  }
  EXPECT_EQ(counted(), 0);
}

// A visit cut short leaves some things placed; the next load of a scene starts
// the count afresh, so the new visit is only done when every thing is placed.
TEST_P(PlacementTest, TheCountStartsFreshWhenASceneLoads) {
  room();
  for (std::size_t i = 0; i < 2; ++i) {
    carry(*things[i], outlines[i]->position().xy());
    release();
  }
  ASSERT_EQ(counted(), 2);
  // Resets class-wide state while this scene's objects stay, so the remaining things can still be
  // placed.
  engine::BehaviourRegistry::instance().resetForSceneLoad();
  EXPECT_EQ(counted(), 0);
  for (std::size_t i = 2; i < things.size(); ++i) {
    carry(*things[i], outlines[i]->position().xy());
    release();
  }
  // With a target of 8 the six things left bring the count to 6. Had the first two still counted,
  // it would have reached 8, shown the board and gone back to 0.
  EXPECT_EQ(counted(), c.target - 2);
  EXPECT_FALSE(board->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Rooms, PlacementTest, ::testing::ValuesIn(kRooms),
                         [](const auto& param) { return std::string(param.param.placement); });

}  // namespace
}  // namespace placementtest
