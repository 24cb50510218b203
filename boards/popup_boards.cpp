/*
 * Turns a press on a close-up's button into a playable step, driven by constant tables of scene
 * names and flags. fields() binds the scene's objects into btns and steps_ under the same index as
 * the table rows, so it has to run before start() and startStep(), which read those references.
 * start() decides which buttons can be pressed first, and startStep() then shows a tool, readies
 * its targets and spends the button. The small panel behaviours at the end stand apart: they only
 * switch off their own object's animator.
 */
#include "boards/popup_boards.hpp"

#include <array>
#include <string>

#include "cleaning/drag.hpp"
#include "engine/animation.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "feedback/motion_helpers.hpp"

namespace {

// Row order is the contract with the scene: row n belongs to btns[n] and to the number the press
// sends. A press sending 2 shows "Soap" and arms the "Soap_childs" list, so moving a row changes
// what an existing button does.
constexpr std::array kWindowSteps{
    PopupStep{.tool = "weber", .targets = "weber_child"},
    PopupStep{.tool = "spray", .targets = "spray_childs"},
    PopupStep{.tool = "Soap", .targets = "Soap_childs"},
    PopupStep{.tool = "Duster", .targets = "Duster_childs"},
};

constexpr std::array kSinkSteps{
    PopupStep{.tool = "Spray", .targets = "Spray_childs"},
    PopupStep{.tool = "Soap", .targets = "Saop_child"},
};

// Only the duster and the scrub stick have a target of their own to switch
// on; the germs, the cleaner and the rinse take care of themselves.
constexpr std::array kToiletSteps{
    PopupStep{.tool = "GermRemover"}, PopupStep{.tool = "duster", .target = "duster_dust"},
    PopupStep{.tool = "harpic"},      PopupStep{.tool = "stick", .target = "toiletdust"},
    PopupStep{.tool = "spray"},
};

}  // namespace

// The board keeps a reference to this row, and the row holds a span over its step table, so both
// must outlive every board. Static storage gives them that.
const PopupBoardTraits PopUpGrid::kTraits{
    .steps = kWindowSteps,
    .buttons = "btns",
    .startStep = PopupBoardStart::FirstButtonOnly,
};
const PopupBoardTraits KitchenPopGrid::kTraits{
    .steps = kSinkSteps,
    .buttons = "btns",
    .hasThings = true,
};
// With armsTool off, startStep() shows the tool but leaves its drag and collider as they are. The
// single targets of steps 1 and 3 are still switched on.
const PopupBoardTraits ToiletCleaningGrid::kTraits{
    .steps = kToiletSteps,
    .buttons = "btn",
    .startStep = PopupBoardStart::FirstButtonAfterAWhile,
    .armsTool = false,
    .stopsPulse = true,
};

// Sized here so that fields() has a slot to bind for every row. The same size is the upper bound
// for the numbers startStep() accepts.
PopupBoard::PopupBoard(const PopupBoardTraits& traits)
    : traits_(traits), steps_(traits.steps.size()) {}

// --- Fields ----------------------------------------------------------------

void PopupBoard::fields(engine::FieldVisitor& v) {
  v.field(traits_.buttons, btns);
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    v.field(traits_.steps[i].tool, steps_[i].tool);
  }
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const PopupStep& step = traits_.steps[i];
    // An empty name means the scene has no such field. The reference then stays empty, and
    // startStep() finds nothing to arm for it.
    if (!step.targets.empty()) {
      v.field(step.targets, steps_[i].targets);
    }
    if (!step.target.empty()) {
      v.field(step.target, steps_[i].target);
    }
  }
  if (traits_.hasThings) {
    v.field("things", things);
    v.field("things_shadow", things_shadow);
  }
}

// --- Start step --------------------------------------------------------------

// Runs when the board's panel is first shown.
void PopupBoard::start() {
  switch (traits_.startStep) {
    case PopupBoardStart::AsTheSceneSetsThem:
      return;
    case PopupBoardStart::FirstButtonOnly:
      // Counting starts at 1, so of four buttons 1, 2 and 3 are locked while button 0 keeps the
      // state the scene gave it.
      for (std::size_t i = 1; i < btns.size(); ++i) {
        if (btns[i]) {
          engine::setInteractable(*btns[i], false);
        }
      }
      return;
    case PopupBoardStart::FirstButtonAfterAWhile: {
      // The callback runs two seconds later, when the board may be gone. Capturing a Ref instead
      // of the bare pointer lets it notice that and do nothing.
      engine::Ref<PopupBoard> self(this);
      engine().routines().start(*this).wait(kFirstButtonDelay).then([self] {
        if (self) {
          self->unlockFirstButton();
        }
      });
      return;
    }
  }
}

