// The dining room scene as the game ships it: its counts and wiring, where it
// puts the mess, and every task played with the finger from its button to its
// ending, the sweeping last, which calls the player to the cupboard, whose
// close-up is filled with tableware out of a scrolling list.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "boards/room_board.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/garbage_bin.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/list_icon_drag.hpp"
#include "engine/animation.hpp"
#include "rooms/room_fixture.hpp"
#include "rooms/room_script.hpp"

namespace roomtest {
namespace {

// Absolute scene paths. The fixture looks objects up by them, and the script test at the end uses
// the same strings as keys into the state dump, so a renamed or moved object has to be changed
// here too.
constexpr std::string_view kBoard = "/Board";
constexpr std::string_view kPanel = "/Board Canvas/grid";
constexpr std::string_view kNext = "/HUD/Next";
constexpr std::string_view kDoor = "/Room/Door";
constexpr std::string_view kDoorHint = "/Room/Indicator";
constexpr std::string_view kLoading = "/Loading";
constexpr std::string_view kBin = "/Room/Tools/Dustbin";

// The order matters: a button's index is the argument its click passes to OnClickGrid and the
// number of its task in kTasks. The broom has to stay last, since the start-of-visit test picks it
// out with back().
const std::vector<std::string_view> kTaskButtons{
    "/Board Canvas/grid/Dustbin Button", "/Board Canvas/grid/Mop Button",
    "/Board Canvas/grid/Weber Button", "/Board Canvas/grid/Broom Button"};

// The background has to stay first: the placement test lets front() off the check that keeps
// furniture clear of the tool dock.
const std::vector<std::string_view> kFurniture{
    "/Room/Background", "/Room/Front Door", "/Room/Door",        "/Room/Painting", "/Room/Lamp",
    "/Room/Cupboard",   "/Room/Chair Left", "/Room/Chair Right", "/Room/Table"};

// A behaviour's fields by name, read through the same declaration that the
// scene file and the state dump use.
class DeclaredFields final : public engine::FieldVisitor {
 public:
  // Asks the behaviour to declare its fields, and each declaration lands in one of the overloads
  // below. What they keep are pointers into the behaviour, so values read later are current, and
  // this object must not be used once the behaviour is gone.
  explicit DeclaredFields(engine::Behaviour& behaviour) { behaviour.fields(*this); }

  // Throws std::out_of_range when no such field was collected, so a misspelt name ends the test at
  // once. A declared but unset reference comes back as null.
  GameObject* object(std::string_view name) const { return objects_.at(std::string(name))->get(); }
  // Returns a copy made of plain pointers, which stays usable after this object is gone and does
  // not follow later changes to the field.
  std::vector<GameObject*> list(std::string_view name) const {
    std::vector<GameObject*> out;
    for (const auto& ref : *lists_.at(std::string(name))) {
      out.push_back(ref.get());
    }
    return out;
  }
  // Reads through the stored pointer at the moment of the call. A test can therefore keep one
  // DeclaredFields and watch a counter grow, as the garbage test does.
  int integer(std::string_view name) const { return *integers_.at(std::string(name)); }
  const std::map<std::string, engine::Ref<GameObject>*>& objects() const { return objects_; }
  const std::map<std::string, std::vector<engine::Ref<GameObject>>*>& lists() const {
    return lists_;
  }
  const std::map<std::string, engine::ComponentSlot>& components() const { return components_; }

  void field(std::string_view name, int& v) override { integers_[std::string(name)] = &v; }
  // These kinds of field are accepted and dropped, as no test here asks for them by name.
  void field(std::string_view, float&) override {}
  void field(std::string_view, bool&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, Vec3&) override {}
  void field(std::string_view, engine::Color&) override {}
  // State fields are left out, so the wiring test does not demand that they be set in a freshly
  // loaded scene, and looking one up by name throws.
  void field(std::string_view name, engine::Ref<GameObject>& v) override {
    if (!isStateField()) {
      objects_[std::string(name)] = &v;
    }
  }
  void field(std::string_view name, std::vector<engine::Ref<GameObject>>& v) override {
    if (!isStateField()) {
      lists_[std::string(name)] = &v;
    }
  }
  void field(std::string_view, engine::ClipRef&) override {}
  void field(std::string_view, std::vector<engine::ClipRef>&) override {}
  // The slot arrives by reference and is copied into the map. The wiring test later calls get() on
  // that copy to see whether the component was found.
  void componentField(std::string_view name, const engine::ComponentSlot& slot) override {
    components_.emplace(std::string(name), slot);
  }

 private:
  std::map<std::string, int*> integers_;
  std::map<std::string, engine::Ref<GameObject>*> objects_;
  std::map<std::string, std::vector<engine::Ref<GameObject>>*> lists_;
  std::map<std::string, engine::ComponentSlot> components_;
};

// Matches the type name exactly and returns the first hit, or null when there is none. The caller
// dereferences the result unchecked, so it passes objects that were found by that same name.
engine::Behaviour* behaviourNamed(const GameObject& object, std::string_view type) {
  for (const auto& component : object.components()) {
    if (component->typeName() == type) {
      return component->asBehaviour();
    }
  }
  return nullptr;
}

class DiningRoom : public RoomFixture {
 protected:
  // Every test gets the room loaded anew, and one step runs before its body looks at anything.
  void SetUp() override {
    loadRoom(kDiningRoom);
    step();
  }

  // Collects the fields afresh on each call. After a test loads the room a second time it has to
  // call this again, because earlier results point into the old board.
  DeclaredFields boardFields() { return DeclaredFields(component<DinningMainGrid>(kBoard)); }

  bool panelShown() const { return at(kPanel).activeSelf(); }
  bool nextEnabled() const { return button(kNext).interactable; }

