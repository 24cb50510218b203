#pragma once

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The mirror close-up: three things lie about, and each belongs on a slot of
// the mirror's shelf. Pressing a thing shows its slot, blinking; a thing that
// touches a slot vanishes and the slot shows the thing in its place. The third
// filled slot sparkles, and 2 s later the close-up closes and the toilet starts
// to breathe, ready to be opened.

// A slot on the shelf. Any thing tagged "Mirror" fills any slot: in play the
// slot shown is the held thing's own.
class MirrorVisible final : public engine::Behaviour {
 public:
  static constexpr int kSlots = 3;
  static constexpr double kCloseDelay = 2.0;

  static inline int counter = 0;  // slots filled, shared by the three slots
  static void resetCounter() { counter = 0; }

  engine::Ref<engine::GameObject> toilet;  // opened next, through its collider
  engine::Ref<engine::GameObject> parent;  // the close-up

  void fields(engine::FieldVisitor& v) override;
  void onContactBegin(engine::BoxCollider2D& other) override;

 private:
  void closeLater();
};

// A thing of the mirror close-up; `parent` is its slot.
class Mirrorbtns final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> parent;

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
  void onPointerUp() override;
};
