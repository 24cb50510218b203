// The bathroom scene as the player meets it: what it holds, where things are,
// and every task of its board played with the finger from button to ending.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "boards/popup_boards.hpp"
#include "boards/room_board.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/garbage_bin.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/mirror.hpp"
#include "cleaning/toilet.hpp"
#include "engine/animation.hpp"
#include "room_fixture.hpp"
#include "room_script.hpp"

namespace roomtest {
namespace {

// Names starting with kPanel and the like are full hierarchy paths from the scene root, as the
// fixture's at(), button() and collider() take them. Moving or renaming an object in the scene
// means changing its path here.
constexpr std::string_view kPanel = "/Board Canvas/grid";
constexpr std::string_view kNext = "/HUD/Next";
constexpr std::string_view kMirror = "/Room/Furniture/mirror";
constexpr std::string_view kToilet = "/Room/Furniture/toilet";
// What the room shows when its last close-up is done.
constexpr std::string_view kEnd = "/Finale";
constexpr std::string_view kLoading = "/Loading";

// The play area and the floor, in world units.
constexpr float kPlayLeft = -8.5f;
// The play area stops well short of the screen's right edge at 8.9; the zones below hold floor
// dirt, loose things and wall dirt alike to this limit.
constexpr float kPlayRight = 4.0f;
constexpr float kFloorTop = -1.5f;
constexpr float kFloorBottom = -5.0f;
constexpr float kWallTop = 2.5f;
// Half the width of a 16:9 view 10 units high is 5 * 16 / 9 = 8.89, rounded up, so an object whose
// left edge lies beyond 8.9 is wholly out of sight.
constexpr float kScreenRight = 8.9f;
// Sizes are computed in floats.
constexpr float kSlack = 1e-4f;

// One task of the board: its button, its tool (or bin) and its targets.
struct Task {
  int number;
  std::string_view button;
  // For an item task this is the bin that ends up as the parent of every target; otherwise it is
  // the object moved over the targets.
  std::string_view tool;
  std::string_view targetType;  // the behaviour on each target
  bool item;                    // dropped on the tool, not rubbed with it
  // False for the last task alone. It picks how long playTask waits (2.2 or 4.0 seconds) and
  // whether the board is expected to be showing afterwards.
  bool backToBoard;
};

// The order matters: tests take tasks by index (0 the dustbin, 1 the mop, 5 the duster) and play
// the list from front to back, so the task that leads on to the mirror has to stay last.
const std::vector<Task> kTasks{
    {.number = 0,
     .button = "Dustbin Button",
     .tool = "/Tools/dustbin",
     .targetType = "GarbageObjects",
     .item = true,
     .backToBoard = true},
    {.number = 1,
     .button = "Mop Button",
     .tool = "/Tools/mop",
     .targetType = "Mop_Child",
     .item = false,
     .backToBoard = true},
    {.number = 2,
     .button = "Weber Button",
     .tool = "/Tools/weber",
     .targetType = "Weber_child",
     .item = false,
     .backToBoard = true},
    {.number = 3,
     .button = "Broom Button",
     .tool = "/Tools/broom",
     .targetType = "Dirt_broomChild",
     .item = false,
     .backToBoard = true},
    {.number = 4,
     .button = "Tub Button",
     .tool = "/Tools/Tub",
     .targetType = "TubObjects",
     .item = true,
     .backToBoard = true},
    {.number = 5,
     .button = "Duster Button",
     .tool = "/Tools/duster",
     .targetType = "Duster_childs",
     .item = false,
     .backToBoard = false},
};

// Joins the panel and the button's name, so the mop's task gives "/Board Canvas/grid/Mop Button".
std::string taskButton(const Task& task) {
  return std::string(kPanel) + "/" + std::string(task.button);
}

class BathroomTest : public RoomFixture {
 protected:
  void SetUp() override {
    // Added before the room loads, so that warnings raised while loading count too. The lambda
    // holds this, which is why TearDown has to take the sink out before the fixture goes away.
    warningSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) {
        // Makes a string of its own from the view, so the text stays valid after the log call has
        // returned.
        warnings_.emplace_back(line);
      }
    });
    loadRoom(kBathroom);
    step();
  }
  // Uses the id kept by SetUp; a sink left behind would write into the warnings_ of a destroyed
  // fixture.
  void TearDown() override { engine::Log::removeSink(warningSink_); }

  // Looks the targets up anew on each call, so it also finds pieces that have moved under a bin
  // since the task began.
  std::vector<GameObject*> targetsOf(const Task& task) const {
    return withBehaviour(task.targetType);
  }

  // Asks for the state in the hierarchy, so the panel also counts as hidden when a parent of it is
  // switched off.
  bool panelShown() const { return at(kPanel).activeInHierarchy(); }

  // Presses the task's button and waits for its tool to arrive.
  void startTask(const Task& task) {
    clickTask(taskButton(task));
    // The extra 0.1 s lets the glide finish, so that positions and grab points read afterwards
    // belong to a tool at rest.
    seconds(RoomBoard::kGlideSeconds + 0.1);
  }

  // Plays one task to its end, including the waits. The target list is fetched once, before the
  // first move, so pieces changing parent during the loop do not disturb it.
  void playTask(const Task& task) {
    startTask(task);
    GameObject& tool = at(task.tool);
    for (GameObject* target : targetsOf(task)) {
      // The two kinds of task move opposite things: an item is carried to the waiting bin, while a
      // tool is carried over a target that stays put.
      if (task.item) {
        dropOn(*target, tool);
      } else {
        rub(tool, *target);
      }
    }
    // The last piece's hop, the bin's or tool's trip and, for the last task,
    // the loading overlay.
    seconds(task.backToBoard ? 2.2 : 4.0);
  }

  // Pairs things and outlines by index, so both lists must come in the same order and there must
  // be an outline for each thing. The snapping test below checks that the counts agree.
  void placeAllThings() {
    const auto things = withBehaviour("thingsindicator");
    const auto outlines = withBehaviour("collisionthings");
    for (std::size_t i = 0; i < things.size(); ++i) {
      drag(grabPoint(*things[i]), grabPoint(*outlines[i]), 0.3);
    }
  }

  std::vector<std::string> warnings_;

 private:
  int warningSink_ = 0;
};