  // False both for a Drag that is switched off and for one that is missing. A test that needs to
  // tell these apart asks getComponent itself.
  static bool dragEnabled(const GameObject& object) {
    auto* drag = object.getComponent<Drag>();
    return drag && drag->enabled();
  }
  static bool colliderEnabled(const GameObject& object) {
    auto* collider = object.getComponent<engine::BoxCollider2D>();
    return collider && collider->enabled();
  }
  static Vec2 xy(const GameObject& object) { return object.position().xy(); }
};

// Compares each axis on its own within 0.001 and leaves depth out. Failures are not fatal, so the
// rest of the test still reports.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

// --- The scene's data ------------------------------------------------------------

TEST_F(DiningRoom, BoardNamesEveryTargetWithItsOwnHint) {
  struct Task {
    std::string_view targets;
    std::string_view indicators;
    std::string_view targetBehaviour;
    std::string_view holder;  // whose dumylist must list the hints
  };
  // The strings are lookup keys and have to match the declared names letter for letter, mixed
  // capitals included. For the garbage the pieces themselves hold the hint list; for the other
  // three tasks a separate tool class does.
  const Task tasks[] = {
      {"Dustbin_childs", "DustBin_Indicator", "DinningDustBin_Child", "DinningDustBin_Child"},
      {"Mop_childs", "Mop_indicator", "DinningMopChild", "DinningMop"},
      {"weber_child", "Web_indicator", "DinningWeberChilds", "DinningWeber"},
      {"Broom_childs", "broom_indicator", "DinningBroomChilds", "DinningBroom"},
  };
  DeclaredFields board = boardFields();
  for (const Task& task : tasks) {
    SCOPED_TRACE(std::string(task.targets));
    const std::vector<GameObject*> targets = board.list(task.targets);
    const std::vector<GameObject*> hints = board.list(task.indicators);
    const std::vector<GameObject*> inScene = withBehaviour(task.targetBehaviour);
    // Compared as sets, so the order is free, but an object with the behaviour that the board does
    // not list fails the test, and so does a listed object without it.
    EXPECT_EQ(std::set(targets.begin(), targets.end()), std::set(inScene.begin(), inScene.end()));
    // Fatal, because the loop below indexes both lists with the same i.
    ASSERT_EQ(hints.size(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
      // Hint i has to be the first child of target i. The task tests rely on this pairing when
      // they check targets[i] and hints[i] together.
      EXPECT_EQ(hints[i], targets[i]->child(0)) << targets[i]->path();
      EXPECT_NE(hints[i]->getComponent<fadeinout>(), nullptr) << hints[i]->path();
      EXPECT_FALSE(hints[i]->activeSelf()) << hints[i]->path();
    }
    // Every holder of the class lists all the task's hints: whichever starts
    // last fills the class-wide list.
    for (GameObject* holder : withBehaviour(task.holder)) {
      DeclaredFields fields(*behaviourNamed(*holder, task.holder));
      const std::vector<GameObject*> listed = fields.list("dumylist");
      EXPECT_EQ(std::set(listed.begin(), listed.end()), std::set(hints.begin(), hints.end()))
          << holder->path();
    }
  }
}

TEST_F(DiningRoom, WiresEveryFieldOfTheBoard) {
  DeclaredFields board = boardFields();
  for (const auto& [name, ref] : board.objects()) {
    // The map holds pointers to the references, so it is the reference behind the pointer that is
    // tested here, not the pointer.
    EXPECT_TRUE(*ref) << name;
  }
  for (const auto& [name, list] : board.lists()) {
    EXPECT_FALSE(list->empty()) << name;
    for (const auto& entry : *list) {
      EXPECT_TRUE(entry) << name;
    }
  }
  for (const auto& [name, slot] : board.components()) {
    EXPECT_NE(slot.get(), nullptr) << name;
  }
  const std::vector<GameObject*> buttons = board.list("btns");
  ASSERT_EQ(buttons.size(), kTaskButtons.size());
  for (std::size_t n = 0; n < buttons.size(); ++n) {
    EXPECT_EQ(buttons[n], &at(kTaskButtons[n]));
    const auto& onClick = button(kTaskButtons[n]).onClick;
    // Fatal, since onClick[0] is read next. Exactly one action also means that one press cannot
    // start two tasks.
    ASSERT_EQ(onClick.size(), 1u);
    EXPECT_EQ(onClick[0].operation, "OnClickGrid");
    // Button n starts task n, which is what lets kTasks address its buttons by number.
    EXPECT_EQ(onClick[0].argument, static_cast<int>(n));
  }
}

TEST_F(DiningRoom, EachThingKnowsTheOutlineThatSharesItsTag) {
  DeclaredFields board = boardFields();
  const std::vector<GameObject*> things = board.list("things");
  const std::vector<GameObject*> outlines = board.list("things_shadow");
  ASSERT_EQ(things.size(), 9u);
  // Things and outlines are paired by index from here on, so the two lists have to be equally long
  // before the loop starts.
  ASSERT_EQ(outlines.size(), things.size());
  std::set<std::string> tags;
  for (std::size_t i = 0; i < things.size(); ++i) {
    SCOPED_TRACE(things[i]->path());
    EXPECT_EQ(things[i]->tag(), outlines[i]->tag());
    tags.insert(things[i]->tag());
    DeclaredFields holder(component<DinningThingsPlacement>(things[i]->path()));
    EXPECT_EQ(holder.object("parent"), outlines[i]);
    // Each thing lists just itself here, unlike the cleaning tasks, where a holder lists the hints
    // of the whole task.
    EXPECT_EQ(holder.list("dumylist"), std::vector<GameObject*>{things[i]});
  }
  // Equal tags collapse in the set: if two of the nine things shared one, it would hold eight and
  // the check would fail.
  EXPECT_EQ(tags.size(), things.size()) << "two things would fit the same outline";
}

// --- Where the mess lies -----------------------------------------------------------

TEST_F(DiningRoom, PutsTheMessWhereAChildCanSeeAndReachIt) {
  DeclaredFields board = boardFields();
  // Rectangles are given as minX, minY, maxX, maxY: the floor runs from x -8.5 to 4 and from y -5
  // to -1.5. Its right edge is the same 4 that bounds the furniture below, which leaves the dock
  // free.
  const engine::Rect floor{-8.5f, -5, 4, -1.5f};
  // Cobwebs hang from the ceiling and in the corner; the one over the dock is
  // above where the tools ever wait.
  const engine::Rect ceiling{-8.9f, 2.5f, 5, 5};
  // Both ends of the order range are allowed.
  struct Place {
    std::string_view targets;
    engine::Rect area;
    int minOrder;
    int maxOrder;
  };
  // Dirt is drawn at 11 to 15 and loose objects at 20 to 30, so a cup or a piece of garbage lying
  // on a stain covers it and not the other way round.
  const Place places[] = {
      {"Mop_childs", floor, 11, 15},    {"Broom_childs", floor, 11, 15},
      {"weber_child", ceiling, 11, 15}, {"Dustbin_childs", floor, 20, 30},
      {"things", floor, 20, 30},
  };
  int highestFurniture = 0;
  for (std::string_view path : kFurniture) {
    // The background counts towards the highest order too, though it is let off the dock check
    // below.
    highestFurniture = std::max(highestFurniture, sprite(path).sortingOrder);
    // The tool dock on the right stays clear.
    if (path != kFurniture.front()) {
      EXPECT_LT(sprite(path).bounds().maxX, 4.0f) << path;
    }
  }
  std::vector<engine::Rect> hud;
  for (std::string_view path : {"/HUD/Home", "/HUD/Settings", "/HUD/SoundOn", "/HUD/Next"}) {
    hud.push_back(component<engine::Image>(path).bounds());
  }
  for (const Place& place : places) {
    for (GameObject* target : board.list(place.targets)) {
      SCOPED_TRACE(target->path());
      // The object's position has to lie in the area; its picture may stick out past the edge. The
      // HUD check below works with the whole picture instead.
      EXPECT_TRUE(place.area.contains(xy(*target)));
      const engine::SpriteRenderer& drawn = *target->getComponent<engine::SpriteRenderer>();
      EXPECT_GE(drawn.sortingOrder, place.minOrder);
      EXPECT_LE(drawn.sortingOrder, place.maxOrder);
      EXPECT_GT(drawn.sortingOrder, highestFurniture) << "hidden behind furniture";
      for (const engine::Rect& button : hud) {
        EXPECT_FALSE(drawn.bounds().overlaps(button)) << "under a HUD button";
      }
    }
  }
  // The outlines sit on the tabletop or on top of the cupboard, in sight while
  // the board shows, since the things can be put back at any time.
  const engine::Rect panel = component<engine::Image>(kPanel).bounds();
  for (GameObject* outline : board.list("things_shadow")) {
    const Vec2 centre = xy(*outline);
    // The tabletop spans x -4.5 to 0.1 and y -0.5 to 0.6, the cupboard top x 1.4 to 3.8 and y 1.3
    // to 2.2. The two do not meet, so an outline floating between them fails.
    const bool onTable = centre.x > -4.5f && centre.x < 0.1f && centre.y > -0.5f && centre.y < 0.6f;
    const bool onCupboard =
        centre.x > 1.4f && centre.x < 3.8f && centre.y > 1.3f && centre.y < 2.2f;
    EXPECT_TRUE(onTable || onCupboard) << outline->path();
    EXPECT_FALSE(outline->getComponent<engine::SpriteRenderer>()->bounds().overlaps(panel))
        << "under the board: " << outline->path();
  }
  // The tools and the bin wait off to the right, out of the way.
  for (std::string_view tool : {"Dustbin", "Mop", "weber", "Broom"}) {
    EXPECT_GE(board.object(tool)->position().x, 9.5f) << tool;
  }
}

// --- The start of a visit ------------------------------------------------------------

TEST_F(DiningRoom, StartsWithTheBoardOpenAndOnlyTheThingsLoose) {
  EXPECT_TRUE(panelShown());
  for (std::string_view path : kTaskButtons) {
    // True for the first three buttons and false for the broom, the last in the list.
    EXPECT_EQ(button(path).interactable, path != kTaskButtons.back())
        << path << ": only the sweeping, which leads to the door, waits";
  }
  EXPECT_FALSE(nextEnabled());
  EXPECT_FALSE(at(kLoading).activeSelf());
  EXPECT_FALSE(at(kDoorHint).activeSelf());
  // The door's animator and collider are both off until the sweeping has ended, so that tapping
  // the door earlier does nothing; the sweeping's own test sees them come on.
  EXPECT_FALSE(component<engine::Animator>(kDoor).enabled());
  EXPECT_FALSE(collider(kDoor).enabled());

  DeclaredFields board = boardFields();
  // The bin is left out, as in its task the pieces are dragged and not the tool.
  for (std::string_view tool : {"Mop", "weber", "Broom"}) {
    EXPECT_FALSE(dragEnabled(*board.object(tool))) << tool;
    EXPECT_FALSE(colliderEnabled(*board.object(tool))) << tool;
  }
  for (std::string_view targets : {"Dustbin_childs", "Mop_childs", "weber_child", "Broom_childs"}) {
    for (GameObject* target : board.list(targets)) {
      EXPECT_FALSE(colliderEnabled(*target)) << target->path();
    }
  }
  const std::vector<GameObject*> outlines = board.list("things_shadow");
  for (GameObject* thing : board.list("things")) {
    // The things are the one kind of mess that can be handled before any button is pressed.
    EXPECT_TRUE(dragEnabled(*thing)) << thing->path();
    EXPECT_TRUE(colliderEnabled(*thing)) << thing->path();
    EXPECT_TRUE(thing->getComponent<engine::SpriteRenderer>()->shiny) << thing->path();
  }
  for (GameObject* outline : outlines) {
    EXPECT_TRUE(colliderEnabled(*outline)) << outline->path();
  }
}

// --- Putting the things back -----------------------------------------------------------

TEST_F(DiningRoom, EveryThingSnapsOntoItsOutlineAndTheLastOneShowsTheBoard) {
  DeclaredFields board = boardFields();
  const std::vector<GameObject*> things = board.list("things");
  const std::vector<GameObject*> outlines = board.list("things_shadow");
  // Played in the middle of the mop task: placement needs no board button.
  clickTask(kTaskButtons[1]);
  // Half a second covers the tool's way in, the same wait the other tests use after a button.
  seconds(0.5);
  ASSERT_FALSE(panelShown());
  for (std::size_t i = 0; i < things.size(); ++i) {
    SCOPED_TRACE(things[i]->path());
    // Read before the press, while the thing still lies at its starting place.
    const Vec2 home = xy(*things[i]);
    press(grabPoint(*things[i]));
    EXPECT_TRUE(outlines[i]->activeSelf()) << "the outline shows while its thing is held";
    glide(home, xy(*outlines[i]), 0.4);
    release();
    step();
    expectNear(xy(*things[i]), xy(*outlines[i]), "snapped onto the outline");
    EXPECT_EQ(things[i]->localRotation().z, 0.0f);
    // The component itself is gone, not just switched off, so a thing that has been put back
    // cannot be picked up again.
    EXPECT_EQ(things[i]->getComponent<Drag>(), nullptr);
    // Order 4 lies below the dirt at 11 and the loose objects at 20, so whatever is still being
    // carried passes in front of things already in place.
    EXPECT_EQ(things[i]->getComponent<engine::SpriteRenderer>()->sortingOrder, 4);
    EXPECT_FALSE(outlines[i]->activeSelf());
    // With nine things this expects the board hidden for i = 0 to 7 and shown at i = 8, where 8 +
    // 1 equals the size. The mop task is still unfinished then, so it is the last placement that
    // brings the board back.
    EXPECT_EQ(panelShown(), i + 1 == things.size());
  }
}

TEST_F(DiningRoom, ThingLetGoAwayFromItsOutlineGoesBackToTheFloor) {
  GameObject& cup = at("/Room/Things/cup");
  const Vec2 home = xy(cup);
  // The point is well clear of both places where outlines sit: too high for the tabletop, which
  // ends at y 0.6, and too far left for the cupboard top, which starts at x 1.4.
  drag(home, {-5.5f, 3.0f}, 0.3);
  expectNear(xy(cup), home, "back where it lay");
  EXPECT_TRUE(dragEnabled(cup));
  EXPECT_FALSE(at("/Room/Outlines/cup outline").activeSelf());
}

// --- The board's tasks ---------------------------------------------------------------

struct TaskCase {
  // Index of the task's button in kTaskButtons and of the case itself in kTasks; the two have to
  // agree.
  int number;
  std::string_view tool;
  std::string_view targets;
  std::string_view indicators;
  bool items;  // garbage dropped on the bin rather than dirt rubbed with a tool
  Vec2 destination;
  Vec2 parking;
  bool leadsToDoor;
};

// GoogleTest finds this by argument-dependent lookup and prints the tool's name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const TaskCase& task, std::ostream* out) {
  *out << task.tool;
}

// Where the board brings each task's tool, and where its ending parks it.
const Vec2 kBinSpot{5.43f, -3.75f};
// Shared by the mop and the weber, which are brought to the same spot.
const Vec2 kMopSpot{5.04f, -2.17f};
const Vec2 kBroomSpot{5.6f, -0.3f};
const Vec2 kBinParking{13.31f, -3.75f};
// Shared by the mop and the broom.
const Vec2 kFloorToolParking{16.15f, -2.08f};
const Vec2 kWeberParking{13.49f, 1.44f};

// Listed in playing order, with each number equal to its index. The cupboard tests run through
// this array as it stands, so the sweeping, which leads to the door, has to stay last.
const TaskCase kTasks[] = {
    {.number = 0,
     .tool = "Dustbin",
     .targets = "Dustbin_childs",
     .indicators = "DustBin_Indicator",
     .items = true,
     .destination = kBinSpot,
     .parking = kBinParking,
     .leadsToDoor = false},
    {.number = 1,
     .tool = "Mop",
     .targets = "Mop_childs",
     .indicators = "Mop_indicator",
     .items = false,
     .destination = kMopSpot,
     .parking = kFloorToolParking,
     .leadsToDoor = false},
    {.number = 2,
     .tool = "weber",
     .targets = "weber_child",
     .indicators = "Web_indicator",
     .items = false,
     .destination = kMopSpot,
     .parking = kWeberParking,
     .leadsToDoor = false},
    {.number = 3,
     .tool = "Broom",
     .targets = "Broom_childs",
     .indicators = "broom_indicator",
     .items = false,
     .destination = kBroomSpot,
     .parking = kFloorToolParking,
     .leadsToDoor = true},
};

// Uses at(), so a number outside the four buttons throws instead of reading past the list.
std::string_view taskButton(int number) {
  return kTaskButtons.at(static_cast<std::size_t>(number));
}

class DiningTask : public DiningRoom, public ::testing::WithParamInterface<TaskCase> {
 protected:
  // Touching the tool (or one piece of garbage) hides every hint of the task;
  // letting go brings them back.
  void expectHintsHiddenWhileHeld(GameObject& held, const std::vector<GameObject*>& hints) {
    // The finger presses and lets go on the spot, with no glide between, so it is the touch alone
    // that has to hide the hints.
    press(grabPoint(held));
    for (GameObject* hint : hints) {
      EXPECT_FALSE(hint->activeSelf()) << "held: " << hint->path();
    }
    release();
    for (GameObject* hint : hints) {
      EXPECT_TRUE(hint->activeSelf()) << "let go: " << hint->path();
    }
  }
};

TEST_P(DiningTask, PlaysFromItsButtonToItsEnding) {
  const TaskCase& task = GetParam();
  DeclaredFields board = boardFields();
  GameObject& tool = *board.object(task.tool);
  const std::vector<GameObject*> targets = board.list(task.targets);
  const std::vector<GameObject*> hints = board.list(task.indicators);
  // Another task still to do when this one starts (the sweeping comes last of all).
  const TaskCase& other = kTasks[(task.number + 1) % 3];
  const std::string_view otherButton = taskButton(other.number);
  // Noted before the click, to prove later that the other tool did not set out.
  const Vec2 otherToolHome = xy(*board.object(other.tool));

  clickTask(taskButton(task.number));
  EXPECT_FALSE(button(taskButton(task.number)).interactable);
  EXPECT_FALSE(panelShown());

  // Halfway in, nothing of the task reacts yet and no other task can start.
  seconds(0.2);
  for (GameObject* target : targets) {
    EXPECT_FALSE(colliderEnabled(*target)) << target->path();
  }
  EXPECT_FALSE(dragEnabled(tool));
  // Pressed while this task's tool is still on its way, when the board is already hidden.
  click(otherButton);
  // The press must not use the other button up. When sweeping, that button is already spent, hence
  // the opposite expectation.
  EXPECT_EQ(button(otherButton).interactable, !task.leadsToDoor);
  expectNear(xy(*board.object(other.tool)), otherToolHome, "the other task's tool stays put");

  // 0.2 and 0.3 seconds together make the half second within which a tool arrives.
  seconds(0.3);
  expectNear(xy(tool), task.destination, "the tool has arrived");
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_TRUE(colliderEnabled(*targets[i])) << targets[i]->path();
    EXPECT_TRUE(hints[i]->activeSelf()) << hints[i]->path();
    // Garbage pieces can be dragged and dirt cannot; for the tool, checked after the loop, it is
    // the other way round.
    EXPECT_EQ(dragEnabled(*targets[i]), task.items) << targets[i]->path();
  }
  EXPECT_EQ(dragEnabled(tool), !task.items);
  expectHintsHiddenWhileHeld(task.items ? *targets.front() : tool, hints);

