/*
 * Rubs dirt spots with a tool's head, one 0.02 s physics step at a time, and checks how they fade,
 * complete and end their task. A table holds one row per spot class with its tool tag, fade rate,
 * spot count, log lines and timed ending, and the parameterised tests run against each row. Two
 * smaller fixtures then look closely at one mop class and one broom class, covering the threshold
 * for a move, touching again, held tools and dust. Counters and hint lists are shared by a whole
 * class rather than held per spot, so each test must start from a reset. A contact begins with one
 * step that fades nothing, and the steps after it do the rubbing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "cleaning/dirt_fixture.hpp"
#include "cleaning/dirt_spot.hpp"
#include "cleaning/hint_holders.hpp"

namespace dirttest {
namespace {

using engine::Vec3;

// Marks a part of an ending that does not happen, and a sampled time not yet noted. Samples start
// at 0, so -1 cannot be mistaken for one: two absent values match exactly, while an unexpected
// event at 0 s or later misses -1 by far more than the slack.
constexpr double kNever = -1;
// NaN stands for a container that stays put, which leaves every real height usable as an expected
// value. NaN compares unequal even to itself, so test for it with std::isnan and not with ==.
constexpr float kNoSlide = std::numeric_limits<float>::quiet_NaN();
// Parking places are world positions, compared with the tool itself and not with its head. In the
// table the Mop and Broom rows share the floor place, and the Weber and Duster rows each have
// their own.
constexpr Vec3 kFloorParking{16.15f, -2.08f, 0};
constexpr Vec3 kWeberParking{13.49f, 1.44f, 0};
constexpr Vec3 kDusterParking{16.44f, 1.44f, 0};

// When each part of a task's ending happens, in seconds after the contact step
// that completed the last spot.
struct EndingTimes {
  double toolAway;      // tool collider off and Drag removed
  double counterReset;  // 0: in that same step
  double boardBack;     // board panel shown and next button interactable
  double overlayShown;  // `Loading` active; hidden again 2 s later
  double popupArmed;    // the popup object's animation and collider enabled
  double doorHint;      // `Indicator` shown
  float containerY;     // the container's local y once slid
  // The log is cleared before the last spot is scrubbed, so this covers the ending alone and not
  // the earlier spots.
  bool logsCounter;     // "counter" when the tool goes away
};

// The ending shared by the rows that simply return to the board. The tool is off in the completing
// step, sample 0; the count reset and the board follow at sample 50, since 50 steps of 0.02 s make
// 1 s.
constexpr EndingTimes kBackToBoard{.toolAway = 0,
                                   .counterReset = 1,
                                   .boardBack = 1,
                                   .overlayShown = kNever,
                                   .popupArmed = kNever,
                                   .doorHint = kNever,
                                   .containerY = kNoSlide,
                                   .logsCounter = true};

// One row of expectations for a spot class. The parameterised tests take their class-specific
// values from here, so a class that behaves differently needs a changed row and not a changed
// test.
struct SpotCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores, as GoogleTest requires.
  const char* name;
  MakeSpot make;
  const char* tag;
  // Alpha lost per second of moving contact. A rate of 1 takes 0.02 off in each full moving step,
  // a rate of 1.5 takes 0.03.
  float fadePerSecond;
  // Must equal the count at which the class ends its task. With a smaller number the ending would
  // not start, and with a larger one it would start before the last spot is scrubbed.
  int spots;
  // Points at the class-wide list itself, so the tests see the entries that the spots remove while
  // running.
  HolderList* holder;
  Vec3 parking;
  bool headColliderOff;
  bool broom;
  const char* completionLine;  // for the first spot
  bool logsContacts;
  bool logsHintName;
  // Compared as a whole vector, so the order of declaration and the spelling, capitals included,
  // both count: "grid" and "Grid" are different fields.
  std::vector<std::string> sceneFields;
  EndingTimes ending;
};

// GoogleTest prints a failing row through this operator; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SpotCase& c) {
  return out << c.name;
}

// The table is built once, on the first call. It takes only the addresses of the hint lists and
// does not read them, so it does not matter whether those lists are constructed yet. A new spot
// class gets the whole parameterised suite by adding a row here.
const std::vector<SpotCase>& spotCases() {
  static const std::vector<SpotCase> cases{
      {.name = "Mop_Child",
       .make = &make<Mop_Child>,
       .tag = "Mop",
       .fadePerSecond = 1,
       .spots = 5,
       .holder = &MopObjects::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "grid", "nexttaskbtn"},
       .ending = kBackToBoard},
      {.name = "Weber_child",
       .make = &make<Weber_child>,
       .tag = "Weber",
       .fadePerSecond = 1,
       .spots = 8,
       .holder = &WeberObjects::indicator,
       .parking = kWeberParking,
       .headColliderOff = false,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "Grid", "nexttaskbtn"},
       .ending = kBackToBoard},
      {.name = "Dirt_broomChild",
       .make = &make<Dirt_broomChild>,
       .tag = "Broom",
       .fadePerSecond = 1,
       .spots = 3,
       .holder = &BroomObjects::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = true,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "grid", "nexttaskbtn", "container"},
       .ending = {.toolAway = 0,
                  .counterReset = 1,
                  .boardBack = 1,
                  .overlayShown = kNever,
                  .popupArmed = kNever,
                  .doorHint = kNever,
                  .containerY = 180,
                  .logsCounter = true}},
      {.name = "Duster_childs",
       .make = &make<Duster_childs>,
       .tag = "Duster",
       .fadePerSecond = 1,
       .spots = 4,
       .holder = &DusterObjects::indicator,
       .parking = kDusterParking,
       .headColliderOff = false,
       .broom = false,
       .completionLine = "Done",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "mirror", "Loading", "Moveit"},
       .ending = {.toolAway = 0,
                  .counterReset = 3,
                  .boardBack = kNever,
                  .overlayShown = 1,
                  .popupArmed = 3,
                  .doorHint = kNever,
                  .containerY = kNoSlide,
                  .logsCounter = true}},
      {.name = "BedroomBroom_child",
       .make = &make<BedroomBroom_child>,
       .tag = "Broom",
       .fadePerSecond = 1,
       .spots = 3,
       .holder = &BedroomBroom::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = true,
       .completionLine = "counter_value  =1",
       .logsContacts = true,
       .logsHintName = false,
       .sceneFields = {"parent", "grid", "NextTaskBtn", "container"},
       .ending = {.toolAway = 0.1,
                  .counterReset = 1.1,
                  .boardBack = 1.1,
                  .overlayShown = kNever,
                  .popupArmed = kNever,
                  .doorHint = kNever,
                  .containerY = 88.60069f,
                  .logsCounter = false}},
      {.name = "BedroomMop_child",
       .make = &make<BedroomMop_child>,
       .tag = "Mop",
       .fadePerSecond = 1,
       .spots = 5,
       .holder = &BedroomMop::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "grid", "NextTaskBtn"},
       .ending = kBackToBoard},
      {.name = "BedroomWeberChild",
       .make = &make<BedroomWeberChild>,
       .tag = "Weber",
       .fadePerSecond = 1,
       .spots = 5,
       .holder = &BedroomWeberObjects::indicator,
       .parking = kWeberParking,
       .headColliderOff = false,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "Grid", "NextTaskBtn"},
       .ending = kBackToBoard},
      {.name = "BedroomDusterChilds",
       .make = &make<BedroomDusterChilds>,
       .tag = "Duster",
       .fadePerSecond = 1,
       .spots = 6,
       .holder = &BedroomDusterObjects::indicator,
       .parking = kDusterParking,
       .headColliderOff = false,
       .broom = false,
       .completionLine = "Done",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "window", "Loading", "Moveit"},
       .ending = {.toolAway = 0,
                  .counterReset = 0,
                  .boardBack = kNever,
                  .overlayShown = 0,
                  .popupArmed = 0,
                  .doorHint = kNever,
                  .containerY = kNoSlide,
                  .logsCounter = true}},
      {.name = "DinningBroomChilds",
       .make = &make<DinningBroomChilds>,
       .tag = "Broom",
       .fadePerSecond = 1,
       .spots = 4,
       .holder = &DinningBroom::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = true,
       .completionLine = "counter_value  =1",
       .logsContacts = true,
       .logsHintName = true,
       .sceneFields = {"parent", "Window", "Loading", "Moveit", "Indicator"},
       .ending = {.toolAway = 0,
                  .counterReset = 0,
                  .boardBack = kNever,
                  .overlayShown = 1,
                  .popupArmed = 3,
                  .doorHint = 3,
                  .containerY = kNoSlide,
                  .logsCounter = true}},
      {.name = "DinningMopChild",
       .make = &make<DinningMopChild>,
       .tag = "Mop",
       .fadePerSecond = 1,
       .spots = 5,
       .holder = &DinningMop::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "grid", "NextTaskBtn"},
       .ending = kBackToBoard},
      {.name = "DinningWeberChilds",
       .make = &make<DinningWeberChilds>,
       .tag = "Weber",
       .fadePerSecond = 1,
       .spots = 5,
       .holder = &DinningWeber::indicator,
       .parking = kWeberParking,
       .headColliderOff = false,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "Grid", "NextTaskBtn"},
       .ending = kBackToBoard},
      {.name = "KitchenBroomChilds",
       .make = &make<KitchenBroomChilds>,
       .tag = "Broom",
       .fadePerSecond = 1.5f,
       .spots = 3,
       .holder = &KitchenBroom::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = true,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "Window", "Loading", "Moveit"},
       .ending = {.toolAway = 0,
                  .counterReset = 3,
                  .boardBack = kNever,
                  .overlayShown = 1,
                  .popupArmed = 3,
                  .doorHint = kNever,
                  .containerY = kNoSlide,
                  .logsCounter = true}},
      {.name = "KitchenMopChild",
       .make = &make<KitchenMopChild>,
       .tag = "Mop",
       .fadePerSecond = 1.5f,
       .spots = 5,
       .holder = &KitchenMop::indicator,
       .parking = kFloorParking,
       .headColliderOff = true,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "grid", "NextTaskBtn"},
       .ending = kBackToBoard},
      {.name = "KitchenWeberChilds",
       .make = &make<KitchenWeberChilds>,
       .tag = "Weber",
       .fadePerSecond = 1.5f,
       .spots = 5,
       .holder = &KitchenWeber::indicator,
       .parking = kWeberParking,
       .headColliderOff = false,
       .broom = false,
       .completionLine = "counter_value  =1",
       .logsContacts = false,
       .logsHintName = false,
       .sceneFields = {"parent", "Grid", "NextTaskBtn"},
       .ending = kBackToBoard},
  };
  return cases;
}

class EverySpotClass : public DirtFixture, public ::testing::WithParamInterface<SpotCase> {
 protected:
  // The base set-up comes first because it resets the registry and builds the room. The row's list
  // is then emptied, as it outlives a single test and a leftover hint would upset the size checks.
  void SetUp() override {
    DirtFixture::SetUp();
    c().holder->clear();
  }
  const SpotCase& c() const { return GetParam(); }

  // The class's spots in a row, three units apart so that the head touches one at a time.
  std::vector<DirtSpotBehaviour*> task() {
    // Creating a spot also lists its hint in the holder, so the list starts with as many hints as
    // the task has spots. The spots stand at x = 0, 3, 6 and so on, while a stroke moves the head
    // just 0.2 to the right.
    std::vector<DirtSpotBehaviour*> spots;
    for (int i = 0; i < c().spots; ++i) {
      spots.push_back(&spot(c().make, {static_cast<float>(3 * i), 0, 0}, *c().holder));
    }
    return spots;
  }
};

std::string className(const ::testing::TestParamInfo<SpotCase>& row) {
  return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Family, EverySpotClass, ::testing::ValuesIn(spotCases()), className);

TEST_P(EverySpotClass, DeclaresExactlyItsSceneFieldsAndItsState) {
  buildTool(c().tag);
  auto& s = spot(c().make, {}, *c().holder);
  FieldReader fields = readFields(s);
  EXPECT_EQ(fields.sceneFields, c().sceneFields);
  EXPECT_EQ(fields.stateFields,
            (std::vector<std::string>{"oldposition", "taskCompelete", "counter"}));
}

// One head is retagged instead of building several tools, so the tag is the only thing that
// differs between the strangers and the right tool.
TEST_P(EverySpotClass, FadesOnlyUnderItsOwnToolAtItsOwnRate) {
  buildTool("Untagged");
  auto& s = spot(c().make, {}, *c().holder);
  for (const char* stranger : {"Untagged", "Mop", "Weber", "Broom", "Duster"}) {
    if (std::string(stranger) == c().tag) {
      continue;
    }
    head->setTag(stranger);
    // Long enough to show a wrong match: with the right tag, 19 continuing steps at rate 1 would
    // already have taken 0.38 off the alpha.
    rub(s, 20);
    EXPECT_EQ(alpha(s), 1) << stranger;
    EXPECT_FALSE(rubbingSoundPlays()) << stranger;
    EXPECT_FALSE(smoke->isPlaying()) << stranger;
  }

  // The head is still touching the spot from the strangers' strokes, so contact has already begun
  // and the first stroke with the right tag can fade.
  head->setTag(c().tag);
  int fadingSteps = 0;
  // The cap of 200 ends the loop if the spot never fades; it is well above the 50 steps needed at
  // the slowest rate in the table.
  while (alpha(s) > 0 && fadingSteps < 200) {
    rub(s, 1);
    ++fadingSteps;
  }
  EXPECT_TRUE(rubbingSoundPlays());
  // A full fade takes 1/rate seconds of moving steps, give or take the
  // rounding of the last step.
  double expected = 1.0 / c().fadePerSecond / kStep;
  // At rate 1 this expects 50 steps. At rate 1.5 it expects 33.3, which whole steps turn into 34,
  // within the allowed 1.5.
  EXPECT_NEAR(fadingSteps, expected, 1.5);
  EXPECT_FALSE(completed(s)) << "clean, but no contact step has seen it yet";
  // Completion is decided in a contact step that finds the alpha already at 0, so it takes one
  // stroke more than the fade.
  rub(s, 1);
  EXPECT_TRUE(completed(s));
  EXPECT_EQ(counter(s), 1);
}

TEST_P(EverySpotClass, CompletionPlaysItsFeedbackAndLogsItsLines) {
  buildTool(c().tag);
  auto& s = spot(c().make, {2, 1, 0}, *c().holder);
  // Six units away, so the head does not reach it. It gives the final check a hint that has to
  // stay in the list.
  auto& other = spot(c().make, {8, 1, 0}, *c().holder);
  const std::string hintName = s.gameObject().child(0)->name();

  // The first stroke begins the contact and four fade, far too few to complete the spot at either
  // rate.
  rub(s, 5);
  EXPECT_EQ(smoke->isPlaying(), c().broom) << "dust smoke while a broom moves";
  if (c().broom) {
    // The fifth stroke leaves the head at x = 2.2, so finding the smoke at x = 2 shows that it is
    // placed on the spot and not on the head.
    EXPECT_EQ(smoke->gameObject().position(), (Vec3{2, 1, 0}));
  }
  // Returns in the very step that completes the spot, so the checks below see the feedback as that
  // step left it.
  scrubClean(s);

  EXPECT_FALSE(rubbingSoundPlays());
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_EQ(anyBurstPlays(), !c().broom) << "brooms raise dust instead of a burst";
  if (!c().broom) {
    EXPECT_EQ(burstPosition(), (Vec3{2, 1, 0}));
  }

  EXPECT_EQ(logCount(c().completionLine), 1u);
  EXPECT_EQ(logCount(hintName), c().logsHintName ? 1u : 0u);
  const auto& lines = log.lines();
  if (c().logsHintName) {
    // The name comes after the count.
    auto count = std::find(lines.begin(), lines.end(), c().completionLine);
    auto name = std::find(lines.begin(), lines.end(), hintName);
    EXPECT_LT(count, name);
  }

  // The finished spot's hint leaves its holder's list; the other's stays.
  ASSERT_EQ(c().holder->size(), 1u);
  EXPECT_EQ((*c().holder)[0].get(), other.gameObject().child(0));
}

TEST_P(EverySpotClass, LogsCollisionOnEveryContactStepIfItsClassDoes) {
  buildTool("Untagged");  // before the tag test: other tools count too
  auto& s = spot(c().make, {}, *c().holder);
  headAt({});  // contact begins: no continuing step yet
  EXPECT_EQ(logCount("Collision"), 0u);
  rub(s, 4);
  EXPECT_EQ(logCount("Collision"), c().logsContacts ? 4u : 0u);
}

// Scrubs a whole task, then samples the room step by step and compares the first time each part of
// the ending shows with the row's times.
TEST_P(EverySpotClass, LastSpotEndsTheTaskAsItsRoomDoes) {
  buildTool(c().tag);
  auto spots = task();
  for (std::size_t i = 0; i + 1 < spots.size(); ++i) {
    scrubClean(*spots[i]);
  }
  DirtSpotBehaviour& last = *spots.back();
  // One short of the full count, the board must still be hidden and the tool still usable: the
  // ending hangs on the last spot alone.
  EXPECT_EQ(counter(last), c().spots - 1);
  EXPECT_FALSE(boardPanel->activeSelf());
  EXPECT_TRUE(tool->getComponent<engine::BoxCollider2D>()->enabled()) << "not before the last";
  // Drops the lines of the earlier spots, so that the "counter" line checked at the end can only
  // come from the last one.
  log.clear();

  scrubClean(last);

  // Sample every step for 3.5 s and note when each part of the ending first showed.
  const EndingTimes& e = c().ending;
  double toolAway = kNever, counterReset = kNever, boardBack = kNever, overlayShown = kNever,
         overlayHidden = kNever, popupArmed = kNever, hintShown = kNever, parked = kNever;
  // Keeps the first time a condition holds and ignores later samples, so a state that lasts is not
  // moved to its latest sighting.
  auto note = [](double& when, bool now, double t) {
    if (now && when == kNever) {
      when = t;
    }
  };
  // 175 steps of 0.02 s reach 3.5 s, half a second past the latest expected event at 3 s, which
  // leaves room for the slack.
  for (int k = 0; k <= 175; ++k) {
    double t = k * kStep;
    // Sample 0 takes no step, because scrubClean has just run the completing one. Stepping here
    // would shift every time by 0.02 s and hide what happens at once.
    if (k > 0) {
      step();
    }
    const int count = counter(last);
    // Until it is reset the count must stay at the full number, so the finished spots may not be
    // counted again while the ending runs.
    if (count != 0) {
      EXPECT_EQ(count, c().spots) << "at " << t << " s";
    }
    note(toolAway, !tool->getComponent<engine::BoxCollider2D>()->enabled(), t);
    note(counterReset, count == 0, t);
    note(boardBack, boardPanel->activeSelf() && nextTask->interactable, t);
    note(overlayShown, loading->activeSelf(), t);
    // The overlay is also hidden before it first shows, so hiding counts only once a showing has
    // been noted.
    note(overlayHidden, overlayShown != kNever && !loading->activeSelf(), t);
    note(popupArmed,
         opener->getComponent<engine::Animator>()->enabled() &&
             opener->getComponent<engine::BoxCollider2D>()->enabled(),
         t);
    note(hintShown, doorHint->activeSelf(), t);
    note(parked, engine::distance(tool->position(), c().parking) < 1e-3f, t);
  }
  constexpr double kSlack = 0.05;  // a tween ends within a step or two of its length
  EXPECT_NEAR(toolAway, e.toolAway, kSlack);
  // The flight to the parking place takes 1 s from the moment the tool is taken away, so a row
  // with toolAway 0.1 parks at 1.1 s.
  EXPECT_NEAR(parked, e.toolAway + 1, kSlack);
  EXPECT_NEAR(counterReset, e.counterReset, kSlack);
  EXPECT_NEAR(boardBack, e.boardBack, kSlack);
  EXPECT_NEAR(overlayShown, e.overlayShown, kSlack);
  // A row without an overlay must expect kNever here too; adding 2 to it would give 1 s, a time
  // that looks real.
  EXPECT_NEAR(overlayHidden, e.overlayShown == kNever ? kNever : e.overlayShown + 2, kSlack);
  EXPECT_NEAR(popupArmed, e.popupArmed, kSlack);
  EXPECT_NEAR(hintShown, e.doorHint, kSlack);

  // The tool can neither be dragged nor rub again.
  EXPECT_EQ(tool->getComponent<Drag>(), nullptr);
  // Some classes switch off the head's collider as well as the tool's, and the others must leave
  // it on, so both outcomes are checked.
  EXPECT_EQ(!head->getComponent<engine::BoxCollider2D>()->enabled(), c().headColliderOff);
  EXPECT_EQ(logCount("counter"), c().ending.logsCounter ? 1u : 0u);
  if (std::isnan(e.containerY)) {
    EXPECT_EQ(container->localPosition().y, 0);
  } else {
    EXPECT_FLOAT_EQ(container->localPosition().y, e.containerY);
  }
  EXPECT_TRUE(c().holder->empty()) << "every hint is out of the list";
}

// --- Rubbing, on the bathroom mop's stains ------------------------------------

class MopRubbing : public DirtFixture {
 protected:
  void SetUp() override {
    DirtFixture::SetUp();
    buildTool("Mop");
  }
  DirtSpotBehaviour& stain(Vec3 at = {}, engine::Color color = {1, 1, 1, 1}) {
    return spot(&make<Mop_Child>, at, MopObjects::indicator, color);
  }
};

// The jump onto the spot happened before the contact: held still there, the
// tool has rubbed no path over the spot and fades nothing.
TEST_F(MopRubbing, ToolHeldStillFadesNothing) {
  auto& s = stain({2, 0, 0});
  headAt({2, 0, 0});  // contact begins
  // The sound starts with the contact itself, before any move has been counted, so it cannot be
  // taken as a sign that the spot is fading.
  EXPECT_TRUE(rubbingSoundPlays());
  headAt({2, 0, 0});  // first continuing step: two units from where the spot last saw a move
  for (int i = 0; i < 30; ++i) {
    headAt({2, 0, 0});
  }
  EXPECT_EQ(alpha(s), 1);
  EXPECT_FALSE(scrubbing(s));
}

// A move must be longer than 0.1. The head goes back and forth by just that much for 29 continuing
// steps, which would take off 0.58 if the limit itself counted.
TEST_F(MopRubbing, AMoveOfExactlyATenthIsARest) {
  auto& s = stain();
  for (int i = 0; i < 30; ++i) {
    headAt({i % 2 == 0 ? 0.0f : 0.1f, 0, 0});
  }
  EXPECT_EQ(alpha(s), 1);
}

TEST_F(MopRubbing, SlowRubbingAddsUpToMoves) {
  auto& s = stain();
  headAt({});
  // Steps of 0.06 across the stain, 3 units a second: every second one has
  // gone more than 0.1 since the last move and counts for the time 0.12 takes
  // at full speed, so the stain fades for three fifths of the time.
  for (int i = 1; i <= 20; ++i) {
    headAt({0.06f * static_cast<float>(i) - 0.6f, 0, 0});
  }
  // The 20 steps last 0.4 s and three fifths of that is 0.24, so the alpha ends near 0.76.
  // Counting one full step for each of the ten moves would give 0.8, outside the tolerance.
  EXPECT_NEAR(alpha(s), 1 - 0.6f * 20 * 0.02f, 0.005f);
}

TEST_F(MopRubbing, TintedSpotTurnsWhiteOnItsFirstFadingFrame) {
  auto& s = stain({2, 0, 0}, {0.4f, 0.3f, 0.2f, 0.9f});
  rub(s, 2);  // contact begins, then the first moving step
  const auto& color = s.gameObject().getComponent<engine::SpriteRenderer>()->color;
  EXPECT_EQ(color.r, 1);
  EXPECT_EQ(color.g, 1);
  EXPECT_EQ(color.b, 1);
  // The tint is replaced by white but the alpha is carried over: 0.9 less one step of 0.02 leaves
  // 0.88.
  EXPECT_FLOAT_EQ(color.a, 0.9f - 0.02f);
}

TEST_F(MopRubbing, SpotFadedAsTheToolLeavesCompletesOnlyWhenTouchedAgain) {
  auto& s = stain();
  // Stops as soon as the alpha reaches 0, before a further contact step can notice it and complete
  // the spot.
  while (alpha(s) > 0) {
    rub(s, 1);
  }
  liftHead();
  step(10);
  EXPECT_FALSE(completed(s));
  EXPECT_EQ(MopObjects::indicator.size(), 1u) << "its hint still marks it";

  headAt({});  // contact begins
  EXPECT_FALSE(completed(s));
  headAt({});  // the next continuing step completes it, moving or not
  EXPECT_TRUE(completed(s));
  EXPECT_TRUE(MopObjects::indicator.empty());
}

TEST_F(MopRubbing, ToolWithTwoMopCollidersCountsASpotOnce) {
  auto& s = stain();
  // A second mop collider resting on the stain: both touch it in every step.
  auto& second = engine.createObject("Second head", tool);
  second.setTag("Mop");
  second.addComponent<engine::BoxCollider2D>().size = {kHeadSize, kHeadSize};
  // Placed in world space and left alone: headAt moves the first head only, so this one stays on
  // the stain through the whole scrub.
  second.setPosition({0, 0.3f, 0});
  scrubClean(s);
  step(5);
  EXPECT_EQ(counter(s), 1);
  // The log would show a second count even if the counter were read at a moment when it looked
  // right.
  EXPECT_EQ(logCount("counter_value  =2"), 0u);
}

TEST_F(MopRubbing, CompletedSpotNeverReactsAgain) {
  auto& s = stain();
  scrubClean(s);
  // A finished spot is invisible, so further fading could not be seen. Painting it opaque and grey
  // makes a lost bit of alpha show up.
  s.gameObject().getComponent<engine::SpriteRenderer>()->color = {0.5f, 0.5f, 0.5f, 1};
  rub(s, 20);
  EXPECT_EQ(s.gameObject().getComponent<engine::SpriteRenderer>()->color.a, 1);
  EXPECT_EQ(counter(s), 1);
  EXPECT_FALSE(rubbingSoundPlays());
}

TEST_F(MopRubbing, EachClassCountsOnlyItsOwnSpots) {
  auto& stainHere = stain();
  auto& bedroomStain = spot(&make<BedroomMop_child>, {3, 0, 0}, BedroomMop::indicator);
  scrubClean(stainHere);
  EXPECT_EQ(counter(stainHere), 1);
  EXPECT_EQ(counter(bedroomStain), 0);
}

TEST_F(MopRubbing, CountersStartFreshWhenASceneLoads) {
  auto& s = stain();
  scrubClean(s);
  ASSERT_EQ(counter(s), 1);

  auto file = std::filesystem::path(::testing::TempDir()) / "dirt_spot_empty_scene.json";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the engine below reads it.
  std::ofstream(file) << R"({"objects": []})";
  // A second engine does the loading, so the first room and its spot stay alive. The count still
  // goes back to 0 because it belongs to the class and not to one engine's objects.
  engine::Engine other(engine::EngineOptions{.sceneFiles = {file}});
  other.loadSceneNow(0);
  EXPECT_EQ(counter(s), 0);
}

TEST_F(MopRubbing, LastStainSendsTheMopAwayEvenWhileItIsHeld) {
  std::vector<DirtSpotBehaviour*> stains;
  for (int i = 0; i < 5; ++i) {
    stains.push_back(&stain({static_cast<float>(3 * i), 0, 0}));
  }
  headAt(stains[0]->gameObject().position());  // the head off the handle
  engine.input().pointerDown({0, -20});
  step();
  // Makes sure the press really took hold of the tool; without that the rest would test an
  // ordinary, unheld ending.
  ASSERT_EQ(engine.input().heldObject(), tool);
  for (auto* s : stains) {
    scrubClean(*s);
  }
  step();
  EXPECT_EQ(tool->getComponent<Drag>(), nullptr);

  // The finger goes on dragging and lets go; the mop flies to its place regardless.
  engine.input().pointerMove({-3, -18});
  // Outlasts both the 1 s flight and the board's return at 1 s, with the finger still down, so a
  // drag that still had a grip would show in the final position.
  seconds(1.1);
  engine.input().pointerUp({-3, -18});
  step();
  EXPECT_LT(engine::distance(tool->position(), kFloorParking), 1e-4f);
  EXPECT_TRUE(boardPanel->activeSelf());
  EXPECT_TRUE(nextTask->interactable);
}

TEST_F(MopRubbing, BoardPanelLeftUnsetStopsTheEndingBeforeTheNextButton) {
  std::vector<DirtSpotBehaviour*> stains;
  for (int i = 0; i < 5; ++i) {
    stains.push_back(&stain({static_cast<float>(3 * i), 0, 0}));
    // The fixture wires the panel into each spot, so it is taken out afterwards, and from all
    // five, so that the ending finds none whichever spot finishes last.
    stains.back()->board = nullptr;
  }
  for (auto* s : stains) {
    scrubClean(*s);
  }
  seconds(1.5);
  // The count is reset and the tool still parks, so the unset panel stops just the part that comes
  // after it, the next button.
  EXPECT_EQ(counter(*stains[0]), 0);
  EXPECT_FALSE(nextTask->interactable);
  EXPECT_LT(engine::distance(tool->position(), kFloorParking), 1e-4f);
}

// --- Brooms' dust -----------------------------------------------------------

class BroomDust : public DirtFixture {
 protected:
  void SetUp() override {
    DirtFixture::SetUp();
    buildTool("Broom");
  }
};

TEST_F(BroomDust, SmokeShowsWhileTheBroomMovesAndStopsWhenItRestsOrLeaves) {
  auto& s = spot(&make<Dirt_broomChild>, {1, 1, 0}, BroomObjects::indicator);
  rub(s, 3);
  EXPECT_TRUE(smoke->isPlaying());
  // Setting the head to where it already is gives a contact step with no movement, which must stop
  // the smoke although the broom still touches the spot.
  headAt(head->position());  // a resting step
  EXPECT_FALSE(smoke->isPlaying());
  rub(s, 3);
  EXPECT_TRUE(smoke->isPlaying());
  // Here the contact itself ends while the smoke is playing, the other way for it to stop.
  liftHead();
  EXPECT_FALSE(smoke->isPlaying());
}

}  // namespace
}  // namespace dirttest
