/*
 * Lets a spot of dirt be rubbed away and ends the task when the last one of its class is done.
 * Contact callbacks feed the tool's movement to rubClock_, update() turns the credited time into a
 * change of the sprite's alpha, and a later contact step that finds the spot finished calls
 * complete(). The spots of one class share counter_, and the spot that brings it to traits_.spots
 * runs endTask(). The traits decide how that ends: the tool is put away, and then the board, a
 * popup object or the next close-up step takes over.
 */
#include "cleaning/dirt_spot.hpp"

#include <string>
#include <utility>

#include "ads/mob_ads_network.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/scrub.hpp"
#include "engine/animation.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "feedback/sound_manager.hpp"

namespace {

constexpr float kToolTripSeconds = 1.0f;
constexpr float kContainerSlideSeconds = 0.1f;
// The loading overlay's bar runs to world x = 1 in 2 s, long enough for the
// interstitial request to be under way when the popup object comes alive.
constexpr float kOverlayBarEndX = 1.0f;
constexpr float kOverlaySeconds = 2.0f;

constexpr engine::Vec3 kFloorToolParking{16.15f, -2.08f, 0};
constexpr engine::Vec3 kWeberParking{13.49f, 1.44f, 0};
constexpr engine::Vec3 kDusterParking{16.44f, 1.44f, 0};

// A scene may have no feedback manager (a bare test room, say); the spots then
// play silently instead of stopping.
SoundManager_Own* feedback() {
  return SoundManager_Own::Instance.get();
}

}  // namespace

// --- The family, one row per room and tool ---------------------------------

const DirtSpotTraits Mop_Child::kTraits{
    .tag = "Mop",
    .spots = 5,
    .holderList = &MopObjects::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "grid", .nextButton = "nexttaskbtn"},
};
// The value of spots has to match what the scene holds: the task ends when the shared count equals
// it, so a scene with seven cobwebs would not reach the end of this one. Without toolHeadCollider,
// just the tool's own collider is switched off.
const DirtSpotTraits Weber_child::kTraits{
    .tag = "Weber",
    .spots = 8,
    .holderList = &WeberObjects::indicator,
    .parking = kWeberParking,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "Grid", .nextButton = "nexttaskbtn"},
};
// raisesDust also changes how a spot completes: the dust is stopped and the completion effect is
// not played.
const DirtSpotTraits Dirt_broomChild::kTraits{
    .tag = "Broom",
    .spots = 3,
    .holderList = &BroomObjects::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::ContainerBesideTool,
    .names = {.board = "grid", .nextButton = "nexttaskbtn", .container = true},
    .raisesDust = true,
    .containerY = 180,
};
// Names neither a board nor a next button, so fields() does not visit those two; the way on from
// here is the popup object, not the panel.
const DirtSpotTraits Duster_childs::kTraits{
    .tag = "Duster",
    .spots = 4,
    .holderList = &DusterObjects::indicator,
    .parking = kDusterParking,
    .ending = DirtEnding::OverlayAfterParking,
    .names = {.popupOpener = "mirror", .overlay = true},
    .logsDone = true,
};
// The container finishes its slide before the tool is taken away, where the bathroom's broom moves
// both at once.
const DirtSpotTraits BedroomBroom_child::kTraits{
    .tag = "Broom",
    .spots = 3,
    .holderList = &BedroomBroom::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::ContainerThenTool,
    .names = {.board = "grid", .nextButton = "NextTaskBtn", .container = true},
    .raisesDust = true,
    .logsContacts = true,
    .containerY = 88.60069f,
};
const DirtSpotTraits BedroomMop_child::kTraits{
    .tag = "Mop",
    .spots = 5,
    .holderList = &BedroomMop::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "grid", .nextButton = "NextTaskBtn"},
};
const DirtSpotTraits BedroomWeberChild::kTraits{
    .tag = "Weber",
    .spots = 5,
    .holderList = &BedroomWeberObjects::indicator,
    .parking = kWeberParking,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "Grid", .nextButton = "NextTaskBtn"},
};
// The window is opened for presses as soon as the overlay appears, without waiting for the tool's
// trip or the bar.
const DirtSpotTraits BedroomDusterChilds::kTraits{
    .tag = "Duster",
    .spots = 6,
    .holderList = &BedroomDusterObjects::indicator,
    .parking = kDusterParking,
    .ending = DirtEnding::OverlayAtOnce,
    .names = {.popupOpener = "window", .overlay = true},
    .logsDone = true,
};
// This ending resets the count before the tool parks and switches Indicator on just before the
// popup object is armed.
const DirtSpotTraits DinningBroomChilds::kTraits{
    .tag = "Broom",
    .spots = 4,
    .holderList = &DinningBroom::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::OverlayAfterParkingCountedFirst,
    .names = {.popupOpener = "Window", .overlay = true, .indicator = true},
    .raisesDust = true,
    .logsContacts = true,
    .logsHintName = true,
};
const DirtSpotTraits DinningMopChild::kTraits{
    .tag = "Mop",
    .spots = 5,
    .holderList = &DinningMop::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "grid", .nextButton = "NextTaskBtn"},
};
const DirtSpotTraits DinningWeberChilds::kTraits{
    .tag = "Weber",
    .spots = 5,
    .holderList = &DinningWeber::indicator,
    .parking = kWeberParking,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "Grid", .nextButton = "NextTaskBtn"},
};
// The kitchen's dirt is thinner: it fades half as fast again.
const DirtSpotTraits KitchenBroomChilds::kTraits{
    .tag = "Broom",
    .fadePerSecond = 1.5f,
    .spots = 3,
    .holderList = &KitchenBroom::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::OverlayAfterParking,
    .names = {.popupOpener = "Window", .overlay = true},
    .raisesDust = true,
};
// At 1.5 per second, half a second of rubbing takes a spot from alpha 1 to 0.25.
const DirtSpotTraits KitchenMopChild::kTraits{
    .tag = "Mop",
    .fadePerSecond = 1.5f,
    .spots = 5,
    .holderList = &KitchenMop::indicator,
    .parking = kFloorToolParking,
    .toolHeadCollider = true,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "grid", .nextButton = "NextTaskBtn"},
};
const DirtSpotTraits KitchenWeberChilds::kTraits{
    .tag = "Weber",
    .fadePerSecond = 1.5f,
    .spots = 5,
    .holderList = &KitchenWeber::indicator,
    .parking = kWeberParking,
    .ending = DirtEnding::BackToBoard,
    .names = {.board = "Grid", .nextButton = "NextTaskBtn"},
};

