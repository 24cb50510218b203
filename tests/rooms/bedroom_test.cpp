// The bedroom as the player meets it: the real scene file, played task by task
// with the finger from the board's buttons to each task's end, and every loose
// thing carried back to its outline.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "boards/popup_openers.hpp"
#include "boards/room_board.hpp"
#include "cleaning/dirt_spot.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/garbage_bin.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/item_placement.hpp"
#include "cleaning/window_spots.hpp"
#include "engine/animation.hpp"
#include "engine/dump.hpp"
#include "room_fixture.hpp"
#include "room_script.hpp"

namespace roomtest {
namespace {

constexpr std::string_view kBoardPanel = "/Board Canvas/grid";
constexpr std::string_view kNextButton = "/HUD/Next";
constexpr std::string_view kWindow = "/Room/window";
constexpr std::string_view kWindowCloseup = "/Window Closeup";
constexpr std::string_view kWindowBoard = "/Board Canvas/Window Board";
// What the room shows when its window's close-up is done.
constexpr std::string_view kRoomEnd = "/Finale";

// Every target of one group of the scene: the objects carrying `T`.
template <class T>
std::vector<GameObject*> carriers(const engine::Engine& engine) {
  std::vector<GameObject*> found;
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    if (object->getComponent<T>()) {
      found.push_back(object);
    }
  }
  return found;
}
using Targets = std::vector<GameObject*> (*)(const engine::Engine&);

template <class Holder>
std::vector<engine::Ref<GameObject>> dumylistOf(const GameObject& object) {
  return object.getComponent<Holder>()->dumylist;
}

class BedroomTest : public RoomFixture {
 protected:
  BedroomTest() { loadRoom(kBedroom); }

  GameObject& board() const { return at("/Board Canvas"); }
  bool panelShown() const { return at(kBoardPanel).activeInHierarchy(); }
  bool nextEnabled() const { return button(kNextButton).interactable; }

  void placeThing(GameObject& thing, const GameObject& outline) {
    const Vec2 from = grabPoint(thing);
    press(from);
    glide(from, outline.position().xy(), 0.3);
    release();
  }

  engine::LogCapture log;
};

// --- What the scene holds ------------------------------------------------------

// Every field of every behaviour is wired: no reference is left empty and no
// list is left without entries. The window's close-up and its tools are shown
// first, so that the tools' holders have started and listed their hints.
// No tool of the game is a blower, a paintbrush, leaves or a strawberry: those names are not
// made, and their voice-over fields stay empty.
bool isUnsaidName(const std::string& type, const std::string& field) {
  return type == "SoundManager_Own" && (field == "vo_blowr" || field == "vo_paintbrush" ||
                                        field == "vo_pluck_leaves" || field == "vo_put_strawberry");
}

TEST_F(BedroomTest, LeavesNoBehaviourFieldEmpty) {
  at(kWindowCloseup).setActive(true);
  at(kWindowBoard).setActive(true);
  for (GameObject* tool : at(std::string(kWindowCloseup) + "/Tools").children()) {
    tool->setActive(true);
  }
  step();
  const nlohmann::json state = engine::dumpState(engine, {});
  for (const auto& object : state["objects"]) {
    for (const auto& behaviour : object["behaviours"]) {
      for (const auto& [field, value] : behaviour["fields"].items()) {
        if (isUnsaidName(behaviour["type"].get<std::string>(), field)) {
          continue;
        }
        const std::string where = object["path"].get<std::string>() + " " +
                                  behaviour["type"].get<std::string>() + "." + field;
        EXPECT_FALSE(value.is_null()) << where;
        if (value.is_array()) {
          EXPECT_FALSE(value.empty()) << where;
          for (const auto& entry : value) {
            EXPECT_FALSE(entry.is_null()) << where;
          }
        }
      }
    }
  }
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("is missing"), std::string::npos) << line;
  }
}

