#include "cleaning/window_spots.hpp"

#include <string>

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/scrub.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "feedback/sound_manager.hpp"

namespace {

constexpr std::string_view kSprayTag = "Spray";
constexpr std::string_view kSoapTag = "soap";
constexpr std::string_view kDusterTag = "Duster";

// A used-up tool leaves the finger where it is: nothing to rub with, nothing
// to grab again, and out of sight.
void putAway(engine::GameObject& tool) {
  engine::setColliderEnabled(tool, false);
  if (auto* drag = tool.getComponent<Drag>()) {
    tool.removeComponent(*drag);
  }
  tool.setActive(false);
}

}  // namespace

void BedPopWaterSpary_child::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
  v.field("parent1", parent1);
  v.field("parent2", parent2);
  v.field("NextBtn", NextBtn);
  v.field("NextBtn1", NextBtn1);
  v.field("bubbles", bubbles);
  v.field("dust", dust);
  v.field("popUp", popUp);
  v.field("Grid", Grid);
  v.field("Next", Next);
  v.state("oldposition", oldposition);
  v.state("taskCompelete1", taskCompelete1);
  v.state("taskCompelete2", taskCompelete2);
  v.state("counter", counter);
}

// --- Update ----------------------------------------------------------------

// Foam grows and the wipe fades for the rubbing time the frame's contact steps
// credited (see scrub::RubClock), only between a moving contact step and the
// next resting one. The wipe takes dirt and water along, each from where it
// stands, and stops when the foam is gone.
void BedPopWaterSpary_child::update() {
  const float rubbed = rubClock_.spend();
  if (!taskCompelete1 && !taskCompelete2) {
    return;
  }
  if (!bubbles) {
    warnMissing("bubbles");
    return;
  }
  scrub::foamStep({bubbles.get()},
                  {dust.get(), gameObject().getComponent<engine::SpriteRenderer>()}, taskCompelete1,
                  taskCompelete2, rubbed);
}

// --- Contacts --------------------------------------------------------------

// The spray sounds by itself while it is held; only rubbing tools squeak.
void BedPopWaterSpary_child::onContactBegin(engine::BoxCollider2D& other) {
  if (touchedBy(other, kSoapTag) || touchedBy(other, kDusterTag)) {
    rubClock_.begin(engine().time(), other.gameObject().position());
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->FrictionSound();
    }
  }
}

void BedPopWaterSpary_child::onContactStay(engine::BoxCollider2D& other) {
  if (touchedBy(other, kSprayTag)) {
    auto* water = gameObject().getComponent<engine::SpriteRenderer>();
    if (!water) {
      warnMissing("its SpriteRenderer");
      return;
    }
    spray(*water);
  } else if (touchedBy(other, kSoapTag)) {
    if (!bubbles) {
      warnMissing("bubbles");
      return;
    }
    if (bubbles->color.a < 1) {
      rub(other, taskCompelete1);
    } else {
      finish(Step::Soap);
    }
  } else if (touchedBy(other, kDusterTag)) {
    if (!bubbles) {
      warnMissing("bubbles");
      return;
    }
    if (bubbles->color.a > 0) {
      rub(other, taskCompelete2);
    } else {
      finish(Step::Wipe);
    }
  }
}

void BedPopWaterSpary_child::onContactEnd(engine::BoxCollider2D& other) {
  if (other.gameObject().compareTag(kSoapTag)) {
    taskCompelete1 = false;
    rubClock_.stop();
  } else if (other.gameObject().compareTag(kDusterTag)) {
    taskCompelete2 = false;
    rubClock_.stop();
  }
}

// A spot done with its step has switched its collider off; contacts still
// queued in the same physics step must not count it twice.
bool BedPopWaterSpary_child::touchedBy(const engine::BoxCollider2D& other,
                                       std::string_view tag) const {
  const auto* own = gameObject().getComponent<engine::BoxCollider2D>();
  return own && own->enabled() && other.gameObject().compareTag(tag);
}

// The first touch wets the glass at once; the spot counts at the next one, so
// a spray that only brushes past leaves the water showing and the spot to do.
void BedPopWaterSpary_child::spray(engine::SpriteRenderer& water) {
  if (water.color.a < 1) {
    water.color = {1, 1, 1, 1};
    return;
  }
  finish(Step::Spray);
}

void BedPopWaterSpary_child::rub(const engine::BoxCollider2D& tool, bool& rubbing) {
  if (rubClock_.step(rubbing, oldposition, tool.gameObject().position(), engine().time()) ==
      scrub::RubClock::Step::Moved) {
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->FrictionSound();
    }
  }
}

// --- A spot done with its step, and the step's end ----------------------------

BedPopWaterSpary_child::StepParts BedPopWaterSpary_child::partsOf(Step step) {
  switch (step) {
    case Step::Spray:
      return {&BedPopWaterSpray::indicator, nullptr, parent, "parent", &NextBtn, "NextBtn"};
    case Step::Soap:
      return {&BedPopSoap::indicator, &taskCompelete1, parent1, "parent1", &NextBtn1, "NextBtn1"};
    case Step::Wipe:
      return {&BedpopDuster::indicator, &taskCompelete2, parent2, "parent2", nullptr, {}};
  }
  return {};
}

void BedPopWaterSpary_child::finish(Step step) {
  const StepParts parts = partsOf(step);
  if (auto* sound = SoundManager_Own::Instance.get()) {
    if (parts.rubbing) {
      sound->Stop_frictionSound();
    }
    sound->TaskCompelete_effect(gameObject().position());
  }
  if (parts.rubbing) {
    *parts.rubbing = false;
    rubClock_.stop();
  }
  // Out of the step's list, the tool's release no longer brings the hint back;
  // the holders of the steps still to come list it still.
  if (engine::GameObject* hint = gameObject().child(0)) {
    removeIndicator(*parts.hints, hint);
  } else {
    warnMissing("its hint (first child)");
  }
  engine::setColliderEnabled(gameObject(), false);
  ++counter;
  engine::Log::info("counter_value  =" + std::to_string(counter));
  if (counter == kSpots) {
    endStep(parts);
  }
}

void BedPopWaterSpary_child::endStep(const StepParts& parts) {
  engine::Log::info("counter");
  if (!parts.tool) {
    warnMissing(parts.toolName);
    return;
  }
  putAway(*parts.tool);
  counter = 0;
  if (!parts.nextButton) {
    closeLater();
    return;
  }
  if (!*parts.nextButton || !engine::setInteractable(**parts.nextButton, true)) {
    warnMissing(parts.nextButtonName);
  }
}

// The clean window stays a moment for the child to see before the close-up
// goes and the room shows what comes next.
void BedPopWaterSpary_child::closeLater() {
  engine::Ref<BedPopWaterSpary_child> self(this);
  engine().routines().start(*this).wait(kCloseDelay).then([self] {
    if (!self) {
      return;
    }
    if (!self->popUp || !self->Next || !self->Grid) {
      self->warnMissing("popUp, Next or Grid");
      return;
    }
    self->popUp->setActive(false);
    self->Next->setActive(true);
    self->Grid->setActive(false);
    if (auto* sound = SoundManager_Own::Instance.get()) {
      sound->EndParticles();
    }
  });
}

TIDYHOUSE_BEHAVIOUR(BedPopWaterSpary_child);

// The spots are counted afresh on every visit, like every task's count.
[[maybe_unused]] static const bool tidyhouseWaterSpotReset =
    engine::BehaviourRegistry::instance().addSceneReset(&BedPopWaterSpary_child::resetCounter);
