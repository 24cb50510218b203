// Behaviours of the sample scene (scenes/sample.json) only. They show the
// engine's input, tweens, UI bindings and particles at work until the game's
// own scenes exist; nothing of the game uses them.

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"

namespace app {

namespace {

// Follows the pointer while held, keeping the grab point under the finger, and
// glides home when let go. Only for the sample scene: the game's real drag
// behaviour comes with the cleaning tools.
class SampleDrag : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override {
    v.field("returnSeconds", returnSeconds_);
    v.state("home", home_);
    v.state("held", held_);
  }

  void start() override { home_ = gameObject().position(); }

  void onPointerDown() override {
    held_ = true;
    engine().tweens().killAll(gameObject());
    grabOffset_ = gameObject().position() - pointer();
  }

  void onPointerDrag() override {
    engine::Vec3 target = pointer() + grabOffset_;
    target.z = home_.z;
    gameObject().setPosition(target);
  }

  void onPointerUp() override {
    held_ = false;
    engine().tweens().moveTo(gameObject(), home_, returnSeconds_);
  }

 private:
  engine::Vec3 pointer() const {
    engine::Vec2 p = engine().input().pointerWorld();
    return {p.x, p.y, 0};
  }

  float returnSeconds_ = 0.4f;
  engine::Vec3 home_;
  bool held_ = false;
  engine::Vec3 grabOffset_;
};
TIDYHOUSE_BEHAVIOUR(SampleDrag);

// Plays a particle burst when its operation is called (the sample's button is bound to it).
class SampleBurst : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override {
    v.field("burst", burst_);
    v.state("bursts", bursts_);
  }

  void PlayBurst() {
    ++bursts_;
    if (burst_) {
      burst_->play();
    }
  }
  static void operations(engine::OperationTable<SampleBurst>& ops) {
    ops.add("PlayBurst", &SampleBurst::PlayBurst);
  }

 private:
  engine::Ref<engine::ParticleSystem> burst_;
  int bursts_ = 0;
};
TIDYHOUSE_BEHAVIOUR(SampleBurst);

}  // namespace

}  // namespace app