  for (GameObject* target : targets) {
    if (task.items) {
      dropOn(*target, tool);
    } else {
      rub(tool, *target);
      EXPECT_FALSE(colliderEnabled(*target)) << "done: " << target->path();
      // At most zero rather than exactly zero, since a fade that subtracts a little at a time may
      // end slightly below it.
      EXPECT_LE(target->getComponent<engine::SpriteRenderer>()->color.a, 0.0f) << target->path();
    }
    // The last target is left out because finishing it is what starts the ending.
    if (target != targets.back()) {
      EXPECT_FALSE(panelShown()) << "ended early at " << target->path();
    }
  }
  // The last hop, then the trip out.
  seconds(0.8 + 1.1);
  expectNear(xy(tool), task.parking, "the tool is parked off screen");
  for (GameObject* hint : hints) {
    EXPECT_FALSE(hint->activeSelf()) << "left behind: " << hint->path();
  }

  if (!task.leadsToDoor) {
    EXPECT_TRUE(panelShown());
    EXPECT_TRUE(nextEnabled());
    EXPECT_FALSE(button(taskButton(task.number)).interactable);
    // Finishing one task must leave the next one playable.
    EXPECT_TRUE(button(otherButton).interactable);
    // A spent button stays spent.
    clickTask(taskButton(task.number));
    EXPECT_TRUE(panelShown());
    seconds(0.5);
    expectNear(xy(tool), task.parking, "a spent task does not bring its tool back");
    // The rest of the test holds for the sweeping alone, whose ending shows no board.
    return;
  }

