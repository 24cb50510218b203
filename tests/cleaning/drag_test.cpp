/*
 * Drives a Drag component with simulated presses, moves and releases, and checks where the object
 * ends up, which sorting order it is drawn at and which notifications it raises. The drag tests
 * build an object and run a step so that Drag can take its home and sorting order; only then do
 * they press, move and release. The last two tests need no scene and exercise Notification
 * directly: the order of calls, unsubscribing, and subscriptions changed from inside a callback.
 */
#include "cleaning/drag.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"

namespace holdertest {
namespace {

class ToolDragTest : public CleaningFixture {
 protected:
  // A mop at home (2, 1, z), drawn at sorting order 3.
  GameObject& mop(float homeZ = 0) {
    auto& o = pickable("Mop", {2, 1, homeZ}, 3);
    drag = &o.addComponent<Drag>();
    step();  // the start step takes home and sorting order
    return o;
  }
  int order(GameObject& o) { return spriteOf(o).sortingOrder; }

  // Set by mop(); stays null in tests that build their own object and keep their own reference.
  Drag* drag = nullptr;
};

TEST_F(ToolDragTest, PressAndReleaseWithoutMovingEndsAtHomeWithTheOldSortingOrder) {
  auto& o = mop();
  press({2.2f, 1.1f});
  EXPECT_EQ(order(o), Drag::kHeldSortingOrder);
  step(3);  // drag steps with the finger still
  release({2.2f, 1.1f});
  EXPECT_EQ(o.position(), (Vec3{2, 1, 0}));
  EXPECT_EQ(order(o), 3);
  EXPECT_EQ(drag->Temp, 3);
}

TEST_F(ToolDragTest, AnOffCentreGrabKeepsItsDistanceFromTheFinger) {
  auto& o = mop();
  // The grab is 0.3 right of and 0.2 below the centre at (2, 1), so the object must stay at finger
  // + (-0.3, +0.2): a finger at (3, 3) puts it at (2.7, 3.2).
  press({2.3f, 0.8f});
  EXPECT_EQ(o.position(), (Vec3{2, 1, 0})) << "the press itself must not jump to the finger";
  for (Vec2 finger : {Vec2{3, 3}, Vec2{-4, 2}, Vec2{30, -20}}) {
    moveTo(finger);
    EXPECT_NEAR(o.position().x, finger.x - 0.3f, 1e-5f);
    EXPECT_NEAR(o.position().y, finger.y + 0.2f, 1e-5f);
  }
  release({30, -20});
  EXPECT_EQ(o.position(), (Vec3{2, 1, 0}));
}

TEST_F(ToolDragTest, ADeepHomeIsDrawnAtZeroWhileHeldAndRestoredOnRelease) {
  auto& o = mop(-3);
  press({2, 1});
  moveTo({4, 4});
  EXPECT_EQ(o.position().z, 0);
  release({4, 4});
  EXPECT_EQ(o.position(), (Vec3{2, 1, -3}));
}

TEST_F(ToolDragTest, HomeIsWhereTheObjectStoodWhenTheDragWasFirstEnabled) {
  auto& o = pickable("Broom", {10, 0, 0}, 2);
  auto& d = o.addComponent<Drag>();
  // Disabled before the first step, so the spawn point (10, 0) and order 2 are not taken as home;
  // the step after enabling takes (5, -2) and 7.
  d.setEnabled(false);
  step();
  o.setPosition({5, -2, 0});  // the board's glide brings it in
  spriteOf(o).sortingOrder = 7;
  d.setEnabled(true);
  step();
  press({5, -2});
  moveTo({0, 0});
  release({0, 0});
  EXPECT_EQ(o.position(), (Vec3{5, -2, 0}));
  EXPECT_EQ(spriteOf(o).sortingOrder, 7);
}

TEST_F(ToolDragTest, RemovingTheDragMidHoldLeavesTheObjectWhereItIsWithoutAReleaseStep) {
  auto& o = mop();
  int ups = 0;
  drag->ActionUpEvent.subscribe([&] { ++ups; });
  press({2, 1});
  moveTo({6, 3});
  o.removeComponent(*drag);  // a bin has used the piece up
  step();
  moveTo({7, 7});
  release({7, 7});
  EXPECT_EQ(o.position(), (Vec3{6, 3, 0}));
  EXPECT_EQ(order(o), Drag::kHeldSortingOrder);
  EXPECT_EQ(ups, 0);
}

TEST_F(ToolDragTest, NotificationsAreRaisedAfterEachStep) {
  auto& o = mop();
  std::vector<std::string> seen;
  // The callbacks read the object's state when called, so the strings show that each step was
  // complete by then: order 50 rather than 3, and x back at 2 rather than 5 on release.
  drag->ActionDownEvent.subscribe(
      [&] { seen.push_back("down at order " + std::to_string(order(o))); });
  drag->ActionMoveEvent.subscribe(
      [&] { seen.push_back("move to x " + std::to_string(static_cast<int>(o.position().x))); });
  drag->ActionUpEvent.subscribe(
      [&] { seen.push_back("up to x " + std::to_string(static_cast<int>(o.position().x))); });
  press({2, 1});
  moveTo({5, 1});
  release({5, 1});
  EXPECT_EQ(seen, (std::vector<std::string>{"down at order 50", "move to x 5", "up to x 2"}));
}

TEST_F(ToolDragTest, WithoutASpriteThePressAndReleaseDoNothing) {
  auto& o = object("Ghost", {1, 1, 0});
  collider(o);
  auto& d = o.addComponent<Drag>();
  int calls = 0;
  d.ActionDownEvent.subscribe([&] { ++calls; });
  d.ActionUpEvent.subscribe([&] { ++calls; });
  step();
  press({1, 1});
  release({1, 1});
  EXPECT_EQ(calls, 0);
}

TEST(DragNotificationTest, CallsEverySubscriptionInOrderAndTwiceWhenSubscribedTwice) {
  Notification n;
  n.raise();  // nothing subscribed: nothing happens
  std::string calls;
  auto a = [&] { calls += "a"; };
  const auto first = n.subscribe(a);
  n.subscribe([&] { calls += "b"; });
  n.subscribe(a);
  n.raise();
  EXPECT_EQ(calls, "aba");
  // Drops only the first of the two subscriptions of a, so "aba" becomes "ba".
  n.unsubscribe(first);
  n.unsubscribe(first);  // already gone: nothing happens
  calls.clear();
  n.raise();
  EXPECT_EQ(calls, "ba");
}

TEST(DragNotificationTest, ChangesMadeByACallbackCountFromTheNextRaise) {
  Notification n;
  std::string calls;
  Notification::Subscription late = 0;
  n.subscribe([&] {
    calls += "a";
    // Zero marks c as not yet added, so the second raise does not subscribe it again.
    if (late == 0) {
      late = n.subscribe([&] { calls += "c"; });
    }
  });
  const auto dropped = n.subscribe([&] { calls += "b"; });
  // Runs after b in the first raise, so b is still in "ab" and missing from "ac".
  n.subscribe([&] { n.unsubscribe(dropped); });
  n.raise();
  EXPECT_EQ(calls, "ab");
  calls.clear();
  n.raise();
  EXPECT_EQ(calls, "ac");
}

}  // namespace
}  // namespace holdertest
