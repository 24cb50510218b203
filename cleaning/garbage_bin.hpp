#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// Bins: the rooms' garbage bins, the bathroom's laundry tub and the small bin
// of the kitchen sink popup. A piece of garbage (or a dirty cloth) dragged onto
// a bin leaves the finger at the first touch, becomes the bin's child and hops
// in; it counts when its hop ends, not when it touches. The piece that
// completes the count sends a room bin gliding away to its parking place,
// carrying every piece with it, and only then brings the room's board panel
// back with the next button enabled. The popup bin hides itself instead and
// shows what comes next in the popup.
//
// The six bin classes are one behaviour, `BinBehaviour`; each class only adds
// its row of `BinTraits`. The count belongs to the bin itself, so every visit
// to a room starts with an empty bin.

// Everything that tells one bin class from another.
struct BinTraits {
  std::string_view tag;  // of the pieces the bin takes
  // The garbage holder's list that holds the pieces' hints.
  std::vector<engine::Ref<engine::GameObject>>* hintList = nullptr;
  // The completion burst plays where the piece touched the bin, or at the bin.
  bool burstAtItem = false;
  int sortingOrder = 0;  // of a piece inside the bin
  engine::Vec2 hopTo;    // world position at the end of the hop, at z = 0
  float jumpPower = 0;   // height of the hop in scene units
  float hopSeconds = 0;
  int target = 0;  // pieces that fill the bin
  // Where a full room bin glides to; none for the popup bin, which hides itself.
  std::optional<engine::Vec2> parking;
  std::string_view nextButtonField;  // "NextTaskBtn", "nexttaskbtn" or none
};

class BinBehaviour : public engine::Behaviour {
 public:
  static constexpr float kParkingSeconds = 1.0f;

  void fields(engine::FieldVisitor& v) override;
  void onContactBegin(engine::BoxCollider2D& other) override;

  // The room's board panel; for the popup bin, what shows once it is done.
  engine::Ref<engine::GameObject> grid;
  engine::Ref<engine::Button> nextButton;  // named as the traits say

 protected:
  explicit BinBehaviour(const BinTraits& traits) : traits_(traits) {}

 private:
  void takeIn(engine::GameObject& item, engine::BoxCollider2D& itemCollider);
  void countLanded();
  void leaveRoom();

  const BinTraits& traits_;
  int counter = 0;
};

// Gives each bin class its traits.
template <class Derived>
class Bin : public BinBehaviour {
 protected:
  Bin() : BinBehaviour(Derived::kTraits) {}
};

// The four rooms' garbage bins.
class Dustbin final : public Bin<Dustbin> {
 public:
  static const BinTraits kTraits;
};
class BedRoomDustbin final : public Bin<BedRoomDustbin> {
 public:
  static const BinTraits kTraits;
};
class DinningDustbin final : public Bin<DinningDustbin> {
 public:
  static const BinTraits kTraits;
};
class KitchenDustbin final : public Bin<KitchenDustbin> {
 public:
  static const BinTraits kTraits;
};
// The bathroom's laundry tub, which takes dirty clothes.
class Tub final : public Bin<Tub> {
 public:
  static const BinTraits kTraits;
};
// The kitchen sink popup's bin: its garbage blinks as soon as the bin first
// becomes active.
class KitchenPopBin final : public Bin<KitchenPopBin> {
 public:
  static const BinTraits kTraits;

  void fields(engine::FieldVisitor& v) override;
  void start() override;

  // The hints of the popup's garbage.
  std::vector<engine::Ref<engine::GameObject>> childs;
};
