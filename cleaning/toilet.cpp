#include "cleaning/toilet.hpp"

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/scrub.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "feedback/motion_helpers.hpp"
#include "feedback/sound_manager.hpp"

namespace {

// A finished target breathes no more: a later press on its tool starts nothing.
void dropPulse(engine::GameObject& object) {
  if (auto* pulse = pulseOf(&object)) {
    pulse->stopItween();
    object.removeComponent(*pulse);
  }
}

// A finished step: its target breathes no more, its tool is put away and the board opens the
// next step. False when the scene gave no tool.
bool finishStep(engine::GameObject& target, engine::GameObject* tool, engine::GameObject* done,
                engine::GameObject* next) {
  // The pulse goes before the tool is checked, so the target comes to rest even when the result is
  // false.
  dropPulse(target);
  if (!tool) {
    return false;
  }
  tool->setActive(false);
  passToNextButton(done, next);
  return true;
}

// An object without an Animator is passed over silently.
void setAnimating(engine::GameObject& object, bool on) {
  if (auto* animator = object.getComponent<engine::Animator>()) {
    animator->setEnabled(on);
  }
}

constexpr std::string_view kGermKillerTag = "GermsKiller";
constexpr std::string_view kDusterTag = "Duster";
constexpr std::string_view kStickTag = "StainRemover";
constexpr std::string_view kSprayTag = "Spray";

}  // namespace

// --- Germs -------------------------------------------------------------------

void KillGerms::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
  v.field("container", container);
  v.field("btn", btn);
  v.field("previousbtn", previousbtn);
  v.state("counter", counter);
}

void KillGerms::operations(engine::OperationTable<KillGerms>& ops) {
  ops.add("OnComlete", &KillGerms::OnComlete);
}

void KillGerms::onContactBegin(engine::BoxCollider2D& other) {
  engine::Log::info("enter");
  if (!other.gameObject().compareTag(kGermKillerTag)) {
    return;
  }
  if (!parent) {
    warnMissing("parent");
    return;
  }
  // The collider doubles as the mark of an untouched germ. It is removed below, so a second
  // contact stops here and the germ is counted once.
  auto* own = gameObject().getComponent<engine::BoxCollider2D>();
  if (!own) {
    return;  // already squished in this physics step
  }
  // The count waits for OnComlete(), which turns the animator off again and gives the tool back.
  setAnimating(gameObject(), true);
  gameObject().removeComponent(*own);
  // The tool stops where it is while the germ squishes.
  engine::setColliderEnabled(*parent, false);
  // Without its Drag the tool no longer follows the finger, even if the finger stays down.
  if (auto* drag = parent->getComponent<Drag>()) {
    parent->removeComponent(*drag);
  }
}

void KillGerms::OnComlete() {
  ++counter;
  setAnimating(gameObject(), false);
  if (!parent) {
    warnMissing("parent");
    return;
  }
  // The finger lifts the tool again with a fresh press.
  parent->addComponent<Drag>();
  // Undoes what the contact did to the tool, so that it can reach the next germ.
  engine::setColliderEnabled(*parent, true);
  gameObject().setActive(false);
  // The last germ has just given the tool back like the others, so endStep() has to take its Drag
  // away again. It also relies on the check of parent made above.
  if (counter == kGerms) {
    endStep();
  }
}

void KillGerms::endStep() {
  parent->setActive(false);
  if (auto* drag = parent->getComponent<Drag>()) {
    parent->removeComponent(*drag);
  }
  if (!container) {
    warnMissing("container");
    return;
  }
  // The germ is hidden now, so the step's end belongs to the tween alone.
  engine::Ref<engine::GameObject> tool = parent;
  engine::Ref<engine::GameObject> next = btn;
  engine::Ref<engine::GameObject> done = previousbtn;
  // The board moves on only when the container has finished sliding, and the count returns to 0 at
  // that same moment.
  engine()
      .tweens()
      .moveLocalY(*container, kContainerY, kContainerSeconds)
      .onComplete([tool, next, done] {
        // The tool may be gone by the time the slide ends. If it is still there, its collider is
        // switched off although the object is already hidden.
        if (tool) {
          engine::setColliderEnabled(*tool, false);
        }
        passToNextButton(done.get(), next.get());
        counter = 0;
      });
}

// --- Dust on the tank --------------------------------------------------------

void RemoveToiletDust::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
  v.field("nextbtn", nextbtn);
  v.field("prevbtn", prevbtn);
  v.state("taskCompelete", taskCompelete);
  v.state("oldposition", oldposition);
}

// The dust fades for the rubbing time the frame's contact steps credited (see
// scrub::RubClock).
void RemoveToiletDust::update() {
  const float rubbed = rubClock_.spend();
  if (!taskCompelete) {
    return;
  }
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    warnMissing("its SpriteRenderer");
    return;
  }
  scrub::fadeStep(*sprite, taskCompelete, rubbed);
}

