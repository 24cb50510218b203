#include "cleaning/mirror.hpp"

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/engine.hpp"
#include "feedback/motion_helpers.hpp"
#include "feedback/sound_manager.hpp"

namespace {

constexpr std::string_view kThingTag = "Mirror";

fadeinout* hintOf(engine::GameObject* slot) {
  return slot ? slot->getComponent<fadeinout>() : nullptr;
}

}  // namespace

// --- Slots -------------------------------------------------------------------

void MirrorVisible::fields(engine::FieldVisitor& v) {
  v.field("toilet", toilet);
  v.field("parent", parent);
  v.state("counter", counter);
}

void MirrorVisible::onContactBegin(engine::BoxCollider2D& other) {
  if (!other.gameObject().compareTag(kThingTag)) {
    return;
  }
  auto* own = gameObject().getComponent<engine::BoxCollider2D>();
  if (!own) {
    return;  // filled earlier in this physics step
  }
  ++counter;
  // The slot stays shown, opaque, and blinks no more.
  if (auto* hint = hintOf(&gameObject())) {
    hint->StopEffect();
    gameObject().removeComponent(*hint);
  }
  gameObject().removeComponent(*own);

  // The thing vanishes where it is, still under the finger.
  engine::GameObject& thing = other.gameObject();
  other.setEnabled(false);
  if (auto* drag = thing.getComponent<Drag>()) {
    thing.removeComponent(*drag);
  }
  if (auto* sprite = thing.getComponent<engine::SpriteRenderer>()) {
    sprite->setEnabled(false);
  }

  if (counter == kSlots) {
    counter = 0;
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->End();
    }
    closeLater();
  }
}

void MirrorVisible::closeLater() {
  engine::Ref<MirrorVisible> self(this);
  engine().routines().start(*this).wait(kCloseDelay).then([self] {
    if (!self) {
      return;
    }
    if (!self->toilet || !self->parent) {
      self->warnMissing("toilet or parent");
      return;
    }
    startPulse(*self->toilet);
    engine::setColliderEnabled(*self->toilet, true);
    self->parent->setActive(false);
  });
}

// --- Things ------------------------------------------------------------------

void Mirrorbtns::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
}

// Once its slot is filled the slot has no hint left, and neither the press nor
// the release touches it.
void Mirrorbtns::onPointerDown() {
  if (auto* hint = hintOf(parent.get())) {
    hint->StartItween();
  }
}

void Mirrorbtns::onPointerUp() {
  if (auto* hint = hintOf(parent.get())) {
    hint->StopItween();
  }
}

TIDYHOUSE_BEHAVIOUR(MirrorVisible);
TIDYHOUSE_BEHAVIOUR(Mirrorbtns);

// The slots are counted afresh on every visit, like every task's count.
[[maybe_unused]] static const bool tidyhouseMirrorReset =
    engine::BehaviourRegistry::instance().addSceneReset(&MirrorVisible::resetCounter);