  // Sweeping leads on to the door: no board, the loading overlay, then the
  // door comes alive with its hint.
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(at(kLoading).activeSelf());
  // While the loading overlay is up the door must not react yet.
  EXPECT_FALSE(collider(kDoor).enabled());
  // Long enough for the loading overlay to go away by itself.
  seconds(2.1);
  EXPECT_FALSE(at(kLoading).activeSelf());
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(at(kDoorHint).activeSelf());
  EXPECT_TRUE(component<engine::Animator>(kDoor).enabled());
  EXPECT_TRUE(collider(kDoor).enabled());
}

// The tool's name becomes part of the test's name, so it has to be unique among the cases and made
// of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(EveryTask, DiningTask, ::testing::ValuesIn(kTasks),
                         [](const auto& testCase) { return std::string(testCase.param.tool); });

TEST_F(DiningRoom, GarbageCountsAsEachHopEndsAndTheBinLeavesAfterTheLast) {
  DeclaredFields board = boardFields();
  const std::vector<GameObject*> garbage = board.list("Dustbin_childs");
  GameObject& bin = at(kBin);
  // Kept for the whole test: the counter is read through the stored pointer, so both checks below
  // see its value at that moment.
  DeclaredFields binFields(component<DinningDustbin>(kBin));
  clickTask(kTaskButtons[0]);
  seconds(0.5);
  for (GameObject* piece : garbage) {
    dropOn(*piece, bin);
    // A dropped piece becomes a child of the bin at once, before it is counted. That is what
    // carries it out of the room together with the bin.
    EXPECT_EQ(piece->parent(), &bin) << "in the bin: " << piece->path();
  }
  // The last piece is still in the air: not counted, and the bin waits for it.
  EXPECT_LT(binFields.integer("counter"), 13);
  expectNear(xy(bin), kBinSpot, "the bin waits at the dock");
  seconds(0.8);
  // The 0.8 seconds let the thirteenth piece finish its hop, and its landing completes the count.
  EXPECT_EQ(binFields.integer("counter"), 13);
  EXPECT_FALSE(panelShown()) << "the board comes back only once the bin has gone";
  seconds(1.1);
  EXPECT_TRUE(panelShown());
  for (GameObject* piece : garbage) {
    // The bin parks at x 13.31, so a limit of 12 allows a piece to lie up to 1.31 units left of
    // the bin's centre and still count as gone.
    EXPECT_GT(piece->position().x, 12.0f) << "left with the bin: " << piece->path();
  }
}