// Each tool's holder lists exactly the hints of its task, each hint the first
// child of its target, so that finished targets leave the list and the rest
// blink on when the tool is let go.
TEST_F(BedroomTest, ToolHoldersListTheHintsOfTheirTargets) {
  struct HolderCase {
    const char* tool;
    std::vector<engine::Ref<GameObject>> (*dumylist)(const GameObject&);
    Targets targets;
  };
  const HolderCase cases[] = {
      {"/Tools/mop", &dumylistOf<BedroomMop>, &carriers<BedroomMop_child>},
      {"/Tools/broom", &dumylistOf<BedroomBroom>, &carriers<BedroomBroom_child>},
      {"/Tools/weber", &dumylistOf<BedroomWeberObjects>, &carriers<BedroomWeberChild>},
      {"/Tools/duster", &dumylistOf<BedroomDusterObjects>, &carriers<BedroomDusterChilds>},
  };
  for (const HolderCase& c : cases) {
    const auto hints = c.dumylist(at(c.tool));
    const auto targets = c.targets(engine);
    ASSERT_EQ(hints.size(), targets.size()) << c.tool;
    for (std::size_t i = 0; i < hints.size(); ++i) {
      EXPECT_EQ(hints[i].get(), targets[i]->child(0)) << c.tool << " entry " << i;
      EXPECT_NE(hints[i]->getComponent<fadeinout>(), nullptr) << c.tool << " entry " << i;
      EXPECT_FALSE(hints[i]->activeSelf()) << "hints wait hidden until the task starts";
    }
  }
}

// The garbage holders empty the class's list when they start, so whichever
// piece starts last must list the hints of every piece.
TEST_F(BedroomTest, EveryPieceOfGarbageListsTheHintsOfAllPieces) {
  const auto pieces = carriers<BedGarbageObjects>(engine);
  for (GameObject* piece : pieces) {
    const auto hints = dumylistOf<BedGarbageObjects>(*piece);
    ASSERT_EQ(hints.size(), pieces.size()) << piece->path();
    for (std::size_t i = 0; i < hints.size(); ++i) {
      EXPECT_EQ(hints[i].get(), pieces[i]->child(0)) << piece->path() << " entry " << i;
    }
  }
}

// --- Where things are ----------------------------------------------------------

