/*
 * Runs a room's task panel from a table of rows. fields() binds the scene references under the
 * names in that table, and one index n links a button, its table row and its entry in tasks_.
 * startTask spends button n, hides the panel and starts a tween whose completion calls arm, which
 * switches on the drags, colliders and hints. Until the last button has opened, update checks
 * whether it is due. armedStep and boardStep work out the next gesture from the live state of
 * those same buttons, drags and colliders, and change nothing.
 */
#include "boards/room_board.hpp"

#include <array>
#include <string>

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/tween.hpp"
#include "feedback/motion_helpers.hpp"
#include "shell/room_selection.hpp"
#include "shell/settings_panel.hpp"

namespace {

constexpr int kMainMenuScene = 0;

// The spots the tools glide to. The bin and the tub share the bin's spot; in
// the dining room and the kitchen the cobweb brush shares the mop's.
constexpr engine::Vec2 kBinSpot{5.43f, -3.75f};
constexpr engine::Vec2 kMopSpot{5.04f, -2.17f};
// The bathroom's and the bedroom's cobweb brush and duster work high up.
constexpr engine::Vec2 kHighSpot{5.86f, 1.44f};
constexpr engine::Vec2 kBroomSpot{5.4f, 0.37f};

// Row n belongs to btns[n], so moving a row without moving the scene's button would pair that
// button with another tool. The strings are looked up as field names and must keep their exact
// spelling and case: the bin is "dustbin" here but "Dustbin" in the dining room.
constexpr std::array kBathroomTasks{
    BoardTask{"dustbin", "garbage_parent", "garbageIndicator", kBinSpot, TaskKind::Item},
    BoardTask{"mop", "Mop_parent", "Mop_indicator", kMopSpot, TaskKind::Tool},
    BoardTask{"weber", "weber_childs", "Web_indicator", kHighSpot, TaskKind::Tool},
    BoardTask{"broom", "Broom_childs", "broom_indicator", kBroomSpot, TaskKind::Tool},
    BoardTask{"Tub", "tub_childs", "tub_Indicator", kBinSpot, TaskKind::Item},
    BoardTask{"duster", "Duster_child", "Duster_Indicator", kHighSpot, TaskKind::Tool},
};

constexpr std::array kBedroomTasks{
    BoardTask{"dustbin", "garbage_parent", "garbageIndicator", kBinSpot, TaskKind::Item},
    BoardTask{"mop", "Mop_parent", "Mop_indicator", kMopSpot, TaskKind::Tool},
    BoardTask{"weber", "weber_childs", "Web_indicator", kHighSpot, TaskKind::Tool},
    BoardTask{"broom", "Broom_childs", "broom_indicator", kBroomSpot, TaskKind::Tool},
    BoardTask{"duster", "Duster_child", "Duster_Indicator", kHighSpot, TaskKind::Tool},
};

// The broom's stop is written out in the row because it differs per room: (5.6, -0.3) here and
// (5.23, 0.44) in the kitchen, where the bathroom and the bedroom share kBroomSpot.
constexpr std::array kDiningRoomTasks{
    BoardTask{"Dustbin", "Dustbin_childs", "DustBin_Indicator", kBinSpot, TaskKind::Item},
    BoardTask{"Mop", "Mop_childs", "Mop_indicator", kMopSpot, TaskKind::Tool},
    BoardTask{"weber", "weber_child", "Web_indicator", kMopSpot, TaskKind::Tool},
    BoardTask{"Broom", "Broom_childs", "broom_indicator", {5.6f, -0.3f}, TaskKind::Tool},
};

constexpr std::array kKitchenTasks{
    BoardTask{"Dustbin", "Dustbin_childs", "DustBin_Indicator", kBinSpot, TaskKind::Item},
    BoardTask{"Mop", "Mop_childs", "Mop_indicator", kMopSpot, TaskKind::Tool},
    BoardTask{"weber", "weber_child", "Web_indicator", kMopSpot, TaskKind::Tool},
    BoardTask{"Broom", "Broom_childs", "broom_indicator", {5.23f, 0.44f}, TaskKind::Tool},
};

// A hint without a fadeinout component is passed over with no warning; the arming loops test the
// object itself for null before they call this.
void startBlink(engine::GameObject& indicator) {
  if (auto* blink = indicator.getComponent<fadeinout>()) {
    blink->StartItween();
  }
}

}  // namespace

// --- The family, one row per room ------------------------------------------

