/*
 * Opens a close-up when its opener is pressed, and spends the opener in doing so. start() looks up
 * the guarding task once, and each press asks that guard whether its overlay shows before open()
 * runs. open() works in a fixed order: first the opener itself, then the listed objects, then the
 * optional first child and guard indicator. fields() must have bound objects_ by then, in the
 * order of the traits' list.
 */
#include "boards/popup_openers.hpp"

#include <array>
#include <string>

#include "engine/animation.hpp"
#include "engine/components.hpp"
#include "feedback/motion_helpers.hpp"

namespace {

constexpr std::array kMirrorObjects{OpenerField{"popup"}};
constexpr std::array kToiletObjects{OpenerField{"popup"}, OpenerField{"popUp_grid"}};
constexpr std::array kWindowObjects{OpenerField{"grid"}, OpenerField{"popup"},
                                    OpenerField{"dirt", false}};
constexpr std::array kDoorObjects{OpenerField{"jug", false}, OpenerField{"salt", false},
                                  OpenerField{"popUp"}, OpenerField{"grid"}};
constexpr std::array kSinkObjects{OpenerField{"SinkPopUp"}, OpenerField{"SGrid"}};
constexpr std::array kFridgeObjects{OpenerField{"popUp"}, OpenerField{"PopGrid", false}};

}  // namespace

// --- The family, one row per opener ------------------------------------------

const OpenerTraits OpenMirrorPopUp::kTraits{
    .objects = kMirrorObjects,
    .spent = OpenerSpent::ColliderDestroyed,
    .resetsScale = true,
    .hidesFirstChild = true,
};
// This opener has no guard class, so start() looks for nothing and no overlay can hold back a
// press.
const OpenerTraits TaoiletOPopUp::kTraits{
    .objects = kToiletObjects,
    .stopsAnimator = false,
    .stopsPulse = true,
};
const OpenerTraits BedroomWindow::kTraits{
    .objects = kWindowObjects,
};
// Hiding the indicator goes through the guard, so this flag needs an opener class that names one.
const OpenerTraits DinningDoorPopUp::kTraits{
    .objects = kDoorObjects,
    .resetsScale = true,
    .hidesGuardIndicator = true,
};
const OpenerTraits KitchenPop::kTraits{
    .objects = kSinkObjects,
};
const OpenerTraits KitchenFrig::kTraits{
    .objects = kFridgeObjects,
    .resetsScale = true,
};

// --- Fields ----------------------------------------------------------------

void PopupOpener::fields(engine::FieldVisitor& v) {
  for (std::size_t i = 0; i < traits_.objects.size(); ++i) {
    v.field(traits_.objects[i].name, objects_[i]);
  }
  if (guarded()) {
    // A local reference to the guard's object is handed to the visitor, so visiting leaves manager
    // itself unchanged.
    engine::Ref<engine::GameObject> spot(manager ? &manager->gameObject() : nullptr);
    v.state("manager", spot);
  }
}

// --- Start step --------------------------------------------------------------

void PopupOpener::start() {
  if (!guarded()) {
    return;
  }
  // A guard that isn't found gives a warning but doesn't block the opener: overlayShows() is false
  // without a manager, and presses go through.
  manager = findGuard_(engine());
  if (!manager) {
    warnMissing("the task that guards it");
  }
}

// --- Input -------------------------------------------------------------------

// Only an armed opener is pressed: the arming switched its collider on.
void PopupOpener::onPointerDown() {
  if (overlayShows()) {
    return;
  }
  open();
}

bool PopupOpener::overlayShows() const {
  return manager && manager->Loading && manager->Loading->activeInHierarchy();
}

void PopupOpener::open() {
  engine::GameObject& self = gameObject();
  if (traits_.stopsAnimator) {
    if (auto* animator = self.getComponent<engine::Animator>()) {
      animator->setEnabled(false);
    }
  }
  // Comes after the animator is switched off, so a running animation can't write its own scale
  // over this one.
  if (traits_.resetsScale) {
    self.setLocalScale({1, 1, 1});
  }
  // The opener is spent before the close-up's objects are touched, so it stays spent even if one
  // of them turns out to be missing below.
  if (auto* collider = self.getComponent<engine::BoxCollider2D>()) {
    if (traits_.spent == OpenerSpent::ColliderDestroyed) {
      self.removeComponent(*collider);
    } else {
      collider->setEnabled(false);
    }
  }
  if (traits_.stopsPulse) {
    stopPulse(self);
  }
  for (std::size_t i = 0; i < traits_.objects.size(); ++i) {
    const OpenerField& field = traits_.objects[i];
    // Objects handled before the missing one keep their new state. If the sink's "SGrid" is
    // missing, "SinkPopUp" is already showing when the warning comes, and the steps after this
    // loop are skipped.
    if (!objects_[i]) {
      warnMissing(field.name);
      return;
    }
    objects_[i]->setActive(field.shows);
  }
  if (traits_.hidesFirstChild) {
    if (engine::GameObject* first = self.child(0)) {
      first->setActive(false);
    }
  }
  if (traits_.hidesGuardIndicator) {
    if (!manager || !manager->Indicator) {
      warnMissing("the guard's Indicator");
      return;
    }
    manager->Indicator->setActive(false);
  }
}

TIDYHOUSE_BEHAVIOUR(OpenMirrorPopUp);
TIDYHOUSE_BEHAVIOUR(TaoiletOPopUp);
TIDYHOUSE_BEHAVIOUR(BedroomWindow);
TIDYHOUSE_BEHAVIOUR(DinningDoorPopUp);
TIDYHOUSE_BEHAVIOUR(KitchenPop);
TIDYHOUSE_BEHAVIOUR(KitchenFrig);
