#pragma once

#include <vector>

#include "cleaning/drag.hpp"
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

// The list close-ups: pieces are pulled out of a list, one icon per piece, and
// dropped onto their outlined slots. Two lists play by this rule, told apart
// by the name of the list object: the kitchen's pipe ("KitchenPipeGrid", seven
// pieces; when whole, the drip stops and the fridge can be opened) and the
// dining room's cupboard ("grid (1)", twelve pieces in a scrolling list; when
// full, the room's next step shows).
//
// While an icon is held, its picture in the list is off and its dummy sprite is
// drawn in its place above everything; the icon's slot shows, blinking. When
// the dummy sprite's centre comes within the slot's sprite, the piece is
// placed: the slot's outline goes, the placed piece (the slot's first child)
// shows, and the icon loses its collider for good. The test compares x and y
// only: a flat sprite has no depth, and the dummy need not share the slot's z.
//
// The cupboard's list shows only the pieces still to place: after each
// placement the pieces left close up into the first places of the list, in
// their order, the placed piece's tile (a child of the list's "Tiles" of the
// icon's name, if there is one) goes, and the list slides back to its start,
// so the next piece is always in view. The pipe's list is one short row that
// is never scrolled and has no tiles; it stays as it is.
//
// An icon's picture is its Image when the list is UI, otherwise its sprite.
// The dummy sprite is drawn where the icon is: as a child of the icon it moves
// with it; kept outside the list (so that the list's clipping cannot cut it
// off), it is put on the icon at the press and follows it every step.
class DumoDrag final : public engine::Behaviour {
 public:
  static constexpr int kHeldSortingOrder = Drag::kHeldSortingOrder;
  static constexpr int kPipePieces = 7;
  static constexpr int kCupboardPieces = 12;
  static constexpr double kCloseDelay = 2.0;
  static constexpr float kCloseUpSeconds = 0.25f;

  // The pieces placed so far, shared by the icons of both lists. It starts at
  // 0 on every scene load: a list left half done would otherwise carry its
  // count into the next visit, and as the end is found by equality a carried
  // count can step past a list's total so that the list never ends.
  static inline int counter = 0;
  static void resetCounter() { counter = 0; }

  // The icon's world position minus the finger's, taken at the press.
  engine::Vec3 offset;
  // The dummy sprites this icon has counted: never more than its own.
  std::vector<engine::Ref<engine::GameObject>> abc;
  Notification ActionDownEvent;
  Notification ActionMoveEvent;
  Notification ActionUpEvent;
  engine::Vec3 posmop;                          // home, relative to the icon's parent
  engine::Ref<engine::GameObject> subchild;     // the slot; its first child is the placed piece
  engine::Ref<engine::GameObject> Dumi_Sprite;  // drawn instead of the icon while held
  engine::Ref<engine::GameObject> PopUp;        // the close-up, closed at the end
  engine::Ref<engine::GameObject> PopGrid;      // the list; its name picks the rules
  engine::Ref<engine::GameObject> fix;          // the pipe's drip
  engine::Ref<engine::GameObject> frig;         // the fridge, armed when the pipe is whole
  engine::Ref<engine::GameObject> Next;         // shown when the cupboard is full
  bool TaskDone = false;
  int Temp = 0;  // the dummy sprite's own sorting order
  // Locked while a cupboard icon is held, so the list keeps still under the finger.
  engine::Ref<engine::ScrollView> myscroll;

  void fields(engine::FieldVisitor& v) override;

  void start() override;

  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

 private:
  bool inCupboard() const;
  bool inPipe() const;
  void setScrollLocked(bool locked);
  // Puts a dummy sprite that lives outside the icon onto the icon.
  void keepDummyOnIcon();
  bool dummyInSlot() const;
  void place();
  void closeUpList();
  void closePipeLater();
  void closeCupboardLater();
};
