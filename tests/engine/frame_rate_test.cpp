// The engine's own clocks at every frame rate a phone or a desktop may run at,
// from 20 to 144 frames a second: particles fly and are emitted, tweens end and
// contact steps come at the same game times whatever the frame length.

#include <gtest/gtest.h>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "engine/tween.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

// Counts the contact steps it hears.
class StepCounter : public engine::Behaviour {
 public:
  int stays = 0;
  void onContactStay(engine::BoxCollider2D&) override { ++stays; }
};
TIDYHOUSE_BEHAVIOUR(StepCounter);

class AtFrameRate : public EngineFixture, public ::testing::WithParamInterface<int> {
 protected:
  AtFrameRate() : EngineFixture(1.0 / GetParam()) {}
  // Whole frames for `s` seconds at this rate.
  int framesFor(double s) const { return static_cast<int>(s * GetParam() + 0.5); }
};

TEST_P(AtFrameRate, AParticleFliesTheSameArcUnderGravity) {
  auto& system = object("Sparks").addComponent<engine::ParticleSystem>();
  auto& s = system.settings;
  s.burst = 1;
  s.speed = {4, 4};
  s.angle = {90, 90};
  s.lifetime = {5, 5};
  s.gravity = {0, -9};
  system.play();
  step(framesFor(1.0));
  ASSERT_EQ(system.particles().size(), 1u);
  const engine::Vec2 at = system.particles().front().position;
  // Straight up at 4 units a second, pulled down by 9: 4 - 4.5 after a second.
  EXPECT_NEAR(at.x, 0, 1e-4);
  EXPECT_NEAR(at.y, -0.5f, 1e-3);
  EXPECT_NEAR(system.particles().front().velocity.y, -5, 1e-3);
}

TEST_P(AtFrameRate, AStreamEmitsAsManyParticlesASecond) {
  auto& system = object("Smoke").addComponent<engine::ParticleSystem>();
  auto& s = system.settings;
  s.burst = 0;
  s.rate = 30;
  s.duration = 10;
  s.lifetime = {5, 5};
  system.play();
  step(framesFor(1.0));
  EXPECT_NEAR(static_cast<double>(system.particles().size()), 30, 1);
}

// A tween counts from the frame after the one that made it, so it ends within
// a frame after its length.
TEST_P(AtFrameRate, ATweenEndsAfterItsLength) {
  auto& moved = object("Moved");
  bool done = false;
  engine.tweens().moveX(moved, 3, 1.0f).onComplete([&done] { done = true; });
  int frames = 0;
  while (!done && frames < 1000) {
    step();
    ++frames;
  }
  const double took = frames / static_cast<double>(GetParam());
  EXPECT_GE(took, 1.0 - 1e-9);
  EXPECT_LE(took, 1.0 + 1.0 / GetParam() + 1e-9);
  EXPECT_FLOAT_EQ(moved.position().x, 3);
}

// Contacts come in fixed steps of 0.02 s of game time: 50 a second, whether
// a frame holds two and a half of them or a third of one.
TEST_P(AtFrameRate, ContactStepsComeFiftyASecond) {
  auto& a = object("A");
  collider(a);
  auto& counter = a.addComponent<StepCounter>();
  collider(object("B", {0.5f, 0, 0}));
  step(framesFor(2.0));
  // The first step begins the contact; every later one continues it.
  EXPECT_EQ(counter.stays, 99);
}

INSTANTIATE_TEST_SUITE_P(Rates, AtFrameRate, ::testing::Values(20, 30, 60, 144),
                         [](const auto& rate) { return std::to_string(rate.param) + "fps"; });

}  // namespace
}  // namespace enginetest
