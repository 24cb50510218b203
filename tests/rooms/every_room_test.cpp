// What every room does the same way, played with the finger in each real room
// scene: what it holds, a tool's targets wait for the tool, a spent button
// starts nothing, and a bin leaves only once its last piece has landed. What
// belongs to one room alone stays in that room's own tests.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "boards/room_board.hpp"
#include "boards/showing_hand.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/garbage_bin.hpp"
#include "feedback/press_answer.hpp"
#include "room_fixture.hpp"

namespace roomtest {
namespace {

constexpr std::string_view kPanel = "/Board Canvas/grid";
constexpr std::string_view kNext = "/HUD/Next";

// One task of a room's board: its button, its tool (or bin) and the behaviour
// on each of its targets.
struct RoomTask {
  std::string_view button;
  std::string_view tool;
  std::string_view targetType;
  bool items = false;  // dropped on the bin, not rubbed with the tool
};

// A bin of a room and the hop of its pieces.
struct RoomBin {
  std::size_t task;
  double hopSeconds;
  std::optional<float> parkingX;  // where its trip ends, where the room's tests pinned it
};

// How many objects of a room carry a behaviour.
struct BehaviourCount {
  std::string_view type;
  std::size_t objects;
};

struct RoomCase {
  const char* name;
  int scene;
  std::vector<BehaviourCount> counts;
  std::vector<RoomTask> tasks;  // in the board's order
  std::size_t mop;              // the task the spent-button check plays
  std::vector<RoomBin> bins;
  // The things a child puts back and their outlines; a thing fits the outline
  // that shares its tag.
  std::string_view thingType;
  std::string_view outlineType;
  // A thing and an outline of another thing, with no outline of the thing's
  // own on the way: a thing snaps onto its own outline as it passes over it.
  std::string_view strayThing;
  std::string_view strangeOutline;
  double rubSeconds = 1.6;  // how long the finger scrubs each target
};

void PrintTo(const RoomCase& room, std::ostream* os) {
  *os << room.name;
}

const std::vector<RoomCase> kRooms{
    {.name = "Bathroom",
     .scene = kBathroom,
     .counts = {{"Mop_Child", 5},
                {"Weber_child", 8},
                {"Dirt_broomChild", 3},
                {"Duster_childs", 4},
                {"GarbageObjects", 5},
                {"TubObjects", 4},
                {"thingsindicator", 8},
                {"collisionthings", 8},
                {"GridsBtnsController", 1},
                {"SoundManager_Own", 1},
                {"Dustbin", 1},
                {"Tub", 1}},
     .tasks =
         {{.button = "Dustbin Button",
           .tool = "/Tools/dustbin",
           .targetType = "GarbageObjects",
           .items = true},
          {.button = "Mop Button", .tool = "/Tools/mop", .targetType = "Mop_Child"},
          {.button = "Weber Button", .tool = "/Tools/weber", .targetType = "Weber_child"},
          {.button = "Broom Button", .tool = "/Tools/broom", .targetType = "Dirt_broomChild"},
          {.button = "Tub Button", .tool = "/Tools/Tub", .targetType = "TubObjects", .items = true},
          {.button = "Duster Button", .tool = "/Tools/duster", .targetType = "Duster_childs"}},
     .mop = 1,
     .bins = {{.task = 0, .hopSeconds = 0.7, .parkingX = std::nullopt},
              {.task = 4, .hopSeconds = 1.0, .parkingX = std::nullopt}},
     .thingType = "thingsindicator",
     .outlineType = "collisionthings",
     .strayThing = "/Room/Things/Rubber Duck",
     .strangeOutline = "/Room/Outlines/Towel Roll Outline"},
    {.name = "Bedroom",
     .scene = kBedroom,
     .counts = {{"BedroomMop_child", 5},
                {"BedroomWeberChild", 5},
                {"BedroomBroom_child", 3},
                {"BedroomDusterChilds", 6},
                {"BedGarbageObjects", 8},
                {"BedroomThings", 11},
                {"BedRoomCollisionWithThings", 11},
                {"BedRoomDustbin", 1},
                {"BedRoomGridController", 1}},
     .tasks =
         {{.button = "Dustbin Button",
           .tool = "/Tools/dustbin",
           .targetType = "BedGarbageObjects",
           .items = true},
          {.button = "Mop Button", .tool = "/Tools/mop", .targetType = "BedroomMop_child"},
          {.button = "Weber Button", .tool = "/Tools/weber", .targetType = "BedroomWeberChild"},
          {.button = "Broom Button", .tool = "/Tools/broom", .targetType = "BedroomBroom_child"},
          {.button = "Duster Button",
           .tool = "/Tools/duster",
           .targetType = "BedroomDusterChilds"}},
     .mop = 1,
     .bins = {{.task = 0, .hopSeconds = 0.7, .parkingX = 13.31f}},
     .thingType = "BedroomThings",
     .outlineType = "BedRoomCollisionWithThings",
     .strayThing = "/Things/ball",
     .strangeOutline = "/Things/picture frame outline"},
    {.name = "DiningRoom",
     .scene = kDiningRoom,
     .counts = {{"DinningMopChild", 5},
                {"DinningWeberChilds", 5},
                {"DinningBroomChilds", 4},
                {"DinningDustBin_Child", 13},
                {"DinningThingsPlacement", 9},
                {"DinningThingsShaodws", 9},
                {"DinningMainGrid", 1},
                {"DinningDustbin", 1},
                {"DinningMop", 1},
                {"DinningWeber", 1},
                {"DinningBroom", 1},
                {"SoundManager_Own", 1}},
     .tasks = {{.button = "Dustbin Button",
                .tool = "/Room/Tools/Dustbin",
                .targetType = "DinningDustBin_Child",
                .items = true},
               {.button = "Mop Button", .tool = "/Room/Tools/Mop", .targetType = "DinningMopChild"},
               {.button = "Weber Button",
                .tool = "/Room/Tools/Cobweb Brush",
                .targetType = "DinningWeberChilds"},
               {.button = "Broom Button",
                .tool = "/Room/Tools/Broom",
                .targetType = "DinningBroomChilds"}},
     .mop = 1,
     .bins = {{.task = 0, .hopSeconds = 0.7, .parkingX = 13.31f}},
     .thingType = "DinningThingsPlacement",
     .outlineType = "DinningThingsShaodws",
     .strayThing = "/Room/Things/cup",
     .strangeOutline = "/Room/Outlines/salt shaker outline"},
    {.name = "Kitchen",
     .scene = kKitchen,
     .counts = {{"KitchenMopChild", 5},
                {"KitchenWeberChilds", 5},
                {"KitchenBroomChilds", 3},
                {"KitchenDustbin_childs", 12},
                {"KitchenThingsPlacment", 8},
                {"KitchenThingsShadows", 8},
                {"KitchenDustbin", 1},
                {"KitchenMainGridController", 1},
                {"SoundManager_Own", 1},
                {"KitchenMop", 1},
                {"KitchenWeber", 1},
                {"KitchenBroom", 1}},
     .tasks =
         {{.button = "Dustbin Button",
           .tool = "/Tools/Dustbin",
           .targetType = "KitchenDustbin_childs",
           .items = true},
          {.button = "Mop Button", .tool = "/Tools/Mop", .targetType = "KitchenMopChild"},
          {.button = "Weber Button", .tool = "/Tools/weber", .targetType = "KitchenWeberChilds"},
          {.button = "Broom Button", .tool = "/Tools/Broom", .targetType = "KitchenBroomChilds"}},
     .mop = 1,
     .bins = {{.task = 0, .hopSeconds = 0.7, .parkingX = 13.31f}},
     .thingType = "KitchenThingsPlacment",
     .outlineType = "KitchenThingsShadows",
     .strayThing = "/Things/pot",
     .strangeOutline = "/Outlines/pan",
     // Kitchen dirt fades in two thirds of a second of brisk rubbing.
     .rubSeconds = 1.0},
};

class EveryRoom : public RoomFixture, public ::testing::WithParamInterface<RoomCase> {
 protected:
  void SetUp() override {
    warningSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) {
        warnings_.emplace_back(line);
      }
    });
    loadRoom(GetParam().scene);
    step();
  }
  void TearDown() override { engine::Log::removeSink(warningSink_); }

  static std::string buttonOf(const RoomTask& task) {
    return std::string(kPanel) + "/" + std::string(task.button);
  }
  bool panelShown() const { return at(kPanel).activeInHierarchy(); }
  static bool dragEnabled(const GameObject& object) {
    const auto* drag = object.getComponent<Drag>();
    return drag && drag->enabled();
  }

  std::vector<GameObject*> targetsOf(const RoomTask& task) const {
    return withBehaviour(task.targetType);
  }
  // Presses the task's button and waits for its tool to arrive.
  void startTask(const RoomTask& task) {
    clickTask(buttonOf(task));
    seconds(RoomBoard::kGlideSeconds + 0.1);
  }
  void playTargets(const RoomTask& task) {
    GameObject& tool = at(task.tool);
    for (GameObject* target : targetsOf(task)) {
      if (task.items) {
        dropOn(*target, tool);
      } else {
        rub(tool, *target, GetParam().rubSeconds);
      }
    }
  }
  // The last piece's hop, the trip away and, after the last task, the
  // loading overlay.
  void waitForTheEnding(const RoomTask& task) {
    seconds(&task == &GetParam().tasks.back() ? 4.0 : 2.2);
  }

  void expectInert(const RoomTask& task, const char* when) {
    for (GameObject* target : targetsOf(task)) {
      EXPECT_FALSE(target->getComponent<engine::BoxCollider2D>()->enabled())
          << target->path() << " " << when;
      EXPECT_FALSE(target->child(0)->activeSelf()) << "hint of " << target->path() << " " << when;
    }
    EXPECT_FALSE(dragEnabled(at(task.tool))) << when;
  }

  // Carries every thing onto the outline that shares its tag.
  void placeAllThings() {
    const auto outlines = withBehaviour(GetParam().outlineType);
    for (GameObject* thing : withBehaviour(GetParam().thingType)) {
      for (GameObject* outline : outlines) {
        if (outline->tag() == thing->tag()) {
          drag(grabPoint(*thing), grabPoint(*outline), 0.3);
          break;
        }
      }
    }
  }

  std::vector<std::string> warnings_;

 private:
  int warningSink_ = 0;
};

