#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "cleaning/scrub.hpp"
#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// Dirt spots: floor stains, dust, cobwebs and dusty surfaces that fade while
// the right tool is rubbed over them. Every room's tool task is run by its
// spots once the board has armed them: each spot fades while the tool moves
// over it, bursts and counts itself when it is gone, and the spot that
// completes the count sends the tool away and ends the task.
//
// The seventeen spot classes (one per room and tool, the cobwebs of the bedroom
// window's close-up, and the kitchen sink's soap and shower spots) are one
// behaviour, `DirtSpotBehaviour`; each class only adds its row of
// `DirtSpotTraits` and its own class-wide count through `DirtSpot<Derived>`.
//
// The sink's soap spots run the rule the other way round: their sprite is foam
// that grows in while the soap is rubbed, and the spot is done when it is
// opaque. The sink's dirty spots fade like any dirt and wash the foam over
// them away with them; the shower sounds by itself, so they play no rubbing
// sound.
//
// The count belongs to the class, not the spot: all spots of a task share it.
// Besides the task's end, every scene load resets it (each class registers a
// scene reset), so a room left in the middle of a task is played in full on
// the next visit instead of ending after fewer spots.

// How a task ends once its last spot is clean.
enum class DirtEnding {
  // Tool away and parked; then the board panel comes back with the next button.
  BackToBoard,
  // The container slides up while the tool parks; then back to the board.
  ContainerBesideTool,
  // The container slides up first; then the tool goes away, parks, and the board comes back.
  ContainerThenTool,
  // Tool away and parked; then the loading overlay, whose end resets the count
  // and arms the object that opens the room's popup.
  OverlayAfterParking,
  // Overlay, tool away, parking, count reset and popup object, all at once.
  OverlayAtOnce,
  // Count reset first; tool away and parked; then the overlay, whose end shows
  // the door's hint and arms the popup object.
  OverlayAfterParkingCountedFirst,
  // In a close-up: the tool is put away where it is (hidden, no trip), the
  // count reset, and the close-up board's next button opens; the board stays
  // as it is.
  NextBoardButton,
  // Close-up steps: tool put away and count reset; the board goes, the tray
  // and the outlines come, and the close-up's things are armed.
  CloseupThingsOut,
};

// The scene names of the references a class uses; an empty name means the
// class has no such field.
struct DirtSpotFieldNames {
  std::string_view board;        // the room's board panel
  std::string_view nextButton;   // the room's next button, or the close-up board's
  bool container = false;        // the broom's container, slid along its local y
  std::string_view popupOpener;  // the object whose press opens the room's popup
  bool overlay = false;          // `Loading` and `Moveit`
  bool indicator = false;        // `Indicator`, the hint over the dining room door
  // `bubble`, `things`, `tray` and `shadows`: the sink's foam over the spot,
  // the board behaviour's object, and what the end of the step shows.
  bool sinkThings = false;
};

// Everything that tells one spot class from another.
struct DirtSpotTraits {
  std::string_view tag;  // of the collider that rubs the spot
  float fadePerSecond = 1;
  // The spot is clean once its alpha is down to this. The window's cobwebs
  // stop at a faint trace: the glass behind them reads as clean, yet the child
  // still sees where each one hung.
  float cleanAlpha = 0;
  // The sprite grows in to opaque instead of fading out.
  bool foamsIn = false;
  // The rubbing sound plays while the tool moves over the spot.
  bool rubSound = true;
  int spots = 0;  // spots of the task; the one that completes the count ends it
  // The tool holder's list that holds the spots' hints.
  std::vector<engine::Ref<engine::GameObject>>* holderList = nullptr;
  engine::Vec3 parking;  // where the tool goes when the task ends
  // Mops and brooms rub with their head, the tool's first child, which is
  // switched off with the tool.
  bool toolHeadCollider = false;
  DirtEnding ending = DirtEnding::BackToBoard;
  DirtSpotFieldNames names;
  // Brooms puff dust while they move and play no completion burst.
  bool raisesDust = false;
  // Dusters log "Done" on completion instead of the count.
  bool logsDone = false;
  // Logs "Collision" at the start of every contact step.
  bool logsContacts = false;
  // Logs the name of the spot's hint when the spot completes.
  bool logsHintName = false;
  float containerY = 0;  // the container's local y at the end of its slide
};