// The window's cobwebs: brushed down to a faint trace, and the board's spray
// button opens after the fifth.
const DirtSpotTraits BedPopWeberChild::kTraits{
    .tag = "Weber",
    .cleanAlpha = 0.1f,
    .spots = 5,
    .holderList = &BedPopWeber::indicator,
    .ending = DirtEnding::NextBoardButton,
    .names = {.nextButton = "NextBtn"},
};
// The sink close-up's spots: the soap's foam grows in over the dirt, and the
// shower washes both away. Four of each; the close-up's tools are put away
// where they are, not parked.
const DirtSpotTraits KitchenPopSoapChilds::kTraits{
    .tag = "soap",
    .foamsIn = true,
    .spots = 4,
    .holderList = &KitchenPopSoap::indicator,
    .ending = DirtEnding::NextBoardButton,
    .names = {.nextButton = "nextbtn"},
};
// With rubSound off, rubbing is silent but is timed and fades the spot like the others. The board
// named here is hidden at the end, not shown.
const DirtSpotTraits KitchenPopShowerChilds::kTraits{
    .tag = "Spray",
    .rubSound = false,
    .spots = 4,
    .holderList = &KitchenPopShower::indicator,
    .ending = DirtEnding::CloseupThingsOut,
    .names = {.board = "grid", .sinkThings = true},
};

// --- Fields ----------------------------------------------------------------

