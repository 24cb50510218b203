/*
 * Plays scripted pointer, back key and object movements into the engine, steps it frame by frame
 * and compares what the behaviours heard with the expected calls. Listeners write labelled lines
 * into one journal, which outlives the single test and is therefore emptied before each. Input is
 * given first and takes effect in the next step, so the order of those two calls is part of each
 * scenario. The pointer tests place colliders and canvas buttons under a press; the contact tests
 * overlap boxes and advance by the length of one contact step.
 */
#include <gtest/gtest.h>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

using engine::BoxCollider2D;
using engine::GameObject;

// One journal for all listeners keeps the order of calls across objects, which a list in each
// listener would lose.
Journal events;

// Records pointer and contact steps under a label of its own.
class Listener : public engine::Behaviour {
 public:
  // Set after the component is made, so it has to be filled in before the first step for the
  // entries to be told apart.
  std::string label;
  void onPointerDown() override { events.add(label + " down"); }
  void onPointerDrag() override { events.add(label + " drag"); }
  void onPointerUp() override { events.add(label + " up"); }
  // The label is the listener's own and the name is the other object's: "A begin b" is A hearing
  // about b.
  void onContactBegin(BoxCollider2D& o) override {
    events.add(label + " begin " + o.gameObject().name());
  }
  void onContactStay(BoxCollider2D& o) override {
    events.add(label + " stay " + o.gameObject().name());
  }
  void onContactEnd(BoxCollider2D& o) override {
    events.add(label + " end " + o.gameObject().name());
  }
};
TIDYHOUSE_BEHAVIOUR(Listener);

class InputTest : public EngineFixture {
 protected:
  void SetUp() override { events.entries.clear(); }

  Listener& listen(GameObject& o, const std::string& label) {
    auto& l = o.addComponent<Listener>();
    l.label = label;
    return l;
  }
  // An object that can be pressed and touched. The collider, one unit in size, is what a press
  // hits, and the renderer's order decides between colliders that overlap.
  GameObject& sprite(const std::string& name, int order, engine::Vec3 at = {}) {
    auto& o = object(name, at);
    o.addComponent<engine::SpriteRenderer>().sortingOrder = order;
    collider(o);
    return o;
  }
};

// The press frame gives "down", the next two frames a "drag" each although the pointer moved once,
// and the release frame "up" without a further drag. The second frame after the release adds
// nothing.
TEST_F(InputTest, PressGoesToTopmostColliderThenDragsEveryFrameUntilRelease) {
  auto& low = sprite("low", 1);
  auto& high = sprite("high", 5);
  listen(low, "low");
  listen(high, "high");
  engine.input().pointerDown({0.1f, 0.1f});
  step();
  engine.input().pointerMove({3, 3});  // outside both: the hold goes on
  step(2);
  engine.input().pointerUp({3, 3});
  step(2);
  std::vector<std::string> pointer;
  // The two boxes overlap and hear each other, so contact entries are mixed in with the pointer
  // ones and are left out here.
  std::copy_if(events.entries.begin(), events.entries.end(), std::back_inserter(pointer),
               [](const std::string& e) {
                 return e.find(" begin") == std::string::npos &&
                        e.find(" stay") == std::string::npos;
               });
  EXPECT_EQ(pointer, (std::vector<std::string>{"high down", "high drag", "high drag", "high up"}));
  // The pointer's place is kept after the release.
  EXPECT_EQ(engine.input().pointerWorld().x, 3);
}

TEST_F(InputTest, EqualSortingOrderPicksTheLaterObject) {
  listen(sprite("first", 2), "first");
  listen(sprite("second", 2), "second");
  engine.input().pointerDown({0, 0});
  step();
  // The whole journal can be compared although the boxes overlap: one frame of 1/60 s is shorter
  // than the contact step of 0.02 s, so no contact has been reported yet.
  EXPECT_EQ(events.entries, (std::vector<std::string>{"second down"}));
}

