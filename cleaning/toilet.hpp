#pragma once

#include "cleaning/scrub.hpp"
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The toilet close-up: five steps played in a chain from the close-up's board
// (boards/popup_boards.hpp): spray the germs, dust the tank, pour the cleaner,
// scrub the bowl to foam, rinse it clean. Each step ends by spending its own
// board button and opening (and pulsing) the next one; the rinse closes the
// close-up 2 s after the bowl is clean and shows what comes next.
//
// The board only shows each tool; the tools carry a Drag of their own. Board
// buttons are scene objects carrying a Button and a ScaleBtnEffect.

// A germ. The germ killer squishes it: its squish animation plays (the tool
// freezes meanwhile), and at the animation's end the germ is gone and the tool
// can be picked up again. The fifth germ ends the step.
class KillGerms final : public engine::Behaviour {
 public:
  static constexpr int kGerms = 5;
  // The container's local y when the germs are gone.
  static constexpr float kContainerY = 37;
  static constexpr float kContainerSeconds = 0.1f;

  static inline int counter = 0;  // germs finished, shared by all germs
  static void resetCounter() { counter = 0; }

  engine::Ref<engine::GameObject> parent;  // the germ killer
  engine::Ref<engine::GameObject> container;
  engine::Ref<engine::GameObject> btn;  // the next board button
  engine::Ref<engine::GameObject> previousbtn;

  void fields(engine::FieldVisitor& v) override;
  void onContactBegin(engine::BoxCollider2D& other) override;
  static void operations(engine::OperationTable<KillGerms>& ops);

  // Called by the germ's squish animation at its end.
  void OnComlete();

 private:
  void endStep();
};

// The dust on the tank: a single dirt spot that fades under the duster, with
// the dust smoke at the finger instead of a completion burst.
class RemoveToiletDust final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> parent;  // the duster
  engine::Ref<engine::GameObject> nextbtn;
  engine::Ref<engine::GameObject> prevbtn;

  void fields(engine::FieldVisitor& v) override;
  void update() override;
  void onContactBegin(engine::BoxCollider2D& other) override;
  void onContactStay(engine::BoxCollider2D& other) override;
  void onContactEnd(engine::BoxCollider2D& other) override;

 private:
  void done();

  bool taskCompelete = false;
  engine::Vec3 oldposition;
  scrub::RubClock rubClock_;
};

// The stain in the bowl, in two phases by the tool that touches it: the scrub
// stick builds the foam up, then the rinse spray washes foam, cleaner and dirt
// away together. The stain's own sprite is the dirt (`ToiletDirt`).
class ToiletDustRemove final : public engine::Behaviour {
 public:
  static constexpr double kCloseDelay = 2.0;

  engine::Ref<engine::GameObject> parent;   // the scrub stick
  engine::Ref<engine::GameObject> parent1;  // the rinse spray
  // The foam; its first child is a second foam that always changes with it.
  engine::Ref<engine::SpriteRenderer> bubbles;
  engine::Ref<engine::SpriteRenderer> HarpicLayer;
  engine::Ref<engine::SpriteRenderer> ToiletDirt;
  engine::Ref<engine::GameObject> Pop_Up;
  engine::Ref<engine::GameObject> Pop_Up_Grid;
  engine::Ref<engine::GameObject> Next;
  engine::Ref<engine::GameObject> nextbtn;
  engine::Ref<engine::GameObject> prevbtn;

  void fields(engine::FieldVisitor& v) override;
  void update() override;
  void onContactBegin(engine::BoxCollider2D& other) override;
  void onContactStay(engine::BoxCollider2D& other) override;
  void onContactEnd(engine::BoxCollider2D& other) override;

 private:
  void scrub(const engine::BoxCollider2D& stick);
  void rinse(const engine::BoxCollider2D& spray);
  void closeLater();
  engine::SpriteRenderer* secondFoam() const;

  bool taskCompelete = false;
  bool taskCompelete1 = false;
  engine::Vec3 oldposition;
  scrub::RubClock rubClock_;
};

// The cleaner bottle: shown by the board, it pours by itself; its animation
// calls `Oncompelete` at the end.
class Harpiccleaner final : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> prevbtn;
  engine::Ref<engine::GameObject> nextbtn;
  engine::Ref<engine::GameObject> child;  // the pouring gel, gone at the end

  void fields(engine::FieldVisitor& v) override;
  static void operations(engine::OperationTable<Harpiccleaner>& ops);

  void Oncompelete();
};

// A tool whose target breathes with the small scale pulse while the tool is
// held, to show where it goes: the duster and the scrub stick.
class TargetPulseWhileHeld : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> child;  // the target

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
  void onPointerUp() override;
};

class ToiletDuster final : public TargetPulseWhileHeld {};
class Stainremove final : public TargetPulseWhileHeld {};

// A spray that sprays (particles and its own sound) while it is held: the germ
// killer and the rinse spray.
class SprayWhileHeld : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> particles;

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
  void onPointerUp() override;
};

class germremover final : public SprayWhileHeld {};
class SrayToClean final : public SprayWhileHeld {};