const BoardTraits GridsBtnsController::kTraits{
    .tasks = kBathroomTasks,
    .startTaskOperation = "onclickgrid",
    .homeOperation = "OnClickGome",
    .homeField = "home",
};
// RoomBoardOf registers these operation strings exactly as written, so a spelling such as
// "OnClickGome" in the row above has to stay as the scene binds it.
const BoardTraits BedRoomGridController::kTraits{
    .tasks = kBedroomTasks,
    .startTaskOperation = "onclickgrid",
    .homeOperation = "OnClickHome",
    .homeField = "Home",
};
const BoardTraits DinningMainGrid::kTraits{
    .tasks = kDiningRoomTasks,
    .startTaskOperation = "OnClickGrid",
    .homeOperation = "OnClickHome",
    .homeField = "Home",
};
const BoardTraits KitchenMainGridController::kTraits{
    .tasks = kKitchenTasks,
    .startTaskOperation = "OnClickGrid",
    .homeOperation = "OnClickHome",
    .homeField = "Home",
};

// --- Fields ------------------------------------------------------------------

RoomBoard::RoomBoard(const BoardTraits& traits) : traits_(traits), tasks_(traits.tasks.size()) {}

void RoomBoard::fields(engine::FieldVisitor& v) {
  v.field("grid", grid);
  v.field("btns", btns);
  v.field("things", things);
  v.field("things_shadow", things_shadow);
  // The constructor sizes tasks_ from the same span, so n is valid in both and each row's three
  // names land in the entry that startTask and arm later use.
  for (std::size_t n = 0; n < tasks_.size(); ++n) {
    const BoardTask& row = traits_.tasks[n];
    v.field(row.tool, tasks_[n].tool);
    v.field(row.targets, tasks_[n].targets);
    v.field(row.indicators, tasks_[n].indicators);
  }
  v.field("settingBtn", settingBtn);
  v.field("SoundOn", SoundOn);
  v.field("SoundOff", SoundOff);
  v.field(traits_.homeField, home);
}

// --- Start step --------------------------------------------------------------

void RoomBoard::start() {
  // Comes before the button check, so the loose things are armed even when the last button is
  // missing and the function returns early.
  PickUpThings();
  engine::Button* last = btns.empty() ? nullptr : taskButton(btns.size() - 1);
  if (!last) {
    warnMissing("the last task's button");
    // The flag also keeps update() out of openLastTaskWhenDue, where btns.size() - 1 would wrap
    // around on an empty list.
    lastTaskOpen_ = true;  // nothing to wait for
    return;
  }
  last->interactable = false;
  engine::Ref<RoomBoard> self(this);
  // The listener holds a Ref and tests it, so a refused press that arrives after the board is gone
  // does nothing.
  last->addRefusalListener([self] {
    if (self) {
      self->pointToTaskToDo();
    }
  });
}

void RoomBoard::update() {
  if (!lastTaskOpen_) {
    openLastTaskWhenDue();
  }
}

void RoomBoard::PickUpThings() {
  for (std::size_t i = 0; i < things.size(); ++i) {
    engine::GameObject* thing = things[i].get();
    // Things and outlines pair up by index here; an outline list that is too short gives a null
    // outline and ends in the warning below.
    engine::GameObject* outline = i < things_shadow.size() ? things_shadow[i].get() : nullptr;
    if (!thing || !outline) {
      warnMissing("thing " + std::to_string(i) + " or its outline");
      // The loop stops at the first gap: with thing 2 missing, things 0 and 1 stay armed and those
      // from 3 on are not touched.
      return;
    }
    setDragEnabled(*thing, true);
    engine::setColliderEnabled(*thing, true);
    engine::setColliderEnabled(*outline, true);
    if (auto* sprite = thing->getComponent<engine::SpriteRenderer>()) {
      sprite->shiny = true;
    }
  }
}

// --- Operations --------------------------------------------------------------

void RoomBoard::startTask(int num) {
  // The range is that of the task table. A btns list shorter than the table is caught below, where
  // taskButton returns null.
  if (num < 0 || static_cast<std::size_t>(num) >= tasks_.size()) {
    return;
  }
  auto n = static_cast<std::size_t>(num);
  engine::Button* button = taskButton(n);
  // All three pieces are tested before anything changes, so a failed press leaves the button
  // unspent and the panel in view.
  if (!button || !grid || !tasks_[n].tool) {
    warnMissing("task " + std::to_string(num) + "'s button, the board panel or the tool");
    return;
  }
  // Spent on the press, not when the task ends: a task runs once a visit.
  button->interactable = false;
  // Ends a pulse begun by openLastTaskWhenDue or pointToTaskToDo. Dereferencing btns[n] is valid
  // because taskButton(n) returns a button only for an element that is in range and set.
  stopPulse(*btns[n]);
  // With the panel gone no second task can start while this one glides in.
  grid->setActive(false);
  // The target is a world position at z = 0: task 3 in the kitchen sends its broom to (5.23, 0.44,
  // 0) in 0.4 s, and only then does arm(3) run.
  const engine::Vec2 to = traits_.tasks[n].destination;
  engine::Ref<RoomBoard> self(this);
  engine().tweens().moveTo(*tasks_[n].tool, {to.x, to.y, 0}, kGlideSeconds).onComplete([self, n] {
    if (self) {
      self->arm(n);
    }
  });
}

