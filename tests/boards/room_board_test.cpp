/*
 * Runs each room's board in a real engine and checks which buttons, tools and targets it opens,
 * and when. A table row gives a board's type, operation names and field names; from it a whole
 * room is built as JSON, written to a temporary folder beside two stub scenes, and loaded. The
 * tests then tap buttons at fixed positions, let time pass in small steps and read back colliders,
 * drags, hints, tweens and the scene index. The task number ties it together: it is the index into
 * the table row, the button list and the argument of the start operation, so these must keep the
 * same order.
 */
#include "boards/room_board.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/mob_ads_network.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "support/driver.hpp"

namespace boardtest {
namespace {

namespace fs = std::filesystem;
using engine::BoxCollider2D;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

// One row of a board's task table. The three strings are the names of the board's own fields, used
// as JSON keys when the scene is written, so they must match the board's spelling exactly,
// including its case.
struct TaskCase {
  const char* tool;
  const char* targets;
  const char* indicators;
  // Where the tool must come to rest. Only x and y are given, because the tool must end at z = 0.
  Vec2 destination;
  bool item;  // loose garbage or clothes, received by the tool (a bin or the tub)
};

// What differs between the boards: the type name, the names of two operations and the field that
// holds the home button.
struct BoardCase {
  const char* board;
  const char* startOperation;
  const char* homeOperation;
  // The same button is stored under "home" on one board and "Home" on the others, so the key has
  // to come from the table.
  const char* homeField;
  std::vector<TaskCase> tasks;
};

// The order of the tasks matters: the position in the list is the number that a button passes to
// the start operation, and the last entry is the one that stays locked until the others are spent.
// Several tests also use task 1 as an ordinary task, so a board needs at least three.
const std::vector<BoardCase> kBoards{
    {"GridsBtnsController",
     "onclickgrid",
     "OnClickGome",
     "home",
     {{"dustbin", "garbage_parent", "garbageIndicator", {5.43f, -3.75f}, true},
      {"mop", "Mop_parent", "Mop_indicator", {5.04f, -2.17f}, false},
      {"weber", "weber_childs", "Web_indicator", {5.86f, 1.44f}, false},
      {"broom", "Broom_childs", "broom_indicator", {5.4f, 0.37f}, false},
      {"Tub", "tub_childs", "tub_Indicator", {5.43f, -3.75f}, true},
      {"duster", "Duster_child", "Duster_Indicator", {5.86f, 1.44f}, false}}},
    {"BedRoomGridController",
     "onclickgrid",
     "OnClickHome",
     "Home",
     {{"dustbin", "garbage_parent", "garbageIndicator", {5.43f, -3.75f}, true},
      {"mop", "Mop_parent", "Mop_indicator", {5.04f, -2.17f}, false},
      {"weber", "weber_childs", "Web_indicator", {5.86f, 1.44f}, false},
      {"broom", "Broom_childs", "broom_indicator", {5.4f, 0.37f}, false},
      {"duster", "Duster_child", "Duster_Indicator", {5.86f, 1.44f}, false}}},
    {"DinningMainGrid",
     "OnClickGrid",
     "OnClickHome",
     "Home",
     {{"Dustbin", "Dustbin_childs", "DustBin_Indicator", {5.43f, -3.75f}, true},
      {"Mop", "Mop_childs", "Mop_indicator", {5.04f, -2.17f}, false},
      {"weber", "weber_child", "Web_indicator", {5.04f, -2.17f}, false},
      {"Broom", "Broom_childs", "broom_indicator", {5.6f, -0.3f}, false}}},
    {"KitchenMainGridController",
     "OnClickGrid",
     "OnClickHome",
     "Home",
     {{"Dustbin", "Dustbin_childs", "DustBin_Indicator", {5.43f, -3.75f}, true},
      {"Mop", "Mop_childs", "Mop_indicator", {5.04f, -2.17f}, false},
      {"weber", "weber_child", "Web_indicator", {5.04f, -2.17f}, false},
      {"Broom", "Broom_childs", "broom_indicator", {5.23f, 0.44f}, false}}},
};

// Scene numbers are positions in the list of scene files that the engine gets, so they must agree
// with the order in which BoardWorld writes them.
constexpr int kMenuScene = 0;
constexpr int kSelectionScene = 1;
constexpr int kRoomScene = 2;
// Two targets show that the board arms the whole list and not just its first entry.
constexpr int kTargetsPerTask = 2;
constexpr int kThings = 2;
constexpr int kOutlines = 3;  // one more outline than things: the spare stays shut
constexpr Vec2 kHomeButton{-8, -4};
constexpr Vec2 kNextButton{-6, -4};

// Centre of a task button. Buttons are one unit wide and stand 1.5 apart, which leaves gaps of
// half a unit: task 0 is at x = -8 and task 5 at x = -0.5. The scene and the taps both use this
// function, so they cannot drift apart.
Vec2 taskButton(std::size_t n) {
  return {-8.0f + 1.5f * static_cast<float>(n), 4};
}

// The click list is handed over complete, so a button can have one call, a call with an argument,
// or an empty list that does nothing, as the settings button has.
json button(const std::string& name, Vec2 at, json onClick) {
  return {
      {"name", name},
      {"position", {at.x, at.y, 0}},
      {"components", json::array({{{"type", "Button"}, {"size", {1, 1}}, {"onClick", onClick}}})}};
}

// A click list with a single call and no argument. Task buttons also need a number, so the scene
// builder writes their list itself.
json call(const std::string& operation) {
  return json::array({{{"target", "/Board"}, {"operation", operation}}});
}

// The extra components must come as a JSON array even when there is just one, because the loop
// walks its elements; walking an object would add its bare values instead.
json spriteWith(json extra, int order = 1) {
  json components =
      json::array({{{"type", "SpriteRenderer"}, {"size", {1, 1}}, {"sortingOrder", order}}});
  for (auto& e : extra) {
    components.push_back(e);
  }
  return components;
}

// The component exists but is switched off. This lets a test tell a board that has not yet enabled
// it from one that has, without any component being added during play.
const json kShutCollider = {{"type", "BoxCollider2D"}, {"enabled", false}};
const json kShutDrag = {{"type", "Drag"}, {"enabled", false}};

// A room as its scene file would have it: the board panel of task buttons,
// home and next buttons and the settings buttons on the canvas; per task a
// tool waiting off to the side (shut) with its targets (shut) and hidden
// hints; the loose things and their outlines, shut until the board opens them.
json roomScene(const BoardCase& c, bool withAds) {
  json grid = {{"name", "Grid"}, {"children", json::array()}};
  json btns = json::array();
  for (std::size_t n = 0; n < c.tasks.size(); ++n) {
    const std::string name = "Task " + std::to_string(n);
    // The argument is the task's index, the same number that places the button and names its
    // objects.
    json task = button(name, taskButton(n),
                       json::array({{{"target", "/Board"},
                                     {"operation", c.startOperation},
                                     {"argument", static_cast<int>(n)}}}));
    // Gives the button the pulse that the test of the waiting last task detects as a running
    // tween.
    task["components"].push_back({{"type", "ScaleBtnEffect"}});
    grid["children"].push_back(task);
    // Added in task order, so entry n of the board's list is the button that starts task n.
    btns.push_back("/UI/Grid/" + name);
  }
  json ui = {{"name", "UI"},
             {"components", json::array({{{"type", "Canvas"}}})},
             {"children", json::array({grid,
                                       button("Home", kHomeButton, call(c.homeOperation)),
                                       button("Next", kNextButton, call("OnclickNext")),
                                       button("Settings", {8, 4}, json::array()),
                                       {{"name", "SoundOn"}, {"active", false}},
                                       {{"name", "SoundOff"}, {"active", false}}})}};

  // The home field's key is taken from the table, while the other keys here are shared by all the
  // boards.
  json board = {{"type", c.board},
                {"grid", "/UI/Grid"},
                {"btns", btns},
                {"settingBtn", "/UI/Settings"},
                {"SoundOn", "/UI/SoundOn"},
                {"SoundOff", "/UI/SoundOff"},
                {c.homeField, "/UI/Home"}};
  json objects = json::array({ui});
  for (std::size_t n = 0; n < c.tasks.size(); ++n) {
    const TaskCase& t = c.tasks[n];
    const std::string task = "/Task " + std::to_string(n);
    // Each task gets its own row, 0.6 apart: task 0 lies at y = -1.5 and task 5 at y = 1.5.
    const float y = -1.5f + 0.6f * static_cast<float>(n);
    json children =
        json::array({{{"name", "Tool"},
                      {"position", {-9.0f, y, 0.5f}},
                      {"components", spriteWith(json::array({kShutCollider, kShutDrag}))}}});
    json targets = json::array();
    json hints = json::array();
    for (int i = 0; i < kTargetsPerTask; ++i) {
      const std::string target = "Target " + std::to_string(i);
      const std::string hint = "Hint " + std::to_string(i);
      // Loose items get a drag that can be enabled, other targets get none at all. The later check
      // that only items can be dragged therefore reads a missing drag as off.
      json shut = t.item ? json::array({kShutCollider, kShutDrag}) : json::array({kShutCollider});
      children.push_back({{"name", target},
                          {"position", {-4.0f + 1.2f * static_cast<float>(i), y, 0}},
                          {"components", spriteWith(shut)}});
      // Hints start inactive, so seeing one active proves that the board showed it. Sorting order
      // 3 puts them above the targets, which use 1.
      children.push_back({{"name", hint},
                          {"active", false},
                          {"components", spriteWith(json::array({{{"type", "fadeinout"}}}), 3)}});
      targets.push_back(task + "/" + target);
      hints.push_back(task + "/" + hint);
    }
    objects.push_back({{"name", "Task " + std::to_string(n)}, {"children", children}});
    // The table's field names become keys here, and the values are scene paths to the objects made
    // above.
    board[t.tool] = task + "/Tool";
    board[t.targets] = targets;
    board[t.indicators] = hints;
  }
  json things = json::array();
  json outlines = json::array();
  for (int i = 0; i < kOutlines; ++i) {
    const std::string outline = "Outline " + std::to_string(i);
    objects.push_back({{"name", outline},
                       {"position", {2.0f * static_cast<float>(i), 3, 0}},
                       {"components", spriteWith(json::array({kShutCollider}))}});
    outlines.push_back("/" + outline);
    // With three outlines and two things, outline 2 is left without a partner, which is the case
    // where the two lists differ in length.
    if (i < kThings) {
      const std::string thing = "Thing " + std::to_string(i);
      objects.push_back({{"name", thing},
                         {"position", {2.0f * static_cast<float>(i), -4, 0}},
                         {"components", spriteWith(json::array({kShutCollider, kShutDrag}))}});
      things.push_back("/" + thing);
    }
  }
  board["things"] = things;
  board["things_shadow"] = outlines;
  objects.push_back({{"name", "Board"}, {"components", json::array({board})}});
  // The wrapper is optional, so that leaving the room can be tried both with and without it.
  if (withAds) {
    objects.push_back(
        {{"name", "Ads"}, {"components", json::array({{{"type", "MobAdsNetwork"}}})}});
  }
  return {{"objects", objects}};
}

// Writes the menu, the room selection and one room, and plays the room in
// frames of one physics step each.
class BoardWorld : public testsupport::Driver {
 public:
  // Twenty milliseconds a frame: a glide of 0.4 s takes 20 frames.
  static constexpr double kStep = 0.02;