struct Region {
  float minX, maxX, minY, maxY;
  bool holds(Vec2 p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

TEST_F(BedroomTest, DirtAndGarbageLieWhereTheyBelong) {
  const Region floor{-8.5f, 4, -5, -1.5f};
  const Region upperWall{-8.5f, 4, 2.5f, 5};
  const Region furnitureBand{-8.5f, 4, -1.5f, 2.5f};
  for (GameObject* spot : carriers<BedroomMop_child>(engine)) {
    EXPECT_TRUE(floor.holds(spot->position().xy())) << spot->path();
  }
  for (GameObject* spot : carriers<BedroomBroom_child>(engine)) {
    EXPECT_TRUE(floor.holds(spot->position().xy())) << spot->path();
  }
  for (GameObject* web : carriers<BedroomWeberChild>(engine)) {
    EXPECT_TRUE(upperWall.holds(web->position().xy())) << web->path();
  }
  for (GameObject* piece : carriers<BedGarbageObjects>(engine)) {
    EXPECT_TRUE(floor.holds(piece->position().xy())) << piece->path();
  }
  for (GameObject* film : carriers<BedroomDusterChilds>(engine)) {
    EXPECT_TRUE(furnitureBand.holds(film->position().xy())) << film->path();
  }
}

// Dirt is drawn above every piece of furniture, and nothing the player carries
// waits on top of a stain, a dust patch or a dusty surface.
TEST_F(BedroomTest, NothingHidesTheDirt) {
  std::vector<GameObject*> dirt = carriers<BedroomMop_child>(engine);
  for (Targets group : {&carriers<BedroomBroom_child>, &carriers<BedroomWeberChild>,
                        &carriers<BedroomDusterChilds>}) {
    for (GameObject* spot : group(engine)) {
      dirt.push_back(spot);
    }
  }
  std::vector<GameObject*> carried = carriers<BedGarbageObjects>(engine);
  for (GameObject* thing : carriers<BedroomThings>(engine)) {
    carried.push_back(thing);
  }
  for (const char* tool :
       {"/Tools/mop", "/Tools/broom", "/Tools/weber", "/Tools/duster", "/Tools/dustbin"}) {
    carried.push_back(&at(tool));
  }
  for (GameObject* furniture : at("/Room").children()) {
    for (GameObject* spot : dirt) {
      EXPECT_LT(furniture->getComponent<engine::SpriteRenderer>()->sortingOrder,
                spot->getComponent<engine::SpriteRenderer>()->sortingOrder)
          << furniture->path() << " over " << spot->path();
    }
  }
  for (GameObject* spot : dirt) {
    const engine::Rect dirtBox = spot->getComponent<engine::SpriteRenderer>()->bounds();
    for (GameObject* other : carried) {
      const engine::Rect box = other->getComponent<engine::BoxCollider2D>()->bounds();
      const bool overlap = box.minX < dirtBox.maxX && dirtBox.minX < box.maxX &&
                           box.minY < dirtBox.maxY && dirtBox.minY < box.maxY;
      EXPECT_FALSE(overlap) << other->path() << " covers " << spot->path();
    }
  }
}

// The artist's homes of the loose things; each thing starts elsewhere.
struct HomeCase {
  const char* thing;
  Vec2 home;
};
const HomeCase kHomes[] = {
    {"teddy bear", {-7.0f, 0.10f}},     {"doll", {-6.0f, 0.11f}},
    {"small pillow", {-4.5f, -0.2f}},   {"book", {-6.3f, 2.09f}},
    {"picture frame", {-5.35f, 2.09f}}, {"alarm clock", {-4.4f, 2.09f}},
    {"toy robot", {2.55f, 2.12f}},      {"toy car", {-3.1f, -2.78f}},
    {"blocks", {-1.7f, -2.7f}},         {"ball", {-0.5f, -2.75f}},
    {"slippers", {-6.3f, -2.3f}},
};

TEST_F(BedroomTest, EveryThingHasItsOutlineWhereItBelongsAndStartsOnTheFloor) {
  for (const HomeCase& c : kHomes) {
    const std::string path = std::string("/Things/") + c.thing;
    GameObject& outline = at(path + " outline");
    EXPECT_NEAR(outline.position().x, c.home.x, 1e-4f) << c.thing;
    EXPECT_NEAR(outline.position().y, c.home.y, 1e-4f) << c.thing;
    EXPECT_EQ(outline.tag(), at(path).tag()) << c.thing;
    EXPECT_EQ(at(path).getComponent<BedroomThings>()->parent.get(), &outline) << c.thing;
    EXPECT_LT(at(path).position().y, -1.3f) << c.thing << " lies about on the floor";
  }
}

// --- Playing the tasks -----------------------------------------------------------

struct TaskCase {
  int number;
  const char* button;
  const char* tool;
  Vec2 arrival;
  Targets targets;
  bool items;  // carried to the bin rather than rubbed with the tool
};
const TaskCase kTasks[] = {
    {.number = 0,
     .button = "/Board Canvas/grid/Dustbin Button",
     .tool = "/Tools/dustbin",
     .arrival = {5.43f, -3.75f},
     .targets = &carriers<BedGarbageObjects>,
     .items = true},
    {.number = 1,
     .button = "/Board Canvas/grid/Mop Button",
     .tool = "/Tools/mop",
     .arrival = {5.04f, -2.17f},
     .targets = &carriers<BedroomMop_child>,
     .items = false},
    {.number = 2,
     .button = "/Board Canvas/grid/Weber Button",
     .tool = "/Tools/weber",
     .arrival = {5.86f, 1.44f},
     .targets = &carriers<BedroomWeberChild>,
     .items = false},
    {.number = 3,
     .button = "/Board Canvas/grid/Broom Button",
     .tool = "/Tools/broom",
     .arrival = {5.4f, 0.37f},
     .targets = &carriers<BedroomBroom_child>,
     .items = false},
    {.number = 4,
     .button = "/Board Canvas/grid/Duster Button",
     .tool = "/Tools/duster",
     .arrival = {5.86f, 1.44f},
     .targets = &carriers<BedroomDusterChilds>,
     .items = false},
};
constexpr int kLastTask = 4;

// Task button n starts task n; the HUD's home and next buttons reach the board too.
TEST_F(BedroomTest, ButtonsAreBoundToTheBoard) {
  struct Binding {
    std::string button;
    std::string_view operation;
    std::optional<int> argument;
  };
  std::vector<Binding> bindings{{"/HUD/Home", "OnClickHome", std::nullopt},
                                {std::string(kNextButton), "OnclickNext", std::nullopt}};
  for (const TaskCase& c : kTasks) {
    bindings.push_back({c.button, "onclickgrid", c.number});
  }
  for (const Binding& b : bindings) {
    const auto& calls = button(b.button).onClick;
    ASSERT_EQ(calls.size(), 1u) << b.button;
    EXPECT_EQ(calls[0].target.get(), &board()) << b.button;
    EXPECT_EQ(calls[0].operation, b.operation) << b.button;
    EXPECT_EQ(calls[0].argument, b.argument) << b.button;
  }
}

// A tool waits off screen until its button is pressed.
TEST_F(BedroomTest, ToolsWaitOffScreen) {
  step();
  for (const TaskCase& c : kTasks) {
    EXPECT_GT(at(c.tool).position().x, 9.3f) << c.tool;
  }
}

TEST_F(BedroomTest, EveryTaskPlaysFromItsButtonToItsEnd) {
  step();
  EXPECT_FALSE(nextEnabled()) << "nothing is done yet";
  for (const TaskCase& c : kTasks) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(panelShown());
    click(c.button);
    EXPECT_FALSE(button(c.button).interactable);
    EXPECT_FALSE(panelShown());
    seconds(0.5);
    GameObject& tool = at(c.tool);
    EXPECT_NEAR(tool.position().x, c.arrival.x, 1e-3f);
    EXPECT_NEAR(tool.position().y, c.arrival.y, 1e-3f);

    const std::vector<GameObject*> targets = c.targets(engine);
    for (GameObject* target : targets) {
      if (c.items) {
        dropOn(*target, tool);
      } else {
        rub(tool, *target);
      }
    }
    if (c.number != kLastTask) {
      seconds(2);
      EXPECT_GT(tool.position().x, 13) << "the tool has left the room";
      EXPECT_TRUE(panelShown());
      EXPECT_TRUE(nextEnabled());
    }
    // A hint left out of its holder's list would blink on after its task.
    for (GameObject* target : targets) {
      EXPECT_FALSE(target->child(0)->activeSelf()) << "hint of " << target->path();
    }
  }

  // Dusting is the last task: the window opens the popup instead of the board.
  EXPECT_TRUE(at("/Loading").activeSelf());
  EXPECT_TRUE(component<engine::Animator>(kWindow).enabled());
  EXPECT_TRUE(collider(kWindow).enabled());
  seconds(2.5);
  EXPECT_FALSE(at("/Loading").activeSelf());
  EXPECT_FALSE(panelShown());
  EXPECT_GT(at("/Tools/duster").position().x, 13);
}

TEST_F(BedroomTest, TheWindowStaysShutUntilTheDustingEnds) {
  seconds(1);
  EXPECT_FALSE(component<engine::Animator>(kWindow).enabled());
  EXPECT_FALSE(collider(kWindow).enabled());
  EXPECT_FALSE(at("/Loading").activeSelf());
}

TEST_F(BedroomTest, EveryThingSnapsOntoItsOutlineAndTheLastBringsTheBoardBack) {
  step();
  // With a task under way the panel is hidden; the last thing shows it again.
  clickTask(kTasks[2].button);
  seconds(0.5);
  ASSERT_FALSE(panelShown());
  for (const HomeCase& c : kHomes) {
    const std::string path = std::string("/Things/") + c.thing;
    GameObject& thing = at(path);
    placeThing(thing, at(path + " outline"));
    step();
    EXPECT_NEAR(thing.position().x, c.home.x, 1e-4f) << c.thing;
    EXPECT_NEAR(thing.position().y, c.home.y, 1e-4f) << c.thing;
    EXPECT_EQ(thing.getComponent<engine::SpriteRenderer>()->sortingOrder, 4) << c.thing;
    EXPECT_EQ(thing.getComponent<Drag>(), nullptr) << c.thing << " cannot be picked up again";
    EXPECT_FALSE(at(path + " outline").activeSelf()) << c.thing;
  }
  EXPECT_TRUE(panelShown());
}

// Things can be put away from the first frame, with the board still showing:
// on its outline a thing stays, and the board stays up.
TEST_F(BedroomTest, ThingsArePlayableWhileTheBoardShows) {
  step();
  ASSERT_TRUE(panelShown());
  GameObject& ball = at("/Things/ball");
  placeThing(ball, at("/Things/ball outline"));
  EXPECT_EQ(ball.position(), at("/Things/ball outline").position());
  EXPECT_TRUE(panelShown());
}

// --- The window's close-up ---------------------------------------------------------

class BedroomCloseupTest : public BedroomTest {
 protected:
  static std::string inCloseup(std::string_view path) {
    return std::string(kWindowCloseup) + "/" + std::string(path);
  }
  static std::string boardButton(std::string_view tool) {
    return std::string(kWindowBoard) + "/" + std::string(tool) + " Button";
  }
  GameObject& tool(std::string_view name) const {
    return at(inCloseup("Tools/" + std::string(name)));
  }
  GameObject& cobweb(int n) const { return at(inCloseup("Cobwebs/Cobweb " + std::to_string(n))); }
  GameObject& waterSpot(int n) const {
    return at(inCloseup("Water Spots/Water Spot " + std::to_string(n)));
  }
  float layerAlpha(int spot, std::string_view layer) const {
    return sprite(waterSpot(spot).path() + "/" + std::string(layer)).color.a;
  }