void RemoveToiletDust::onContactBegin(engine::BoxCollider2D& other) {
  if (!other.gameObject().compareTag(kDusterTag)) {
    return;
  }
  stopPulse(gameObject());
  rubClock_.begin(engine().time(), other.gameObject().position());
  if (auto* sound = SoundManager_Own::Instance.get()) {
    sound->FrictionSound();
  }
}

void RemoveToiletDust::onContactStay(engine::BoxCollider2D& other) {
  if (!other.gameObject().compareTag(kDusterTag)) {
    return;
  }
  stopPulse(gameObject());
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    warnMissing("its SpriteRenderer");
    return;
  }
  if (sprite->color.a <= 0) {
    done();
    return;
  }
  auto* sound = SoundManager_Own::Instance.get();
  using Step = scrub::RubClock::Step;
  const Step step =
      rubClock_.step(taskCompelete, oldposition, other.gameObject().position(), engine().time());
  if (!sound) {
    return;
  }
  if (step == Step::Moved) {
    sound->FrictionSound();
    sound->DustSmoke_toilet();
  } else if (step == Step::Rested) {
    sound->DustSmoke_End();
  }
}

void RemoveToiletDust::onContactEnd(engine::BoxCollider2D& other) {
  if (!other.gameObject().compareTag(kDusterTag)) {
    return;
  }
  taskCompelete = false;
  rubClock_.stop();
  if (auto* sound = SoundManager_Own::Instance.get()) {
    sound->DustSmoke_End();
  }
}

// The dust's collider stays on; with the duster hidden nothing touches it.
void RemoveToiletDust::done() {
  if (auto* sound = SoundManager_Own::Instance.get()) {
    sound->Stop_frictionSound();
    sound->DustSmoke_End();
  }
  taskCompelete = false;
  rubClock_.stop();
  if (!finishStep(gameObject(), parent.get(), prevbtn.get(), nextbtn.get())) {
    warnMissing("parent");
  }
}

// --- The bowl ----------------------------------------------------------------

void ToiletDustRemove::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
  v.field("parent1", parent1);
  v.field("bubbles", bubbles);
  v.field("HarpicLayer", HarpicLayer);
  v.field("ToiletDirt", ToiletDirt);
  v.field("Pop_Up", Pop_Up);
  v.field("Pop_Up_Grid", Pop_Up_Grid);
  v.field("Next", Next);
  v.field("nextbtn", nextbtn);
  v.field("prevbtn", prevbtn);
  v.state("taskCompelete", taskCompelete);
  v.state("taskCompelete1", taskCompelete1);
  v.state("oldposition", oldposition);
}

// Scrubbing builds the foam up, rinsing washes it away with the cleaner and
// the dirt, each over about a second of moving contact (scrub::RubClock).
void ToiletDustRemove::update() {
  const float rubbed = rubClock_.spend();
  if (!bubbles) {
    return;
  }
  scrub::foamStep({bubbles.get(), secondFoam()}, {HarpicLayer.get(), ToiletDirt.get()},
                  taskCompelete, taskCompelete1, rubbed);
}

void ToiletDustRemove::onContactBegin(engine::BoxCollider2D& other) {
  if (other.gameObject().compareTag(kStickTag) || other.gameObject().compareTag(kSprayTag)) {
    rubClock_.begin(engine().time(), other.gameObject().position());
  }
  // The rinse spray sounds by itself while it is held.
  if (other.gameObject().compareTag(kStickTag)) {
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->FrictionSound();
    }
  }
}

void ToiletDustRemove::onContactStay(engine::BoxCollider2D& other) {
  if (other.gameObject().compareTag(kStickTag)) {
    scrub(other);
  } else if (other.gameObject().compareTag(kSprayTag)) {
    rinse(other);
  }
}

void ToiletDustRemove::onContactEnd(engine::BoxCollider2D& other) {
  if (other.gameObject().compareTag(kStickTag)) {
    taskCompelete = false;
    rubClock_.stop();
  } else if (other.gameObject().compareTag(kSprayTag)) {
    taskCompelete1 = false;
    rubClock_.stop();
  }
}

// The scrub is done at the first contact step that finds the foam full, even
// with the stick at rest.
void ToiletDustRemove::scrub(const engine::BoxCollider2D& stick) {
  stopPulse(gameObject());
  if (!bubbles) {
    warnMissing("bubbles");
    return;
  }
  if (bubbles->color.a >= 1) {
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->Stop_frictionSound();
    }
    taskCompelete = false;
    rubClock_.stop();
    if (!finishStep(gameObject(), parent.get(), prevbtn.get(), nextbtn.get())) {
      warnMissing("parent");
    }
    return;
  }
  if (rubClock_.step(taskCompelete, oldposition, stick.gameObject().position(), engine().time()) ==
      scrub::RubClock::Step::Moved) {
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->FrictionSound();
    }
  }
}