// Like every load, the menu replaces the room at the end of this frame.
void RoomBoard::goHome() {
  engine().loadScene(kMainMenuScene);
}

void RoomBoard::OnclickNext() {
  shell::leaveRoomForSelection(engine());
}

void RoomBoard::SettingBtnClicked() {
  // Tested apart from the other three so that the warning can give the room's own field name,
  // "home" or "Home".
  if (!home) {
    warnMissing(traits_.homeField);
    return;
  }
  if (!shell::toggleSettingsPanel(engine(), {settingBtn, SoundOn, SoundOff, home})) {
    warnMissing("settingBtn, SoundOn or SoundOff");
  }
}

void RoomBoard::MusicBtnClicked() {
  if (!shell::switchSound(engine(), {settingBtn, SoundOn, SoundOff, home})) {
    warnMissing("SoundOn or SoundOff");
  }
}

// --- The last task ---------------------------------------------------------------

engine::Button* RoomBoard::taskButton(std::size_t n) const {
  // An index out of range, an empty reference and an object without a Button all give null, so
  // callers need a single test.
  return n < btns.size() && btns[n] ? btns[n]->getComponent<engine::Button>() : nullptr;
}

void RoomBoard::openLastTaskWhenDue() {
  // The buttons alone cannot tell that a task has ended, since startTask spends them on the press.
  // After the third press in the kitchen, buttons 0 to 2 are all spent, yet the fourth must wait
  // until the panel is active again.
  if (!grid || !grid->activeInHierarchy()) {
    return;  // a task is being played
  }
  // Cannot wrap: start() sets lastTaskOpen_ when there is no last button, and update() then no
  // longer calls this.
  const std::size_t last = btns.size() - 1;
  for (std::size_t n = 0; n < last; ++n) {
    // A missing button counts as done, so a gap in the list cannot hold the last task back for
    // ever.
    if (engine::Button* button = taskButton(n); button && button->interactable) {
      return;
    }
  }
  // Set once and not cleared, so update() stops looking. Otherwise the last button, once spent by
  // its own press, would be opened again the next time the panel shows.
  lastTaskOpen_ = true;
  if (engine::Button* button = taskButton(last)) {
    button->interactable = true;
    startPulse(*btns[last]);
  }
}

void RoomBoard::pointToTaskToDo() {
  // Written as n + 1 < size to leave out the last button and still hold for an empty list, where
  // size - 1 would wrap.
  for (std::size_t n = 0; n + 1 < btns.size(); ++n) {
    if (engine::Button* button = taskButton(n); button && button->interactable) {
      // A button that is already tweening is left alone, so repeated early presses do not start
      // its pulse again. The return below is taken either way, which keeps the hint to the first
      // open task.
      if (ScaleBtnEffect* pulse = pulseOf(btns[n].get());
          pulse && !engine().tweens().isTweening(*btns[n])) {
        pulse->startTween();
      }
      return;
    }
  }
}

// --- The next step ---------------------------------------------------------------

namespace {

// Serves as the "still to do" test: a dirt spot switches its collider off when it completes, and
// from then on it no longer counts. A null object or one without a collider gives false.
bool takesPart(const engine::GameObject* object) {
  const auto* collider = object ? object->getComponent<engine::BoxCollider2D>() : nullptr;
  return collider && collider->isActiveAndEnabled();
}

// Needs a working Drag as well as the collider. A dirt task that ends removes the tool's Drag and
// disables its collider, so a parked tool drops out here.
bool carriedNow(const engine::GameObject* object) {
  const auto* drag = object ? object->getComponent<Drag>() : nullptr;
  return drag && drag->isActiveAndEnabled() && takesPart(object);
}

// Prefers the middle of the collider, which is the part that can be touched, and falls back to the
// object's position when there is none.
engine::Vec2 centreOf(const engine::GameObject& object) {
  const auto* collider = object.getComponent<engine::BoxCollider2D>();
  return collider ? collider->bounds().center() : object.position().xy();
}

}  // namespace