void PopupBoard::unlockFirstButton() {
  if (btns.empty() || !btns[0]) {
    warnMissing(std::string(traits_.buttons) + "[0]");
    return;
  }
  // No step comes before button 0, hence the null first argument.
  passToNextButton(nullptr, btns[0].get());
}

// --- Operations --------------------------------------------------------------

void PopupBoard::startStep(int num) {
  if (num < 0 || static_cast<std::size_t>(num) >= steps_.size()) {
    return;
  }
  const auto n = static_cast<std::size_t>(num);
  StepRefs& step = steps_[n];
  // Checked before anything changes: a missing button or tool leaves the board untouched and the
  // button still pressable. Missing targets don't stop the step; they are skipped below.
  if (n >= btns.size() || !btns[n] || !step.tool) {
    warnMissing("step " + std::to_string(n) + "'s button or tool");
    return;
  }
  step.tool->setActive(true);
  if (traits_.armsTool) {
    setDragEnabled(*step.tool, true);
    engine::setColliderEnabled(*step.tool, true);
  }
  for (const auto& target : step.targets) {
    if (target) {
      engine::setColliderEnabled(*target, true);
    }
  }
  if (step.target) {
    engine::setColliderEnabled(*step.target, true);
  }
  if (traits_.stopsPulse) {
    stopPulse(*btns[n]);
  }
  // Spent on the press: each step is played once.
  engine::setInteractable(*btns[n], false);
}

void PopupBoard::PickUpThings() {
  // Things and outlines pair up by index, and the first incomplete pair ends the loop. With three
  // things and two outlines, pairs 0 and 1 are opened, then the warning names thing 2.
  for (std::size_t i = 0; i < things.size(); ++i) {
    if (!things[i] || i >= things_shadow.size() || !things_shadow[i]) {
      warnMissing("thing " + std::to_string(i) + " or its outline");
      return;
    }
    setDragEnabled(*things[i], true);
    engine::setColliderEnabled(*things[i], true);
    engine::setColliderEnabled(*things_shadow[i], true);
  }
}

void PopUpGrid::operations(engine::OperationTable<PopUpGrid>& ops) {
  ops.add("OnClickBtn", &PopUpGrid::startStep);
}

void KitchenPopGrid::operations(engine::OperationTable<KitchenPopGrid>& ops) {
  ops.add("OnClickGrid", &KitchenPopGrid::startStep)
      .add("PickUpThings", &KitchenPopGrid::PickUpThings);
}

void ToiletCleaningGrid::operations(engine::OperationTable<ToiletCleaningGrid>& ops) {
  ops.add("OnClick", &ToiletCleaningGrid::startStep);
}

// --- Entrance animations -----------------------------------------------------

void PanelEntranceEnd::stopAnimation() {
  if (auto* animator = gameObject().getComponent<engine::Animator>()) {
    animator->setEnabled(false);
  }
}

void Grid::operations(engine::OperationTable<Grid>& ops) {
  ops.add("compeleteAnime", &Grid::stopAnimation);
}

void Grid1::operations(engine::OperationTable<Grid1>& ops) {
  ops.add("compeleteAnime", &Grid1::stopAnimation);
}

void DinningPopGridController::operations(engine::OperationTable<DinningPopGridController>& ops) {
  ops.add("OnCompelete", &DinningPopGridController::stopAnimation);
}

TIDYHOUSE_BEHAVIOUR(PopUpGrid);
TIDYHOUSE_BEHAVIOUR(KitchenPopGrid);
TIDYHOUSE_BEHAVIOUR(ToiletCleaningGrid);
TIDYHOUSE_BEHAVIOUR(Grid);
TIDYHOUSE_BEHAVIOUR(Grid1);
TIDYHOUSE_BEHAVIOUR(DinningPopGridController);