// One dirt spot: the sprite on the spot's object fades while the tool moves over
// it; its first child is its hint.
class DirtSpotBehaviour : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void update() override;
  void onContactBegin(engine::BoxCollider2D& other) override;
  void onContactStay(engine::BoxCollider2D& other) override;
  void onContactEnd(engine::BoxCollider2D& other) override;

  // Scene references; the scene names them as the class's traits say.
  engine::Ref<engine::GameObject> parent;  // the tool
  engine::Ref<engine::GameObject> board;   // "grid" or "Grid"
  engine::Ref<engine::Button> nextButton;  // "nexttaskbtn", "NextTaskBtn" or "NextBtn"
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::GameObject> popupOpener;  // "mirror", "window" or "Window"
  // The popup openers look at `Loading` and refuse to open while it shows.
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::GameObject> Moveit;
  engine::Ref<engine::GameObject> Indicator;
  engine::Ref<engine::SpriteRenderer> bubble;
  engine::Ref<engine::GameObject> things;
  engine::Ref<engine::GameObject> tray;
  engine::Ref<engine::GameObject> shadows;

 protected:
  DirtSpotBehaviour(const DirtSpotTraits& traits, int& counter)
      : traits_(traits), counter_(counter) {}

 private:
  bool rubbedBy(const engine::BoxCollider2D& other) const;
  // Faded out, or for foam grown in.
  bool finished(const engine::SpriteRenderer& sprite) const;
  // Ends a close-up step: the tool goes and the count starts over.
  bool putToolAway();
  void bringThingsOut();
  void complete();
  void endTask();
  // False when the scene lacks a piece of the tool: the ending stops there.
  bool sendToolAway(bool logIt);
  // Moves the tool to its parking place; the step (if any) runs when it arrives.
  void parkTool(std::function<void()> arrived);
  void backToBoard();
  void enableNextButton();
  // Shows the loading overlay; `then` runs after the interstitial request.
  bool showOverlay(std::function<void()> then);
  void armPopupOpener();

  const DirtSpotTraits& traits_;
  int& counter_;
  engine::Vec3 oldposition;
  bool taskCompelete = false;
  scrub::RubClock rubClock_;
};

// Gives each spot class its traits and a count of its own.
template <class Derived>
class DirtSpot : public DirtSpotBehaviour {
 public:
  static void resetCounter() { counter = 0; }

 protected:
  DirtSpot() : DirtSpotBehaviour(Derived::kTraits, counter) {}

 private:
  static inline int counter = 0;
};

// Bathroom.
class Mop_Child final : public DirtSpot<Mop_Child> {
 public:
  static const DirtSpotTraits kTraits;
};

class Weber_child final : public DirtSpot<Weber_child> {
 public:
  static const DirtSpotTraits kTraits;
};

class Dirt_broomChild final : public DirtSpot<Dirt_broomChild> {
 public:
  static const DirtSpotTraits kTraits;
};

class Duster_childs final : public DirtSpot<Duster_childs> {
 public:
  static const DirtSpotTraits kTraits;
};

// Bedroom.
class BedroomBroom_child final : public DirtSpot<BedroomBroom_child> {
 public:
  static const DirtSpotTraits kTraits;
};

class BedroomMop_child final : public DirtSpot<BedroomMop_child> {
 public:
  static const DirtSpotTraits kTraits;
};

class BedroomWeberChild final : public DirtSpot<BedroomWeberChild> {
 public:
  static const DirtSpotTraits kTraits;
};

class BedroomDusterChilds final : public DirtSpot<BedroomDusterChilds> {
 public:
  static const DirtSpotTraits kTraits;
};

// Dining room.
class DinningBroomChilds final : public DirtSpot<DinningBroomChilds> {
 public:
  static const DirtSpotTraits kTraits;
};

class DinningMopChild final : public DirtSpot<DinningMopChild> {
 public:
  static const DirtSpotTraits kTraits;
};

class DinningWeberChilds final : public DirtSpot<DinningWeberChilds> {
 public:
  static const DirtSpotTraits kTraits;
};

// Kitchen.
class KitchenBroomChilds final : public DirtSpot<KitchenBroomChilds> {
 public:
  static const DirtSpotTraits kTraits;
};

class KitchenMopChild final : public DirtSpot<KitchenMopChild> {
 public:
  static const DirtSpotTraits kTraits;
};

class KitchenWeberChilds final : public DirtSpot<KitchenWeberChilds> {
 public:
  static const DirtSpotTraits kTraits;
};

// The bedroom window's close-up: the cobwebs in the window's corners, the
// board's first step (cleaning/window_spots.hpp has the water spots of the
// steps after it).
class BedPopWeberChild final : public DirtSpot<BedPopWeberChild> {
 public:
  static const DirtSpotTraits kTraits;
};

// The kitchen sink close-up: soap foams the four spots, then the shower washes
// dirt and foam away.
class KitchenPopSoapChilds final : public DirtSpot<KitchenPopSoapChilds> {
 public:
  static const DirtSpotTraits kTraits;
};

class KitchenPopShowerChilds final : public DirtSpot<KitchenPopShowerChilds> {
 public:
  static const DirtSpotTraits kTraits;
};