TEST_F(DiningRoom, SweepingEndsTheSameWhicheverTasksCameBefore) {
  // The broom as soon as it opens: the door is armed and the board stays away.
  clickTask(kTaskButtons[3]);
  seconds(0.5);
  GameObject& broom = at("/Room/Tools/Broom");
  // The temporary DeclaredFields is gone before the loop body runs, but list() returned a vector
  // of its own, which the loop keeps alive.
  for (GameObject* dust : boardFields().list("Broom_childs")) {
    rub(broom, *dust);
  }
  // 1.1 seconds for the broom to leave, then 2.1 for the loading overlay.
  seconds(1.1 + 2.1);
  EXPECT_TRUE(collider(kDoor).enabled());
  EXPECT_TRUE(at(kDoorHint).activeSelf());
  EXPECT_FALSE(panelShown());
  EXPECT_FALSE(nextEnabled());
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_FALSE(button(kTaskButtons[n]).interactable) << kTaskButtons[n];
  }
}

// --- The cupboard close-up ------------------------------------------------------------

constexpr std::string_view kCloseup = "/Cupboard Closeup";
constexpr std::string_view kList = "/Cupboard Closeup/Tableware List";
constexpr std::string_view kGrid = "/Cupboard Closeup/Tableware List/grid (1)";
constexpr std::string_view kFinale = "/Finale";
constexpr std::string_view kTableJug = "/Room/Things/jug";
constexpr std::string_view kTableSalt = "/Room/Things/salt shaker";
// The number of pieces in the list and of filled slots expected at the end; the script test checks
// the same number against the dump.
constexpr std::size_t kTableware = 12;

