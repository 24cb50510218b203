#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The task boards inside the close-ups. Unlike a room's board, a close-up's
// board neither hides itself nor glides a tool in: button n shows step n's
// tool where the scene put it and arms the step's targets. Which button may be
// pressed next is decided by the close-up's cleaning behaviours, which make
// the following button interactable when a step ends.
//
// The three board classes are one behaviour, `PopupBoard`, with a row of
// `PopupBoardTraits` each: the scene names of their buttons, tools and
// targets, how the board starts, and what a press does besides showing the tool.

// One step of a close-up board, by the scene names of its fields.
struct PopupStep {
  std::string_view tool;
  // A list of targets, a single target, or (both empty) nothing to arm.
  std::string_view targets;
  std::string_view target;
};

// How the board's buttons are set when it starts.
enum class PopupBoardStart {
  AsTheSceneSetsThem,
  // Only button 0 can be pressed; the later ones wait for their step.
  FirstButtonOnly,
  // Every button waits; 2 s after the board starts, button 0 becomes
  // pressable and pulses.
  FirstButtonAfterAWhile,
};

struct PopupBoardTraits {
  std::span<const PopupStep> steps;  // step n starts with button n
  std::string_view buttons;          // the scene name of the button list
  PopupBoardStart startStep = PopupBoardStart::AsTheSceneSetsThem;
  // The tool becomes draggable and touchable when shown; otherwise the scene
  // (or the step's own behaviours) see to that.
  bool armsTool = true;
  // The pressed button's scale pulse stops.
  bool stopsPulse = false;
  // The close-up also holds things to put back onto their outlines.
  bool hasThings = false;
};

class PopupBoard : public engine::Behaviour {
 public:
  static constexpr double kFirstButtonDelay = 2.0;

  void fields(engine::FieldVisitor& v) override;
  void start() override;

  // Button n: a number outside the board's steps does nothing.
  void startStep(int num);
  // Opens the close-up's things for placement: draggable and touchable, and
  // each outline ready to receive its thing.
  void PickUpThings();

  std::vector<engine::Ref<engine::GameObject>> btns;
  std::vector<engine::Ref<engine::GameObject>> things;
  std::vector<engine::Ref<engine::GameObject>> things_shadow;

 protected:
  explicit PopupBoard(const PopupBoardTraits& traits);

 private:
  struct StepRefs {
    engine::Ref<engine::GameObject> tool;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::Ref<engine::GameObject> target;
  };

  void unlockFirstButton();

  const PopupBoardTraits& traits_;
  std::vector<StepRefs> steps_;
};

template <class Derived>
class PopupBoardClass : public PopupBoard {
 protected:
  PopupBoardClass() : PopupBoard(Derived::kTraits) {}
};

// The bedroom window's board: cobwebs, spray, soap, duster, in that order.
class PopUpGrid final : public PopupBoardClass<PopUpGrid> {
 public:
  static const PopupBoardTraits kTraits;
  static void operations(engine::OperationTable<PopUpGrid>& ops);
};

// The kitchen sink's board: spray and soap, then the things onto the rack.
class KitchenPopGrid final : public PopupBoardClass<KitchenPopGrid> {
 public:
  static const PopupBoardTraits kTraits;
  static void operations(engine::OperationTable<KitchenPopGrid>& ops);
};

// The toilet's board: germs, dust, cleaner, scrub and rinse, in that order.
class ToiletCleaningGrid final : public PopupBoardClass<ToiletCleaningGrid> {
 public:
  static const PopupBoardTraits kTraits;
  static void operations(engine::OperationTable<ToiletCleaningGrid>& ops);
};

// Ends a board panel's entrance animation: its animator is switched off, so
// the panel stays in the animation's last pose. The three classes differ only
// in the name their animation's end event calls.
class PanelEntranceEnd : public engine::Behaviour {
 public:
  void stopAnimation();
};

class Grid final : public PanelEntranceEnd {
 public:
  static void operations(engine::OperationTable<Grid>& ops);
};

class Grid1 final : public PanelEntranceEnd {
 public:
  static void operations(engine::OperationTable<Grid1>& ops);
};

class DinningPopGridController final : public PanelEntranceEnd {
 public:
  static void operations(engine::OperationTable<DinningPopGridController>& ops);
};
