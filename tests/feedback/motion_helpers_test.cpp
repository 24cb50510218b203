// The motion and highlight helpers: the scale pulse, the blink, the message
// button and the three tween helpers, each on a bare object.

#include "feedback/motion_helpers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fixture.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

// Receives the helpers' messages and writes down what it got.
class MessageReceiver : public engine::Behaviour {
 public:
  // Shared by all receivers, so calls on several components land in one list in the order they
  // were made.
  static inline std::vector<std::string> received;
  static void operations(engine::OperationTable<MessageReceiver>& ops) {
    // Messages find their method by these strings; a name not added here, such as "Whistle", has
    // no receiver.
    ops.add("Ring", &MessageReceiver::Ring).add("RingWith", &MessageReceiver::RingWith);
  }
  void Ring() { received.push_back("Ring"); }
  void RingWith(int n) { received.push_back("RingWith " + std::to_string(n)); }
};
TIDYHOUSE_BEHAVIOUR(MessageReceiver);

// Clears the shared message list before each test, since a static member outlives the fixture
// object.
class MotionFixture : public enginetest::EngineFixture {
 protected:
  void SetUp() override { MessageReceiver::received.clear(); }

  // The smallest and largest x, y and z scale seen over `s` seconds.
  struct Range {
    // The bounds start inverted so that the first sample replaces both; a span shorter than one
    // frame leaves them as they are.
    Vec3 low{1e9f, 1e9f, 1e9f};
    Vec3 high{-1e9f, -1e9f, -1e9f};
  };
  Range scaleRange(GameObject& o, double s) {
    Range r;
    // Samples after each step, so the scale before the first step is not part of the range. The
    // frame count is cut down to a whole number.
    for (int i = 0; i < static_cast<int>(s / kFrame); ++i) {
      step();
      const Vec3 v = o.localScale();
      r.low = {std::min(r.low.x, v.x), std::min(r.low.y, v.y), std::min(r.low.z, v.z)};
      r.high = {std::max(r.high.x, v.x), std::max(r.high.y, v.y), std::max(r.high.z, v.z)};
    }
    return r;
  }
};

// --- The scale pulse ---------------------------------------------------------