void DirtSpotBehaviour::fields(engine::FieldVisitor& v) {
  // An empty name or a false flag means that the class has no such field in its scenes, so it is
  // not visited, and the reference is not asked for by that class's ending.
  const DirtSpotFieldNames& names = traits_.names;
  v.field("parent", parent);
  if (!names.board.empty()) {
    v.field(names.board, board);
  }
  if (!names.nextButton.empty()) {
    v.field(names.nextButton, nextButton);
  }
  if (names.container) {
    v.field("container", container);
  }
  if (!names.popupOpener.empty()) {
    v.field(names.popupOpener, popupOpener);
  }
  if (names.overlay) {
    v.field("Loading", Loading);
    v.field("Moveit", Moveit);
  }
  if (names.indicator) {
    v.field("Indicator", Indicator);
  }
  if (names.sinkThings) {
    v.field("bubble", bubble);
    v.field("things", things);
    v.field("tray", tray);
    v.field("shadows", shadows);
  }
  v.state("oldposition", oldposition);
  v.state("taskCompelete", taskCompelete);
  v.state("counter", counter_);
}

// --- Update ----------------------------------------------------------------

// The fade runs for the rubbing time the frame's contact steps credited (see
// scrub::RubClock), so it is the same at every frame rate, and only between a
// moving contact step and the next resting one. Foam over the spot (the
// sink's) washes away with it.
void DirtSpotBehaviour::update() {
  // Runs before the early returns, so the clock is asked for its credit in each frame, whether or
  // not the spot fades in it.
  const float rubbed = rubClock_.spend();
  // In spite of its name this flag means that rubbing is under way: it is cleared when the tool
  // leaves and when the spot completes, and the fade runs only while it is set.
  if (!taskCompelete) {
    return;
  }
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    warnMissing("its SpriteRenderer");
    return;
  }
  // Reaching the limit merely stops the fade. The spot is counted by onContactStay, in a contact
  // step with the tool still on it.
  if (finished(*sprite)) {
    taskCompelete = false;
    return;
  }
  if (rubbed <= 0) {
    return;
  }
  // A credit of 0.02 s at 1.5 per second changes the alpha by 0.03.
  const float step = traits_.fadePerSecond * rubbed;
  scrub::addAlpha(*sprite, traits_.foamsIn ? step : -step);
  if (bubble) {
    scrub::addAlpha(*bubble, -step);
  }
}

bool DirtSpotBehaviour::finished(const engine::SpriteRenderer& sprite) const {
  // Compared with >= and <= because a step can overshoot the limit. Foam is finished at full
  // alpha, and the window's cobwebs already at 0.1.
  return traits_.foamsIn ? sprite.color.a >= 1 : sprite.color.a <= traits_.cleanAlpha;
}

// --- Contacts --------------------------------------------------------------

void DirtSpotBehaviour::onContactBegin(engine::BoxCollider2D& other) {
  if (!rubbedBy(other)) {
    return;
  }
  // Started before the sound check, so a tool that makes no rubbing sound is timed as well.
  rubClock_.begin(engine().time(), other.gameObject().position());
  if (!traits_.rubSound) {
    return;
  }
  if (auto* sound = feedback()) {
    sound->FrictionSound();
  }
}

void DirtSpotBehaviour::onContactStay(engine::BoxCollider2D& other) {
  if (traits_.logsContacts) {
    engine::Log::info("Collision");
  }
  if (!rubbedBy(other)) {
    return;
  }
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    warnMissing("its SpriteRenderer");
    return;
  }
  // Tested before the clock steps: a spot that is already clean completes at once, with no further
  // movement credited.
  if (finished(*sprite)) {
    complete();
    return;
  }
  auto* sound = traits_.rubSound ? feedback() : nullptr;
  using Step = scrub::RubClock::Step;
  // Must run even when there is no sound to play, because the fade in update() depends on it. What
  // it returns is used below for sound and dust alone.
  const Step step =
      rubClock_.step(taskCompelete, oldposition, other.gameObject().position(), engine().time());
  if (!sound) {
    return;
  }
  // The sound and the dust follow the movement and not the contact: a tool resting on the spot
  // raises no new dust, and the dust is ended.
  if (step == Step::Moved) {
    sound->FrictionSound();
    if (traits_.raisesDust) {
      sound->DustSmoke(gameObject().position());
    }
  } else if (step == Step::Rested && traits_.raisesDust) {
    sound->DustSmoke_End();
  }
}

