#include "cleaning/garbage_bin.hpp"

#include <string>

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "feedback/sound_manager.hpp"

namespace {

// Just above the spot where the room board parks a bin, so pieces drop in.
constexpr engine::Vec2 kRoomBinHop{5.38f, -3.44f};
constexpr engine::Vec2 kBinParking{13.31f, -3.75f};

}  // namespace

// --- The family, one row per bin ---------------------------------------------

const BinTraits Dustbin::kTraits{
    .tag = "Garbage",
    .hintList = &GarbageObjects::indicator,
    .burstAtItem = true,
    .sortingOrder = 3,
    .hopTo = kRoomBinHop,
    .jumpPower = 2,
    .hopSeconds = 0.7f,
    .target = 5,
    .parking = kBinParking,
    .nextButtonField = "NextTaskBtn",
};
const BinTraits BedRoomDustbin::kTraits{
    .tag = "Garbage",
    .hintList = &BedGarbageObjects::indicator,
    .sortingOrder = 3,
    .hopTo = kRoomBinHop,
    .jumpPower = 2,
    .hopSeconds = 0.7f,
    .target = 8,
    .parking = kBinParking,
    .nextButtonField = "NextTaskBtn",
};
const BinTraits DinningDustbin::kTraits{
    .tag = "Garbage",
    .hintList = &DinningDustBin_Child::indicator,
    .sortingOrder = 3,
    .hopTo = kRoomBinHop,
    .jumpPower = 2,
    .hopSeconds = 0.7f,
    .target = 13,
    .parking = kBinParking,
    .nextButtonField = "NextTaskBtn",
};
const BinTraits KitchenDustbin::kTraits{
    .tag = "Garbage",
    .hintList = &KitchenDustbin_childs::indicator,
    .sortingOrder = 5,
    .hopTo = kRoomBinHop,
    .jumpPower = 2,
    .hopSeconds = 0.7f,
    .target = 12,
    .parking = kBinParking,
    .nextButtonField = "NextTaskBtn",
};
const BinTraits Tub::kTraits{
    .tag = "DirtyCloths",
    .hintList = &TubObjects::indicator,
    .burstAtItem = true,
    .sortingOrder = 3,
    .hopTo = kRoomBinHop,
    .jumpPower = 2,
    .hopSeconds = 1.0f,
    .target = 4,
    .parking = engine::Vec2{22.1f, -3.61f},
    .nextButtonField = "nexttaskbtn",
};
const BinTraits KitchenPopBin::kTraits{
    .tag = "Garbage",
    .hintList = &KitchenPopBinChilds::indicator,
    .sortingOrder = 14,
    .hopTo = {5.74f, -3.7f},
    .jumpPower = 2.5f,
    .hopSeconds = 0.7f,
    .target = 7,
};

// --- Fields ------------------------------------------------------------------

void BinBehaviour::fields(engine::FieldVisitor& v) {
  v.field("grid", grid);
  if (!traits_.nextButtonField.empty()) {
    v.field(traits_.nextButtonField, nextButton);
  }
  v.state("counter", counter);
}

void KitchenPopBin::fields(engine::FieldVisitor& v) {
  BinBehaviour::fields(v);
  v.field("childs", childs);
}

// --- Start step --------------------------------------------------------------

void KitchenPopBin::start() {
  for (const auto& hint : childs) {
    if (auto* blink = hint ? hint->getComponent<fadeinout>() : nullptr) {
      blink->StartItween();
    }
  }
}

// --- Contacts ----------------------------------------------------------------

void BinBehaviour::onContactBegin(engine::BoxCollider2D& other) {
  engine::GameObject& item = other.gameObject();
  if (item.tag() != traits_.tag) {
    return;
  }
  takeIn(item, other);
}

// The piece is used up on its first touch: it can never touch a bin again, and
// it leaves the finger at once even while the finger is still down.
void BinBehaviour::takeIn(engine::GameObject& item, engine::BoxCollider2D& itemCollider) {
  engine::GameObject* hint = item.child(0);
  if (!hint) {
    warnMissing("the hint (first child) of " + item.path());
    return;
  }
  const engine::Vec3 touchedAt = item.position();
  // A child of the bin leaves the room with it.
  item.setParent(&gameObject(), true);

  if (SoundManager_Own* sound = SoundManager_Own::Instance.get()) {
    sound->Things_collision();
    sound->TaskCompelete_effect(traits_.burstAtItem ? touchedAt : gameObject().position());
  }
  // Out of the list, releasing another piece no longer brings this hint back.
  removeIndicator(*traits_.hintList, hint);
  if (auto* drag = item.getComponent<Drag>()) {
    item.removeComponent(*drag);
  }
  item.removeComponent(itemCollider);
  if (auto* blink = hint->getComponent<fadeinout>()) {
    blink->StopItween();
    hint->removeComponent(*blink);
  }
  if (auto* sprite = item.getComponent<engine::SpriteRenderer>()) {
    sprite->sortingOrder = traits_.sortingOrder;
  }

  engine::Ref<BinBehaviour> self(this);
  engine()
      .tweens()
      .jumpTo(item, {traits_.hopTo.x, traits_.hopTo.y, 0}, traits_.jumpPower, 1, traits_.hopSeconds)
      .onComplete([self] {
        if (self) {
          self->countLanded();
        }
      });
}

// Pieces count as their hops end, so the bin never leaves with a piece still
// in the air.
void BinBehaviour::countLanded() {
  ++counter;
  if (counter != traits_.target) {
    return;
  }
  if (traits_.parking) {
    leaveRoom();
    return;
  }
  gameObject().setActive(false);
  if (!grid) {
    warnMissing("grid");
    return;
  }
  grid->setActive(true);
}

void BinBehaviour::leaveRoom() {
  const engine::Vec2 to = *traits_.parking;
  engine::Ref<BinBehaviour> self(this);
  engine().tweens().moveTo(gameObject(), {to.x, to.y, 0}, kParkingSeconds).onComplete([self] {
    if (!self) {
      return;
    }
    if (auto* collider = self->gameObject().getComponent<engine::BoxCollider2D>()) {
      collider->setEnabled(false);
    }
    if (!self->grid || !self->nextButton) {
      self->warnMissing("grid or " + std::string(self->traits_.nextButtonField));
      return;
    }
    self->grid->setActive(true);
    self->nextButton->interactable = true;
  });
}

// A broken scene stops the step that needs the missing piece; the warning says
// which one, so the scene can be fixed.
TIDYHOUSE_BEHAVIOUR(Dustbin);
TIDYHOUSE_BEHAVIOUR(BedRoomDustbin);
TIDYHOUSE_BEHAVIOUR(DinningDustbin);
TIDYHOUSE_BEHAVIOUR(KitchenDustbin);
TIDYHOUSE_BEHAVIOUR(Tub);
TIDYHOUSE_BEHAVIOUR(KitchenPopBin);