// Both listeners sit on one object and share the press. Taking one away must not end the hold for
// the other, which still hears the release.
TEST_F(InputTest, RemovingABehaviourDuringTheHoldMeansNoReleaseStepForIt) {
  auto& tool = sprite("tool", 1);
  auto& drag = listen(tool, "drag");
  listen(tool, "holder");
  engine.input().pointerDown({0, 0});
  step(2);
  tool.removeComponent(drag);
  step();
  engine.input().pointerUp({0, 0});
  step();
  EXPECT_EQ(events.count("drag up"), 0u);
  EXPECT_EQ(events.count("holder up"), 1u);
  EXPECT_EQ(events.count("drag drag"), 1u);  // the frame after the press only
}

// The two that must be passed over have the higher orders, 9 and 8, so either would take the press
// if it could be hit.
TEST_F(InputTest, DisabledColliderOrInactiveObjectIsNotHit) {
  auto& off = sprite("off", 9);
  off.getComponent<BoxCollider2D>()->setEnabled(false);
  listen(off, "off");
  auto& hidden = sprite("hidden", 8);
  hidden.setActive(false);
  listen(hidden, "hidden");
  listen(sprite("on", 1), "on");
  engine.input().pointerDown({0, 0});
  step();
  EXPECT_EQ(events.entries, (std::vector<std::string>{"on down"}));
}

TEST_F(InputTest, UiButtonTakesThePressAndClicksOnReleaseOverIt) {
  listen(sprite("world", 100), "world");
  auto& canvas = object("Canvas");
  canvas.addComponent<engine::Canvas>();
  // At this scale the 200 by 200 image covers 2 by 2 world units, one unit to each side of the
  // origin. A release at 0.5 is therefore still on the button and one at 5 is off it.
  canvas.setLocalScale({0.01f, 0.01f, 1});
  auto& buttonObject = object("Play", {}, &canvas);
  buttonObject.addComponent<engine::Image>().size = {200, 200};
  auto& button = buttonObject.addComponent<engine::Button>();
  int clicks = 0;
  button.addListener([&] { ++clicks; });

  engine.input().pointerDown({0, 0});
  step();
  EXPECT_TRUE(button.pressed());
  engine.input().pointerUp({0.5f, 0.5f});
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(events.entries.empty());  // the world below heard nothing

  engine.input().pointerDown({0, 0});
  // Press and release both come before the step, and a single frame handles the two.
  engine.input().pointerUp({5, 5});  // released elsewhere: no click
  step();
  EXPECT_EQ(clicks, 1);

  button.interactable = false;
  engine.input().pointerDown({0, 0});
  engine.input().pointerUp({0, 0});
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(events.entries.empty());  // a non-interactable button still covers the world
}