void DirtSpotBehaviour::onContactEnd(engine::BoxCollider2D& other) {
  if (!rubbedBy(other)) {
    return;
  }
  // Stops the fade but leaves the alpha as it is, so the next contact goes on from the dirt that
  // is left.
  taskCompelete = false;
  rubClock_.stop();
  if (auto* sound = feedback(); sound && traits_.raisesDust) {
    sound->DustSmoke_End();
  }
}

// A completed spot has switched its collider off; contacts still queued in the
// same physics step (a tool with two colliders of its tag) must not count it twice.
bool DirtSpotBehaviour::rubbedBy(const engine::BoxCollider2D& other) const {
  const auto* own = gameObject().getComponent<engine::BoxCollider2D>();
  return own && own->enabled() && other.gameObject().compareTag(traits_.tag);
}

// --- Completion and the task's end -------------------------------------------

void DirtSpotBehaviour::complete() {
  if (auto* sound = feedback()) {
    if (traits_.rubSound) {
      sound->Stop_frictionSound();
    }
    if (traits_.raisesDust) {
      sound->DustSmoke_End();
    } else {
      sound->TaskCompelete_effect(gameObject().position());
    }
  }
  // No null test is needed, because rubbedBy has just found this collider in the same callback.
  // Switching it off also makes the showing hand pass this spot over.
  gameObject().getComponent<engine::BoxCollider2D>()->setEnabled(false);
  ++counter_;
  engine::Log::info(traits_.logsDone ? std::string("Done")
                                     : "counter_value  =" + std::to_string(counter_));
  // Cleared here and not left to onContactEnd, which ignores the tool once this spot's collider is
  // off.
  taskCompelete = false;
  rubClock_.stop();

  // The hint is hidden now (the tool is held); out of the list, the tool's
  // release no longer brings it back.
  engine::GameObject* hint = gameObject().child(0);
  if (!hint) {
    warnMissing("its hint (first child)");
    return;
  }
  if (traits_.logsHintName) {
    engine::Log::info(hint->name());
  }
  removeIndicator(*traits_.holderList, hint);
  // With five mop spots, the fifth to complete makes the count 5 and is the one that runs the
  // ending; the four before it stop here.
  if (counter_ == traits_.spots) {
    endTask();
  }
}

void DirtSpotBehaviour::endTask() {
  // Tween steps may run after this spot is gone with its scene.
  engine::Ref<DirtSpotBehaviour> self(this);
  auto toBoard = [self] {
    if (self) {
      self->backToBoard();
    }
  };
  auto armPopup = [self] {
    if (self) {
      self->counter_ = 0;
      self->armPopupOpener();
    }
  };

  // Where the tool is put away first, the rest of the ending depends on that succeeding, so a
  // scene without the tool stops at the warning.
  switch (traits_.ending) {
    case DirtEnding::BackToBoard:
      if (sendToolAway(true)) {
        parkTool(toBoard);
      }
      break;

    case DirtEnding::ContainerBesideTool:
      if (!container) {
        warnMissing("container");
        return;
      }
      // Both moves start together. The slide takes 0.1 s and the trip 1 s, so the board comes back
      // after the tool has parked.
      engine().tweens().moveLocalY(*container, traits_.containerY, kContainerSlideSeconds);
      if (sendToolAway(true)) {
        parkTool(toBoard);
      }
      break;

    case DirtEnding::ContainerThenTool:
      if (!container) {
        warnMissing("container");
        return;
      }
      // The tool keeps its collider and Drag during the slide and is taken away when the slide
      // completes. The board returns after about 0.1 + 1 = 1.1 s.
      engine()
          .tweens()
          .moveLocalY(*container, traits_.containerY, kContainerSlideSeconds)
          .onComplete([self, toBoard] {
            if (self && self->sendToolAway(false)) {
              self->parkTool(toBoard);
            }
          });
      break;

    case DirtEnding::OverlayAfterParking:
      if (sendToolAway(true)) {
        // The steps are chained: 1 s of parking, then 2 s of overlay, so the popup object opens
        // about 3 s after the last spot. The count is reset at that point too.
        parkTool([self, armPopup] {
          if (self) {
            self->showOverlay(armPopup);
          }
        });
      }
      break;

    case DirtEnding::OverlayAtOnce:
      // The overlay comes first, and if it cannot start the tool is left alone. It gets no
      // callback because the popup object is armed right here.
      if (showOverlay(nullptr) && sendToolAway(true)) {
        parkTool(nullptr);
        counter_ = 0;
        armPopupOpener();
      }
      break;

    case DirtEnding::NextBoardButton:
      if (putToolAway()) {
        enableNextButton();
      }
      break;

    case DirtEnding::OverlayAfterParkingCountedFirst:
      // Reset ahead of the tool check, so the count starts again even if the tool cannot be put
      // away.
      counter_ = 0;
      if (sendToolAway(true)) {
        parkTool([self] {
          if (!self) {
            return;
          }
          self->showOverlay([self] {
            if (!self) {
              return;
            }
            // Without Indicator the popup object is not armed either, since the function returns
            // before that call.
            if (!self->Indicator) {
              self->warnMissing("Indicator");
              return;
            }
            self->Indicator->setActive(true);
            self->armPopupOpener();
          });
        });
      }
      break;

    case DirtEnding::CloseupThingsOut:
      if (putToolAway()) {
        bringThingsOut();
      }
      break;
  }
}

