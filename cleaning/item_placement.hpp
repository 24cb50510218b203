#pragma once

#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

class fadeinout;

// What the thing that completes the count sets going.
enum class PlacementEnding {
  ShowBoard,          // the room's board panel comes back at once
  CloseCloseupLater,  // 2 s later the close-up closes and `Next` shows
};

// Putting loose things back: every outline of a room carries its room's
// placement behaviour. The instant a dragged thing touches the outline with its
// own tag it snaps onto it, upright, leaves the finger and stays there for good,
// no longer shining. The thing that completes the room shows the room's board
// panel, whether or not a board task is running.
//
// The five placement classes are one behaviour, `PlacementBehaviour`; each
// class only adds its row of `PlacementTraits` and its own class-wide count
// through `Placement<Derived>`. The count is shared by every outline of the
// room; it starts fresh whenever a scene loads, so a room left half tidied is
// tidied in full on the next visit rather than finishing early, and it goes
// back to 0 when the room is done.
//
// The kitchen's close-ups (the sink's dish rack, the fridge's shelves) use the
// fifth class, `KitchenPopThingS_childs`: their things are drawn above the
// close-up's tray, no thing shines, and the last outline stays shown until the
// close-up closes, 2 s after the last thing lands, to show what comes next.

// Everything that tells one placement class from another.
struct PlacementTraits {
  int target = 0;  // things of the room
  // The item holder's list that holds the room's things.
  std::vector<engine::Ref<engine::GameObject>>* hintList = nullptr;
  // In the bathroom an outline stays shown once its thing is on it, except the
  // outline of the thing that completes the room.
  bool outlinesStay = false;
  // A thing drawn one sorting order below the others once placed, behind its
  // neighbours (the kitchen's bread pot); empty for none.
  std::string_view lowerThingName;
  int placedOrder = 4;  // the sorting order of a placed thing
  PlacementEnding ending = PlacementEnding::ShowBoard;
};

class PlacementBehaviour : public engine::Behaviour {
 public:
  static constexpr double kCloseDelay = 2.0;

  void fields(engine::FieldVisitor& v) override;
  void onContactBegin(engine::BoxCollider2D& other) override;

  engine::Ref<engine::GameObject> grid;  // the room's board panel
  // For a close-up: the close-up, and what it shows when it closes.
  engine::Ref<engine::GameObject> popUp;
  engine::Ref<engine::GameObject> Next;

 protected:
  PlacementBehaviour(const PlacementTraits& traits, int& counter)
      : traits_(traits), counter_(counter) {}

 private:
  void place(engine::GameObject& thing, engine::BoxCollider2D& thingCollider);
  void roomDone(fadeinout* outlineBlink);
  void closeLater();

  const PlacementTraits& traits_;
  int& counter_;
};

// Gives each placement class its traits and a count of its own.
template <class Derived>
class Placement : public PlacementBehaviour {
 public:
  static void resetCounter() { counter = 0; }

 protected:
  Placement() : PlacementBehaviour(Derived::kTraits, counter) {}

 private:
  static inline int counter = 0;
};

// Bathroom.
class collisionthings final : public Placement<collisionthings> {
 public:
  static const PlacementTraits kTraits;
};
// Bedroom.
class BedRoomCollisionWithThings final : public Placement<BedRoomCollisionWithThings> {
 public:
  static const PlacementTraits kTraits;
};
// Dining room.
class DinningThingsShaodws final : public Placement<DinningThingsShaodws> {
 public:
  static const PlacementTraits kTraits;
};
// Kitchen.
class KitchenThingsShadows final : public Placement<KitchenThingsShadows> {
 public:
  static const PlacementTraits kTraits;
};
// The kitchen's close-ups.
class KitchenPopThingS_childs final : public Placement<KitchenPopThingS_childs> {
 public:
  static const PlacementTraits kTraits;
};