struct PulseCase {
  const char* name;
  // A member pointer lets one test body run both ways of starting the pulse.
  void (ScaleBtnEffect::*start)();
  // Expected lowest x and y from a rest scale of 1, so 0.8 stands for a depth of 0.2 and 0.9 for
  // 0.1.
  float low;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second testing::Test
// base beside the one from the engine fixture.
class ScalePulseTest : public MotionFixture, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(ScalePulseTest, BreathesBetweenItsRestScaleAndTheDepthBelowIt) {
  auto& o = object("Button");
  auto& pulse = o.addComponent<ScaleBtnEffect>();
  pulse.a = 0.5f;
  (pulse.*GetParam().start)();
  const Range r = scaleRange(o, 2.1);
  // Sampling once per step can miss the exact turning point, hence the tolerance.
  EXPECT_NEAR(r.high.x, 1, 0.01);
  EXPECT_NEAR(r.high.y, 1, 0.01);
  EXPECT_NEAR(r.low.x, GetParam().low, 0.01);
  EXPECT_NEAR(r.low.y, GetParam().low, 0.01);
  EXPECT_NEAR(r.low.z, 0, 0.01);  // z breathes all the way to 0
}

INSTANTIATE_TEST_SUITE_P(Depths, ScalePulseTest,
                         ::testing::Values(PulseCase{"Normal", &ScaleBtnEffect::startTween, 0.8f},
                                           PulseCase{"Dust", &ScaleBtnEffect::startTween_dust,
                                                     0.9f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MotionFixture, APulseStartsFromTheScaleOfTheMoment) {
  auto& o = object("Button");
  o.setLocalScale({2, 3, 1});
  o.addComponent<ScaleBtnEffect>().startTween();
  const Range r = scaleRange(o, 1.2);
  // The depth is subtracted, not scaled: 2 - 0.2 is 1.8 and 3 - 0.2 is 2.8, whereas a factor of
  // 0.8 would give 1.6 and 2.4.
  EXPECT_NEAR(r.low.x, 1.8, 0.01);
  EXPECT_NEAR(r.low.y, 2.8, 0.01);
}

struct StopCase {
  const char* name;
  Vec3 rest;
  // Whether the pulse is started before it is stopped.
  bool pulsing;
};

class StopPulseTest : public MotionFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopPulseTest, LeavesTheObjectAtScaleOneAndStill) {
  auto& o = object("Button");
  o.setLocalScale(GetParam().rest);
  auto& pulse = o.addComponent<ScaleBtnEffect>();
  if (GetParam().pulsing) {
    pulse.startTween();
    // Ten steps leave the pulse part-way, so the stop has a running tween to end and an in-between
    // scale to replace.
    step(10);
  }
  pulse.stopItween();
  step(30);
  // Compared exactly, and after thirty more steps, so a tween that survived the stop or was still
  // easing towards 1 would show.
  EXPECT_EQ(o.localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(engine.tweens().isTweening(o));
}

// Rest scales above and below 1 show that stopping does not return to the scale the pulse began
// from. The last case shows that the reset happens even when nothing was pulsing.
INSTANTIATE_TEST_SUITE_P(Scales, StopPulseTest,
                         ::testing::Values(StopCase{"PulsingFromTwo", {2, 2, 2}, true},
                                           StopCase{"PulsingFromHalf", {0.5f, 0.5f, 1}, true},
                                           StopCase{
                                               "NotPulsingAtOneAndAHalf", {1.5f, 1.5f, 1}, false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MotionFixture, StoppingThePulseAlsoStopsAMoveOfTheObject) {
  auto& o = object("Button");
  auto& pulse = o.addComponent<ScaleBtnEffect>();
  pulse.startTween();
  // Started directly on the engine's tweens, not by the pulse component, and still under way when
  // the stop comes.
  engine.tweens().moveTo(o, {5, 0, 0}, 1);
  step(10);
  pulse.stopItween();
  // Read after the stop, so the later comparison shows any movement that goes on.
  const Vec3 stoppedAt = o.position();
  step(30);
  EXPECT_EQ(o.position(), stoppedAt);
}

// --- The blink ---------------------------------------------------------------

TEST_F(MotionFixture, TheBlinkFlipsBetweenItsTwoPicturesAtItsSpeed) {
  auto& o = object("Sponge");
  auto& sprite = o.addComponent<engine::SpriteRenderer>();
  sprite.sprite = "menu/character.svg";
  auto& blink = o.addComponent<BlinkingEffect>();
  // The pictures and the speed must be set before the first step, because the start step already
  // uses them.
  blink.first = "menu/character.svg";
  blink.second = "menu/character-blink.svg";
  blink.speed = 0.5f;
  step();  // the start step flips at once
  EXPECT_EQ(sprite.sprite, "menu/character-blink.svg");
  // One interval per check: the picture is back to the first at 0.5 s and on the second again at
  // 1.0 s.
  seconds(0.5);
  EXPECT_EQ(sprite.sprite, "menu/character.svg");
  seconds(0.5);
  EXPECT_EQ(sprite.sprite, "menu/character-blink.svg");
}

TEST_F(MotionFixture, ABlinkWithoutASecondPictureKeepsItsImageAndItsClock) {
  auto& o = object("Glint");
  auto& sprite = o.addComponent<engine::SpriteRenderer>();
  sprite.sprite = "bathroom/mirror-glint-1.svg";
  auto& blink = o.addComponent<BlinkingEffect>();
  blink.first = "bathroom/mirror-glint-1.svg";
  // The second picture stays unset, which is the condition under test.
  blink.speed = 0.25f;
  for (int i = 0; i < 8; ++i) {
    seconds(0.25);
    EXPECT_EQ(sprite.sprite, "bathroom/mirror-glint-1.svg");
    // The blink's routine must neither end for want of a picture nor pile up; one keeps running
    // through eight intervals, two seconds in all.
    EXPECT_EQ(engine.routines().runningCount(), 1u);
  }
}

// --- The message button ------------------------------------------------------

struct MessageCase {
  const char* name;
  std::string method;
  // -1 sends the message without an argument, while 0 is a real argument.
  int parameter;
  std::vector<std::string> expected;  // per receiver
};

class MyButtonTest : public MotionFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(MyButtonTest, APressSendsTheMessageToEveryReceiverOfTheTarget) {
  // Placed away from the origin so that the press at (0, 0) meets only the button.
  auto& target = object("Target", {20, 20, 0});
  target.addComponent<MessageReceiver>();
  target.addComponent<MessageReceiver>();
  auto& o = object("Button");
  // Gives the button an area that the pointer can hit.
  collider(o);
  auto& button = o.addComponent<MyButton>();
  button.targetObject = target;
  button.methodName = GetParam().method;
  button.parameterInt = GetParam().parameter;
  engine::LogCapture log;
  engine.input().pointerDown({0, 0});
  step();
  std::vector<std::string> twice = GetParam().expected;
  // Two receivers on one target each record the message, so one expected entry becomes two. The
  // range comes from the parameter because a vector must not insert from itself.
  twice.insert(twice.end(), GetParam().expected.begin(), GetParam().expected.end());
  EXPECT_EQ(MessageReceiver::received, twice);
  // The log line must appear exactly when no receiver took the message; both directions are
  // checked by comparing the two booleans.
  EXPECT_EQ(log.contains("SendMessage " + GetParam().method + " has no receiver on /Target"),
            GetParam().expected.empty());
}

INSTANTIATE_TEST_SUITE_P(Messages, MyButtonTest,
                         ::testing::Values(MessageCase{"WithoutArgument", "Ring", -1, {"Ring"}},
                                           MessageCase{"WithZero", "RingWith", 0, {"RingWith 0"}},
                                           MessageCase{"WithSeven", "RingWith", 7, {"RingWith 7"}},
                                           // An operation that needs a number gets none from -1.
                                           MessageCase{"NumberMissing", "RingWith", -1, {}},
                                           MessageCase{"NobodyListens", "Whistle", -1, {}}),
                         [](const auto& c) { return std::string(c.param.name); });

// --- Tween helpers -----------------------------------------------------------

template <class Helper>
Helper& helper(GameObject& o, Vec3 end, int direction = TweenHelperBehaviour::kTo) {
  // Fields are filled in before any step, so the helper starts with them in place. The reference
  // is returned so that a test can set more of them first. A run lasts one second, and tests that
  // wait 1.1 look just past its end.
  auto& h = o.addComponent<Helper>();
  h.end = end;
  h.toTransform = direction;
  h.time = 1;
  return h;
}

TEST_F(MotionFixture, TheMoverGoesToItsEndPointInWorldSpaceAndLeavesDepthAlone) {
  auto& parent = object("Shelf", {1, 1, 0});
  auto& o = object("Duck", {0, 0, 3}, &parent);
  helper<TweenMoveHelper>(o, {4, 5, 9});
  seconds(1.1);
  // World target (4, 5) is reached despite the parent at (1, 1); taken as local it would end at
  // (5, 6). Depth stays 3 although the end point says 9.
  EXPECT_EQ(o.position(), (Vec3{4, 5, 3}));
}

TEST_F(MotionFixture, TheMoverInLocalSpaceMovesRelativeToItsParent) {
  auto& parent = object("Shelf", {1, 1, 0});
  auto& o = object("Duck", {}, &parent);
  // The same kind of end point now counts from the parent, so the duck's world position would be
  // (5, 6, 0).
  helper<TweenMoveHelper>(o, {4, 5, 0}).islocal = true;
  seconds(1.1);
  EXPECT_EQ(o.localPosition(), (Vec3{4, 5, 0}));
}

TEST_F(MotionFixture, FromStartsAtTheEndValueAndComesBack) {
  auto& o = object("Duck", {1, 2, 0});
  helper<TweenMoveHelper>(o, {6, 6, 0}, TweenMoveHelper::MoveFrom);
  // One step is enough to jump to the end value; the trip back to where the object stood takes the
  // full second.
  step();
  EXPECT_EQ(o.position(), (Vec3{6, 6, 0}));
  seconds(1.1);
  EXPECT_EQ(o.position(), (Vec3{1, 2, 0}));
}

TEST_F(MotionFixture, TheRotatorTurnsToItsAnglesAndTheScalerLeavesZAlone) {
  auto& turning = object("Fan");
  helper<TweenRotateHelper>(turning, {0, 0, 90});
  auto& growing = object("Balloon");
  growing.setLocalScale({1, 1, 4});
  helper<TweenScaleHelper>(growing, {2, 3, 0});
  seconds(1.1);
  EXPECT_EQ(turning.localRotation(), (Vec3{0, 0, 90}));
  // The scaler's end has z = 0, but the object keeps its own 4.
  EXPECT_EQ(growing.localScale(), (Vec3{2, 3, 4}));
}

TEST_F(MotionFixture, DelayEaseAndLoopComeFromTheScene) {
  auto& o = object("Cloud");
  auto& h = helper<TweenMoveHelper>(o, {2, 0, 0});
  h.delay = 0.5f;
  h.EaseType = 21;  // linear
  h.loopType = static_cast<int>(HelperLoop::pingPong);
  seconds(0.5);
  // After the 0.5 s delay the trip of 2 units takes 1 s, so x is 1 at 1.0 s, 1 again at 2.0 s and
  // 0 at 2.5 s. A delay repeated on each leg would still hold x at 2 at the 2.0 s mark.
  EXPECT_NEAR(o.position().x, 0, 0.05);
  seconds(0.5);
  EXPECT_NEAR(o.position().x, 1, 0.05);  // half way, linearly
  seconds(1.0);
  EXPECT_NEAR(o.position().x, 1, 0.05);  // on its way back
  seconds(0.5);
  EXPECT_NEAR(o.position().x, 0, 0.05);
  // Back at the start and still tweening: the ping-pong goes on after a full round.
  EXPECT_TRUE(engine.tweens().isTweening(o));
}

TEST_F(MotionFixture, AnEaseOutsideTheListWarnsAndPlaysLinearly) {
  // Capturing begins before the helper exists, so the warning cannot come too early to be seen.
  engine::LogCapture log;
  auto& o = object("Cloud");
  helper<TweenMoveHelper>(o, {2, 0, 0}).EaseType = 40;
  seconds(0.5);
  // Half of the one-second run over 2 units gives 1 only when the motion is linear.
  EXPECT_NEAR(o.position().x, 1, 0.05);
  EXPECT_TRUE(
      log.contains("TweenMoveHelper on /Cloud: EaseType 40 is not an ease; playing linear"));
}

TEST_F(MotionFixture, AMoverThatPlaysOnceWaitsThenMakesOneTripOutAndBack) {
  auto& o = object("Bird", {1, 0, 0});
  auto& h = helper<TweenMoveHelper>(o, {5, 0, 0});
  h.playOnce = true;
  h.loopType = static_cast<int>(HelperLoop::restart);
  // Longer than the whole run, so a mover that started by itself would have left x = 1 by now.
  seconds(1.5);
  EXPECT_EQ(o.position(), (Vec3{1, 0, 0}));
  h.PlayTween();
  float farthest = 0;
  // Enough steps for the second out and the second back; the maximum is tracked because the far
  // end is passed between checks.
  for (int i = 0; i < 130; ++i) {
    step();
    farthest = std::max(farthest, o.position().x);
  }
  EXPECT_NEAR(farthest, 5, 0.1);
  EXPECT_NEAR(o.position().x, 1, 0.01);
  seconds(2);
  EXPECT_NEAR(o.position().x, 1, 0.01);  // one trip, no loop
}

TEST_F(MotionFixture, TheFirstMoverUpdateClearsTheClassFlag) {
  // The flag is static and thus common to all movers; it is raised before the mover exists so that
  // its first update is what clears it.
  TweenMoveHelper::playTweenForOnce = true;
  auto& o = object("Bird");
  helper<TweenMoveHelper>(o, {1, 0, 0});
  step();
  EXPECT_FALSE(TweenMoveHelper::playTweenForOnce);
}

}  // namespace
