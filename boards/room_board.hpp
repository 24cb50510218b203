#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The room task board: the panel of task buttons in each room scene. Pressing
// task button n spends the button, hides the panel and glides the task's tool
// (or the room's bin or tub) into the play area; when it arrives the task's
// targets are armed. The targets play and end the task themselves (dirt spots,
// bins, the tub); the board never shows its panel again. The board also arms
// the room's loose things for placement as soon as the scene starts, and owns
// the room's home and next buttons.
//
// The last task of the table (the one whose end leads into the close-ups)
// waits: its button is not interactable until every other task has been played
// and the panel is back, then it opens and pulses. A press on it before then
// changes nothing on the board; the press is answered with a "not yet" wobble
// (feedback/press_answer.hpp) and a task still to do starts to pulse, so a
// child who cannot read sees what to take instead.
//
// The four board classes are one behaviour, `RoomBoard`; each class only adds
// its row of `BoardTraits`: its task table, the scene names of each task's
// fields and the names under which the scene binds its operations. The board
// keeps no state of its own: which tasks were started shows only in their
// buttons being non-interactable, and a new visit starts with all of them
// interactable again.

// What the showing hand shows a child (boards/showing_hand.hpp): take the
// thing at `from` to `to` and rub there, carry it there, or tap at `from`.
struct HandGesture {
  enum class Kind { Rub, Carry, Tap };
  Kind kind = Kind::Tap;
  engine::Vec2 from;
  engine::Vec2 to;
};

// How a task is armed once its tool has arrived.
enum class TaskKind {
  // The tool becomes draggable and its dirt spots react to it and blink.
  Tool,
  // The loose garbage (or dirty clothes) becomes draggable and blinks; the bin
  // or tub that arrived receives it and is never dragged itself.
  Item,
};

// One row of a room's task table. The names are the scene's field names.
struct BoardTask {
  std::string_view tool;
  std::string_view targets;
  std::string_view indicators;  // element i is the hint of target i
  engine::Vec2 destination;     // world position the tool glides to, at z = 0
  TaskKind kind = TaskKind::Tool;
};

// Everything that tells one board class from another.
struct BoardTraits {
  std::span<const BoardTask> tasks;  // task n starts with task button n
  std::string_view startTaskOperation;
  std::string_view homeOperation;
  std::string_view homeField;
};

// The scene's references of one task.
struct BoardTaskRefs {
  engine::Ref<engine::GameObject> tool;
  std::vector<engine::Ref<engine::GameObject>> targets;
  std::vector<engine::Ref<engine::GameObject>> indicators;
};

class RoomBoard : public engine::Behaviour {
 public:
  static constexpr float kGlideSeconds = 0.4f;

  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void update() override;

  // Opens every loose thing of the room for placement, from the first frame
  // and whatever task runs: draggable, touchable, shining, and its outline
  // ready to receive it.
  void PickUpThings();
  // Task button n. A number outside the room's table does nothing.
  void startTask(int num);
  // The home button: straight back to the main menu, with no ad.
  void goHome();
  // The next button: an interstitial is asked for but never waited for, and
  // the room selection loads whether an ad shows or not.
  void OnclickNext();
  // The room's next steps as the showing hand shows them. The task being
  // played: its tool to a target still dirty, or its garbage to the bin.
  std::optional<HandGesture> armedStep() const;
  // Else the next task button while the board shows, or a loose thing to its outline.
  std::optional<HandGesture> boardStep() const;
  // The settings button: pops the sound switch and the home button out, or
  // shrinks them away (see shell/settings_panel.hpp).
  void SettingBtnClicked();
  // The sound switch.
  void MusicBtnClicked();

  engine::Ref<engine::GameObject> grid;
  // The task buttons. Scene fields hold lists of objects, not of buttons, so
  // each element is the button's object and its Button is looked up when used.
  std::vector<engine::Ref<engine::GameObject>> btns;
  std::vector<engine::Ref<engine::GameObject>> things;
  std::vector<engine::Ref<engine::GameObject>> things_shadow;
  // The room's settings panel. The home button is part of it: it pops out and
  // shrinks away with the sound switch.
  engine::Ref<engine::Button> settingBtn;
  engine::Ref<engine::GameObject> SoundOn;
  engine::Ref<engine::GameObject> SoundOff;
  engine::Ref<engine::GameObject> home;  // "home" or "Home", as the traits say

 protected:
  explicit RoomBoard(const BoardTraits& traits);

 private:
  void arm(std::size_t n);
  void armTool(const BoardTaskRefs& refs);
  void armItems(const BoardTaskRefs& refs);
  engine::Button* taskButton(std::size_t n) const;
  // Opens the last task once every other one is spent and the panel shows again.
  void openLastTaskWhenDue();
  // The last task was pressed too soon: the first task still to do pulses.
  void pointToTaskToDo();

  const BoardTraits& traits_;
  std::vector<BoardTaskRefs> tasks_;
  bool lastTaskOpen_ = false;
};

// Gives each board class its traits and binds its operations under the
// class's own names.
template <class Derived>
class RoomBoardOf : public RoomBoard {
 public:
  static void operations(engine::OperationTable<Derived>& ops) {
    ops.add("PickUpThings", &Derived::PickUpThings);
    ops.add(std::string(Derived::kTraits.startTaskOperation), &Derived::startTask);
    ops.add(std::string(Derived::kTraits.homeOperation), &Derived::goHome);
    ops.add("OnclickNext", &Derived::OnclickNext);
    ops.add("SettingBtnClicked", &Derived::SettingBtnClicked);
    ops.add("MusicBtnClicked", &Derived::MusicBtnClicked);
  }

 protected:
  RoomBoardOf() : RoomBoard(Derived::kTraits) {}
};

// Bathroom: six tasks.
class GridsBtnsController final : public RoomBoardOf<GridsBtnsController> {
 public:
  static const BoardTraits kTraits;
};
// Bedroom: five tasks.
class BedRoomGridController final : public RoomBoardOf<BedRoomGridController> {
 public:
  static const BoardTraits kTraits;
};
// Dining room: four tasks.
class DinningMainGrid final : public RoomBoardOf<DinningMainGrid> {
 public:
  static const BoardTraits kTraits;
};
// Kitchen: four tasks.
class KitchenMainGridController final : public RoomBoardOf<KitchenMainGridController> {
 public:
  static const BoardTraits kTraits;
};