class DiningCupboard : public DiningRoom {
 protected:
  void SetUp() override {
    DiningRoom::SetUp();
    // Added after the room has loaded, so warnings logged during that first load are not
    // collected. Each line is copied into a string, because the view may not outlive the call.
    warningSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) {
        warnings_.emplace_back(line);
      }
    });
  }
  // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { engine::Log::removeSink(warningSink_); }

  // Every thing put back and every task of the board played, the sweeping
  // last, until the loading overlay has gone and the cupboard calls.
  void cleanTheRoom() {
    DeclaredFields board = boardFields();
    const std::vector<GameObject*> things = board.list("things");
    const std::vector<GameObject*> outlines = board.list("things_shadow");
    for (std::size_t i = 0; i < things.size(); ++i) {
      // Outline i belongs to thing i, as the test of the shared tags makes sure.
      drag(grabPoint(*things[i]), xy(*outlines[i]), 0.4);
    }
    for (const TaskCase& task : kTasks) {
      clickTask(taskButton(task.number));
      seconds(0.5);
      GameObject& tool = *board.object(task.tool);
      for (GameObject* target : board.list(task.targets)) {
        if (task.items) {
          dropOn(*target, tool);
        } else {
          rub(tool, *target);
        }
      }
      seconds(0.8 + 1.1);
    }
    // After the sweeping, the last case in kTasks, the loading overlay needs its 2.1 seconds
    // before the door can be tapped.
    seconds(2.1);
  }

  // The list's icons, in the list's order.
  std::vector<GameObject*> icons() const {
    std::vector<GameObject*> out;
    // The grid has other children besides the pieces, such as the holder of the tiles; having a
    // DumoDrag is what tells a piece apart. The result is a copy, so it stays as it was while
    // pieces leave the list.
    for (GameObject* child : at(kGrid).children()) {
      if (child->getComponent<DumoDrag>()) {
        out.push_back(child);
      }
    }
    return out;
  }
  // The slot is read from the icon's own declared field. The reference is to the object in the
  // scene, so it outlives the temporary that found it.
  static GameObject& slotOf(GameObject& icon) {
    return *DeclaredFields(*icon.getComponent<DumoDrag>()).object("subchild");
  }
  engine::Rect viewport() const { return component<engine::ScrollView>(kList).viewport(); }
  // A point of the list's background: between its two columns.
  Vec2 listBackground(float y) const { return {viewport().center().x, y}; }

  // Pushes the list with the finger on its background until the icon shows whole.
  void bringIntoView(const GameObject& icon) {
    const engine::Rect view = viewport();
    const engine::Rect box = icon.getComponent<engine::BoxCollider2D>()->bounds();
    // Nothing is pushed when the icon already shows whole from top to bottom.
    if (box.minY >= view.minY && box.maxY <= view.maxY) {
      return;
    }
    // Positive when the icon lies below the middle, which means the list has to be pushed up. In a
    // view from -2 to 2 with the icon at -3, way is 3 and the finger goes from -1.7 to 1.3.
    const float way = view.center().y - box.center().y;
    // Starts near the edge the push moves away from, 0.3 inside it, so that the finger begins on
    // the list and has the longest way ahead.
    const float from = way > 0 ? view.minY + 0.3f : view.maxY - 0.3f;
    drag(listBackground(from), listBackground(from + way), 0.3);
  }

  // Carries a piece from the list onto its place on the shelves.
  void putAway(GameObject& icon) {
    bringIntoView(icon);
    // Taken after the scrolling, which may have moved the icon.
    const Vec2 from = grabPoint(icon);
    const Vec2 to = xy(slotOf(icon));
    press(from);
    glide(from, to, 0.4);
    // Sets the finger exactly on the slot's centre before letting go.
    moveTo(to);
    release();
  }

  std::vector<std::string> warnings_;

 private:
  int warningSink_ = 0;
};

TEST_F(DiningCupboard, PlaysFromTheFirstTaskThroughTheCupboardToNext) {
  cleanTheRoom();
  ASSERT_TRUE(collider(kDoor).enabled());
  ASSERT_TRUE(at(kDoorHint).activeSelf());

  tap(kDoor);
  EXPECT_TRUE(at(kCloseup).activeSelf());
  EXPECT_TRUE(at(kGrid).activeSelf());
  // The jug and the salt shaker that were put back on the table disappear when the cupboard opens,
  // and the close-up takes over.
  EXPECT_FALSE(at(kTableJug).activeSelf()) << "the jug goes into the cupboard";
  EXPECT_FALSE(at(kTableSalt).activeSelf());
  EXPECT_FALSE(at(kDoorHint).activeSelf());
  EXPECT_FALSE(collider(kDoor).enabled()) << "opened once";
  // The door's animator ran while it was calling the player; after the tap the door has to be back
  // at its plain size.
  EXPECT_EQ(at(kDoor).localScale(), (Vec3{1, 1, 1}));

  const std::vector<GameObject*> pieces = icons();
  ASSERT_EQ(pieces.size(), kTableware);
  for (GameObject* icon : pieces) {
    SCOPED_TRACE(icon->name());
    putAway(*icon);
    EXPECT_TRUE(slotOf(*icon).child(0)->activeSelf()) << "the piece stands on its shelf";
    // Without a collider the finger can no longer take hold of the placed piece.
    EXPECT_EQ(icon->getComponent<engine::BoxCollider2D>(), nullptr);
    if (icon != pieces.back()) {
      EXPECT_TRUE(at(kCloseup).activeSelf());
    }
  }
  // The counter belongs to the class, not to one piece, so it has to return to zero for the next
  // visit to count properly.
  EXPECT_EQ(DumoDrag::counter, 0) << "twelve, and the count starts over";
  EXPECT_FALSE(at(kFinale).activeSelf()) << "the close-up stays a moment";
  seconds(DumoDrag::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kCloseup).activeSelf());
  EXPECT_FALSE(at(kGrid).activeSelf());
  EXPECT_TRUE(at(kFinale).activeInHierarchy());
  EXPECT_TRUE(nextEnabled());
  // The message is built only when the check fails, that is when there is at least one warning, so
  // front() is not called on an empty list.
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

