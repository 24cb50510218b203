/*
 * Steps the engine in fixed frames and checks where tweens and routines stand at known moments.
 * Tween calls return a handle that is configured by chained setters before the first step, and
 * later paused, killed or completed. Routines are chains of waits and callbacks tied to an owning
 * behaviour. The expected values follow from frames times frame length, so changing a step count
 * or a duration means working out the numbers again.
 */
#include <gtest/gtest.h>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::Vec3;

// Needs no behaviour of its own: a routine has to be started on some component, whose life then
// bounds the routine's.
class Owner : public engine::Behaviour {};
TIDYHOUSE_BEHAVIOUR(Owner);

class TweenTest : public EngineFixture {
 protected:
  // Frames of exactly 0.1 s make tween times easy to read.
  void tenths(int count) { step(count, 0.1); }
};

TEST_F(TweenTest, DefaultEaseIsQuadOut) {
  auto& o = object("o");
  engine.tweens().moveTo(o, {10, 0, 0}, 1);
  tenths(5);
  EXPECT_NEAR(o.position().x, 7.5, 1e-4);  // quad-out at half time is 3/4 of the way
  tenths(5);
  EXPECT_FLOAT_EQ(o.position().x, 10);
}

TEST_F(TweenTest, MovesLocalAndSingleAxesScaleAndColour) {
  auto& parent = object("parent", {1, 1, 0});
  auto& o = object("o", {0, 0, 5}, &parent);
  auto& sprite = o.addComponent<engine::SpriteRenderer>();
  // Two position tweens run together on one object, so each may write only its own axis or it
  // would undo the other. moveLocalY counts from the parent and moveX in world space: with the
  // parent at x = 1, world -3 is local -4.
  engine.tweens().moveLocalY(o, 2, 0.5f).setEase(Ease::Linear);
  engine.tweens().moveX(o, -3, 0.5f).setEase(Ease::Linear);
  engine.tweens().scaleTo(o, {2, 3, 1}, 0.5f);
  engine.tweens().colorTo(sprite, {0, 0, 0, 0}, 0.5f);
  // 0.7 s is past the 0.5 s duration, so finished tweens must also hold their end values.
  tenths(7);
  EXPECT_FLOAT_EQ(o.localPosition().y, 2);
  EXPECT_FLOAT_EQ(o.position().x, -3);
  EXPECT_FLOAT_EQ(o.localPosition().z, 5);  // untouched axis
  EXPECT_EQ(o.localScale(), (Vec3{2, 3, 1}));
  EXPECT_EQ(sprite.color, (engine::Color{0, 0, 0, 0}));
}

TEST_F(TweenTest, PingPongAndRestartLoops) {
  auto& pp = object("pp");
  auto& rs = object("rs");
  engine.tweens().moveX(pp, 1, 1).setEase(Ease::Linear).setLoops(-1, LoopType::PingPong);
  engine.tweens().moveX(rs, 1, 1).setEase(Ease::Linear).setLoops(-1, LoopType::Restart);
  tenths(15);                               // 1.5 s in
  EXPECT_NEAR(pp.position().x, 0.5, 1e-4);  // on the way back
  EXPECT_NEAR(rs.position().x, 0.5, 1e-4);  // on the way out again
  // At 1.5 s both loops stand at 0.5 and cannot be told apart. At 1.9 s, 0.9 into the second pass,
  // PingPong is at 1 - 0.9 = 0.1 and Restart at 0.9.
  tenths(4);                                // 1.9 s
  EXPECT_NEAR(pp.position().x, 0.1, 1e-4);
  EXPECT_NEAR(rs.position().x, 0.9, 1e-4);
}

TEST_F(TweenTest, FiniteLoopsCompleteOnceAtTheEndOfTheLastPass) {
  auto& o = object("o");
  int done = 0;
  engine.tweens()
      .moveX(o, 1, 0.5f)
      .setEase(Ease::Linear)
      .setLoops(2, LoopType::PingPong)
      .onComplete([&] { ++done; });
  // Two passes of 0.5 s end at 1.0 s, and the 0.2 s left over would reveal a second callback. The
  // callback belongs to the whole run, not to each pass.
  tenths(12);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(o.position().x, 0);  // there and back
}

TEST_F(TweenTest, JumpStartsAndEndsOnItsPointsAndArchesBetween) {
  auto& o = object("o", {0, 0, 0});
  engine.tweens().jumpTo(o, {4, -1, 0}, 2, 1, 1).setEase(Ease::Linear);
  // Creating the tween does not move the object; that begins with the first step.
  EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));
  tenths(5);
  EXPECT_NEAR(o.position().x, 2, 1e-4);
  EXPECT_NEAR(o.position().y, -0.5f + 2, 1e-4);  // the line's midpoint plus the full height
  tenths(5);
  EXPECT_EQ(o.position(), (Vec3{4, -1, 0}));
}