// --- What the room holds ---------------------------------------------------------

// The holders list exactly the hints of their task's targets, each target's
// first child, blinking behaviour included.
TEST_F(BathroomTest, EveryTargetHasItsHintListedByItsHolder) {
  // The pointers go to static members, so each row reads the one list shared by all objects of
  // that holder's type.
  struct Row {
    std::string_view targetType;
    const std::vector<engine::Ref<GameObject>>* list;
  };
  const Row rows[] = {
      {"Mop_Child", &MopObjects::indicator},          {"Weber_child", &WeberObjects::indicator},
      {"Dirt_broomChild", &BroomObjects::indicator},  {"Duster_childs", &DusterObjects::indicator},
      {"GarbageObjects", &GarbageObjects::indicator}, {"TubObjects", &TubObjects::indicator},
  };
  for (const auto& row : rows) {
    const auto targets = withBehaviour(row.targetType);
    // Stops the test on a mismatch, because the loop below indexes the holder's list with the
    // target's number.
    ASSERT_EQ(row.list->size(), targets.size()) << row.targetType;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      GameObject* hint = targets[i]->child(0);
      ASSERT_NE(hint, nullptr) << targets[i]->path();
      EXPECT_NE(hint->getComponent<fadeinout>(), nullptr) << hint->path();
      EXPECT_FALSE(hint->activeSelf()) << hint->path() << " shows before its task";
      // Compares identity and position: entry i must be the very child of target i, so the right
      // hints in another order still fail.
      EXPECT_EQ((*row.list)[i].get(), hint) << row.targetType << " " << i;
    }
  }
  EXPECT_EQ(thingsindicator::indicator.size(), 8u);
}

// --- Where things are ------------------------------------------------------------

struct Zone {
  std::string_view behaviour;
  // The limits are inclusive, and they bind the centre alone; a sprite may reach past them.
  float minX, maxX, minY, maxY;  // where each target's centre must lie
};