bool DirtSpotBehaviour::putToolAway() {
  if (!sendToolAway(true)) {
    return false;
  }
  // Hides the tool where it stands instead of sending it to a parking place. The success of
  // sendToolAway guarantees that parent is set.
  parent->setActive(false);
  counter_ = 0;
  return true;
}

// The board's work is done: the tray and the outlines take its place, and the
// board behaviour on `things` arms the things.
void DirtSpotBehaviour::bringThingsOut() {
  // All four are tested before anything is switched, so the close-up is not left with its board
  // gone and nothing in its place.
  if (!board || !tray || !shadows || !things) {
    warnMissing("grid, tray, shadows or things");
    return;
  }
  board->setActive(false);
  tray->setActive(true);
  shadows->setActive(true);
  // Sent last, once the tray and the outlines are active.
  engine::sendMessage(*things, "PickUpThings");
}

// The tool leaves the finger at once: without its collider and Drag it can be
// neither rubbed with nor grabbed again.
bool DirtSpotBehaviour::sendToolAway(bool logIt) {
  if (logIt) {
    engine::Log::info("counter");
  }
  if (!parent) {
    warnMissing("parent");
    return false;
  }
  auto* toolCollider = parent->getComponent<engine::BoxCollider2D>();
  if (!toolCollider) {
    warnMissing("the tool's BoxCollider2D");
    return false;
  }
  toolCollider->setEnabled(false);
  if (auto* drag = parent->getComponent<Drag>()) {
    // Removed and not merely disabled. The room board looks for a Drag when it picks the next
    // gesture, so the tool is no longer offered there.
    parent->removeComponent(*drag);
  }
  // These tools carry a second collider on their first child. It has to go off too, or the head
  // could go on rubbing while the tool travels.
  if (traits_.toolHeadCollider) {
    engine::GameObject* head = parent->child(0);
    auto* headCollider = head ? head->getComponent<engine::BoxCollider2D>() : nullptr;
    if (!headCollider) {
      warnMissing("the tool head's BoxCollider2D");
      return false;
    }
    headCollider->setEnabled(false);
  }
  return true;
}

// Dereferences parent without a test, so call it only after sendToolAway has returned true. An
// empty callback is allowed and means that nothing waits for the arrival.
void DirtSpotBehaviour::parkTool(std::function<void()> arrived) {
  auto trip = engine().tweens().moveTo(*parent, traits_.parking, kToolTripSeconds);
  if (arrived) {
    trip.onComplete(std::move(arrived));
  }
}

void DirtSpotBehaviour::backToBoard() {
  // Comes before the board check, so the count is back at 0 even when the board is missing.
  counter_ = 0;
  if (!board) {
    warnMissing(traits_.names.board);
    return;
  }
  board->setActive(true);
  enableNextButton();
}