TEST_F(TweenTest, KillStopsWithoutCompletionAndCompleteJumpsToTheEnd) {
  auto& a = object("a");
  auto& b = object("b");
  int doneA = 0;
  int doneB = 0;
  auto killed = engine.tweens().moveX(a, 10, 1).onComplete([&] { ++doneA; });
  auto completed = engine.tweens().moveX(b, 10, 1).onComplete([&] { ++doneB; });
  tenths(3);
  float where = a.position().x;
  killed.kill();
  completed.complete();
  // Long past the one-second duration, so a killed tween that went on, or a completed one that
  // reported twice, would show here.
  tenths(20);
  EXPECT_EQ(doneA, 0);
  EXPECT_FLOAT_EQ(a.position().x, where);
  EXPECT_EQ(doneB, 1);
  EXPECT_FLOAT_EQ(b.position().x, 10);
  EXPECT_FALSE(killed.isActive());
  EXPECT_FALSE(completed.isActive());
}

TEST_F(TweenTest, DelayPauseAndDestroyedTarget) {
  auto& delayed = object("delayed");
  auto& paused = object("paused");
  auto& doomed = object("doomed");
  engine.tweens().moveX(delayed, 1, 0.5f).setDelay(0.5f).setEase(Ease::Linear);
  auto p = engine.tweens().moveX(paused, 1, 0.5f);
  int doomedDone = 0;
  engine.tweens().moveX(doomed, 1, 0.5f).onComplete([&] { ++doomedDone; });
  tenths(1);
  p.pause();
  float pausedAt = paused.position().x;
  engine.destroy(doomed);
  // Together with the first step this makes 0.5 s, exactly the delay. Two more frames are 0.2 s of
  // a 0.5 s linear move, hence 0.4.
  tenths(4);
  EXPECT_FLOAT_EQ(delayed.position().x, 0);  // the delay has just run out
  tenths(2);
  EXPECT_NEAR(delayed.position().x, 0.4, 1e-4);
  EXPECT_FLOAT_EQ(paused.position().x, pausedAt);
  EXPECT_EQ(doomedDone, 0);
  // A paused tween still counts as active, while one whose target was destroyed is dropped without
  // its callback.
  EXPECT_EQ(engine.tweens().activeCount(), 2u);  // the delayed one and the paused one
}

TEST_F(TweenTest, PauseAllHoldsEveryTweenOfATarget) {
  auto& o = object("o");
  auto& sprite = o.addComponent<engine::SpriteRenderer>();
  engine.tweens().colorTo(sprite, {0, 0, 0, 0}, 0.8f).setLoops(-1);
  tenths(3);
  engine.tweens().pauseAll(sprite);
  auto held = sprite.color;
  tenths(5);
  EXPECT_EQ(sprite.color, held);
  // isTweening is false for a paused tween, although activeCount goes on counting one.
  EXPECT_FALSE(engine.tweens().isTweening(sprite));
}

TEST_F(TweenTest, CompletionMayStartANewTweenOnTheSameTarget) {
  auto& o = object("o");
  // The callback adds a tween while a frame's tweens are being worked through, so the update must
  // cope with its collection growing. Out and back take 0.4 s of the 1 s stepped.
  engine.tweens().moveX(o, 1, 0.2f).onComplete([&] { engine.tweens().moveX(o, 0, 0.2f); });
  tenths(10);
  EXPECT_FLOAT_EQ(o.position().x, 0);
}

class RoutineTest : public EngineFixture {};

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroRealTimeWaitsGoOn) {
  auto& owner = object("o").addComponent<Owner>();
  std::vector<std::string> steps;
  engine.routines().start(owner).wait(0.5).then([&] { steps.push_back("scaled"); });
  engine.routines().start(owner).waitRealtime(1).then([&] { steps.push_back("real"); });
  // Set before the first step, so the scaled wait has gathered no time when the scale returns to
  // 1; it then needs its full 0.5 s, which 11 frames of 0.05 s cover.
  engine.time().timeScale = 0;
  step(30, 0.05);  // 1.5 s of real time
  EXPECT_EQ(steps, (std::vector<std::string>{"real"}));
  engine.time().timeScale = 1;
  step(11, 0.05);
  EXPECT_EQ(steps, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, WaitsCountFromTheNextFrameAndChainInOrder) {
  auto& owner = object("o").addComponent<Owner>();
  std::vector<std::uint64_t> at;
  engine.routines()
      .start(owner)
      .wait(0.3)
      .then([&] { at.push_back(engine.time().frameCount); })
      .wait(0.2)
      .then([&] { at.push_back(engine.time().frameCount); });
  std::uint64_t startFrame = engine.time().frameCount;
  step(10, 0.1);
  // Frames of 0.1 s put the first callback three frames after the start. The second wait begins
  // when the first ends, giving 3 + 2 = 5 rather than 2.
  EXPECT_EQ(at, (std::vector<std::uint64_t>{startFrame + 3, startFrame + 5}));
}

TEST_F(RoutineTest, RoutineEndsWithItsBehaviourOrItsObjectsActivity) {
  auto& a = object("a");
  auto& b = object("b");
  auto& ownerA = a.addComponent<Owner>();
  auto& ownerB = b.addComponent<Owner>();
  int ran = 0;
  engine.routines().start(ownerA).wait(0.2).then([&] { ++ran; });
  engine.routines().start(ownerB).wait(0.2).then([&] { ++ran; });
  // The two ways out: one owner is destroyed with its object, the other's object is only
  // deactivated. The count of zero shows that both routines are gone, not merely on hold.
  engine.destroy(a);
  b.setActive(false);
  step(10, 0.1);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

}  // namespace
}  // namespace enginetest
