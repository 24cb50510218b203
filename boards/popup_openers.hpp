#pragma once

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cleaning/dirt_spot.hpp"
#include "engine/component.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The openers of the close-ups: the mirror, the toilet, the bedroom window, the
// dining room's cupboard door, the kitchen sink and the fridge. An opener starts
// inert; the end of an earlier task arms it (switches on its collider and its
// attention animation or pulse). The first press on the armed object opens the
// close-up and spends the opener for the rest of the visit.
//
// Most openers are guarded by the room task that arms them: while that task's
// loading overlay shows, presses on the opener are ignored and it stays armed.
// The guard is the first dirt spot of the task's class found in the scene when
// the opener starts; every spot of the class names the same overlay.
//
// The six opener classes are one behaviour, `PopupOpener`, with a row of
// `OpenerTraits` each: the scene names of the objects it shows and hides, and
// what it does to itself.

// An object the opener shows or hides, by its scene field name.
struct OpenerField {
  std::string_view name;
  bool shows = true;  // false: hidden when the close-up opens
};

// What the opener does to itself when it opens.
enum class OpenerSpent {
  ColliderDisabled,
  ColliderDestroyed,
};

struct OpenerTraits {
  std::span<const OpenerField> objects;
  OpenerSpent spent = OpenerSpent::ColliderDisabled;
  bool stopsAnimator = true;
  bool resetsScale = false;  // back to (1, 1, 1) from wherever its animation left it
  bool stopsPulse = false;   // the toilet breathes with a scale pulse instead
  bool hidesFirstChild = false;
  bool hidesGuardIndicator = false;
};

// Finds an opener's guard in the scene; null for openers that have none.
using GuardFinder = DirtSpotBehaviour* (*)(engine::Engine&);

class PopupOpener : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void onPointerDown() override;

 protected:
  PopupOpener(const OpenerTraits& traits, GuardFinder findGuard)
      : traits_(traits), findGuard_(findGuard), objects_(traits.objects.size()) {}

 private:
  bool guarded() const { return findGuard_ != nullptr; }
  bool overlayShows() const;
  void open();

  const OpenerTraits& traits_;
  GuardFinder findGuard_;
  std::vector<engine::Ref<engine::GameObject>> objects_;  // as the traits list them
  engine::Ref<DirtSpotBehaviour> manager;
};

// The first spot of class Guard in the scene, in hierarchy order, or null.
template <class Guard>
DirtSpotBehaviour* firstSpotOf(engine::Engine& engine) {
  for (engine::GameObject* object : engine.objectsInHierarchyOrder()) {
    if (auto* spot = object->getComponent<Guard>()) {
      return spot;
    }
  }
  return nullptr;
}

// Gives an opener class its traits and, unless Guard is void, its guard class.
template <class Derived, class Guard = void>
class Opener : public PopupOpener {
 protected:
  Opener() : PopupOpener(Derived::kTraits, guardFinder()) {}

 private:
  static GuardFinder guardFinder() {
    if constexpr (std::is_void_v<Guard>) {
      return nullptr;
    } else {
      return &firstSpotOf<Guard>;
    }
  }
};

// Bathroom.
class OpenMirrorPopUp final : public Opener<OpenMirrorPopUp, Duster_childs> {
 public:
  static const OpenerTraits kTraits;
};
class TaoiletOPopUp final : public Opener<TaoiletOPopUp> {
 public:
  static const OpenerTraits kTraits;
};

// Bedroom.
class BedroomWindow final : public Opener<BedroomWindow, BedroomDusterChilds> {
 public:
  static const OpenerTraits kTraits;
};

// Dining room.
class DinningDoorPopUp final : public Opener<DinningDoorPopUp, DinningBroomChilds> {
 public:
  static const OpenerTraits kTraits;
};

// Kitchen.
class KitchenPop final : public Opener<KitchenPop, KitchenBroomChilds> {
 public:
  static const OpenerTraits kTraits;
};
class KitchenFrig final : public Opener<KitchenFrig> {
 public:
  static const OpenerTraits kTraits;
};