void DirtSpotBehaviour::enableNextButton() {
  if (!nextButton) {
    warnMissing(traits_.names.nextButton);
    return;
  }
  // Sets the flag and no more; showing the panel, where the ending needs it, is done by
  // backToBoard beforehand.
  nextButton->interactable = true;
}

// The result says that the overlay has started, not that it has ended: the callback runs when the
// bar arrives, 2 s later, and may be empty.
bool DirtSpotBehaviour::showOverlay(std::function<void()> then) {
  if (!Loading) {
    warnMissing("Loading");
    return false;
  }
  Loading->setActive(true);
  if (!Moveit) {
    warnMissing("Moveit");
    return false;
  }
  engine::Ref<DirtSpotBehaviour> self(this);
  engine()
      .tweens()
      .moveX(*Moveit, kOverlayBarEndX, kOverlaySeconds)
      .onComplete([self, then = std::move(then)] {
        if (!self) {
          return;
        }
        // The ad is asked for while the overlay still covers the scene. Without an ads object the
        // step is skipped and the rest goes on as usual.
        if (auto* ads = MobAdsNetwork::instance.get()) {
          ads->ShowInterstitial();
        }
        // Tested again because two seconds have passed since the first check. If the overlay
        // object has gone by now, the callback does not run either.
        if (!self->Loading) {
          self->warnMissing("Loading");
          return;
        }
        self->Loading->setActive(false);
        if (then) {
          then();
        }
      });
  return true;
}

// The popup object plays its attention animation and takes presses from now on.
void DirtSpotBehaviour::armPopupOpener() {
  const std::string_view name = traits_.names.popupOpener;
  if (!popupOpener) {
    warnMissing(name);
    return;
  }
  auto* animator = popupOpener->getComponent<engine::Animator>();
  if (!animator) {
    warnMissing(std::string(name) + "'s Animator");
    return;
  }
  animator->setEnabled(true);
  auto* collider = popupOpener->getComponent<engine::BoxCollider2D>();
  if (!collider) {
    warnMissing(std::string(name) + "'s BoxCollider2D");
    return;
  }
  collider->setEnabled(true);
}

// A broken scene stops the step that needs the missing piece; the warning says
// which one, so the scene can be fixed.
// Every class's count starts fresh with each scene load.
#define TIDYHOUSE_DIRT_SPOT(Type)                                   \
  TIDYHOUSE_BEHAVIOUR(Type);                                        \
  [[maybe_unused]] static const bool tidyhouseCounterReset_##Type = \
      ::engine::BehaviourRegistry::instance().addSceneReset(&Type::resetCounter)

// A new spot class belongs in this list and not just under TIDYHOUSE_BEHAVIOUR. Without the reset,
// leaving after two of five spots would bring the class back with a count of 2, and the third spot
// cleaned on the next visit would end the task.
TIDYHOUSE_DIRT_SPOT(Mop_Child);
TIDYHOUSE_DIRT_SPOT(Weber_child);
TIDYHOUSE_DIRT_SPOT(Dirt_broomChild);
TIDYHOUSE_DIRT_SPOT(Duster_childs);
TIDYHOUSE_DIRT_SPOT(BedroomBroom_child);
TIDYHOUSE_DIRT_SPOT(BedroomMop_child);
TIDYHOUSE_DIRT_SPOT(BedroomWeberChild);
TIDYHOUSE_DIRT_SPOT(BedroomDusterChilds);
TIDYHOUSE_DIRT_SPOT(DinningBroomChilds);
TIDYHOUSE_DIRT_SPOT(DinningMopChild);
TIDYHOUSE_DIRT_SPOT(DinningWeberChilds);
TIDYHOUSE_DIRT_SPOT(KitchenBroomChilds);
TIDYHOUSE_DIRT_SPOT(KitchenMopChild);
TIDYHOUSE_DIRT_SPOT(KitchenWeberChilds);
TIDYHOUSE_DIRT_SPOT(BedPopWeberChild);
TIDYHOUSE_DIRT_SPOT(KitchenPopSoapChilds);
TIDYHOUSE_DIRT_SPOT(KitchenPopShowerChilds);