// A button with a hold clicks once the finger has stayed on it that long, in
// the frame the hold is done; lifting early or sliding off clicks nothing, and
// its fill runs back. A press on it while it is not interactable is refused.
TEST_F(InputTest, AButtonWithAHoldClicksOnlyOnceHeldLongEnough) {
  auto& canvas = object("Canvas");
  canvas.addComponent<engine::Canvas>();
  canvas.setLocalScale({0.01f, 0.01f, 1});
  auto& buttonObject = object("Leave", {}, &canvas);
  buttonObject.addComponent<engine::Image>().size = {200, 200};
  auto& button = buttonObject.addComponent<engine::Button>();
  button.hold = 1;
  int clicks = 0;
  int refusals = 0;
  button.addListener([&] { ++clicks; });
  button.addRefusalListener([&] { ++refusals; });
  // Frames of 0.1 s instead of the fixture's 1/60 s, so that a hold of one second can be counted
  // in whole frames.
  auto frames = [this](int n) {
    for (int i = 0; i < n; ++i) {
      engine.step(0.1);
    }
  };

  engine.input().pointerDown({0, 0});
  frames(1);
  engine.input().pointerUp({0, 0});
  frames(1);
  EXPECT_EQ(clicks, 0) << "a tap";
  EXPECT_GT(button.holdFill(), 0.0f) << "a tap shows the ring begin";
  frames(10);
  EXPECT_EQ(button.holdFill(), 0.0f);

  engine.input().pointerDown({0, 0});
  frames(6);
  // Six frames fill only half of the second: the frame that takes the press adds nothing, and the
  // other five add 0.1 each.
  EXPECT_NEAR(button.holdFill(), 0.5f, 1e-4f);
  engine.input().pointerMove({5, 5});  // slid off: the hold is broken
  frames(8);
  engine.input().pointerUp({5, 5});
  frames(1);
  EXPECT_EQ(clicks, 0) << "slid off";

  engine.input().pointerDown({0, 0});
  // By the same count ten frames reach 0.9, so the click comes with the eleventh.
  frames(10);
  EXPECT_EQ(clicks, 0);
  frames(1);
  EXPECT_EQ(clicks, 1) << "held for a second";
  // The hold ends with its click, although the finger is still down.
  EXPECT_FALSE(button.pressed());
  frames(5);
  engine.input().pointerUp({0, 0});
  frames(1);
  EXPECT_EQ(clicks, 1) << "lifting afterwards clicks nothing more";

  button.interactable = false;
  engine.input().pointerDown({0, 0});
  // Longer than the eleven frames that clicked above, so only the button's state can be what stops
  // it. The refusal is counted once for the whole press, not once a frame.
  frames(12);
  engine.input().pointerUp({0, 0});
  frames(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(refusals, 1);
}

TEST_F(InputTest, BackKeyIsDownForOneFrame) {
  engine.input().pressBackKey();
  bool seen = false;
  engine.step(kFrame);
  seen = engine.input().backKeyDown();
  EXPECT_FALSE(seen);  // cleared once the frame is over
  // Behaviours see it during the frame:
  struct Probe : engine::Behaviour {
    bool* flag;
    void update() override { *flag = engine().input().backKeyDown(); }
  };
  auto& probe = object("probe").addComponent<Probe>();
  // Must be set before the next step, as update() writes through it. It is written each frame, so
  // `seen` goes back to false by itself once the key is no longer down.
  probe.flag = &seen;
  step();
  engine.input().pressBackKey();
  step();
  EXPECT_TRUE(seen);
  step();
  EXPECT_FALSE(seen);
}

// The block is set before the input arrives, and the press is dropped and not kept for later: no
// hold has begun after the step.
TEST_F(InputTest, BlockedInputReachesNothing) {
  listen(sprite("world", 1), "world");
  engine.input().setBlocked(true);
  engine.input().pointerDown({0, 0});
  engine.input().pressBackKey();
  step();
  EXPECT_TRUE(events.entries.empty());
  EXPECT_FALSE(engine.input().pointerHeld());
}

TEST_F(InputTest, AModalRootTakesEveryPressAndHidesTheBackKey) {
  listen(sprite("world", 1), "world");
  auto& canvas = object("Ad");
  canvas.addComponent<engine::Canvas>();
  canvas.setLocalScale({0.01f, 0.01f, 1});
  // Scaled by 0.01 this is centred on (5, 3) and one unit across, which is where the second press
  // lands.
  auto& close = object("Close", {500, 300, 0}, &canvas);
  close.addComponent<engine::Image>().size = {100, 100};
  int closed = 0;
  close.addComponent<engine::Button>().addListener([&] { ++closed; });
  engine.input().setModalRoot(&canvas);

  engine.input().pointerDown({0, 0});  // over the world, outside the ad's button
  engine.input().pointerUp({0, 0});
  engine.input().pressBackKey();
  step();
  EXPECT_TRUE(events.entries.empty());
  EXPECT_FALSE(engine.input().backKeyDown());
  engine.input().pointerDown({5, 3});
  engine.input().pointerUp({5, 3});
  step();
  EXPECT_EQ(closed, 1);

  // With the modal root gone the same press at the origin reaches the world again.
  engine.input().setModalRoot(nullptr);
  engine.input().pointerDown({0, 0});
  step();
  EXPECT_EQ(events.entries, (std::vector<std::string>{"world down"}));
}

class PhysicsTest : public InputTest {
 protected:
  // As long as the engine's own contact step, so a frame of this length brings exactly one round
  // of contact calls.
  static constexpr double kStep = 0.02;
};

// Five steps, and only three of them are heard: apart gives nothing, the first overlap "begin",
// the next "stay", the first step apart "end" and the last nothing. Both sides are told each time.
TEST_F(PhysicsTest, ContactsBeginContinueAndEndOncePerStep) {
  auto& a = sprite("a", 0);
  auto& b = sprite("b", 0, {5, 0, 0});
  listen(a, "A");
  listen(b, "B");
  step(1, kStep);
  b.setPosition({0.5f, 0, 0});
  step(2, kStep);
  b.setPosition({5, 0, 0});
  step(2, kStep);
  EXPECT_EQ(events.entries, (std::vector<std::string>{"A begin b", "B begin a", "A stay b",
                                                      "B stay a", "A end b", "B end a"}));
}

TEST_F(PhysicsTest, FrameTimeIsCutIntoFixedSteps) {
  listen(sprite("a", 0), "A");
  sprite("b", 0);
  step(3, 1.0 / 60);  // 0.05 s: two steps of 0.02
  // The first of the two steps is a "begin" and the second a "stay", so the steps are the sum of
  // both.
  EXPECT_EQ(events.count("A begin b") + events.count("A stay b"), 2u);
}

// A contact that was broken off starts over with "begin" and does not go on with "stay", even
// though neither box has moved.
TEST_F(PhysicsTest, DisablingMidContactEndsItAndEnablingBeginsAgain) {
  auto& a = sprite("a", 0);
  auto& b = sprite("b", 0);
  listen(a, "A");
  step(2, kStep);
  b.getComponent<BoxCollider2D>()->setEnabled(false);
  step(1, kStep);
  b.getComponent<BoxCollider2D>()->setEnabled(true);
  step(2, kStep);
  EXPECT_EQ(events.entries, (std::vector<std::string>{"A begin b", "A stay b", "A end b",
                                                      "A begin b", "A stay b"}));
}

// The end is reported although b is inactive by then, and it can still be named.
TEST_F(PhysicsTest, DeactivatedObjectEndsItsContacts) {
  auto& a = sprite("a", 0);
  auto& b = sprite("b", 0);
  listen(a, "A");
  step(1, kStep);
  b.setActive(false);
  step(1, kStep);
  EXPECT_EQ(events.entries, (std::vector<std::string>{"A begin b", "A end b"}));
}

TEST_F(PhysicsTest, ManyPairsAreReportedInAStableOrder) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 4; ++i) {
    // The outermost two are 0.3 apart and each box is one unit wide, so each of the four overlaps
    // the other three.
    objects.push_back(&sprite("o" + std::to_string(i), 0, {0.1f * static_cast<float>(i), 0, 0}));
    listen(*objects.back(), "o" + std::to_string(i));
  }
  step(1, kStep);
  // A copy, as the journal is emptied on the next line.
  auto first = events.entries;
  events.entries.clear();
  step(1, kStep);
  ASSERT_EQ(first.size(), 12u);  // 6 pairs, both sides
  for (std::size_t i = 0; i < first.size(); ++i) {
    std::string expected = first[i];
    // Turns "o0 begin o1" into "o0 stay o1": the second step must report the same pairs, from the
    // same sides, in the same order as the first.
    expected.replace(expected.find("begin"), 5, "stay");
    EXPECT_EQ(events.entries[i], expected);
  }
}

}  // namespace
}  // namespace enginetest