TEST_F(DiningCupboard, TheListScrollsByItsBackgroundStopsAtItsEndsAndKeepsStillUnderAPiece) {
  cleanTheRoom();
  tap(kDoor);
  GameObject& grid = at(kGrid);
  const engine::Rect view = viewport();
  const float home = grid.position().y;
  const std::vector<GameObject*> pieces = icons();
  GameObject& last = *pieces.back();
  EXPECT_LT(last.position().y, view.minY) << "the end of the list starts out of view";

  press(grabPoint(last));
  // Taking a piece makes its slot show, so a slot still hidden after the press proves that the
  // piece was not taken.
  EXPECT_FALSE(DeclaredFields(*last.getComponent<DumoDrag>()).object("subchild")->activeSelf())
      << "a piece out of view cannot be taken";
  release();

  // Pushed far up, the list stops with its last row at the bottom of its view.
  drag(listBackground(view.minY + 0.3f), listBackground(view.maxY + 20), 0.5);
  const float end = grid.position().y;
  EXPECT_GT(end, home);
  // A tile is 1.8 high and the collider in it 1.7, so the collider ends (1.8 - 1.7) / 2 = 0.05
  // above the tile's lower edge, and so above the view's.
  EXPECT_NEAR(last.getComponent<engine::BoxCollider2D>()->bounds().minY,
              view.minY + (1.8f - 1.7f) / 2, 0.02f)
      << "its tile's edge at the viewport's edge";
  drag(listBackground(view.maxY - 0.3f), listBackground(view.minY - 20), 0.5);
  EXPECT_FLOAT_EQ(grid.position().y, home) << "and back to its start, no further";

  // A piece held: the finger's way along the list moves the piece, not the list.
  GameObject& first = *pieces.front();
  press(grabPoint(first));
  // The list is switched off while a piece is held; otherwise the same finger movement would
  // scroll it as well.
  EXPECT_FALSE(component<engine::ScrollView>(kList).enabled());
  glide(grabPoint(first), grabPoint(first) + Vec2{0, 2}, 0.3);
  EXPECT_FLOAT_EQ(grid.position().y, home);
  release();
  EXPECT_TRUE(component<engine::ScrollView>(kList).enabled());
  // Let go away from its slot, the piece has to be drawn in the list again and the list has to
  // scroll again.
  EXPECT_TRUE(first.getComponent<engine::SpriteRenderer>()->enabled()) << "back in the list";
}

// The list shows only what is still to place: after every piece, in any
// order, the pieces left and their tiles fill the first places of the list,
// no tile of a placed piece shows, and the next piece is in view.
TEST_F(DiningCupboard, TheListClosesUpAfterEveryPieceWithNoEmptyFrame) {
  cleanTheRoom();
  tap(kDoor);
  std::vector<GameObject*> left = icons();
  std::vector<Vec3> places;
  for (GameObject* icon : left) {
    // Local positions, so that scrolling the grid does not change them. They are the fixed places
    // that the remaining pieces have to fill from the front.
    places.push_back(icon->localPosition());
  }
  GameObject& tiles = *at(kGrid).findChild("Tiles");
  // From the end of the list, then from the middle, then the first: every way a child might.
  for (std::size_t pick : {left.size() - 1, std::size_t{5}, std::size_t{0}, std::size_t{3}}) {
    GameObject& taken = *left.at(pick);
    SCOPED_TRACE(taken.name());
    putAway(taken);
    // Mirrors in the test what the list must do: with the piece at 5 gone, those formerly at 6 to
    // 10 are expected at places 5 to 9.
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    seconds(0.3);
    // A tile is found by the name of its piece, so the two names have to stay equal in the scene.
    EXPECT_FALSE(tiles.findChild(taken.name())->activeSelf()) << "no empty frame";
    for (std::size_t i = 0; i < left.size(); ++i) {
      EXPECT_EQ(left[i]->localPosition(), places[i]) << left[i]->name();
      GameObject& tile = *tiles.findChild(left[i]->name());
      EXPECT_TRUE(tile.activeSelf()) << left[i]->name();
      EXPECT_EQ(tile.localPosition(), places[i]) << left[i]->name();
    }
    const engine::Rect next = left.front()->getComponent<engine::BoxCollider2D>()->bounds();
    // Putting a piece away may have scrolled the list, so the closing up must also leave the first
    // remaining piece in sight.
    EXPECT_TRUE(viewport().contains(next.center())) << "the next piece is in view";
  }
}

// A visit left half done leaves nothing behind: the next one plays all twelve.
TEST_F(DiningCupboard, ACupboardLeftHalfDoneIsPlayedInFullOnTheNextVisit) {
  cleanTheRoom();
  tap(kDoor);
  const std::vector<GameObject*> firstVisit = icons();
  for (std::size_t i = 0; i < 5; ++i) {
    putAway(*firstVisit[i]);
  }
  // The count is static and outlives the scene. If the 5 were carried into the next visit, it
  // would reach twelve at the seventh piece and the cupboard would close with five still in the
  // list.
  ASSERT_EQ(DumoDrag::counter, 5);

  // Pointers taken before this belong to the old scene, so the icons are asked for again below.
  loadRoom(kDiningRoom);
  step();
  cleanTheRoom();
  tap(kDoor);
  for (GameObject* icon : icons()) {
    putAway(*icon);
  }
  seconds(DumoDrag::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kCloseup).activeSelf());
  EXPECT_TRUE(at(kFinale).activeInHierarchy());
}