TEST_F(BathroomTest, DirtAndItemsLieWhereAChildExpectsThem) {
  // Floor dirt and loose items share one box, x from -8.5 to 4 and y from -5 to -1.5. Wall dirt
  // has x from -9 to 4 and y from 2.5 up to 5, the top of the view.
  const Zone zones[] = {
      {"Mop_Child", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"Dirt_broomChild", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"GarbageObjects", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"TubObjects", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"thingsindicator", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"Weber_child", kPlayLeft - 0.5f, kPlayRight, kWallTop, 5},
  };
  for (const auto& zone : zones) {
    for (GameObject* target : withBehaviour(zone.behaviour)) {
      const Vec3 p = target->position();
      EXPECT_TRUE(p.x >= zone.minX && p.x <= zone.maxX && p.y >= zone.minY && p.y <= zone.maxY)
          << target->path() << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

// Furniture is drawn below dirt, so no dirt is ever hidden behind it.
TEST_F(BathroomTest, NoDirtIsHiddenBehindFurnitureOrCoveredByAWaitingTool) {
  // Gathered once for both checks below, against the furniture and against the tools.
  std::vector<const engine::SpriteRenderer*> dirt;
  for (std::string_view type : {"Mop_Child", "Weber_child", "Dirt_broomChild", "Duster_childs"}) {
    for (GameObject* spot : withBehaviour(type)) {
      dirt.push_back(spot->getComponent<engine::SpriteRenderer>());
    }
  }
  for (GameObject* piece : at("/Room/Furniture").children()) {
    const auto* furniture = piece->getComponent<engine::SpriteRenderer>();
    for (const auto* spot : dirt) {
      // Drawing order matters just where two sprites overlap, so pairs that lie apart may have any
      // order.
      if (furniture->bounds().overlaps(spot->bounds())) {
        EXPECT_LT(furniture->sortingOrder, spot->sortingOrder)
            << spot->gameObject().path() << " under " << piece->path();
      }
    }
  }
  // Covers the bins as well as the rubbing tools. Each child of /Tools needs a SpriteRenderer,
  // since its bounds are read without a null check.
  for (GameObject* tool : at("/Tools").children()) {
    const auto bounds = tool->getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_GT(bounds.minX, kScreenRight) << tool->path() << " waits in sight";
    for (const auto* spot : dirt) {
      EXPECT_FALSE(bounds.overlaps(spot->bounds())) << tool->path();
    }
  }
}

// Where the outline named after a thing is expected, in world units.
struct Home {
  std::string_view thing;
  float x, y;
};

TEST_F(BathroomTest, OutlinesSitWhereTheirThingsBelong) {
  const Home homes[] = {
      {"Shampoo", -7.1f, 2.09f},     {"Lotion", -6.3f, 2.09f},    {"Comb", -5.2f, 1.79f},
      {"Rubber Duck", -6.8f, 0.47f}, {"Soap Dish", -4.9f, 0.04f}, {"Toothbrush Cup", 0.1f, 0.48f},
      {"Hair Dryer", 2.2f, 1.63f},   {"Towel Roll", 3.3f, 1.49f},
  };
  // One name gives both paths: "Comb" stands for "/Room/Outlines/Comb Outline" and
  // "/Room/Things/Comb".
  for (const auto& home : homes) {
    GameObject& outline = at("/Room/Outlines/" + std::string(home.thing) + " Outline");
    GameObject& thing = at("/Room/Things/" + std::string(home.thing));
    EXPECT_FLOAT_EQ(outline.position().x, home.x) << home.thing;
    EXPECT_FLOAT_EQ(outline.position().y, home.y) << home.thing;
    // The tag is what ties a thing to its outline; the script test at the end also finds a thing's
    // home by tag.
    EXPECT_EQ(outline.tag(), thing.tag()) << home.thing;
    // A thing lying 2 units or less from its outline would leave the player nothing to put back.
    EXPECT_GT(distance(outline.position(), thing.position()), 2.0f) << home.thing << " starts home";
  }
}

// A child's finger on the middle of any loose item picks up that item, not a
// neighbour drawn over it.
TEST_F(BathroomTest, NoLooseItemCoversTheMiddleOfAnother) {
  // The three kinds share one list because they lie on the same floor and can cover each other
  // across kinds.
  std::vector<GameObject*> loose;
  for (std::string_view type : {"GarbageObjects", "TubObjects", "thingsindicator"}) {
    for (GameObject* item : withBehaviour(type)) {
      loose.push_back(item);
    }
  }
  for (GameObject* item : loose) {
    const auto& own = *item->getComponent<engine::BoxCollider2D>();
    for (GameObject* other : loose) {
      const auto& covering = *other->getComponent<engine::BoxCollider2D>();
      // An item's own box contains its own centre, so it has to be left out. Overlaps that miss
      // the centre are allowed.
      if (other != item && covering.bounds().contains(own.bounds().center())) {
        // The higher pick order must belong to the item whose middle is pressed. A tie fails too,
        // as it would not say which one wins.
        EXPECT_LT(covering.pickOrder(), own.pickOrder())
            << other->path() << " over " << item->path();
      }
    }
  }
}

// With its task armed, a press on a piece of garbage really picks it up.
TEST_F(BathroomTest, ArmedGarbageIsPickedUpWhereItLies) {
  startTask(kTasks[0]);
  for (GameObject* piece : targetsOf(kTasks[0])) {
    // The grab point is read just before each press, and each piece is let go before the next one
    // is tried.
    press(grabPoint(*piece));
    EXPECT_EQ(engine.input().heldObject(), piece) << piece->path();
    release();
  }
}

TEST_F(BathroomTest, ButtonsAreBigEnoughForSmallFingers) {
  for (GameObject* button : at(kPanel).children()) {
    const auto box = button->getComponent<engine::Button>()->bounds();
    EXPECT_GE(box.maxX - box.minX, 1.6f - kSlack) << button->path();
    EXPECT_GE(box.maxY - box.minY, 1.6f - kSlack) << button->path();
  }
  // The settings panel's home and sound buttons are measured with the panel open.
  click("/HUD/Settings");
  seconds(0.35);
  for (GameObject* button : at("/HUD").children()) {
    // A hidden button cannot be pressed, so its size is left unchecked.
    if (!button->activeInHierarchy()) {
      continue;  // the sound switch shows one of its two buttons
    }
    const auto box = button->getComponent<engine::Button>()->bounds();
    EXPECT_GE(box.maxX - box.minX, 1.4f - kSlack) << button->path();
  }
  // No task has been played here, so Next is still shut; the test below finds it open after a task
  // that returns to the board.
  EXPECT_FALSE(button(kNext).interactable);
}

// --- Playing the board -------------------------------------------------------------

TEST_F(BathroomTest, EveryTaskPlaysFromItsButtonToItsEnding) {
  for (const Task& task : kTasks) {
    SCOPED_TRACE(std::string(task.button));
    // Also checks the task before: unless that one brought the board back, the next button cannot
    // be pressed and the test stops here.
    ASSERT_TRUE(panelShown());
    playTask(task);
    EXPECT_FALSE(button(taskButton(task)).interactable);
    for (GameObject* target : targetsOf(task)) {
      if (task.item) {
        EXPECT_EQ(target->parent(), &at(task.tool)) << target->path() << " is not in the bin";
      } else {
        // At most 0 rather than exactly 0, so a fade that steps past zero counts as gone.
        EXPECT_LE(target->getComponent<engine::SpriteRenderer>()->color.a, 0) << target->path();
        EXPECT_FALSE(target->getComponent<engine::BoxCollider2D>()->enabled()) << target->path();
      }
    }
    // Far past the screen's edge at 8.9, which leaves room for the tool's own width.
    EXPECT_GT(at(task.tool).position().x, 13) << "the tool did not leave";
    EXPECT_EQ(panelShown(), task.backToBoard);
    if (task.backToBoard) {
      EXPECT_TRUE(button(kNext).interactable);
    }
  }
  // The last task opens the mirror's close-up.
  EXPECT_FALSE(at(kLoading).activeSelf());
  EXPECT_TRUE(component<engine::Animator>(kMirror).enabled());
  EXPECT_TRUE(collider(kMirror).enabled());
  // The message is evaluated just when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(BathroomTest, TheDusterEndsWithTheLoadingOverlayBeforeArmingTheMirror) {
  // Starts the duster in a fresh room, without the other five tasks, and waits in steps to look
  // between the stages that playTask passes over.
  const Task& duster = kTasks[5];
  startTask(duster);
  for (GameObject* film : targetsOf(duster)) {
    rub(at(duster.tool), *film);
  }
  // Every film is rubbed off by now, yet the mirror must hold back until the tool has left and the
  // overlay has gone.
  EXPECT_FALSE(component<engine::Animator>(kMirror).enabled());
  seconds(1.1);  // the duster's trip away
  EXPECT_TRUE(at(kLoading).activeSelf());
  EXPECT_FALSE(collider(kMirror).enabled()) << "armed while the overlay shows";
  // The overlay hides the room, so nothing under it can be picked up meanwhile.
  GameObject& duck = at("/Room/Things/Rubber Duck");
  press(grabPoint(duck));
  // Checks just that the duck is not held; the press may land on something else.
  EXPECT_NE(engine.input().heldObject(), &duck);
  release();
  // With the 1.1 s above this makes 3.15 s from the last rub to an armed mirror, inside the 4.0 s
  // that playTask allows for the last task.
  seconds(2.05);
  EXPECT_FALSE(at(kLoading).activeSelf());
  EXPECT_TRUE(component<engine::Animator>(kMirror).enabled());
  EXPECT_TRUE(collider(kMirror).enabled());
  EXPECT_FALSE(panelShown()) << "the board came back after the last task";
}

// A finger on a tool's head grabs the whole tool: the head's collider, which
// does the rubbing, never takes the press for itself.
TEST_F(BathroomTest, ToolsAreGrabbedByTheirHeadsToo) {
  for (const Task& task : kTasks) {
    if (task.item) {
      continue;
    }
    SCOPED_TRACE(std::string(task.tool));
    // Each tool gets a fresh room, so nothing left by the one before can change the press.
    // References into the old room must not be used past this point, so the tool is looked up
    // after it.
    loadRoom(kBathroom);
    startTask(task);
    GameObject& tool = at(task.tool);
    // Presses the middle of the collider that does the rubbing, not the grab point the other tests
    // use.
    press(rubbingCollider(tool).bounds().center());
    EXPECT_EQ(engine.input().heldObject(), &tool);
    release();
  }
}

TEST_F(BathroomTest, ALetGoToolGoesBackToItsDockAndTheStainsBlinkAgain) {
  const Task& mop = kTasks[1];
  startTask(mop);
  // A copy, taken once the glide has ended; a reference would follow the tool as it moves.
  const Vec3 docked = at(mop.tool).position();
  GameObject* stain = targetsOf(mop).front();
  press(grabPoint(at(mop.tool)));
  EXPECT_FALSE(stain->child(0)->activeSelf()) << "hints show while the mop is held";
  glide(grabPoint(at(mop.tool)), {0, -3}, 0.2);
  release();
  seconds(1);
  // Exact equality: the tool must return to the very dock position, so that repeated drags cannot
  // make it drift.
  EXPECT_EQ(at(mop.tool).position(), docked);
  EXPECT_TRUE(stain->child(0)->activeSelf());
}

// --- Putting things back ---------------------------------------------------------

TEST_F(BathroomTest, ThingsSnapOntoTheirOutlinesAndTheOutlinesStayExceptTheLast) {
  const auto things = withBehaviour("thingsindicator");
  const auto outlines = withBehaviour("collisionthings");
  // The loop pairs the lists by index, so a difference in length has to stop the test first.
  ASSERT_EQ(things.size(), outlines.size());
  for (std::size_t i = 0; i < things.size(); ++i) {
    SCOPED_TRACE(things[i]->path());
    drag(grabPoint(*things[i]), grabPoint(*outlines[i]), 0.3);
    // The drag ends near the outline; exact equality shows that the drop snapped instead of
    // leaving the thing under the finger.
    EXPECT_EQ(things[i]->position(), outlines[i]->position());
    EXPECT_EQ(things[i]->getComponent<engine::SpriteRenderer>()->sortingOrder, 4);
    EXPECT_FALSE(things[i]->getComponent<engine::SpriteRenderer>()->shiny);
    // With eight things this is true at i = 7: seven outlines stay active after their drop and the
    // eighth switches off.
    const bool last = i + 1 == things.size();
    EXPECT_EQ(outlines[i]->activeSelf(), !last);
  }
  for (GameObject* outline : outlines) {
    // Checked after the last drop and on every outline, the inactive one included: each must have
    // the default colour.
    EXPECT_EQ(outline->getComponent<engine::SpriteRenderer>()->color, engine::Color{});
  }
  EXPECT_TRUE(panelShown());
}

// --- The close-ups ----------------------------------------------------------------

constexpr std::string_view kMirrorCloseup = "/Mirror Closeup";
constexpr std::string_view kToiletCloseup = "/Toilet Closeup";
constexpr std::string_view kToiletBoard = "/Board Canvas/Toilet Board";

class BathroomCloseupTest : public BathroomTest {
 protected:
  // The whole room, every thing put back, and the mirror's overlay gone.
  void cleanTheRoom() {
    // Ends with the duster, whose 4.0 s wait covers the overlay, so the mirror can be tapped
    // straight after this.
    placeAllThings();
    for (const Task& task : kTasks) {
      playTask(task);
    }
  }

  // Buttons here end in " Button", so "Germ Spray" gives "/Board Canvas/Toilet Board/Germ Spray
  // Button".
  std::string toiletButton(std::string_view name) const {
    return std::string(kToiletBoard) + "/" + std::string(name) + " Button";
  }

  // Each thing has a slot beside it in the hierarchy, named after it: "Comb" goes to "Comb Slot".
  // Needs the mirror's close-up open.
  void putBackMirrorThings() {
    for (std::string_view thing : {"Toothbrush", "Toothpaste", "Comb"}) {
      const std::string path = std::string(kMirrorCloseup) + "/" + std::string(thing);
      drag(grabPoint(at(path)), at(path + " Slot").position().xy(), 0.4);
    }
  }

  // Sprays germ after germ; a germ in the way is squished first, and the
  // frozen spray is pressed again where it stopped.
  void sprayEveryGerm() {
    GameObject& spray = at(std::string(kToiletCloseup) + "/Tools/Germ Spray");
    // A limit against looping forever: five germs, with room for twice as many strokes because one
    // may be spent on a germ in the way. If germs remain after ten, the caller's checks have to
    // show it.
    for (int attempt = 0; attempt < 10; ++attempt) {
      GameObject* germ = nullptr;
      for (GameObject* g : at(std::string(kToiletCloseup) + "/Germs").children()) {
        // A germ counts as left while it is active and has its collider; the first such one is
        // next.
        if (g->activeSelf() && g->getComponent<engine::BoxCollider2D>()) {
          germ = g;
          break;
        }
      }
      if (!germ) {
        return;
      }
      // Read again on each attempt, because the spray may have stopped somewhere along the last
      // stroke.
      const Vec2 from = grabPoint(spray);
      press(from);
      glide(from, germ->position().xy(), 0.4);
      release();
      seconds(0.6);  // the squish
    }
  }
};

TEST_F(BathroomCloseupTest, PlaysFromTheFirstTaskThroughTheMirrorAndTheToiletToTheEnd) {
  cleanTheRoom();
  ASSERT_TRUE(collider(kMirror).enabled());

  tap(kMirror);
  EXPECT_TRUE(at(kMirrorCloseup).activeSelf());
  // Asks for the component itself, since opening the close-up removes the collider instead of
  // disabling it. The toilet's collider, by contrast, stays and is switched off.
  EXPECT_FALSE(at(kMirror).getComponent<engine::BoxCollider2D>()) << "opened once";
  putBackMirrorThings();
  EXPECT_FALSE(collider(kToilet).enabled()) << "the toilet waits for the mirror to close";
  seconds(MirrorVisible::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kMirrorCloseup).activeSelf());
  ASSERT_TRUE(collider(kToilet).enabled());

  tap(kToilet);
  EXPECT_TRUE(at(kToiletCloseup).activeSelf());
  EXPECT_TRUE(at(kToiletBoard).activeSelf());
  // The first button opens after a delay of its own, counted from the opening of the board; a
  // click before that does nothing.
  seconds(PopupBoard::kFirstButtonDelay + 0.1);

  click(toiletButton("Germ Spray"));
  sprayEveryGerm();
  seconds(0.3);
  // The counter is static and outlives this room, so it must be back at zero for the next one.
  EXPECT_EQ(KillGerms::counter, 0) << "five germs, then the count starts over";

  click(toiletButton("Duster"));
  rub(at(std::string(kToiletCloseup) + "/Tools/Duster"),
      at(std::string(kToiletCloseup) + "/Tank Dust"), 2.0);
  EXPECT_FALSE(at(std::string(kToiletCloseup) + "/Tools/Duster").activeSelf());

  // The gel shows on the bowl from where the stream lands, growing while it pours.
  const std::string gel = std::string(kToiletCloseup) + "/Bowl Stain/Cleaner Layer";
  click(toiletButton("Cleaner"));
  EXPECT_EQ(at(gel).localScale().x, 0.0f);
  // Looks in the middle of the pour: the stream is nearly opaque and the gel has grown past 0.2
  // but need not be full size. Another 1.9 s, 3.5 s after the click, must find it at exactly 1.
  seconds(1.6);
  EXPECT_GT(sprite(std::string(kToiletCloseup) + "/Tools/Cleaner/Bottle/Stream").color.a, 0.9f);
  EXPECT_GT(at(gel).localScale().x, 0.2f) << "pouring";
  seconds(1.9);
  EXPECT_TRUE(at(gel).activeInHierarchy());
  EXPECT_EQ(at(gel).localScale().x, 1.0f) << "all of it on the bowl";
  EXPECT_EQ(sprite(gel).color.a, 1.0f);
  click(toiletButton("Brush"));
  rub(at(std::string(kToiletCloseup) + "/Tools/Brush"),
      at(std::string(kToiletCloseup) + "/Bowl Stain"), 1.8);
  EXPECT_GE(sprite(std::string(kToiletCloseup) + "/Bowl Stain/Foam").color.a, 1.0f)
      << "the scrub works the gel into foam";
  click(toiletButton("Rinse"));
  rub(at(std::string(kToiletCloseup) + "/Tools/Rinse Spray"),
      at(std::string(kToiletCloseup) + "/Bowl Stain"), 1.8);
  // The gel is a child of the bowl stain and has an alpha of its own, so it is checked apart from
  // the stain being rinsed.
  EXPECT_LE(sprite(gel).color.a, 0.0f) << "rinsed away with the foam";
  EXPECT_FALSE(at(kEnd).activeSelf()) << "the close-up stays a moment";
  seconds(ToiletDustRemove::kCloseDelay + 0.1);

  EXPECT_FALSE(at(kToiletCloseup).activeSelf());
  EXPECT_FALSE(at(kToiletBoard).activeSelf());
  EXPECT_TRUE(at(kEnd).activeInHierarchy());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// Each toilet step opens only the next: whatever the finger presses, the
// board's later buttons stay shut until their step comes.
TEST_F(BathroomCloseupTest, TheToiletBoardOpensItsButtonsOneAtATime) {
  cleanTheRoom();
  tap(kMirror);
  putBackMirrorThings();
  seconds(MirrorVisible::kCloseDelay + 0.1);
  tap(kToilet);
  const std::string_view names[] = {"Germ Spray", "Duster", "Cleaner", "Brush", "Rinse"};
  for (std::string_view name : names) {
    EXPECT_FALSE(button(toiletButton(name)).interactable) << name << " before 2 s";
  }
  seconds(PopupBoard::kFirstButtonDelay + 0.1);
  // Clicks in board order without doing any of the work, so a button that opened on the mere press
  // of the one before it would bring out its tool and fail the checks below.
  for (std::string_view name : names) {
    click(toiletButton(name));
  }
  EXPECT_TRUE(at(std::string(kToiletCloseup) + "/Tools/Germ Spray").activeSelf());
  EXPECT_FALSE(at(std::string(kToiletCloseup) + "/Tools/Duster").activeSelf());
  EXPECT_FALSE(at(std::string(kToiletCloseup) + "/Tools/Cleaner").activeSelf());
  EXPECT_FALSE(at(std::string(kToiletCloseup) + "/Tools/Brush").activeSelf());
}

// A child's finger is not precise: everything pressed or dragged in the
// close-ups is at least 1.6 units across.
TEST_F(BathroomCloseupTest, EverythingAFingerTakesIsBig) {
  // Switches the close-ups on directly instead of playing up to them, as sizes alone are measured
  // here.
  for (std::string_view root : {kMirrorCloseup, kToiletCloseup}) {
    at(root).setActive(true);
  }
  at(kToiletBoard).setActive(true);
  step();
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    const std::string path = object->path();
    const bool inCloseup = path.starts_with(kMirrorCloseup) || path.starts_with(kToiletCloseup);
    if (inCloseup && object->getComponent<Drag>()) {
      // A dragged object is taken by its box collider, so that box is measured and not the
      // picture; each object with a Drag needs one.
      const engine::Rect box = object->getComponent<engine::BoxCollider2D>()->bounds();
      EXPECT_GE(std::min(box.width(), box.height()), 1.6f - kSlack) << path;
    }
    if (path.starts_with(kToiletBoard) && object->getComponent<engine::Button>()) {
      const engine::Rect box = object->getComponent<engine::Button>()->bounds();
      EXPECT_GE(std::min(box.width(), box.height()), 1.6f - kSlack) << path;
    }
  }
}

// --- The real game, played by its script ---------------------------------------

// The script kept beside these tests plays the whole room in the real binary:
// its first dump shows the room clean and the mirror waiting, its last one the
// two close-ups done and what the room shows at its end. A small window keeps
// the drawing of its six thousand frames cheap.
TEST(BathroomScript, PlaysEveryTaskAndBothCloseUpsInTheRealGame) {
  const std::vector<nlohmann::json> dumps = playRoomScript(kBathroom, "bathroom-all-tasks.txt");
  // Exactly two, because front() and back() below are read as the room cleaned and the room
  // finished.
  ASSERT_EQ(dumps.size(), 2u);
  const auto& dump = dumps.front();

  std::map<std::string, nlohmann::json> byPath;
  // Filled completely before any thing is compared, since a thing may come before its outline in
  // the dump.
  std::map<std::string, engine::Vec2> outlineAt;  // by tag
  for (const auto& object : dump.at("objects")) {
    byPath[object.at("path")] = object;
    for (const auto& behaviour : object.at("behaviours")) {
      if (behaviour.at("type") == "collisionthings") {
        outlineAt[object.at("tag")] = {object.at("position").at(0), object.at("position").at(1)};
      }
    }
  }
  std::map<std::string, int> inside;  // pieces now held by each bin
  for (const auto& [path, object] : byPath) {
    // Takes the first behaviour as the object's kind, and an empty string for objects without one,
    // which then match none of the cases below.
    const std::string type =
        object.at("behaviours").empty() ? "" : object.at("behaviours").at(0).at("type");
    if (type == "Mop_Child" || type == "Weber_child" || type == "Dirt_broomChild" ||
        type == "Duster_childs") {
      EXPECT_LE(object.at("sprite").at("alpha").get<float>(), 0) << path;
    }
    if (type == "thingsindicator") {
      const engine::Vec2 home = outlineAt.at(object.at("tag"));
      EXPECT_NEAR(object.at("position").at(0).get<float>(), home.x, 1e-4) << path;
      EXPECT_NEAR(object.at("position").at(1).get<float>(), home.y, 1e-4) << path;
    }
    if (type == "GarbageObjects" || type == "TubObjects") {
      // Counts by parent path: "/Tools/dustbin/x" adds one to "/Tools/dustbin". A piece still
      // lying in the room counts under another parent and leaves its bin short.
      ++inside[path.substr(0, path.rfind('/'))];
    }
  }
  // A bin that took nothing has no entry; the lookup then makes one with 0 and the comparison
  // fails plainly.
  EXPECT_EQ(inside["/Tools/dustbin"], 5);
  EXPECT_EQ(inside["/Tools/Tub"], 4);
  EXPECT_TRUE(byPath.at(std::string(kMirror)).at("collider").at("enabled").get<bool>());
  EXPECT_FALSE(byPath.at(std::string(kPanel)).at("activeInHierarchy").get<bool>());

  std::map<std::string, nlohmann::json> after;
  for (const auto& object : dumps.back().at("objects")) {
    after[object.at("path")] = object;
  }
  const auto shown = [&](std::string_view path) {
    // A missing path throws here, so a renamed object fails the test instead of passing as hidden.
    return after.at(std::string(path)).at("activeInHierarchy").get<bool>();
  };
  EXPECT_FALSE(shown("/Mirror Closeup"));
  EXPECT_FALSE(shown("/Toilet Closeup"));
  EXPECT_FALSE(shown("/Board Canvas/Toilet Board"));
  EXPECT_TRUE(shown(kEnd));
  // Null means the collider component is gone; the toilet below still has one, switched off.
  EXPECT_TRUE(after.at(std::string(kMirror)).at("collider").is_null()) << "spent for good";
  EXPECT_FALSE(after.at(std::string(kToilet)).at("collider").at("enabled").get<bool>());
  for (const auto& slot : {"Toothbrush", "Toothpaste", "Comb"}) {
    // Reads the slot's own flag, which stays true even though the closed close-up around it hides
    // it.
    EXPECT_TRUE(after.at("/Mirror Closeup/" + std::string(slot) + " Slot").at("active").get<bool>())
        << slot;
  }
  // The germs are named from 1, "Germ 1" to "Germ 5".
  for (int germ = 1; germ <= 5; ++germ) {
    EXPECT_FALSE(after.at("/Toilet Closeup/Germs/Germ " + std::to_string(germ)).at("active"));
  }
  for (const auto& dirt : {"/Toilet Closeup/Tank Dust", "/Toilet Closeup/Bowl Stain"}) {
    EXPECT_LE(after.at(dirt).at("sprite").at("alpha").get<float>(), 0) << dirt;
  }
}

}  // namespace
}  // namespace roomtest
