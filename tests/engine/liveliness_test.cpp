/*
 * Checks what the engine reports through liveliness() once a frame has run: whether something
 * moves by itself, whether that is just endless loops, and how long until the next timed step. A
 * table of small worlds drives one parameterised test: the row's start function sets up the world,
 * one frame passes, and the report is compared with the row. A separate test then feeds the
 * reported time back as the length of one engine step and checks that the wait ends in it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

// The report is read after step(1), so a due time in the table is one frame shorter than the wait:
// 2 s becomes 2 - 1/60, about 1.983 s.
constexpr double kOneFrame = 1.0 / 60;

// An empty owner for routines, so that the wait is the one thing its world adds.
class Waiter : public engine::Behaviour {};
TIDYHOUSE_BEHAVIOUR(Waiter);

// What lets the platform rest: whether anything moves by itself, and when the next timed step
// is due.
struct Lively {
  std::string name;
  std::function<void(engine::Engine&, engine::GameObject&)> start;
  bool moving;
  // Stays false when nothing moves: a still world does not count as one where just loops run.
  bool onlyLoops;
  // Counted in real seconds, not game seconds, as the half-speed row shows; nullopt when no timed
  // step is pending.
  std::optional<double> nextTimer;
};

class LivelinessTest : public EngineFixture, public ::testing::WithParamInterface<Lively> {};

TEST_P(LivelinessTest, SaysWhatMovesAndWhenTheNextStepIsDue) {
  auto& o = object("o");
  GetParam().start(engine, o);
  step(1);
  const engine::Liveliness live = engine.liveliness();
  EXPECT_EQ(live.moving, GetParam().moving);
  EXPECT_EQ(live.onlyLoops, GetParam().onlyLoops);
  // Fatal on a mismatch, because the comparison below dereferences the expected value too and
  // needs both to be set.
  ASSERT_EQ(live.nextTimer.has_value(), GetParam().nextTimer.has_value());
  if (live.nextTimer) {
    EXPECT_NEAR(*live.nextTimer, *GetParam().nextTimer, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, LivelinessTest,
    ::testing::Values(
        Lively{"Still", [](engine::Engine&, engine::GameObject&) {}, false, false, std::nullopt},
        Lively{"Tween", [](engine::Engine& e, engine::GameObject& o) { e.tweens().moveX(o, 1, 1); },
               true, false, std::nullopt},
        Lively{"EndlessPulse",
               [](engine::Engine& e, engine::GameObject& o) {
                 e.tweens().scaleTo(o, {2, 2, 1}, 1).setLoops(-1, engine::LoopType::PingPong);
               },
               true, true, std::nullopt},
        Lively{"PausedTween",
               [](engine::Engine& e, engine::GameObject& o) {
                 e.tweens().moveX(o, 1, 1);
                 // The tween is held before its first frame and not removed, so a tween that
                 // merely exists must not count as movement.
                 e.tweens().pauseAll(o);
               },
               false, false, std::nullopt},
        Lively{"HeldPointer",
               [](engine::Engine& e, engine::GameObject&) {
                 // There is no matching pointerUp, so the pointer is still down when the report is
                 // read, and that alone counts as moving.
                 e.input().pointerDown({0, 0});
               },
               true, false, std::nullopt},
        Lively{"Particles",
               [](engine::Engine&, engine::GameObject& o) {
                 auto& p = o.addComponent<engine::ParticleSystem>();
                 p.settings.burst = 5;
                 p.play();
               },
               true, false, std::nullopt},
        // One frame of each wait has passed.
        Lively{"RoutineWait",
               [](engine::Engine& e, engine::GameObject& o) {
                 auto& owner = o.addComponent<Waiter>();
                 e.routines().start(owner).wait(2).then([] {});
               },
               false, false, 2.0 - kOneFrame},
        Lively{"RoutineWaitAtHalfSpeed",
               [](engine::Engine& e, engine::GameObject& o) {
                 // One game second takes two real ones at this scale. The frame already run used
                 // 1/60 of a real second, which leaves 2 - 1/60.
                 e.time().timeScale = 0.5;
                 auto& owner = o.addComponent<Waiter>();
                 e.routines().start(owner).wait(1).then([] {});
               },
               false, false, 2.0 - kOneFrame},
        Lively{"RoutineWaitWhilePaused",
               [](engine::Engine& e, engine::GameObject& o) {
                 // Game time stands still, so the wait(1) below can't come due and must not supply
                 // the timer. The waitRealtime(3) ignores the scale and gives 3 - 1/60.
                 e.time().timeScale = 0;
                 auto& owner = o.addComponent<Waiter>();
                 e.routines().start(owner).wait(1).then([] {});
                 e.routines().start(owner).waitRealtime(3).then([] {});
               },
               false, false, 3.0 - kOneFrame}),
    [](const ::testing::TestParamInfo<Lively>& world) { return world.param.name; });

// A wait's due time counts down as frames pass; a rest of that long, stepped as one frame, ends
// the wait on time.
TEST_F(EngineFixture, ARestWakesInTimeForTheWaitAndTheWaitEndsThen) {
  auto& owner = object("o").addComponent<Waiter>();
  bool done = false;
  engine.routines().start(owner).wait(1.5).then([&done] { done = true; });
  step(2);
  const auto due = engine.liveliness().nextTimer;
  ASSERT_TRUE(due);
  EXPECT_NEAR(*due, 1.5 - 2 * kFrame, 1e-6);
  // Still open after two frames, so it is the single long step below that ends the wait.
  EXPECT_FALSE(done);
  // The platform rests that long and steps once with the whole rest.
  engine.step(*due);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace enginetest