  // Every thing put back and the five tasks played; the last one leaves the
  // loading overlay showing.
  void cleanTheRoom() {
    step();
    for (const HomeCase& c : kHomes) {
      const std::string path = std::string("/Things/") + c.thing;
      placeThing(at(path), at(path + " outline"));
    }
    for (const TaskCase& c : kTasks) {
      click(c.button);
      seconds(0.5);
      for (GameObject* target : c.targets(engine)) {
        if (c.items) {
          dropOn(*target, at(c.tool));
        } else {
          rub(at(c.tool), *target);
        }
      }
      if (c.number != kLastTask) {
        seconds(2);
      }
    }
  }

  // One step of the board on the two water spots: its button, now open, shows
  // the tool; each spot is rubbed in turn; the tool is put away at the end.
  void washSpots(std::string_view toolName, double rubSeconds) {
    SCOPED_TRACE(toolName);
    ASSERT_TRUE(button(boardButton(toolName)).interactable);
    click(boardButton(toolName));
    for (int n = 1; n <= 2; ++n) {
      rub(tool(toolName), waterSpot(n), rubSeconds);
    }
    EXPECT_FALSE(tool(toolName).activeSelf());
  }
};

TEST_F(BedroomCloseupTest, PlaysFromTheFirstTaskThroughTheWindowToTheNextButton) {
  cleanTheRoom();
  ASSERT_TRUE(at("/Loading").activeSelf());
  ASSERT_TRUE(collider(kWindow).enabled()) << "armed while the overlay still shows";
  tap(kWindow);
  EXPECT_FALSE(at(kWindowCloseup).activeSelf()) << "the overlay takes the press";
  seconds(2.5);
  ASSERT_FALSE(at("/Loading").activeSelf());

  tap(kWindow);
  ASSERT_TRUE(at(kWindowCloseup).activeSelf());
  EXPECT_TRUE(at(kWindowBoard).activeSelf());
  EXPECT_FALSE(collider(kWindow).enabled()) << "opened once";
  EXPECT_FALSE(component<engine::Animator>(kWindow).enabled());
  EXPECT_FALSE(at(std::string(kWindow) + "/Grime").activeSelf());
  for (std::string_view name : {"Spray", "Soap", "Duster"}) {
    EXPECT_FALSE(button(boardButton(name)).interactable) << name << " waits its turn";
  }

  // The cobwebs, brushed down to a faint trace.
  click(boardButton("Cobweb Brush"));
  EXPECT_FALSE(button(boardButton("Cobweb Brush")).interactable);
  for (int n = 1; n <= 5; ++n) {
    rub(tool("Cobweb Brush"), cobweb(n));
  }
  for (int n = 1; n <= 5; ++n) {
    EXPECT_FALSE(collider(cobweb(n).path()).enabled()) << n;
    EXPECT_LE(sprite(cobweb(n).path()).color.a, 0.1f) << n;
    EXPECT_GT(sprite(cobweb(n).path()).color.a, 0.05f) << n << " stays faintly drawn";
  }
  EXPECT_FALSE(tool("Cobweb Brush").activeSelf());

  // The spray wets each spot at once, the soap builds the foam up, and the
  // duster wipes foam, dirt and water away.
  washSpots("Spray", 0.4);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_FLOAT_EQ(sprite(waterSpot(n).path()).color.a, 1) << n;
    EXPECT_FALSE(collider(waterSpot(n).path()).enabled()) << n;
  }
  washSpots("Soap", 1.4);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_GE(layerAlpha(n, "Foam"), 1) << n;
  }
  washSpots("Duster", 1.4);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_LE(layerAlpha(n, "Foam"), 0) << n;
    EXPECT_LE(layerAlpha(n, "Dirt"), 0.05f) << n;
    EXPECT_LE(sprite(waterSpot(n).path()).color.a, 0.05f) << n;
  }
  EXPECT_TRUE(at(kWindowCloseup).activeSelf()) << "the clean window stays a moment";
  seconds(BedPopWaterSpary_child::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kWindowCloseup).activeSelf());
  EXPECT_FALSE(at(kWindowBoard).activeSelf());
  EXPECT_TRUE(at(kRoomEnd).activeInHierarchy());
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("is missing"), std::string::npos) << line;
  }

  seconds(3);  // the finale's buttons pop in
  holdButton("/Finale/Buttons/Another Room");
  EXPECT_EQ(engine.sceneIndex(), 1) << "on to the room selection";
}