// A child's finger is not precise: every piece of the list is at least 1.6
// units across, and its place on the shelf is as big.
TEST_F(DiningCupboard, EveryPieceAndItsPlaceAreBig) {
  // The close-up is switched on directly, as sizes and positions can be checked without playing
  // the room first.
  at(kCloseup).setActive(true);
  at(kGrid).setActive(true);
  step();
  const std::vector<GameObject*> pieces = icons();
  ASSERT_EQ(pieces.size(), kTableware);
  std::set<const GameObject*> slots;
  for (GameObject* icon : pieces) {
    const engine::Rect box = icon->getComponent<engine::BoxCollider2D>()->bounds();
    // The shorter side counts. The 0.0001 taken off absorbs float rounding in a box that is
    // exactly 1.6.
    EXPECT_GE(std::min(box.maxX - box.minX, box.maxY - box.minY), 1.6f - 1e-4f) << icon->path();
    const engine::Rect place = slotOf(*icon).getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_GE(std::min(place.maxX - place.minX, place.maxY - place.minY), 1.4f) << icon->path();
    // insert() reports false for a slot already in the set, so two pieces sharing one place fail
    // here.
    EXPECT_TRUE(slots.insert(&slotOf(*icon)).second) << "a place of its own: " << icon->path();
    for (const engine::Rect& r : {box, place}) {
      EXPECT_GE(r.minX, -7.1f) << icon->path();
      EXPECT_LE(r.maxX, 7.1f) << icon->path();
    }
    // The vertical limits apply to the shelf place alone, as the list runs on out of view and is
    // scrolled.
    EXPECT_GE(place.minY, -4.5f) << icon->path();
    EXPECT_LE(place.maxY, 2.5f) << icon->path();
  }
}

// --- The checked-in script in the real game ------------------------------------------

// The script that makes the "done" screenshot must keep playing the room to
// its end as the scene changes.
TEST(DiningRoomScript, PlaysTheWholeRoomInTheRealGame) {
  const std::vector<nlohmann::json> dumps =
      playRoomScript(kDiningRoom, "dining-all-tasks.txt", /*dumpAtTheEnd=*/true);
  ASSERT_EQ(dumps.size(), 1u);
  const nlohmann::json& state = dumps.back();
  std::map<std::string, nlohmann::json> objects;
  for (const auto& object : state.at("objects")) {
    // Keyed by path as it stands at the end of the game, so binned garbage is found under the bin
    // and no longer where it first lay.
    objects[object.at("path").get<std::string>()] = object;
  }
  EXPECT_EQ(state.at("scene"), kDiningRoom);
  EXPECT_FALSE(objects.at(std::string(kPanel)).at("active").get<bool>());
  EXPECT_TRUE(objects.at(std::string(kNext)).at("button").at("interactable").get<bool>());
  // The cupboard was opened once, filled and closed.
  EXPECT_FALSE(objects.at(std::string(kDoorHint)).at("active").get<bool>());
  EXPECT_FALSE(objects.at(std::string(kDoor)).at("collider").at("enabled").get<bool>());
  EXPECT_FALSE(objects.at(std::string(kCloseup)).at("active").get<bool>());
  EXPECT_FALSE(objects.at(std::string(kGrid)).at("active").get<bool>());
  EXPECT_TRUE(objects.at(std::string(kFinale)).at("active").get<bool>());
  EXPECT_FALSE(objects.at(std::string(kTableJug)).at("active").get<bool>());
  EXPECT_FALSE(objects.at(std::string(kTableSalt)).at("active").get<bool>());
  const std::string slots = std::string(kCloseup) + "/Slots/";
  std::size_t onShelves = 0;
  for (const auto& [path, object] : objects) {
    if (path.starts_with(slots) && path.ends_with(" Slot")) {
      const auto& piece =
          objects.at(path + "/" + path.substr(slots.size(), path.size() - slots.size() - 5));
      EXPECT_TRUE(piece.at("active").get<bool>()) << path;
      // The slot's own picture is off once the piece stands in it.
      EXPECT_FALSE(object.at("sprite").at("enabled").get<bool>()) << path;
      ++onShelves;
    }
  }
  EXPECT_EQ(onShelves, kTableware);
  const auto& list = objects.at(std::string(kList)).at("scrollView");
  EXPECT_EQ(list.at("content"), std::string(kGrid));
  EXPECT_TRUE(list.at("enabled").get<bool>());

  std::size_t dirt = 0;
  std::size_t binned = 0;
  std::size_t placed = 0;
  for (const auto& [path, object] : objects) {
    // Dirt is recognised by its parent in the scene. The hints are children of the dirt and share
    // the prefix, so they are sorted out by their ending.
    const bool isDirt = path.starts_with("/Room/Stains/") || path.starts_with("/Room/Dust/") ||
                        path.starts_with("/Room/Cobwebs/");
    if (isDirt && !path.ends_with("/Hint")) {
      ++dirt;
      EXPECT_LE(object.at("sprite").at("alpha").get<float>(), 0.0f) << path;
    }
    // Only pieces that became children of the bin have this path, so the count proves that they
    // were dropped in.
    if (path.starts_with(std::string(kBin) + "/Garbage ") && !path.ends_with("/Hint")) {
      ++binned;
    }
    if (path.starts_with("/Room/Things/")) {
      ++placed;
      const auto& outline =
          objects.at("/Room/Outlines/" + object.at("name").get<std::string>() + " outline");
      // Exact equality, with no tolerance: a snapped thing takes over its outline's position.
      EXPECT_EQ(object.at("position"), outline.at("position")) << path;
    }
  }
  // The totals also guard the loop itself: if a path in the scene were renamed, the checks above
  // would match nothing and pass unnoticed.
  EXPECT_EQ(dirt, 14u);
  EXPECT_EQ(binned, 13u);
  // Includes the jug and the salt shaker, which are inactive by now but still listed in the dump.
  EXPECT_EQ(placed, 9u);
}

}  // namespace
}  // namespace roomtest