// With the foam already gone the rinse fades nothing and cannot finish; the
// board's order (scrub before rinse) keeps that from happening.
void ToiletDustRemove::rinse(const engine::BoxCollider2D& spray) {
  auto* own = gameObject().getComponent<engine::SpriteRenderer>();
  if (!own) {
    warnMissing("its SpriteRenderer");
    return;
  }
  if (own->color.a > 0) {
    rubClock_.step(taskCompelete1, oldposition, spray.gameObject().position(), engine().time());
    return;
  }
  auto* collider = gameObject().getComponent<engine::BoxCollider2D>();
  if (!collider) {
    return;  // already rinsed in this physics step
  }
  gameObject().removeComponent(*collider);
  taskCompelete1 = false;
  rubClock_.stop();
  if (!parent1) {
    warnMissing("parent1");
    return;
  }
  parent1->setActive(false);
  closeLater();
}

void ToiletDustRemove::closeLater() {
  engine::Ref<ToiletDustRemove> self(this);
  engine().routines().start(*this).wait(kCloseDelay).then([self] {
    if (!self) {
      return;
    }
    // The particles end before the references are checked, so they stop even if the close-up
    // cannot be closed.
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->EndParticles();
    }
    if (!self->Pop_Up || !self->Next || !self->Pop_Up_Grid) {
      self->warnMissing("Pop_Up, Next or Pop_Up_Grid");
      return;
    }
    self->Pop_Up->setActive(false);
    self->Next->setActive(true);
    self->Pop_Up_Grid->setActive(false);
  });
}

engine::SpriteRenderer* ToiletDustRemove::secondFoam() const {
  // The caller must have checked bubbles. A missing child or a child without a sprite gives null,
  // which foamStep() skips.
  engine::GameObject* twin = bubbles->gameObject().child(0);
  return twin ? twin->getComponent<engine::SpriteRenderer>() : nullptr;
}

// --- The cleaner bottle ------------------------------------------------------

void Harpiccleaner::fields(engine::FieldVisitor& v) {
  v.field("prevbtn", prevbtn);
  v.field("nextbtn", nextbtn);
  v.field("child", child);
}

void Harpiccleaner::operations(engine::OperationTable<Harpiccleaner>& ops) {
  ops.add("Oncompelete", &Harpiccleaner::Oncompelete);
}

void Harpiccleaner::Oncompelete() {
  setAnimating(gameObject(), false);
  // The board moves on before child is checked, so a missing child does not hold up the next step.
  passToNextButton(prevbtn.get(), nextbtn.get());
  if (!child) {
    warnMissing("child");
    return;
  }
  child->setActive(false);
}

// --- Tools -------------------------------------------------------------------

void TargetPulseWhileHeld::fields(engine::FieldVisitor& v) {
  v.field("child", child);
}

void TargetPulseWhileHeld::onPointerDown() {
  // Here child is the target to be cleaned. After dropPulse() has removed its pulse there is
  // nothing to start, and the press has no effect on it.
  if (auto* pulse = pulseOf(child.get())) {
    pulse->startTween_dust();
  }
}

void TargetPulseWhileHeld::onPointerUp() {
  if (auto* pulse = pulseOf(child.get())) {
    pulse->stopItween();
  }
}

void SprayWhileHeld::fields(engine::FieldVisitor& v) {
  v.field("particles", particles);
}

void SprayWhileHeld::onPointerDown() {
  // This drives the spray effect alone. Whether the bowl is being rinsed is decided in
  // ToiletDustRemove from the tool's tag and movement.
  setSpraying(gameObject(), particles, true);
}

void SprayWhileHeld::onPointerUp() {
  setSpraying(gameObject(), particles, false);
}

TIDYHOUSE_BEHAVIOUR(KillGerms);
TIDYHOUSE_BEHAVIOUR(RemoveToiletDust);
TIDYHOUSE_BEHAVIOUR(ToiletDustRemove);
TIDYHOUSE_BEHAVIOUR(Harpiccleaner);
TIDYHOUSE_BEHAVIOUR(ToiletDuster);
TIDYHOUSE_BEHAVIOUR(Stainremove);
TIDYHOUSE_BEHAVIOUR(germremover);
TIDYHOUSE_BEHAVIOUR(SrayToClean);

// The germs are counted afresh on every visit, like every task's count.
[[maybe_unused]] static const bool tidyhouseGermReset =
    engine::BehaviourRegistry::instance().addSceneReset(&KillGerms::resetCounter);