// The window is armed while the dusting's overlay still shows: the overlay
// takes the finger, and even a press that reached the window would open
// nothing. Once the overlay is gone the same press opens the close-up.
TEST_F(BedroomCloseupTest, TheWindowIgnoresPressesWhileTheOverlayShows) {
  cleanTheRoom();
  ASSERT_TRUE(at("/Loading").activeSelf());
  auto& opener = component<BedroomWindow>(kWindow);
  tap(kWindow);
  opener.onPointerDown();
  EXPECT_FALSE(at(kWindowCloseup).activeSelf());
  EXPECT_FALSE(at(kWindowBoard).activeSelf());
  EXPECT_TRUE(at(std::string(kWindow) + "/Grime").activeSelf());
  EXPECT_TRUE(collider(kWindow).enabled()) << "still armed";
  EXPECT_TRUE(component<engine::Animator>(kWindow).enabled());

  seconds(2.5);
  opener.onPointerDown();
  EXPECT_TRUE(at(kWindowCloseup).activeSelf());
  EXPECT_TRUE(at(kWindowBoard).activeSelf());
  EXPECT_FALSE(at(std::string(kWindow) + "/Grime").activeSelf());
}

// A child's finger is not precise: every tool of the close-up and every
// button of its board is at least 1.6 units across, and the close-up keeps
// inside its panel, clear of the room's board strip at the top.
TEST_F(BedroomCloseupTest, EverythingAFingerTakesIsBigAndInsideThePanel) {
  at(kWindowCloseup).setActive(true);
  at(kWindowBoard).setActive(true);
  for (GameObject* t : at(inCloseup("Tools")).children()) {
    t->setActive(true);
  }
  step();
  for (GameObject* t : at(inCloseup("Tools")).children()) {
    const engine::Rect box = t->getComponent<engine::BoxCollider2D>()->bounds();
    EXPECT_GE(std::min(box.width(), box.height()), 1.6f - 1e-4f) << t->path();
  }
  for (GameObject* b : at(kWindowBoard).children()) {
    const engine::Rect box = b->getComponent<engine::Button>()->bounds();
    EXPECT_GE(std::min(box.width(), box.height()), 1.6f - 1e-4f) << b->path();
  }
  const Region panel{-7.1f, 7.1f, -4.5f, 2.5f};
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    const std::string path = object->path();
    auto* drawn = object->getComponent<engine::SpriteRenderer>();
    if (!path.starts_with(std::string(kWindowCloseup) + "/") || !drawn ||
        path.starts_with(inCloseup("Dim")) || path.starts_with(inCloseup("Panel"))) {
      continue;
    }
    const engine::Rect box = drawn->bounds();
    EXPECT_TRUE(panel.holds({box.minX, box.minY}) && panel.holds({box.maxX, box.maxY})) << path;
    EXPECT_GE(drawn->sortingOrder, 43) << path;
    EXPECT_LE(drawn->sortingOrder, 49) << path;
  }
}