std::optional<HandGesture> RoomBoard::armedStep() const {
  for (std::size_t n = 0; n < tasks_.size(); ++n) {
    const BoardTaskRefs& refs = tasks_[n];
    // Tasks are tried in table order and the first usable pair wins. For a tool task the tool must
    // be draggable and a target must still have its collider on; an armed tool with no target left
    // lets the search go on to the next row.
    if (traits_.tasks[n].kind == TaskKind::Tool) {
      if (!carriedNow(refs.tool.get())) {
        continue;
      }
      for (const auto& target : refs.targets) {
        if (takesPart(target.get())) {
          return HandGesture{HandGesture::Kind::Rub, centreOf(*refs.tool), centreOf(*target)};
        }
      }
    } else if (refs.tool) {
      // Here refs.tool is the bin or tub, which is the destination and is not dragged, so the drag
      // test applies to each loose item instead.
      for (const auto& item : refs.targets) {
        if (carriedNow(item.get())) {
          return HandGesture{HandGesture::Kind::Carry, centreOf(*item), centreOf(*refs.tool)};
        }
      }
    }
  }
  return std::nullopt;
}

std::optional<HandGesture> RoomBoard::boardStep() const {
  if (grid && grid->activeInHierarchy()) {
    for (std::size_t n = 0; n < btns.size(); ++n) {
      // The last button stays non-interactable until it is due, so it is not suggested before the
      // others are spent.
      if (engine::Button* button = taskButton(n); button && button->interactable) {
        return HandGesture{HandGesture::Kind::Tap, button->bounds().center(), {}};
      }
    }
  }
  // A thing fits the outline that shares its tag.
  for (const auto& thing : things) {
    if (!carriedNow(thing.get())) {
      continue;
    }
    for (const auto& outline : things_shadow) {
      // The tag decides the match here, not the index that PickUpThings pairs by. An outline whose
      // collider is off is passed over.
      if (takesPart(outline.get()) && outline->tag() == thing->tag()) {
        return HandGesture{HandGesture::Kind::Carry, centreOf(*thing), centreOf(*outline)};
      }
    }
  }
  return std::nullopt;
}

// --- Arming a task -------------------------------------------------------------

// The targets stay inert until the tool has arrived: only now do their
// colliders take part.
void RoomBoard::arm(std::size_t n) {
  const BoardTaskRefs& refs = tasks_[n];
  if (traits_.tasks[n].kind == TaskKind::Tool) {
    armTool(refs);
  } else {
    armItems(refs);
  }
}

void RoomBoard::armTool(const BoardTaskRefs& refs) {
  for (std::size_t i = 0; i < refs.targets.size(); ++i) {
    engine::GameObject* target = refs.targets[i].get();
    engine::GameObject* hint = i < refs.indicators.size() ? refs.indicators[i].get() : nullptr;
    // Returning here also skips the tool below, so with a target or hint missing the tool does not
    // become draggable, though the targets before the gap are already live.
    if (!target || !hint) {
      warnMissing("target " + std::to_string(i) + " or its hint");
      return;
    }
    engine::setColliderEnabled(*target, true);
    startBlink(*hint);
  }
  // The tool comes last, when its targets can already react to it.
  if (engine::GameObject* tool = refs.tool.get()) {
    setDragEnabled(*tool, true);
    engine::setColliderEnabled(*tool, true);
  }
}

// The arrived bin or tub is not passed to any of these calls; only the loose pieces gain a drag
// and a collider. A missing piece or hint ends the loop, and the pieces before it stay usable.
void RoomBoard::armItems(const BoardTaskRefs& refs) {
  for (std::size_t i = 0; i < refs.targets.size(); ++i) {
    engine::GameObject* item = refs.targets[i].get();
    engine::GameObject* hint = i < refs.indicators.size() ? refs.indicators[i].get() : nullptr;
    if (!item || !hint) {
      warnMissing("item " + std::to_string(i) + " or its hint");
      return;
    }
    setDragEnabled(*item, true);
    engine::setColliderEnabled(*item, true);
    startBlink(*hint);
  }
}

// A broken scene stops the step that needs the missing piece; the warning says
// which one, so the scene can be fixed.
TIDYHOUSE_BEHAVIOUR(GridsBtnsController);
TIDYHOUSE_BEHAVIOUR(BedRoomGridController);
TIDYHOUSE_BEHAVIOUR(DinningMainGrid);
TIDYHOUSE_BEHAVIOUR(KitchenMainGridController);
