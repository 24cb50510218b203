/*
 * Checks the blink of the hint sprites and the holder components that hide, show or dim those
 * hints while an object is held. On its first step a holder copies its `dumylist` into
 * `indicator`, a list shared by its whole class, and press and release then work through that
 * list. A step must therefore come between wiring a holder and pressing it. Finishing a stain or
 * placing a thing is imitated by calling `removeIndicator` on the shared list. One table names the
 * holder classes for the parameterized tests, and the fixtures after it go into tools, sprays,
 * garbage, items and scene loads.
 */
#include "cleaning/hint_holders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "fixture.hpp"

namespace holdertest {
namespace {

using engine::Color;

// Compared exactly in these tests, so a stop or restart has to assign the colour; a fade that
// merely came close to white would fail.
constexpr Color kWhite{1, 1, 1, 1};

// ---------------------------------------------------------------- fadeinout

class HintBlinkTest : public CleaningFixture {};

// The blink is judged at two moments: partway through a fade, where alpha must lie strictly
// between its ends, and long after, where it must still be running.
TEST_F(HintBlinkTest, StartShowsTheHintAndFadesItToTransparentOverAndOverAgain) {
  auto& h = hint("Hint");
  // Hidden first, so the check after the call proves that StartItween itself shows the hint.
  h.setActive(false);
  blinkOf(h).StartItween();
  EXPECT_TRUE(h.activeSelf());
  step(21);  // about halfway through the first fade
  const float half = spriteOf(h).color.a;
  EXPECT_GT(half, 0.0f);
  EXPECT_LT(half, 1.0f);
  // If 21 steps are half a fade, a fade takes about 42, and the 221 steps run by now span some
  // five of them. A blink that played once would have ended.
  step(200);
  EXPECT_TRUE(pulsing(h)) << "the blink never ends";
}

// Dimming is read from the red channel alone. Alpha is compared exactly, because this blink must
// leave it untouched rather than nearly so.
TEST_F(HintBlinkTest, TheDustBlinkDimsToGreyAndStaysOpaque) {
  auto& h = hint("Hint");
  blinkOf(h).StartItween_Dust();
  step(21);
  EXPECT_LT(spriteOf(h).color.r, 1.0f);
  EXPECT_GT(spriteOf(h).color.r, 0.5f);
  EXPECT_EQ(spriteOf(h).color.a, 1.0f);
}

// Stopping a hint, pulsing or not, always leaves it opaque white and still.
struct StopCase {
  // Used as the suffix of the generated test name, so it must be unique among the rows and hold
  // only letters, digits and underscores.
  const char* name;
  // A member pointer, so that one test body can run either way of stopping.
  void (fadeinout::*stop)();
  // When false, the hint gets a faded colour by hand and no tween runs before the stop.
  bool pulsingBefore;
  // This is where the two stops differ: StopItween hides the hint, StopEffect leaves it shown.
  bool activeAfter;
};

class HintStopTest : public CleaningFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(HintStopTest, LeavesTheHintOpaqueWhiteAndStill) {
  auto& h = hint("Hint");
  if (GetParam().pulsingBefore) {
    blinkOf(h).StartItween();
    step(10);
  } else {
    // Alpha 0.3 without any tween shows that the stop resets the colour itself and doesn't depend
    // on a running blink to do so.
    spriteOf(h).color = {1, 1, 1, 0.3f};
  }
  (blinkOf(h).*GetParam().stop)();
  // A tween that survived the stop would change the colour again during these 30 steps, so the
  // checks prove stillness and not just the state at the moment of the stop.
  step(30);
  EXPECT_EQ(spriteOf(h).color, kWhite);
  EXPECT_FALSE(pulsing(h));
  EXPECT_EQ(h.activeSelf(), GetParam().activeAfter);
}

INSTANTIATE_TEST_SUITE_P(Stops, HintStopTest,
                         ::testing::Values(StopCase{.name = "StopItweenWhilePulsing",
                                                    .stop = &fadeinout::StopItween,
                                                    .pulsingBefore = true,
                                                    .activeAfter = false},
                                           StopCase{.name = "StopItweenWhenStill",
                                                    .stop = &fadeinout::StopItween,
                                                    .pulsingBefore = false,
                                                    .activeAfter = false},
                                           StopCase{.name = "StopEffectWhilePulsing",
                                                    .stop = &fadeinout::StopEffect,
                                                    .pulsingBefore = true,
                                                    .activeAfter = true},
                                           StopCase{.name = "StopEffectWhenStill",
                                                    .stop = &fadeinout::StopEffect,
                                                    .pulsingBefore = false,
                                                    .activeAfter = true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Guards against two tweens on one sprite: a restart has to begin a new fade, not resume the one
// that was stopped.
TEST_F(HintBlinkTest, AStoppedBlinkStaysStoppedAndARestartFadesFromWhite) {
  auto& h = hint("Hint");
  blinkOf(h).StartItween();
  step(10);
  blinkOf(h).StopItween();
  blinkOf(h).StartItween();
  // Read before any step, so the restart itself must set white; no fade has had time to run.
  EXPECT_EQ(spriteOf(h).color, kWhite);
  step(1);
  EXPECT_LT(spriteOf(h).color.a, 1.0f);
  // Were the fade linear over about 42 steps, alpha would be near 0.98 after one step but near
  // 0.74 after eleven. The 0.9 bound thus tells a fresh blink from a resumed one.
  EXPECT_GT(spriteOf(h).color.a, 0.9f) << "the old blink must not carry on";
}

// The order of the calls makes their effect visible: StopItween hides the hint, StartItween shows
// it again, and StopEffect must leave it shown. For StartItween_Dust only the lookup by name is
// checked.
TEST_F(HintBlinkTest, OperationsCanBeBoundByName) {
  auto& h = hint("Hint");
  ASSERT_TRUE(blinkOf(h).invoke("StopItween"));
  EXPECT_FALSE(h.activeSelf());
  ASSERT_TRUE(blinkOf(h).invoke("StartItween"));
  EXPECT_TRUE(h.activeSelf());
  ASSERT_TRUE(blinkOf(h).invoke("StopEffect"));
  EXPECT_TRUE(h.activeSelf());
  EXPECT_TRUE(blinkOf(h).invoke("StartItween_Dust"));
}

// Removal must be harmless for an object that isn't listed and for null, because callers don't
// check first. The entries that remain keep their order.
TEST(RemoveIndicatorTest, RemovesTheEntryByValueAndIgnoresAnAbsentOne) {
  engine::Engine world;
  auto& a = world.createObject("a");
  auto& b = world.createObject("b");
  auto& c = world.createObject("c");
  RefList list{Ref<GameObject>(a), Ref<GameObject>(b)};
  // `c` is a live object that was never put in the list, unlike the null of the next call; both
  // must leave the two entries as they are.
  removeIndicator(list, &c);
  removeIndicator(list, nullptr);
  EXPECT_EQ(list, (RefList{Ref<GameObject>(a), Ref<GameObject>(b)}));
  removeIndicator(list, &a);
  EXPECT_EQ(list, (RefList{Ref<GameObject>(b)}));
}

// ---------------------------------------------------------------- every class

struct HolderRow {
  // Both the key the class is registered under and the suffix of its test names.
  const char* name;
  // Decides what a press does to the listed objects, and which extra scene field the class
  // declares.
  HolderKind kind;
  // Clearing replaces what the list held, Adding appends to it, and None marks a class that has no
  // list.
  HolderStart start;
};

constexpr HolderKind kTool = HolderKind::Tool;
constexpr HolderKind kSpray = HolderKind::Spray;
constexpr HolderKind kGarbage = HolderKind::Garbage;
constexpr HolderKind kItem = HolderKind::Item;
constexpr HolderStart kClearing = HolderStart::Clearing;
constexpr HolderStart kAdding = HolderStart::Adding;

// One row per holder class, read by both parameterized suites; a class without a row is covered by
// neither. TubObjects is the one garbage row that adds, and KitchenPopThings the one row without a
// list, which is why listedHolders() drops it.
const HolderRow kHolders[] = {
    {"MopObjects", kTool, kClearing},
    {"WeberObjects", kTool, kClearing},
    {"BroomObjects", kTool, kClearing},
    {"DusterObjects", kTool, kClearing},
    {"BedroomMop", kTool, kClearing},
    {"BedroomWeberObjects", kTool, kClearing},
    {"BedroomBroom", kTool, kClearing},
    {"BedroomDusterObjects", kTool, kClearing},
    {"DinningMop", kTool, kClearing},
    {"DinningWeber", kTool, kClearing},
    {"DinningBroom", kTool, kClearing},
    {"KitchenMop", kTool, kClearing},
    {"KitchenWeber", kTool, kClearing},
    {"KitchenBroom", kTool, kClearing},
    {"BedPopSoap", kTool, kClearing},
    {"BedpopDuster", kTool, kClearing},
    {"BedPopWeber", kTool, kClearing},
    {"KitchenPopSoap", kTool, kClearing},
    {"BedPopWaterSpray", kSpray, kClearing},
    {"KitchenPopShower", kSpray, kClearing},
    {"GarbageObjects", kGarbage, kClearing},
    {"BedGarbageObjects", kGarbage, kClearing},
    {"DinningDustBin_Child", kGarbage, kClearing},
    {"KitchenDustbin_childs", kGarbage, kClearing},
    {"KitchenPopBinChilds", kGarbage, kClearing},
    {"TubObjects", kGarbage, kAdding},
    {"thingsindicator", kItem, kAdding},
    {"BedroomThings", kItem, kAdding},
    {"DinningThingsPlacement", kItem, kAdding},
    {"KitchenThingsPlacment", kItem, kAdding},
    {"KitchenPopThings", kItem, HolderStart::None},
};

class EveryHolderTest : public CleaningFixture, public ::testing::WithParamInterface<HolderRow> {
 protected:
  // Builds the row's class through the registry, as a scene would by its type name, so a missing
  // registration shows up here. The object then owns the component.
  HintHolder& make(GameObject& on) {
    auto created = engine::BehaviourRegistry::instance().create(GetParam().name);
    EXPECT_NE(created, nullptr) << GetParam().name << " is not registered";
    // Taken before ownership moves away below. The returned reference holds because the object
    // keeps this same instance alive.
    auto* holder = dynamic_cast<HintHolder*>(created.get());
    EXPECT_NE(holder, nullptr) << GetParam().name << " is not a holder";
    on.addComponent(std::move(created));
    return *holder;
  }
};

// The expected field names start from what a listed holder declares and are then adjusted by kind
// and start, so the table row alone determines them.
TEST_P(EveryHolderTest, IsRegisteredWithItsKindAndDeclaresItsFields) {
  auto& tool = pickable("Tool");
  HintHolder& holder = make(tool);
  EXPECT_EQ(holder.kind(), GetParam().kind);
  EXPECT_EQ(holder.startStep(), GetParam().start);

  std::set<std::string> scene{"dumylist"};
  std::set<std::string> state{"indicator"};
  if (GetParam().kind == kSpray) {
    scene.insert("particles");
  }
  if (GetParam().kind == kItem) {
    scene.insert("parent");
  }
  // For KitchenPopThings this leaves just `parent` as a scene field and no state field.
  if (GetParam().start == HolderStart::None) {
    scene.erase("dumylist");
    state.clear();
  }
  FieldProbe fields = probe(holder);
  // Compared as sets, so the order in which a class declares its fields doesn't matter.
  EXPECT_EQ(std::set<std::string>(fields.sceneFields.begin(), fields.sceneFields.end()), scene);
  EXPECT_EQ(std::set<std::string>(fields.stateFields.begin(), fields.stateFields.end()), state);
}

// Rows whose class has an `indicator` list. The tests that look that list up by name would throw
// on `at` for a class without one.
std::vector<HolderRow> listedHolders() {
  std::vector<HolderRow> rows;
  std::copy_if(std::begin(kHolders), std::end(kHolders), std::back_inserter(rows),
               [](const HolderRow& row) { return row.start != HolderStart::None; });
  return rows;
}

using EveryListedHolderTest = EveryHolderTest;

// Each class acts on its own list, filled by its own kind of start and
// changed by its own kind of press.
TEST_P(EveryListedHolderTest, StartsItsOwnListAndPressesAsItsKind) {
  auto& tool = pickable("Tool");
  HintHolder& holder = make(tool);
  FieldProbe fields = probe(holder);
  // The probe hands out the address of the class's list by field name, so the test can plant and
  // read entries without naming the class.
  RefList& list = *fields.lists.at("indicator");
  auto& stale = hint("Stale");
  auto& first = hint("First");
  auto& second = hint("Second");
  // Both hints shine and pulse whatever the kind, so that each branch below can tell what the
  // press changed from what it left alone.
  for (GameObject* h : {&first, &second}) {
    spriteOf(*h).shiny = true;
    blinkOf(*h).StartItween();
  }
  // An entry planted before the start separates the two kinds: a clearing start drops it, an
  // adding start keeps it in front. The repeated `first` in `dumylist` must be listed once, giving
  // two entries or three.
  list = refs({&stale});
  *fields.lists.at("dumylist") = refs({&first, &second, &first});
  // The holder's start runs in this step and fills the list; pressing earlier would find only the
  // planted entry.
  step();
  if (GetParam().start == kClearing) {
    EXPECT_EQ(list, refs({&first, &second}));
  } else {
    EXPECT_EQ(list, refs({&stale, &first, &second}));
  }
  // Brings both kinds of start to the same two entries before the press. After a clearing start
  // the entry is already gone and the call does nothing.
  removeIndicator(list, &stale);

  // This test sets neither `particles` for the sprays nor `parent` for the items, so the press has
  // to cope with them being unset.
  press({0, 0});
  for (GameObject* h : {&first, &second}) {
    switch (GetParam().kind) {
      case kTool:
      case kSpray:
        EXPECT_FALSE(h->activeSelf());
        EXPECT_FALSE(pulsing(*h));
        break;
      // Unlike a tool, garbage hides the hint without stopping its blink, so the pulse goes on
      // while the hint is hidden.
      case kGarbage:
        EXPECT_FALSE(h->activeSelf());
        EXPECT_TRUE(pulsing(*h));
        break;
      // Items list the things themselves rather than hints, so a press takes away the shine and
      // leaves the object shown.
      case kItem:
        EXPECT_TRUE(h->activeSelf());
        EXPECT_FALSE(spriteOf(*h).shiny);
        break;
    }
  }
}

// Collects the addresses of the lists in a set. Two classes sharing one list would fall together
// there and make the set smaller than the number of rows. The addresses outlive each holder, since
// the lists belong to the classes.
TEST(HolderListsTest, EveryClassHasAListOfItsOwn) {
  std::set<RefList*> lists;
  for (const HolderRow& row : listedHolders()) {
    auto holder = engine::BehaviourRegistry::instance().create(row.name);
    ASSERT_NE(holder, nullptr) << row.name;
    lists.insert(probe(*holder).lists.at("indicator"));
  }
  EXPECT_EQ(lists.size(), listedHolders().size());
}

INSTANTIATE_TEST_SUITE_P(Classes, EveryHolderTest, ::testing::ValuesIn(kHolders),
                         [](const auto& row) { return std::string(row.param.name); });
INSTANTIATE_TEST_SUITE_P(Classes, EveryListedHolderTest, ::testing::ValuesIn(listedHolders()),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- tools

// A mop over three floor stains, each stain's hint pulsing as the board left it.
class ToolHolderTest : public CleaningFixture {
 protected:
  void SetUp() override {
    CleaningFixture::SetUp();
    mop = &pickable("Mop");
    auto& holder = mop->addComponent<MopObjects>();
    for (const char* name : {"Stain 1", "Stain 2", "Stain 3"}) {
      // At x 20 the stains lie far from the point the tests press, so the press reaches the mop
      // and not a stain.
      auto& stain = object(name, {20, 0, 0});
      hints.push_back(&hint(std::string(name) + " hint", &stain));
      holder.dumylist.emplace_back(hints.back());
    }
    // Runs the holder's start, which lists the hints before any of them begins to pulse.
    step();
    for (GameObject* h : hints) {
      blinkOf(*h).StartItween();
    }
    // Leaves the fades partway, so finding white after a press proves that the colour was reset.
    step(10);
  }

  GameObject* mop = nullptr;
  // In the order of the mop's `dumylist`, so hints[1] belongs to Stain 2.
  std::vector<GameObject*> hints;
};

TEST_F(ToolHolderTest, PressHidesEveryHintAndReleaseShowsThemPulsingFromOpaqueWhite) {
  press({0, 0});
  for (GameObject* h : hints) {
    EXPECT_FALSE(h->activeSelf());
    EXPECT_FALSE(pulsing(*h));
    EXPECT_EQ(spriteOf(*h).color, kWhite);
  }
  // Time passes with the mop held; the release must still restart the fades from white, whatever
  // went before.
  step(30);
  release({0, 0});
  for (GameObject* h : hints) {
    EXPECT_TRUE(h->activeSelf());
    EXPECT_TRUE(pulsing(*h));
    EXPECT_EQ(spriteOf(*h).color, kWhite);
  }
  // White and pulsing could also describe a tween that never advances; a falling alpha shows that
  // it does.
  step(5);
  EXPECT_LT(spriteOf(*hints[0]).color.a, 1.0f);
}

TEST_F(ToolHolderTest, AStainFinishedWhileHeldKeepsItsHintHidden) {
  press({0, 0});
  // The release walks the shared list as it is at that moment, not a copy made at the press. A
  // hint removed in between stays hidden, as the press left it.
  removeIndicator(MopObjects::indicator, hints[1]);
  release({0, 0});
  EXPECT_TRUE(hints[0]->activeSelf());
  EXPECT_FALSE(hints[1]->activeSelf());
  EXPECT_TRUE(hints[2]->activeSelf());
}

TEST_F(ToolHolderTest, WithEveryStainFinishedReleaseShowsNoHint) {
  press({0, 0});
  for (GameObject* h : hints) {
    removeIndicator(MopObjects::indicator, h);
  }
  release({0, 0});
  for (GameObject* h : hints) {
    EXPECT_FALSE(h->activeSelf());
  }
}

// The list holds the three stain hints when the second mop starts, and they are replaced rather
// than joined: {extra, hints[0], extra} ends as two entries, with hints[1] and hints[2] gone.
TEST_F(ToolHolderTest, TheClearingStartListsTheHolderThatStartedLast) {
  auto& other = pickable("Second mop", {0, 10, 0});
  auto& late = other.addComponent<MopObjects>();
  auto& extra = hint("Extra");
  late.dumylist = refs({&extra, hints[0], &extra});
  step();
  EXPECT_EQ(MopObjects::indicator, refs({&extra, hints[0]}));
}

TEST_F(ToolHolderTest, APlainToolWritesNoTrace) {
  // Opened after SetUp has run the start, so it covers the press and release alone.
  engine::LogCapture log;
  press({0, 0});
  release({0, 0});
  EXPECT_TRUE(log.lines().empty());
}

// The dining room mop traces its steps and passes over entries that have no blink.
class DinningMopTest : public CleaningFixture {};

TEST_F(DinningMopTest, TracesItsStepsAndSkipsEntriesWithoutABlink) {
  engine::LogCapture log;
  auto& mop = pickable("Mop");
  auto& holder = mop.addComponent<DinningMop>();
  auto& stain = hint("Stain hint");
  // Has no fadeinout, yet it is listed like any other entry; only the blink calls pass it over.
  auto& bare = object("No blink", {40, 40, 0});
  holder.dumylist = refs({&stain, &bare, &stain});
  step();
  // Each `dumylist` entry logs its index, and each one added logs its place in the list. The stain
  // gives dumy0 and indicator0, the bare object dumy1 and indicator1, and the repeated stain dumy2
  // alone, as it is already listed.
  EXPECT_EQ(log.take(), (std::vector<std::string>{"Start", "dumy0", "indicator0", "dumy1",
                                                  "indicator1", "dumy2"}));
  blinkOf(stain).StartItween();
  press({0, 0});
  // The first line carries the size of the list, 2, and both entries are traced although only the
  // stain is hidden. Each `take` empties the log, so nothing from the start reappears here.
  EXPECT_EQ(log.take(),
            (std::vector<std::string>{"How many times2", "indicator Down0", "indicator Down1"}));
  EXPECT_FALSE(stain.activeSelf());
  EXPECT_TRUE(bare.activeSelf());
  // With one entry left, the release reports a count of 1 and traces index 0 only.
  removeIndicator(DinningMop::indicator, &bare);
  release({0, 0});
  EXPECT_EQ(log.take(), (std::vector<std::string>{"How many times1", "indicator Up0"}));
  EXPECT_TRUE(pulsing(stain));
}

// ---------------------------------------------------------------- sprays

class SprayHolderTest : public CleaningFixture {
 protected:
  void SetUp() override {
    CleaningFixture::SetUp();
    auto& spray = pickable("Spray");
    water = &object("Water");
    water->setActive(false);
    sound = &spray.addComponent<engine::AudioSource>();
    sound->clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{"water", 2.0});
    sound->playOnAwake = true;
    sound->loop = true;
    // Disabled before the first step, so that `playOnAwake` doesn't sound it early. The press is
    // then expected to start it merely by enabling it.
    sound->setEnabled(false);
    holder = &spray.addComponent<BedPopWaterSpray>();
    holder->particles = water;
    spot = &hint("Spot hint");
    holder->dumylist = refs({spot});
    step();
    blinkOf(*spot).StartItween();
  }

  GameObject* water = nullptr;
  GameObject* spot = nullptr;
  engine::AudioSource* sound = nullptr;
  BedPopWaterSpray* holder = nullptr;
};

TEST_F(SprayHolderTest, HoldingTheSprayRunsTheWaterAndItsSound) {
  press({0, 0});
  EXPECT_FALSE(spot->activeSelf());
  EXPECT_TRUE(water->activeSelf());
  EXPECT_TRUE(sound->enabled());
  EXPECT_TRUE(sound->isPlaying());
  release({0, 0});
  EXPECT_TRUE(spot->activeSelf());
  EXPECT_FALSE(water->activeSelf());
  EXPECT_FALSE(sound->enabled());
  EXPECT_FALSE(sound->isPlaying());
}

// The list is checked before the water is turned on: emptied ahead of the press, it leaves both
// the water and the sound off.
TEST_F(SprayHolderTest, WithNothingLeftToWashTheSprayStaysDry) {
  removeIndicator(BedPopWaterSpray::indicator, spot);
  press({0, 0});
  EXPECT_FALSE(water->activeSelf());
  EXPECT_FALSE(sound->enabled());
  release({0, 0});
  EXPECT_FALSE(water->activeSelf());
}

TEST_F(SprayHolderTest, TheLastSpotWashedWhileHeldLeavesTheWaterRunningAfterRelease) {
  press({0, 0});
  removeIndicator(BedPopWaterSpray::indicator, spot);
  release({0, 0});
  // The release only turns off what a non-empty list turned on.
  EXPECT_TRUE(water->activeSelf());
  EXPECT_FALSE(spot->activeSelf());
}

// ---------------------------------------------------------------- garbage

// Three pieces of garbage, each with its hint as its first child.
class GarbageHolderTest : public CleaningFixture {
 protected:
  void SetUp() override {
    CleaningFixture::SetUp();
    // The pieces stand at x 0, 3 and 6, so a press at the origin picks up the first one.
    for (int i = 0; i < 3; ++i) {
      auto& piece = pickable("Garbage " + std::to_string(i), {static_cast<float>(i * 3), 0, 0});
      hints.push_back(&hint("Hint", &piece));
      piece.addComponent<GarbageObjects>().dumylist = refs({hints.back()});
    }
    step();
    for (GameObject* h : hints) {
      blinkOf(*h).StartItween();
    }
    step(10);
  }

  std::vector<GameObject*> hints;
};

TEST_F(GarbageHolderTest, TheLastPieceToStartListsOnlyItsOwnHint) {
  // Each start clears the shared list before adding its own hint, so it holds hints[0], then
  // hints[1], and ends with hints[2].
  EXPECT_EQ(GarbageObjects::indicator, refs({hints[2]}));
}

TEST_F(GarbageHolderTest, CarryingAPieceHidesTheHintsWhileTheirPulseRunsOn) {
  // Set by hand, because the clearing starts leave just the last hint listed and this test needs
  // all three.
  GarbageObjects::indicator = refs({hints[0], hints[1], hints[2]});
  press({0, 0});
  step(5);
  for (GameObject* h : hints) {
    EXPECT_FALSE(h->activeSelf());
    EXPECT_TRUE(pulsing(*h));
  }
  removeIndicator(GarbageObjects::indicator, hints[0]);  // dropped in the bin
  release({0, 0});
  EXPECT_FALSE(hints[0]->activeSelf());
  for (GameObject* h : {hints[1], hints[2]}) {
    EXPECT_TRUE(h->activeSelf());
    EXPECT_TRUE(pulsing(*h));
    // By the release the pulse has run 15 steps, 10 in SetUp and 5 in hand. A restart would have
    // put the colour back to opaque white.
    EXPECT_LT(spriteOf(*h).color.a, 1.0f) << "the pulse was not restarted";
  }
}

// The first heap adds hints[0] and hints[1]; the second finds hints[1] listed and adds hints[2]
// alone. An adding start keeps what it finds, so the exact comparison also needs the list to begin
// empty.
TEST_F(GarbageHolderTest, TheClothesHeapsAddUpTheirHintsWithoutDuplicates) {
  auto& heapA = pickable("Heap A", {0, 10, 0});
  auto& heapB = pickable("Heap B", {3, 10, 0});
  heapA.addComponent<TubObjects>().dumylist = refs({hints[0], hints[1]});
  heapB.addComponent<TubObjects>().dumylist = refs({hints[1], hints[2]});
  step();
  EXPECT_EQ(TubObjects::indicator, refs({hints[0], hints[1], hints[2]}));
}

// ---------------------------------------------------------------- items

// Three loose things, each with its outline; the one held is the first.
class ItemHolderTest : public CleaningFixture {
 protected:
  void SetUp() override {
    CleaningFixture::SetUp();
    for (int i = 0; i < 3; ++i) {
      auto& thing = pickable("Thing " + std::to_string(i), {static_cast<float>(i * 3), 0, 0});
      spriteOf(thing).shiny = true;
      things.push_back(&thing);
    }
    outline = &hint("Outline");
    outline->setActive(false);
    auto& holder = things[0]->addComponent<thingsindicator>();
    holder.parent = outline;
    // things[1] has no holder of its own and is named by both holders, so the shared list must
    // take it from one and skip it from the other.
    holder.dumylist = refs({things[0], things[1]});
    auto& other = things[2]->addComponent<thingsindicator>();
    other.parent = &hint("Other outline");
    other.dumylist = refs({things[2], things[1]});
    step();
  }
  void expectShine(bool on) {
    for (GameObject* t : things) {
      EXPECT_EQ(spriteOf(*t).shiny, on) << t->name();
    }
  }

  std::vector<GameObject*> things;
  GameObject* outline = nullptr;
};

TEST_F(ItemHolderTest, TheLooseThingsOfEveryHolderAddUpWithoutDuplicates) {
  EXPECT_EQ(thingsindicator::indicator, refs({things[0], things[1], things[2]}));
}

// things[2] is listed by another holder, yet it loses its shine too: the press works on the
// class-wide list, not on the held thing's own `dumylist`.
TEST_F(ItemHolderTest, HoldingAThingPulsesItsOutlineAndDimsTheShineOfAllThings) {
  press({0, 0});
  EXPECT_TRUE(outline->activeSelf());
  EXPECT_TRUE(pulsing(*outline));
  expectShine(false);
  release({0, 0});
  EXPECT_FALSE(outline->activeSelf());
  EXPECT_FALSE(pulsing(*outline));
  expectShine(true);
}

TEST_F(ItemHolderTest, APlacedThingLeavesItsOutlineAlone) {
  outline->setActive(true);
  outline->removeComponent(blinkOf(*outline));  // the outline took the thing
  // The thing leaves the list along with the outline's blink, which is the state after a
  // placement. The press must then skip the outline but still dim the things left.
  removeIndicator(thingsindicator::indicator, things[0]);
  step();
  press({0, 0});
  EXPECT_FALSE(pulsing(*outline));
  EXPECT_FALSE(spriteOf(*things[1]).shiny);
  release({0, 0});
  EXPECT_TRUE(outline->activeSelf());
  EXPECT_TRUE(spriteOf(*things[1]).shiny);
}

// Contrast with the room items above, whose outline is hidden on release: here the blink stops,
// the colour returns to white and the outline stays visible.
TEST_F(ItemHolderTest, TheSinkPopupsThingLeavesItsOutlineShownAndStill) {
  auto& thing = pickable("Dish", {0, -10, 0});
  auto& dishOutline = hint("Dish outline");
  dishOutline.setActive(false);
  thing.addComponent<KitchenPopThings>().parent = &dishOutline;
  step();
  press({0, -10});
  EXPECT_TRUE(pulsing(dishOutline));
  step(10);
  release({0, -10});
  EXPECT_TRUE(dishOutline.activeSelf());
  EXPECT_FALSE(pulsing(dishOutline));
  EXPECT_EQ(spriteOf(dishOutline).color, kWhite);
  expectShine(true);
}

// ---------------------------------------------------------------- scene loads

// The lists are class-wide, but each visit to a room lists only its own scene's entries.
TEST(HolderSceneLoadTest, AReturnToARoomListsOnlyTheNewScenesThings) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "holder_scene_load";
  std::filesystem::create_directories(dir);
  const auto file = dir / "room.json";
  // The temporary stream is closed at the end of this statement, so the whole scene is on disk
  // before the engine loads it.
  std::ofstream(file) << R"({"objects": [
    {"name": "Cup"},
    {"name": "Mop", "components": [{"type": "MopObjects", "dumylist": ["/Cup"]}]},
    {"name": "Towel", "components": [{"type": "thingsindicator", "dumylist": ["/Cup"]}]}]})";
  engine::EngineOptions options;
  options.sceneFiles = {file};
  engine::Engine world(options);
  world.loadSceneNow(0);
  // Loading alone doesn't fill the lists; the starts run in this step.
  world.step(0.02);
  ASSERT_EQ(thingsindicator::indicator.size(), 1u);
  world.loadSceneNow(0);
  // Checked before the next step, so the load itself must have emptied the lists rather than a
  // later start.
  EXPECT_TRUE(thingsindicator::indicator.empty()) << "nothing of the old visit may remain";
  EXPECT_TRUE(MopObjects::indicator.empty());
  world.step(0.02);
  // `thingsindicator` adds on start, so an entry left from the first visit would make this 2. The
  // mop's clearing start would hide such a leftover, which is why its list is also checked right
  // after the load.
  ASSERT_EQ(thingsindicator::indicator.size(), 1u);
  EXPECT_EQ(thingsindicator::indicator[0]->name(), "Cup");
  ASSERT_EQ(MopObjects::indicator.size(), 1u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace holdertest