// --- The real game ------------------------------------------------------------------

// The game itself replays the all-tasks script (the one the screenshots are
// made with). Its first dump, written when the room's tasks are done, shows the
// whole room clean and the window armed; the dump at the end shows the window's
// close-up played through and gone, and the room's end showing.
TEST(BedroomScript, PlaysTheWholeRoomInTheGame) {
  const auto byPath = [](const nlohmann::json& state) {
    std::map<std::string, nlohmann::json> objects;
    for (const auto& object : state["objects"]) {
      objects[object["path"].get<std::string>()] = object;
    }
    return objects;
  };
  const std::vector<nlohmann::json> dumps =
      playRoomScript(kBedroom, "bedroom-all-tasks.txt", /*dumpAtTheEnd=*/true);
  ASSERT_EQ(dumps.size(), 2u) << "the script dumps the room once its tasks are done";
  const auto room = byPath(dumps.front());
  EXPECT_FALSE(room.at("/Loading")["active"]);
  EXPECT_FALSE(room.at(std::string(kBoardPanel))["active"]);
  EXPECT_TRUE(room.at(std::string(kWindow))["collider"]["enabled"]) << "the window is armed";
  EXPECT_FALSE(room.at(std::string(kWindowCloseup))["activeInHierarchy"]);

  const nlohmann::json& state = dumps.back();
  const auto objects = byPath(state);
  EXPECT_EQ(state["scene"], kBedroom);
  EXPECT_FALSE(objects.at("/Loading")["active"]);
  EXPECT_FALSE(objects.at(std::string(kBoardPanel))["active"]);

  int spots = 0;
  int thingsHome = 0;
  int piecesInTheBin = 0;
  int cobwebs = 0;
  int waterSpots = 0;
  for (const auto& [path, object] : objects) {
    for (const auto& behaviour : object["behaviours"]) {
      const std::string type = behaviour["type"];
      if (type == "BedroomMop_child" || type == "BedroomWeberChild" ||
          type == "BedroomBroom_child" || type == "BedroomDusterChilds") {
        ++spots;
        EXPECT_LE(object["sprite"]["alpha"].get<float>(), 0) << path;
        EXPECT_FALSE(object["collider"]["enabled"]) << path;
      } else if (type == "BedroomThings") {
        thingsHome += object["position"] == objects.at(path + " outline")["position"];
      } else if (type == "BedGarbageObjects") {
        piecesInTheBin += path.starts_with("/Tools/dustbin/");
      } else if (type == "BedPopWeberChild") {
        ++cobwebs;
        const float alpha = object["sprite"]["alpha"].get<float>();
        EXPECT_LE(alpha, 0.1f) << path;
        EXPECT_GT(alpha, 0.05f) << path << " stays faintly drawn";
      } else if (type == "BedPopWaterSpary_child") {
        ++waterSpots;
        EXPECT_LE(object["sprite"]["alpha"].get<float>(), 0.05f) << path << "'s water";
        for (const char* layer : {"/Foam", "/Dirt"}) {
          EXPECT_LE(objects.at(path + layer)["sprite"]["alpha"].get<float>(), 0.05f)
              << path << layer;
        }
      }
    }
  }
  EXPECT_EQ(spots, 19);
  EXPECT_EQ(thingsHome, 11);
  EXPECT_EQ(piecesInTheBin, 8);
  EXPECT_EQ(cobwebs, 5);
  EXPECT_EQ(waterSpots, 2);
  EXPECT_FALSE(objects.at(std::string(kWindow))["collider"]["enabled"]) << "opened once";
  EXPECT_FALSE(objects.at(std::string(kWindowCloseup))["activeInHierarchy"]);
  EXPECT_FALSE(objects.at(std::string(kWindowBoard))["activeInHierarchy"]);
  EXPECT_TRUE(objects.at(std::string(kRoomEnd))["activeInHierarchy"]);
}

}  // namespace
}  // namespace roomtest