  // The base class is built before the members, so the driver receives a reference to an engine
  // that does not exist yet and may only keep it, not use it, in its constructor. The folder name
  // holds the process id and the board, which keeps parallel runs apart; two worlds for the same
  // board in one process must not be alive at the same time.
  BoardWorld(const BoardCase& c, bool withAds)
      : Driver(engine_, kStep),
        dir_(fs::temp_directory_path() /
             ("tidyhouse-boards-" + std::to_string(::getpid()) + "-" + c.board)),
        engine_(options(c, withAds)) {
    engine_.loadSceneNow(kRoomScene);
  }
  // The engine is still alive while this body runs, since members are destroyed after it.
  ~BoardWorld() { fs::remove_all(dir_); }

  engine::Engine& engine() { return engine_; }
  // Returns the button component, whereas the free function of the same name returns its position.
  // Inside the tests the plain name means the position, and the one called on a room means the
  // component.
  engine::Button& taskButton(std::size_t n) {
    return *at("/UI/Grid/Task " + std::to_string(n)).getComponent<engine::Button>();
  }
  GameObject& tool(std::size_t n) { return at("/Task " + std::to_string(n) + "/Tool"); }
  GameObject& target(std::size_t n, int i) {
    return at("/Task " + std::to_string(n) + "/Target " + std::to_string(i));
  }
  GameObject& hint(std::size_t n, int i) {
    return at("/Task " + std::to_string(n) + "/Hint " + std::to_string(i));
  }
  // Asks for the common base type, so the same accessor serves every board in the table.
  RoomBoard& board() { return *at("/Board").getComponent<RoomBoard>(); }
  // As if every task but the last had been played: spent, and the panel back.
  void spendEveryTaskButLast() {
    // Comparing n + 1 with the size keeps the last button out, and does not wrap round for an
    // empty list as size - 1 would.
    for (std::size_t n = 0; n + 1 < board().btns.size(); ++n) {
      taskButton(n).interactable = false;
    }
    at("/UI/Grid").setActive(true);
    // One frame lets the board notice the spent buttons and open the last one; without it a press
    // straight afterwards would meet a locked button.
    step();
  }

