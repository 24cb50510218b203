#include "cleaning/item_placement.hpp"

#include <string>

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "feedback/sound_manager.hpp"

// --- The family, one row per room --------------------------------------------

const PlacementTraits collisionthings::kTraits{
    .target = 8,
    .hintList = &thingsindicator::indicator,
    .outlinesStay = true,
};
const PlacementTraits BedRoomCollisionWithThings::kTraits{
    .target = 11,
    .hintList = &BedroomThings::indicator,
};
const PlacementTraits DinningThingsShaodws::kTraits{
    .target = 9,
    .hintList = &DinningThingsPlacement::indicator,
};
const PlacementTraits KitchenThingsShadows::kTraits{
    .target = 8,
    .hintList = &KitchenThingsPlacment::indicator,
    .lowerThingName = "bread pot",
};
// Seven things per close-up; each visit of a close-up starts from 0, as the
// count is back at 0 when the close-up before it closes.
const PlacementTraits KitchenPopThingS_childs::kTraits{
    .target = 7,
    .placedOrder = 17,
    .ending = PlacementEnding::CloseCloseupLater,
};

// --- Fields ------------------------------------------------------------------

void PlacementBehaviour::fields(engine::FieldVisitor& v) {
  if (traits_.ending == PlacementEnding::ShowBoard) {
    v.field("grid", grid);
  } else {
    v.field("popUp", popUp);
    v.field("Next", Next);
  }
  v.state("counter", counter_);
}

// --- Contacts ----------------------------------------------------------------

void PlacementBehaviour::onContactBegin(engine::BoxCollider2D& other) {
  engine::GameObject& thing = other.gameObject();
  if (thing.tag() != gameObject().tag()) {
    return;
  }
  place(thing, other);
}

// The snap is immediate and for good: the thing leaves the finger even while
// the finger is still down, and neither it nor its outline takes part in any
// later contact.
void PlacementBehaviour::place(engine::GameObject& thing, engine::BoxCollider2D& thingCollider) {
  engine::GameObject& outline = gameObject();
  ++counter_;
  if (SoundManager_Own* sound = SoundManager_Own::Instance.get()) {
    sound->Things_collision();
    sound->TaskCompelete_effect(outline.position());
  }
  if (auto* sprite = thing.getComponent<engine::SpriteRenderer>()) {
    const bool lower = !traits_.lowerThingName.empty() && thing.name() == traits_.lowerThingName;
    sprite->sortingOrder = lower ? traits_.placedOrder - 1 : traits_.placedOrder;
    // The shine is a switch on the sprite: off is all there is to remove.
    sprite->shiny = false;
  }

  // Without its blink the outline is left alone by the holder's release.
  // Removal waits for the end of the frame, so the pointer stays good for the
  // room's last step below.
  fadeinout* blink = outline.getComponent<fadeinout>();
  const bool lastOfCloseup =
      traits_.ending == PlacementEnding::CloseCloseupLater && counter_ == traits_.target;
  if (blink && !lastOfCloseup) {
    if (traits_.outlinesStay) {
      blink->StopEffect();
    } else {
      blink->StopItween();
    }
    outline.removeComponent(*blink);
  }

  if (auto* drag = thing.getComponent<Drag>()) {
    thing.removeComponent(*drag);
  }
  thing.removeComponent(thingCollider);
  if (auto* own = outline.getComponent<engine::BoxCollider2D>()) {
    outline.removeComponent(*own);
  }
  // Out of the list, the holder no longer turns a placed thing's shine back on.
  if (traits_.hintList) {
    removeIndicator(*traits_.hintList, &thing);
  }

  thing.setPosition(outline.position());
  thing.setLocalRotation({});

  if (traits_.ending == PlacementEnding::CloseCloseupLater) {
    engine::Log::info(lastOfCloseup ? "Done" : "Inelse");
    if (lastOfCloseup) {
      closeLater();
    }
  } else if (counter_ == traits_.target) {
    roomDone(blink);
  }
}

void PlacementBehaviour::roomDone(fadeinout* outlineBlink) {
  counter_ = 0;
  if (traits_.outlinesStay) {
    // The outline of the thing that completes the room does not stay.
    if (outlineBlink) {
      outlineBlink->StopItween();
    }
    engine::Log::info("I am If + Counter +" + std::to_string(counter_));
  }
  if (!grid) {
    warnMissing("grid");
    return;
  }
  grid->setActive(true);
}

// The last outline blinks on (or, once its thing is let go, stays still) until
// the close-up goes.
void PlacementBehaviour::closeLater() {
  engine::Log::info("Done+");
  engine::Ref<PlacementBehaviour> self(this);
  engine().routines().start(*this).wait(kCloseDelay).then([self] {
    if (!self) {
      return;
    }
    self->counter_ = 0;
    engine::Log::info("Done++");
    if (SoundManager_Own* sound = SoundManager_Own::Instance.get()) {
      sound->EndParticles();
    }
    if (!self->popUp || !self->Next) {
      self->warnMissing("popUp or Next");
      return;
    }
    self->popUp->setActive(false);
    self->Next->setActive(true);
    if (fadeinout* blink = self->gameObject().getComponent<fadeinout>()) {
      blink->StopItween();
      self->gameObject().removeComponent(*blink);
    }
  });
}

// Every class's count starts fresh with each scene load.
#define TIDYHOUSE_PLACEMENT(Type)                                   \
  TIDYHOUSE_BEHAVIOUR(Type);                                        \
  [[maybe_unused]] static const bool tidyhouseCounterReset_##Type = \
      ::engine::BehaviourRegistry::instance().addSceneReset(&Type::resetCounter)

TIDYHOUSE_PLACEMENT(collisionthings);
TIDYHOUSE_PLACEMENT(BedRoomCollisionWithThings);
TIDYHOUSE_PLACEMENT(DinningThingsShaodws);
TIDYHOUSE_PLACEMENT(KitchenThingsShadows);
TIDYHOUSE_PLACEMENT(KitchenPopThingS_childs);