// The room holds exactly the targets its tasks count, the outlines of its
// things, its tools and its board, and loads without a warning.
TEST_P(EveryRoom, HoldsExactlyTheTargetsOfEachTask) {
  for (const BehaviourCount& row : GetParam().counts) {
    EXPECT_EQ(withBehaviour(row.type).size(), row.objects) << row.type;
  }
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// Each task in the board's order: while its tool glides in, no other task can
// start and neither its targets nor their hints nor the tool react; once it
// has arrived all of them do.
TEST_P(EveryRoom, TargetsStayInertUntilTheirToolHasArrived) {
  for (const RoomTask& task : GetParam().tasks) {
    SCOPED_TRACE(std::string(task.button));
    ASSERT_FALSE(targetsOf(task).empty()) << "no " << task.targetType;
    ASSERT_TRUE(panelShown());
    clickTask(buttonOf(task));
    EXPECT_FALSE(panelShown()) << "a second task could start during the glide";
    expectInert(task, "as the glide starts");
    step(5);
    expectInert(task, "half way through the glide");
    seconds(0.3);
    for (GameObject* target : targetsOf(task)) {
      EXPECT_TRUE(target->getComponent<engine::BoxCollider2D>()->enabled()) << target->path();
      EXPECT_TRUE(target->child(0)->activeSelf()) << "hint of " << target->path();
    }
    if (!task.items) {
      EXPECT_TRUE(dragEnabled(at(task.tool)));
    }
    playTargets(task);
    waitForTheEnding(task);
  }
}

// A spent button does nothing: its tool stays where its task left it and the
// other buttons are as they were.
TEST_P(EveryRoom, ASpentButtonStartsNothingAgain) {
  const RoomCase& room = GetParam();
  const RoomTask& mop = room.tasks.at(room.mop);
  startTask(mop);
  playTargets(mop);
  waitForTheEnding(mop);
  ASSERT_TRUE(panelShown());
  const Vec3 parked = at(mop.tool).position();
  clickTask(buttonOf(mop));
  EXPECT_TRUE(panelShown());
  seconds(0.5);
  EXPECT_EQ(at(mop.tool).position(), parked);
  EXPECT_TRUE(panelShown());
  for (const RoomTask& other : room.tasks) {
    const bool last = &other == &room.tasks.back();  // it waits for every other task
    EXPECT_EQ(button(buttonOf(other)).interactable, &other != &mop && !last) << other.button;
  }
}

// A piece counts when its hop into the bin ends: the bin leaves only once the
// last piece has landed, and the board comes back after its trip.
TEST_P(EveryRoom, TheBinLeavesOnlyWhenTheLastPieceHasLanded) {
  for (const RoomBin& row : GetParam().bins) {
    const RoomTask& task = GetParam().tasks.at(row.task);
    SCOPED_TRACE(std::string(task.tool));
    startTask(task);
    GameObject& bin = at(task.tool);
    const Vec3 docked = bin.position();
    playTargets(task);
    EXPECT_EQ(bin.position(), docked);
    EXPECT_FALSE(panelShown());
    seconds(row.hopSeconds - 0.2);
    EXPECT_EQ(bin.position(), docked);
    EXPECT_FALSE(panelShown());
    seconds(0.4);
    EXPECT_GT(bin.position().x, docked.x);
    seconds(BinBehaviour::kParkingSeconds);
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(button(kNext).interactable);
    if (row.parkingX) {
      EXPECT_NEAR(bin.position().x, *row.parkingX, 1e-3f);
    }
  }
}

// A thing let go over another thing's outline stays where it was, and can
// still be picked up.
TEST_P(EveryRoom, AThingIgnoresOutlinesThatAreNotItsOwn) {
  GameObject& thing = at(GetParam().strayThing);
  const Vec3 start = thing.position();
  drag(grabPoint(thing), grabPoint(at(GetParam().strangeOutline)), 0.3);
  seconds(1);
  EXPECT_EQ(thing.position(), start);
  EXPECT_NE(thing.getComponent<Drag>(), nullptr);
}

// Placing things is open while a board task runs: the last thing brings the
// board back over the task, and the task still ends as usual.
TEST_P(EveryRoom, PlacingThingsMixesWithTheBoardTasks) {
  const RoomTask& mop = GetParam().tasks.at(GetParam().mop);
  startTask(mop);
  placeAllThings();
  EXPECT_TRUE(panelShown()) << "the last thing brings the board back";
  playTargets(mop);
  seconds(1.2);
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(button(kNext).interactable);
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// The last task, which leads into the close-ups, waits for every other one:
// pressed too soon it starts nothing, wobbles "not yet" and a task still to do
// pulses; once the others are played it opens and pulses itself.
TEST_P(EveryRoom, TheLastTaskWaitsAndThenOpens) {
  const RoomTask& last = GetParam().tasks.back();
  const Vec3 parked = at(last.tool).position();
  EXPECT_FALSE(button(buttonOf(last)).interactable);
  click(buttonOf(last));
  const auto& answer = component<PressAnswer>("/Main Camera");
  EXPECT_EQ(answer.lastAnswer(), PressAnswer::Answer::NotYet);
  EXPECT_EQ(answer.lastAnswered(), &at(buttonOf(last)));
  seconds(0.5);
  EXPECT_TRUE(panelShown()) << "the board stays as it is";
  EXPECT_EQ(at(last.tool).position(), parked);
  EXPECT_TRUE(engine.tweens().isTweening(at(buttonOf(GetParam().tasks.front()))))
      << "the first task still to do pulses";

  for (const RoomTask& task : GetParam().tasks) {
    if (&task == &last) {
      break;
    }
    EXPECT_FALSE(button(buttonOf(last)).interactable) << "before " << task.button;
    startTask(task);
    playTargets(task);
    waitForTheEnding(task);
  }
  ASSERT_TRUE(panelShown());
  EXPECT_TRUE(button(buttonOf(last)).interactable);
  EXPECT_TRUE(engine.tweens().isTweening(at(buttonOf(last)))) << "the last task pulses";
  startTask(last);
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(dragEnabled(at(last.tool)));
}

// The room's home and next buttons leave only when held: a tap leaves nothing
// and wobbles, a hold let go at half a second leaves nothing, a hold of 1.2 s
// leaves for the menu or the room selection.
struct LeavingButton {
  std::string_view path;
  int scene;
};

TEST_P(EveryRoom, HomeAndNextLeaveOnlyWhenHeld) {
  for (const LeavingButton& row :
       {LeavingButton{"/HUD/Home", kMainMenu}, LeavingButton{"/HUD/Next", 1}}) {
    SCOPED_TRACE(std::string(row.path));
    loadRoom(GetParam().scene);
    step();
    // The home button may live in the settings panel; the next button opens after a task.
    if (at(row.path).localScale().x < 0.5f) {
      click("/HUD/Settings");
      seconds(0.6);
    }
    button(row.path).interactable = true;
    const Vec2 centre = button(row.path).bounds().center();

    click(row.path);
    EXPECT_EQ(engine.sceneIndex(), GetParam().scene) << "a tap leaves nothing";
    EXPECT_EQ(component<PressAnswer>("/Main Camera").lastAnswer(), PressAnswer::Answer::NotYet);
    EXPECT_NE(at(row.path).pose().angle, 0.0f) << "the tapped button wobbles";
    EXPECT_GT(button(row.path).holdFill(), 0.0f) << "and its ring has started";
    seconds(1);
    EXPECT_EQ(button(row.path).holdFill(), 0.0f) << "the ring runs back";

    press(centre);
    seconds(0.5);
    EXPECT_NEAR(button(row.path).holdFill(), 0.5f, 0.05f);
    release(centre);
    seconds(1);
    EXPECT_EQ(engine.sceneIndex(), GetParam().scene) << "lifted at 0.5 s";

    holdButton(row.path);
    EXPECT_EQ(engine.sceneIndex(), row.scene);
  }
}

// Every button and every thing a finger can take answers its press in the
// frame of the press: the answer is given and the picture has already moved.
TEST_P(EveryRoom, EveryPressableObjectAnswersInTheFrameOfThePress) {
  seconds(0.5);
  const auto& answer = component<PressAnswer>("/Main Camera");
  std::vector<Vec2> points;
  for (engine::Button* button : engine.active<engine::Button>()) {
    if (const engine::Rect box = button->bounds(); box.maxX - box.minX > 0.2f) {
      points.push_back(box.center());  // not one shrunk away in a closed panel
    }
  }
  for (engine::BoxCollider2D* collider : engine.active<engine::BoxCollider2D>()) {
    if (PressAnswer::carried(collider->gameObject())) {
      points.push_back(collider->bounds().center());
    }
  }
  ASSERT_GT(points.size(), 10u);
  const Vec2 away{-8.8f, -4.9f};
  for (const Vec2& point : points) {
    const int before = answer.answers();
    press(point);
    EXPECT_EQ(answer.answers(), before + 1) << "at " << point.x << ", " << point.y;
    if (const GameObject* answered = answer.lastAnswered()) {
      const GameObject::Pose& pose = answered->pose();
      EXPECT_TRUE(pose.scale != 1 || pose.angle != 0 || pose.shadow) << answered->path();
    }
    moveTo(away);  // let go elsewhere: nothing is clicked or placed
    release(away);
    seconds(0.5);
  }
}

// The showing hand: after six idle seconds it taps the task to take next; a
// finger goes through it to the button, and it goes at once; after the task
// has started it comes back no sooner than ten seconds later, now carrying the
// tool to the dirt. The parents' setting keeps it away.
TEST_P(EveryRoom, TheShowingHandComesAfterIdlingGoesAtATouchAndObeysTheSetting) {
  constexpr std::string_view kHand = "/Showing Hand/Hand";
  const auto fingertip = [this, kHand] {
    return at(kHand).position().xy() + ShowingHand::kFingertip;
  };
  seconds(ShowingHand::kIdleSeconds - 0.5);
  EXPECT_FALSE(at(kHand).activeSelf()) << "not before six idle seconds";
  seconds(1);
  ASSERT_TRUE(at(kHand).activeSelf());
  EXPECT_FALSE(component<engine::Image>(kHand).raycastTarget) << "it never takes a touch";
  const RoomTask& first = GetParam().tasks.front();
  const Vec2 button = this->button(buttonOf(first)).bounds().center();
  EXPECT_LT(engine::distance(Vec3{fingertip().x, fingertip().y, 0}, Vec3{button.x, button.y, 0}),
            0.3f)
      << "it taps the first task";

  press(button);
  EXPECT_FALSE(at(kHand).activeSelf()) << "gone at the first touch";
  EXPECT_TRUE(this->button(buttonOf(first)).pressed()) << "the touch reached the button";
  release(button);
  seconds(RoomBoard::kGlideSeconds + 0.1);

  seconds(ShowingHand::kAgainSeconds - 1);
  EXPECT_FALSE(at(kHand).activeSelf()) << "not back before ten seconds";
  seconds(1.5);
  ASSERT_TRUE(at(kHand).activeSelf());
  const Vec2 tool = grabPoint(at(first.tool));
  EXPECT_LT(engine::distance(Vec3{fingertip().x, fingertip().y, 0}, Vec3{tool.x, tool.y, 0}),
            first.items ? 8.0f : 0.5f)
      << "it starts at what the child takes: the tool, or a piece for the bin";
  seconds(4);
  EXPECT_FALSE(at(kHand).activeSelf()) << "shown once";

  engine.settings().setInt(ShowingHand::kSettingKey, 0);
  loadRoom(GetParam().scene);
  seconds(ShowingHand::kIdleSeconds + ShowingHand::kAgainSeconds);
  EXPECT_FALSE(at(kHand).activeSelf()) << "turned off by the parents";
  engine.settings().setInt(ShowingHand::kSettingKey, 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, EveryRoom, ::testing::ValuesIn(kRooms),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace roomtest