 private:
  // Called while the members are being initialised, so it may use the folder path but not the
  // engine.
  engine::EngineOptions options(const BoardCase& c, bool withAds) {
    fs::create_directories(dir_);
    // The order sets the scene numbers: menu 0, selection 1, room 2. The two stubs hold one named
    // object each, by which a test can recognise them.
    const std::vector<json> scenes{json{{"objects", json::array({{{"name", "Menu"}}})}},
                                   json{{"objects", json::array({{{"name", "Selection"}}})}},
                                   roomScene(c, withAds)};
    engine::EngineOptions o;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      o.sceneFiles.push_back(dir_ / ("scene" + std::to_string(i) + ".json"));
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the engine opens the file.
      std::ofstream(o.sceneFiles.back()) << scenes[i].dump(2);
    }
    return o;
  }

  // Must stay declared before the engine: members are built in this order, and the engine's
  // options write into this folder.
  fs::path dir_;
  engine::Engine engine_;
};

// Reads the component's own switch, for the drag or else for the collider, and counts a missing
// component as off. It does not look at whether the object is active.
bool enabled(const GameObject& o, bool drag) {
  // The cast gives both branches a common type, since pointers to two unrelated components do not
  // convert to each other.
  const engine::Component* c = drag ? static_cast<const engine::Component*>(o.getComponent<Drag>())
                                    : o.getComponent<BoxCollider2D>();
  return c && c->enabled();
}

// Allows for rounding in x and y, but wants z to be exactly zero.
void expectAt(const GameObject& o, Vec2 spot) {
  EXPECT_NEAR(o.position().x, spot.x, 1e-4f) << o.path();
  EXPECT_NEAR(o.position().y, spot.y, 1e-4f) << o.path();
  EXPECT_EQ(o.position().z, 0.0f) << o.path();
}

// Looks at a single moment: a hint that is shown but at full opacity counts as not blinking, so
// the caller must first give the fade some time to run.
bool blinking(const GameObject& hint) {
  return hint.activeSelf() && hint.getComponent<engine::SpriteRenderer>()->color.a < 1.0f;
}

// Test names may hold only letters, digits and underscores, which the board type names satisfy.
std::string boardName(const ::testing::TestParamInfo<BoardCase>& info) {
  return info.param.board;
}

void PrintTo(const BoardCase& c, std::ostream* out) {
  *out << c.board;
}

class BoardTest : public ::testing::TestWithParam<BoardCase> {};

// A single frame is enough here, with no button pressed. A thing needs both its drag and its
// collider to be picked up, while its outline needs only a collider.
TEST_P(BoardTest, OpensTheLooseThingsForPlacementFromTheFirstFrame) {
  BoardWorld room(GetParam(), false);
  room.step();
  for (int i = 0; i < kThings; ++i) {
    GameObject& thing = room.at("/Thing " + std::to_string(i));
    EXPECT_TRUE(enabled(thing, true)) << i;
    EXPECT_TRUE(enabled(thing, false)) << i;
    EXPECT_TRUE(thing.getComponent<engine::SpriteRenderer>()->shiny) << i;
    EXPECT_TRUE(enabled(room.at("/Outline " + std::to_string(i)), false)) << i;
  }
  EXPECT_FALSE(enabled(room.at("/Outline 2"), false)) << "an outline without a thing stays shut";
  EXPECT_TRUE(room.at("/UI/Grid").activeSelf());
}

TEST_P(BoardTest, ASpentButtonStaysSpentAndTheOthersStayAsTheyWere) {
  BoardWorld room(GetParam(), false);
  room.step();
  room.tap(taskButton(0));
  // While the first tool glides in, the panel is gone: nothing else can start.
  room.tap(taskButton(1));
  EXPECT_FALSE(room.engine().tweens().isTweening(room.tool(1)));
  // Longer than the 0.4 s glide, so tool 0 is at rest and a tween seen on it later could only come
  // from a second start.
  room.seconds(0.5);

  // The task's end brings the panel back; its button does nothing more.
  room.at("/UI/Grid").setActive(true);
  room.tap(taskButton(0));
  EXPECT_TRUE(room.at("/UI/Grid").activeSelf());
  EXPECT_FALSE(room.engine().tweens().isTweening(room.tool(0)));
  EXPECT_FALSE(room.taskButton(0).interactable);
  const std::size_t last = GetParam().tasks.size() - 1;
  // Covers the tasks strictly between the first and the last; on a board of four these are 1 and
  // 2.
  for (std::size_t n = 1; n < last; ++n) {
    EXPECT_TRUE(room.taskButton(n).interactable) << n;
  }
  EXPECT_FALSE(room.taskButton(last).interactable) << "the last task still waits";

  // Shows that the earlier press, made while the panel was hidden, did not use up this task.
  room.tap(taskButton(1));
  EXPECT_FALSE(room.at("/UI/Grid").activeSelf());
  EXPECT_FALSE(room.taskButton(1).interactable);
  room.seconds(0.5);
  expectAt(room.tool(1), GetParam().tasks[1].destination);
}

// Calls the operation directly, because no button carries such a number.
TEST_P(BoardTest, ATaskNumberOutsideTheTableDoesNothing) {
  BoardWorld room(GetParam(), false);
  room.step();
  const int size = static_cast<int>(GetParam().tasks.size());
  // The two values just outside the range: with four tasks, -1 and 4.
  for (int n : {-1, size}) {
    // True even for a bad number: the result tells that the board knows the operation, not that a
    // task started.
    EXPECT_TRUE(room.board().invoke(GetParam().startOperation, n)) << n;
  }
  room.seconds(0.5);
  EXPECT_TRUE(room.at("/UI/Grid").activeSelf());
  for (std::size_t n = 0; n < GetParam().tasks.size(); ++n) {
    // The untouched state is that every button but the last can be pressed.
    EXPECT_EQ(room.taskButton(n).interactable, n + 1 < GetParam().tasks.size()) << n;
    EXPECT_FALSE(enabled(room.tool(n), true)) << n;
  }
  // With no tween at all, neither a tool nor a pulsing button was set going.
  EXPECT_EQ(room.engine().tweens().activeCount(), 0u);
}

// The task that leads into the close-ups waits for every other one: pressed
// too soon it changes nothing and a task still to do pulses; once the others
// are played and the panel is back, it opens and pulses itself.
TEST_P(BoardTest, TheLastTaskWaitsForEveryOtherTask) {
  BoardWorld room(GetParam(), false);
  room.step();
  const std::size_t last = GetParam().tasks.size() - 1;
  EXPECT_FALSE(room.taskButton(last).interactable);

  room.tap(taskButton(last));
  room.seconds(0.5);
  EXPECT_TRUE(room.at("/UI/Grid").activeSelf()) << "the board stays as it is";
  EXPECT_FALSE(enabled(room.tool(last), true));
  // An exact comparison is right here, because a tool that never moved still has the very value
  // from the scene.
  EXPECT_EQ(room.tool(last).position().x, -9.0f);
  EXPECT_TRUE(room.engine().tweens().isTweening(room.at("/UI/Grid/Task 0")))
      << "the first task still to do pulses";
  room.tap(taskButton(0));
  // Pressing the task that was pointed at ends its pulse as well as starting it.
  EXPECT_FALSE(room.engine().tweens().isTweening(room.at("/UI/Grid/Task 0")));
  room.seconds(0.5);

  // Every task but one played: the last still waits, and points at the one left.
  room.at("/UI/Grid").setActive(true);
  // Spends tasks 1 to last - 2 by hand, task 0 having been played already. On a board of four that
  // is only task 1, which leaves task 2; on a board of six it is 1 to 3, which leaves task 4.
  for (std::size_t n = 1; n + 1 < last; ++n) {
    room.taskButton(n).interactable = false;
  }
  room.step();
  EXPECT_FALSE(room.taskButton(last).interactable);
  room.tap(taskButton(last));
  EXPECT_TRUE(
      room.engine().tweens().isTweening(room.at("/UI/Grid/Task " + std::to_string(last - 1))));

  // While a task is played the panel is hidden: the last opens only when it is back.
  room.tap(taskButton(last - 1));
  room.seconds(0.5);
  // All the other buttons are spent by now, so the hidden panel is the only thing that still holds
  // the last one back.
  EXPECT_FALSE(room.taskButton(last).interactable);
  room.at("/UI/Grid").setActive(true);
  room.step();
  EXPECT_TRUE(room.taskButton(last).interactable);
  EXPECT_TRUE(room.engine().tweens().isTweening(room.at("/UI/Grid/Task " + std::to_string(last))))
      << "the last task pulses once it is open";
  room.tap(taskButton(last));
  EXPECT_FALSE(room.at("/UI/Grid").activeSelf());
  room.seconds(0.5);
  expectAt(room.tool(last), GetParam().tasks[last].destination);
}

// The scene has changed as soon as the tap returns, with no further waiting.
TEST_P(BoardTest, HomeGoesStraightToTheMainMenu) {
  BoardWorld room(GetParam(), false);
  room.step();
  room.tap(kHomeButton);
  EXPECT_EQ(room.engine().sceneIndex(), kMenuScene);
  EXPECT_NE(room.engine().find("/Menu"), nullptr);
}

TEST_P(BoardTest, NextLeadsToTheRoomSelectionWithOrWithoutTheAdWrapper) {
  // Each world is destroyed at the end of its pass, so its folder is gone before the next one
  // writes to the same path.
  for (bool withAds : {false, true}) {
    BoardWorld room(GetParam(), withAds);
    room.step();
    // Confirms that the two passes really differ, and that the wrapper is absent when the scene
    // has none.
    EXPECT_EQ(static_cast<bool>(MobAdsNetwork::instance), withAds);
    room.tap(kNextButton);
    EXPECT_EQ(room.engine().sceneIndex(), kSelectionScene) << withAds;
    EXPECT_NE(room.engine().find("/Selection"), nullptr) << withAds;
  }
}

INSTANTIATE_TEST_SUITE_P(Rooms, BoardTest, ::testing::ValuesIn(kBoards), boardName);

// Every task of every room: the button is spent on the press, the tool glides
// to its spot in 0.4 s, and only its arrival arms the targets.
struct TaskOfBoard {
  // Points into the table above, which lives as long as the program, so the pointer stays valid
  // for every test.
  const BoardCase* board;
  std::size_t n;
};

// Flattens the boards into one case per task, 6 + 5 + 4 + 4 = 19 in all, so that a failure names
// the exact board and task.
std::vector<TaskOfBoard> everyTask() {
  std::vector<TaskOfBoard> all;
  for (const auto& b : kBoards) {
    for (std::size_t n = 0; n < b.tasks.size(); ++n) {
      all.push_back({&b, n});
    }
  }
  return all;
}

void PrintTo(const TaskOfBoard& t, std::ostream* out) {
  *out << t.board->board << " task " << t.n;
}

class TaskTest : public ::testing::TestWithParam<TaskOfBoard> {};

TEST_P(TaskTest, ThePressSpendsTheButtonAndTheToolsArrivalArmsTheTargets) {
  const BoardCase& c = *GetParam().board;
  const std::size_t n = GetParam().n;
  const TaskCase& t = c.tasks[n];
  BoardWorld room(c, false);
  room.step();
  const std::size_t last = c.tasks.size() - 1;
  // The last task's button is locked in a fresh room, so the others have to be spent before it can
  // be pressed.
  if (n == last) {
    room.spendEveryTaskButLast();
  }
  // Copied before the press, to measure later how far the tool has come.
  const Vec3 home = room.tool(n).position();
  room.tap(taskButton(n));

  EXPECT_FALSE(room.taskButton(n).interactable);
  EXPECT_FALSE(room.at("/UI/Grid").activeSelf());

  // Under way: nothing of the task reacts yet.
  room.seconds(0.3);
  const Vec3 spot{t.destination.x, t.destination.y, 0};
  // Two distances pin the tool between its ends at 0.3 s: it has left its start by more than one
  // unit but is not yet at its spot.
  EXPECT_GT(engine::distance(room.tool(n).position(), spot), 0.1f);
  EXPECT_GT(engine::distance(room.tool(n).position(), home), 1.0f);
  for (int i = 0; i < kTargetsPerTask; ++i) {
    EXPECT_FALSE(enabled(room.target(n, i), false)) << i;
    EXPECT_FALSE(room.hint(n, i).activeSelf()) << i;
    EXPECT_FALSE(enabled(room.target(n, i), true)) << i;
  }
  EXPECT_FALSE(enabled(room.tool(n), true));

  // Brings the total to 0.44 s, a little past the 0.4 s glide, so the arrival itself is checked
  // and not some later state.
  room.seconds(0.14);
  expectAt(room.tool(n), t.destination);
  // Gives the hints time to fade below full opacity, which is how a blinking hint is recognised.
  room.seconds(0.2);
  for (int i = 0; i < kTargetsPerTask; ++i) {
    EXPECT_TRUE(enabled(room.target(n, i), false)) << i;
    EXPECT_TRUE(blinking(room.hint(n, i))) << i;
    EXPECT_EQ(enabled(room.target(n, i), true), t.item) << "only loose items are dragged " << i;
  }
  // A tool is taken in hand; a bin or tub stays where it is and receives.
  EXPECT_EQ(enabled(room.tool(n), true), !t.item);
  EXPECT_EQ(enabled(room.tool(n), false), !t.item);
  // Skipped for the last task, since the others were spent by hand there. For any other task the
  // last button is left out, because it is still locked.
  for (std::size_t other = 0; other < last && n != last; ++other) {
    if (other != n) {
      EXPECT_TRUE(room.taskButton(other).interactable) << other;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTask, TaskTest, ::testing::ValuesIn(everyTask()),
                         [](const auto& param) {
                           // The board name is needed as well as the number, since task numbers
                           // repeat between boards and test names must be unique, for example
                           // DinningMainGrid_task0.
                           return std::string(param.param.board->board) + "_task" +
                                  std::to_string(param.param.n);
                         });

}  // namespace
}  // namespace boardtest
