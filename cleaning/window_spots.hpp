#pragma once

#include <string_view>
#include <vector>

#include "cleaning/scrub.hpp"
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The water spots on the bedroom window's glass, in the close-up that the
// window opens. Each spot is washed in three steps of the close-up's board
// (boards/popup_boards.hpp), after the cobwebs (`BedPopWeberChild`, a dirt
// spot of cleaning/dirt_spot.hpp):
//
//   spray  the spot's water shows at the first touch; the next touch counts it;
//   soap   rubbing builds the foam up over about a second;
//   duster rubbing wipes foam, dirt and water away together over about a second.
//
// Each step ends when both spots are done with it: the step's tool is put
// away where it is and the board's next button opens; after the duster the
// close-up closes 2 s later and shows what comes next. The board switches the
// spots' colliders on again for each step, as each step switches them off.
//
// The spot's object carries the water sprite and a collider; its first child
// is its hint, listed by the holder of each step's tool.
class BedPopWaterSpary_child final : public engine::Behaviour {
 public:
  static constexpr int kSpots = 2;
  static constexpr double kCloseDelay = 2.0;

  // Spots done with the current step, shared by the two spots in all three
  // steps: back to 0 when a step ends, and on every scene load.
  static inline int counter = 0;
  static void resetCounter() { counter = 0; }

  engine::Ref<engine::GameObject> parent;       // the spray
  engine::Ref<engine::GameObject> parent1;      // the soap
  engine::Ref<engine::GameObject> parent2;      // the duster
  engine::Ref<engine::GameObject> NextBtn;      // the board's soap button
  engine::Ref<engine::GameObject> NextBtn1;     // the board's duster button
  engine::Ref<engine::SpriteRenderer> bubbles;  // the foam
  engine::Ref<engine::SpriteRenderer> dust;     // the dirt on the glass
  engine::Ref<engine::GameObject> popUp;
  engine::Ref<engine::GameObject> Grid;
  engine::Ref<engine::GameObject> Next;  // shown when the close-up closes

  void fields(engine::FieldVisitor& v) override;
  void update() override;
  void onContactBegin(engine::BoxCollider2D& other) override;
  void onContactStay(engine::BoxCollider2D& other) override;
  void onContactEnd(engine::BoxCollider2D& other) override;

 private:
  enum class Step { Spray, Soap, Wipe };

  // What a step works with, by the scene names of the fields.
  struct StepParts {
    std::vector<engine::Ref<engine::GameObject>>* hints;  // the step's holder list
    bool* rubbing;  // the step's fade flag; none for the spray
    engine::Ref<engine::GameObject> tool;
    std::string_view toolName;
    // The board button the step's end opens; none for the last step, whose
    // end closes the close-up.
    const engine::Ref<engine::GameObject>* nextButton;
    std::string_view nextButtonName;
  };
  StepParts partsOf(Step step);

  bool touchedBy(const engine::BoxCollider2D& other, std::string_view tag) const;
  void spray(engine::SpriteRenderer& water);
  // Soap and duster: the step goes on while the tool moves over the spot.
  void rub(const engine::BoxCollider2D& tool, bool& rubbing);
  void finish(Step step);
  void endStep(const StepParts& parts);
  void closeLater();

  engine::Vec3 oldposition;
  bool taskCompelete1 = false;  // the foam grows
  bool taskCompelete2 = false;  // the wipe fades foam, dirt and water
  scrub::RubClock rubClock_;
};
