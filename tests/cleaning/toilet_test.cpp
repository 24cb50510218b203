// The toilet close-up's five steps: the germs, the dust on the tank, the
// cleaner, the scrub and the rinse, each handing the chain on to the next
// board button.

#include "cleaning/toilet.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "boards/popup_boards.hpp"
#include "cleaning/closeup_fixture.hpp"
#include "cleaning/drag.hpp"
#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/components.hpp"
#include "engine/registry.hpp"
#include "feedback/motion_helpers.hpp"

namespace toilettest {
namespace {

using closeuptest::CloseupFixture;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using holdertest::RefList;

// Button n starts step n: germs, dust, cleaner, scrub, rinse. Finishing one of steps 0 to 3 opens
// button n + 1; the rinse closes the close-up instead.
constexpr int kButtons = 5;
// Length of the squish clip given to each germ; the waits for a squish are measured against it.
constexpr float kSquishSeconds = 0.5f;
constexpr float kStroke = 0.2f;  // well over the 0.1 that counts as a move
constexpr Vec2 kToolAt{-6, -3};
constexpr Vec2 kAway{-6, 3};  // touches nothing
constexpr Vec2 kDustAt{2, 0};
constexpr Vec2 kStainAt{2, -1};

Vec2 buttonAt(int n) {
  return {-8.0f + 2.0f * static_cast<float>(n), 4};
}
// The five germs stand at x = -4, -2, 0, 2 and 4 on one line.
Vec2 germAt(int i) {
  return {-4.0f + 2.0f * static_cast<float>(i), 1};
}

// Writes down when its object is shown or hidden, and whether the close-up's
// closing sparkles play at that moment.
class Witness : public engine::Behaviour {
 public:
  // Static, so that the witnesses on different objects write into one list and the order between
  // objects can be compared. It outlives a test and has to be cleared by the fixtures.
  static inline std::vector<std::string> journal;
  // Belongs to the running fixture and is set again in every `SetUp`; null simply leaves out the
  // sparkling note.
  static inline const engine::ParticleSystem* sparkles = nullptr;

  void onEnable() override { note(" shown"); }
  void onDisable() override { note(" hidden"); }

 private:
  void note(const char* what) {
    // An entry reads like "Next shown, sparkling": the object's name, what happened, and the
    // suffix when the sparkles play at that moment.
    journal.push_back(gameObject().name() + what +
                      (sparkles && sparkles->isPlaying() ? ", sparkling" : ""));
  }
};

// The toilet close-up with its five board buttons (held, each with its scale
// pulse); each test builds the step it plays. The button of the step being
// played starts pressable, so that the step's end visibly spends it.
class ToiletFixture : public CloseupFixture {
 protected:
  std::vector<GameObject*> buttons;

  void SetUp() override {
    // The base set-up comes first because it provides the sparkles handed to the witness below.
    CloseupFixture::SetUp();
    Witness::journal.clear();
    Witness::sparkles = sparkles;
    for (int n = 0; n < kButtons; ++n) {
      buttons.push_back(&boardButton("Button " + std::to_string(n), buttonAt(n), false));
    }
  }

  // The tag decides which target reacts to the tool, so tests can give a tool a foreign tag to see
  // it ignored.
  GameObject& tool(const std::string& name, const std::string& tag, Vec2 at = kToolAt) {
    auto& o = pickable(name, {at.x, at.y, 0}, 5);
    o.setTag(tag);
    o.addComponent<Drag>();
    return o;
  }

  // A spray that sprays while held: its water and its own looping sound.
  template <class Spray>
  GameObject& spray(const std::string& name, const std::string& tag, Vec2 at = kToolAt) {
    auto& o = tool(name, tag, at);
    auto& water = object(name + " water", {}, &o);
    water.setActive(false);
    // Both spray behaviours have a `particles` field, which lets one template build either.
    o.addComponent<Spray>().particles = water;
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = engine.clips().find("click");
    source.loop = true;
    source.playOnAwake = true;
    // Disabled from the start, so the spray is silent until it is held even though the source is
    // marked to play on awake.
    source.setEnabled(false);
    return o;
  }

  // Moves the held tool to and fro over `at`, one contact step per move.
  void rub(Vec2 at, int steps) {
    // Even moves go to `at` itself. When the tool already rests there, the first move covers no
    // distance and doesn't count as a stroke, so n calls give n - 1 strokes.
    for (int i = 0; i < steps; ++i) {
      moveTo(i % 2 == 0 ? at : Vec2{at.x + kStroke, at.y});
    }
  }
  // Rubs over `at` until `done()`; returns how many contact steps it took.
  template <class Done>
  int rubUntil(Vec2 at, Done done) {
    // Starts with the offset point, so from rest at `at` the first move is already a stroke.
    // `done` is asked before each move: nothing moves once it holds, and the result is 0 if it
    // held from the start. The cap of 200 keeps a step that never finishes from hanging the test.
    int steps = 0;
    for (; steps < 200 && !done(); ++steps) {
      moveTo(steps % 2 == 0 ? Vec2{at.x + kStroke, at.y} : at);
    }
    return steps;
  }
  // Holds the tool still over where it is, one contact step at a time.
  void rest(int steps) { step(steps); }

  // The chain moved from button `done` to button `next`.
  void expectHandedOn(int done, int opened) {
    EXPECT_FALSE(interactable(*buttons[done]));
    EXPECT_TRUE(interactable(*buttons[opened]));
    EXPECT_TRUE(breathing(*buttons[opened]));
  }
  // Takes the button that should still be shut, unlike `expectHandedOn`, whose first argument is
  // the one being spent.
  void expectNotHandedOn(int waiting) {
    EXPECT_FALSE(interactable(*buttons[waiting]));
    EXPECT_FALSE(breathing(*buttons[waiting]));
  }

  // The pieces of the steps, as each step's builder makes them.
  GameObject* killer = nullptr;
  // These pointers stay null until the builder of their step has run, so a fixture may use just
  // the pieces it has built.
  GameObject* container = nullptr;
  std::vector<GameObject*> germs;
  GameObject* duster = nullptr;
  GameObject* dust = nullptr;
  GameObject* bottle = nullptr;
  GameObject* gel = nullptr;
  GameObject* closeup = nullptr;
  GameObject* board = nullptr;
  GameObject* next = nullptr;
  GameObject* stain = nullptr;
  GameObject* foam = nullptr;
  GameObject* foamTwin = nullptr;
  GameObject* cleanerLayer = nullptr;
  GameObject* stick = nullptr;
  GameObject* rinser = nullptr;

  // Step 0: five germs, each squished in half a second, and the germ killer.
  void buildGerms() {
    killer = &spray<germremover>("Germ Spray", "GermsKiller");
    // Starts at y = -10, away from `KillGerms::kContainerY`, so that its ride at the end of the
    // step can be checked.
    container = &object("Container", {0, -10, 0});
    for (int i = 0; i < KillGerms::kGerms; ++i) {
      auto& germ = pickable("Germ " + std::to_string(i), {germAt(i).x, germAt(i).y, 0}, 2);
      auto& squish = germ.addComponent<engine::Animator>();
      // The clip's end is tied to its handler by this string, so the spelling has to stay as it
      // is, as does the one of the bottle's clip.
      squish.clip = endingIn(kSquishSeconds, "OnComlete");
      // The animator waits disabled; the touch of the germ killer enables it, and `squishing`
      // reads that flag.
      squish.setEnabled(false);
      auto& g = germ.addComponent<KillGerms>();
      g.parent = killer;
      g.container = container;
      g.btn = buttons[1];
      g.previousbtn = buttons[0];
      germs.push_back(&germ);
    }
  }
  // Step 1: the dust on the tank and the duster.
  void buildDust() {
    dust = &pickable("Dust", {kDustAt.x, kDustAt.y, 0}, 2);
    // The box reaches from x = 0.5 to 3.5 and y = -1.5 to 1.5. Strokes of 0.2 from the resting
    // point (2.8, 0.6) end at x = 3.0, so the duster stays in contact throughout.
    dust->getComponent<engine::BoxCollider2D>()->size = {3, 3};
    dust->addComponent<ScaleBtnEffect>();
    auto& behaviour = dust->addComponent<RemoveToiletDust>();
    duster = &tool("Duster", "Duster");
    // The link goes both ways: the duster knows the dust to make it pulse while held, and the dust
    // knows the duster to put it away when done.
    duster->addComponent<ToiletDuster>().child = dust;
    behaviour.parent = duster;
    behaviour.nextbtn = buttons[2];
    behaviour.prevbtn = buttons[1];
  }
  // Step 2: the cleaner bottle, hidden until the board shows it; it pours for 1 s.
  void buildCleaner() {
    bottle = &pickable("Harpic", {0, 0, 0}, 3);
    bottle->addComponent<engine::Animator>().clip = endingIn(1.0f, "Oncompelete");
    gel = &object("Gel", {}, bottle);
    auto& cleaner = bottle->addComponent<Harpiccleaner>();
    cleaner.prevbtn = buttons[2];
    cleaner.nextbtn = buttons[3];
    cleaner.child = gel;
    // The bottle's animator is left enabled, so hiding the object is what holds the pour back
    // until a test or the board shows it.
    bottle->setActive(false);
  }
  // Steps 3 and 4: the stain with its foam and cleaner layer, the scrub stick
  // and the rinse spray, in the close-up that the rinse closes.
  void buildBowl() {
    closeup = &object("Toilet Closeup");
    board = &object("Toilet Board");
    next = &object("Next");
    next->setActive(false);
    stain = &pickable("Stain", {kStainAt.x, kStainAt.y, 0}, 2);
    stain->setParent(closeup);
    stain->getComponent<engine::BoxCollider2D>()->size = {3, 3};
    stain->addComponent<ScaleBtnEffect>();
    foam = &sprite("Foam", 0, closeup);
    // Starts at 0.25 while the foam starts at 0, so a twin that copied the foam's alpha could be
    // told from one that gains the same amount.
    foamTwin = &sprite("Foam twin", 0.25f, foam);
    cleanerLayer = &sprite("Cleaner layer", 1, closeup);
    stick = &tool("Stick", "StainRemover");
    stick->addComponent<Stainremove>().child = stain;
    // Stands 3 units to the right of the stick, so that a press picks up one tool and not the
    // other.
    rinser = &spray<SrayToClean>("Rinse Spray", "Spray", {-3, -3});

    auto& bowl = stain->addComponent<ToiletDustRemove>();
    // One behaviour on the stain serves both steps: `parent` is the tool that scrubs and `parent1`
    // the one that rinses. The two buttons belong to the scrub's hand-over; the rinse ends with
    // `Pop_Up`, `Pop_Up_Grid` and `Next`.
    bowl.parent = stick;
    bowl.parent1 = rinser;
    bowl.bubbles = *foam->getComponent<engine::SpriteRenderer>();
    bowl.HarpicLayer = *cleanerLayer->getComponent<engine::SpriteRenderer>();
    bowl.ToiletDirt = *stain->getComponent<engine::SpriteRenderer>();
    bowl.Pop_Up = closeup;
    bowl.Pop_Up_Grid = board;
    bowl.Next = next;
    bowl.nextbtn = buttons[4];
    bowl.prevbtn = buttons[3];
    for (GameObject* o : {closeup, board, next}) {
      o->addComponent<Witness>();
    }
  }

  // Read afresh for each press, since the spray stays at the last germ instead of going back to
  // where it was built.
  Vec2 killerAt() const { return killer->position().xy(); }
  bool squishing(const GameObject& germ) const {
    return germ.getComponent<engine::Animator>()->enabled();
  }
  // Frozen means both that the collider is off, so no press finds the spray, and that its `Drag`
  // is gone, so the current touch no longer moves it.
  bool frozen() const { return !colliderOn(*killer) && killer->getComponent<Drag>() == nullptr; }

  // Sprays germ i and waits for its squish to end, then lets go.
  void squish(int i) {
    press(killerAt());
    moveTo(germAt(i));
    // The finger stays down until the squish is over, with 0.04 s to spare. Afterwards the spray
    // is left at germ i, where the next call picks it up.
    seconds(kSquishSeconds + 0.04);
    release(germAt(i));
  }
  // Holds the duster over the dust, at a point of its own.
  void onTheDust() {
    press(kToolAt);
    // Ends at (2.8, 0.6), off the centre but well inside the dust's box.
    moveTo({kDustAt.x + 0.8f, kDustAt.y + 0.6f});
    rest(3);  // the arrival is a move; what follows is rest
  }
  GameObject& sprite(const std::string& name, float a, GameObject* parent) {
    auto& o = object(name, {}, parent);
    o.addComponent<engine::SpriteRenderer>().color = {1, 1, 1, a};
    return o;
  }

  // Holds `tool` over the stain and lets the arrival's move play out.
  Vec2 onTheStain(GameObject& held) {
    // Pressing the tool's own position lets this serve the stick and the rinse spray alike. The
    // returned point, and not the stain's centre, is what later strokes must start from to have
    // the intended length.
    press(held.position().xy());
    moveTo({kStainAt.x + 0.7f, kStainAt.y + 0.4f});
    rest(3);
    return held.position().xy();
  }

  // The bowl as the scrub leaves it: full foam over the cleaner and the dirt.
  void scrubbed() {
    // Sets by hand what playing the scrub would leave behind, so the rinse tests don't depend on
    // that step working.
    setAlpha(*foam, 1);
    setAlpha(*foamTwin, 1);
    stain->removeComponent(*stain->getComponent<ScaleBtnEffect>());
    engine::setInteractable(*buttons[4], true);
    stick->setActive(false);
  }

  static float alpha(const GameObject& o) {
    return o.getComponent<engine::SpriteRenderer>()->color.a;
  }
  static void setAlpha(GameObject& o, float a) {
    // Replaces the whole colour and not just the alpha, so any tint becomes white.
    o.getComponent<engine::SpriteRenderer>()->color = {1, 1, 1, a};
  }
};

// --- Step 0: the germs -----------------------------------------------------------

class GermFixture : public ToiletFixture {
 protected:
  void SetUp() override {
    ToiletFixture::SetUp();
    engine::setInteractable(*buttons[0], true);
    buildGerms();
    step();
  }
};

struct ToucherCase {
  const char* tag;
  bool squishes;
};

// GoogleTest finds this overload by argument type and prints the tag in failure messages instead
// of the struct's raw bytes.
void PrintTo(const ToucherCase& c, std::ostream* out) {
  *out << '"' << c.tag << '"';
}

class GermToucherTest : public GermFixture, public ::testing::WithParamInterface<ToucherCase> {};

TEST_P(GermToucherTest, EveryTouchLogsEnterAndOnlyTheGermKillerSquishes) {
  const bool killerTouches = std::string(GetParam().tag) == "GermsKiller";
  // The real killer is used for its own tag; another toucher is built 2 units below it, so that
  // the press takes the one meant.
  GameObject& toucher = killerTouches ? *killer : tool("Toucher", GetParam().tag, {-6, -5});
  press(toucher.position().xy());
  moveTo(germAt(2));
  EXPECT_EQ(logCount("enter"), 1u);
  GameObject& germ = *germs[2];
  EXPECT_EQ(squishing(germ), GetParam().squishes);
  // The germ loses its collider at the touch, before the squish has ended, so the same germ cannot
  // be touched and counted twice.
  EXPECT_EQ(germ.getComponent<engine::BoxCollider2D>() == nullptr, GetParam().squishes);
  EXPECT_EQ(frozen(), GetParam().squishes);
  release(germAt(2));
  // Twice the squish time: a germ that is still shown now was never going to vanish.
  seconds(1);
  EXPECT_EQ(germ.activeSelf(), !GetParam().squishes);
  EXPECT_EQ(KillGerms::counter, GetParam().squishes ? 1 : 0);
}

// The lower-case "germskiller" shows that tags are compared with their case.
INSTANTIATE_TEST_SUITE_P(Tags, GermToucherTest,
                         ::testing::Values(ToucherCase{"GermsKiller", true},
                                           ToucherCase{"germskiller", false},
                                           ToucherCase{"Duster", false}, ToucherCase{"", false}));

TEST_F(GermFixture, TheSprayFreezesWhileTheGermSquishesAndNeedsAFreshPressAfterIt) {
  press(killerAt());
  moveTo(germAt(0));
  EXPECT_TRUE(frozen());
  moveTo({0, -4});
  EXPECT_EQ(killerAt(), germAt(0)) << "the spray stays where it met the germ";

  seconds(kSquishSeconds);
  EXPECT_FALSE(germs[0]->activeSelf());
  EXPECT_EQ(KillGerms::counter, 1);
  EXPECT_FALSE(frozen());
  // Still the same touch: the spray's new Drag waits for a new one.
  moveTo({0, -3});
  EXPECT_EQ(killerAt(), germAt(0));
  release({0, -3});
  EXPECT_EQ(killerAt(), germAt(0));

  press(killerAt());
  moveTo({0, -4});
  EXPECT_EQ(killerAt(), Vec2(0, -4));
}

// However soon the finger lifts after the squish, the spray stays put.
TEST_F(GermFixture, LettingGoRightAfterTheSquishLeavesTheSprayWhereItIs) {
  press(killerAt());
  moveTo(germAt(1));
  // Steps one at a time to stop in the very step that hides the germ, so the release below comes
  // with no step in between. The limit of 100 ends the loop if the squish never finishes, and the
  // assertion then stops the test.
  for (int i = 0; i < 100 && germs[1]->activeSelf(); ++i) {
    step();
  }
  ASSERT_FALSE(germs[1]->activeSelf());
  release(germAt(1));
  EXPECT_EQ(killerAt(), germAt(1));
  press(killerAt());
  moveTo({0, -4});
  release({0, -4});
  // A release outside any target normally sends the spray home; here home is the germ's place,
  // taken over by the `Drag` added after the squish.
  EXPECT_EQ(killerAt(), germAt(1)) << "its home is now where the germ was";
}

TEST_F(GermFixture, APressOnTheFrozenSprayTakesNothing) {
  press(killerAt());
  moveTo(germAt(0));
  release(germAt(0));
  // The squish is still running, so the spray has neither collider nor `Drag` for this press to
  // work on.
  press(germAt(0));
  moveTo({0, -4});
  EXPECT_EQ(killerAt(), germAt(0));
  release({0, -4});
}

TEST_F(GermFixture, TheFifthGermEndsTheStepWhenTheContainerHasMoved) {
  for (int i = 0; i < KillGerms::kGerms - 1; ++i) {
    squish(i);
    EXPECT_EQ(KillGerms::counter, i + 1);
    EXPECT_TRUE(killer->activeSelf());
    expectNotHandedOn(1);
  }
  press(killerAt());
  moveTo(germAt(4));
  // The fifth germ is not played through `squish`, whose extra wait could run into the container's
  // ride. Stopping at once shows the state between the last squish and the hand-over.
  for (int i = 0; i < 100 && germs[4]->activeSelf(); ++i) {
    step();
  }
  ASSERT_FALSE(germs[4]->activeSelf());
  EXPECT_FALSE(killer->activeSelf());
  EXPECT_EQ(killer->getComponent<Drag>(), nullptr);
  EXPECT_EQ(KillGerms::counter, KillGerms::kGerms) << "counted until the container arrives";
  expectNotHandedOn(1);
  EXPECT_TRUE(interactable(*buttons[0]));
  EXPECT_TRUE(breathing(*container));

  // Long enough for the container to arrive. Its arrival, not the fifth squish, sets the count to
  // 0 and opens the next button.
  seconds(0.12);
  EXPECT_FLOAT_EQ(container->localPosition().y, KillGerms::kContainerY);
  EXPECT_EQ(KillGerms::counter, 0);
  EXPECT_FALSE(colliderOn(*killer));
  expectHandedOn(0, 1);
  release(germAt(4));
}

TEST_F(GermFixture, TheGermCountStartsFreshWhenASceneLoads) {
  for (int i = 0; i < 3; ++i) {
    squish(i);
  }
  // Without the reset the two germs below would make 3 + 2 = 5, which is `kGerms`, and the step
  // would end with only two germs gone in this visit.
  engine::BehaviourRegistry::instance().resetForSceneLoad();
  EXPECT_EQ(KillGerms::counter, 0);
  squish(3);
  squish(4);
  seconds(0.5);
  EXPECT_EQ(KillGerms::counter, 2);
  EXPECT_TRUE(killer->activeSelf());
  expectNotHandedOn(1);
}

// --- Step 1: the dust on the tank -------------------------------------------

class DustFixture : public ToiletFixture {
 protected:
  void SetUp() override {
    ToiletFixture::SetUp();
    engine::setInteractable(*buttons[1], true);
    buildDust();
    step();
  }
};

TEST_F(DustFixture, ADusterHeldStillFadesNothingAndRaisesNoSmoke) {
  onTheDust();
  // Taken after the arrival, whose own move may already have faded the dust a little, so the test
  // compares with this value and not with 1.
  const float before = alpha(*dust);
  rest(25);
  EXPECT_FLOAT_EQ(alpha(*dust), before);
  EXPECT_FALSE(smoke->isPlaying());
}

struct StrokeCase {
  float stroke;
  bool fades;
};

void PrintTo(const StrokeCase& c, std::ostream* out) {
  *out << "strokes of " << c.stroke;
}

class DustStrokeTest : public DustFixture, public ::testing::WithParamInterface<StrokeCase> {};

// Every stroke over 0.1 is a moving step, and each moving step fades the dust
// for one frame at 1 alpha unit per second.
TEST_P(DustStrokeTest, FadesOnlyWhileTheDusterMovesMoreThanATenth) {
  onTheDust();
  const float before = alpha(*dust);
  const Vec2 at = duster->position().xy();
  constexpr int kSteps = 25;
  for (int i = 0; i < kSteps; ++i) {
    // Begins with the offset point, so each of the 25 moves is a full stroke. The longer stroke
    // should fade 25 frames' worth, give or take two.
    moveTo(i % 2 == 0 ? Vec2{at.x + GetParam().stroke, at.y} : at);
  }
  const float faded = before - alpha(*dust);
  if (GetParam().fades) {
    EXPECT_NEAR(faded, kSteps * kStep, 2 * kStep);
    EXPECT_TRUE(rubbingSoundPlays());
  } else {
    EXPECT_FLOAT_EQ(faded, 0);
    EXPECT_FALSE(smoke->isPlaying());
  }
}

INSTANTIATE_TEST_SUITE_P(Strokes, DustStrokeTest,
                         ::testing::Values(StrokeCase{0.08f, false}, StrokeCase{0.2f, true}));

TEST_F(DustFixture, TheSmokeRisesAtTheFingerWhileTheDusterMovesAndStopsAtRestAndOnLeaving) {
  onTheDust();
  const Vec2 at = duster->position().xy();
  const Vec2 first{at.x + kStroke, at.y};
  moveTo(first);
  ASSERT_TRUE(smoke->isPlaying());
  EXPECT_EQ(smoke->gameObject().position(), Vec3(first.x, first.y, 0)) << "at the finger";
  moveTo(at);
  // The smoke is put at the finger when it starts and not moved while it plays, so the stroke back
  // leaves it at `first`.
  EXPECT_EQ(smoke->gameObject().position(), Vec3(first.x, first.y, 0)) << "stays while it plays";
  rest(1);
  EXPECT_FALSE(smoke->isPlaying());

  rub(at, 4);
  EXPECT_TRUE(smoke->isPlaying());
  moveTo(kAway);
  EXPECT_FALSE(smoke->isPlaying());
}

TEST_F(DustFixture, TheContactStepThatFindsTheDustGoneHandsTheChainOn) {
  onTheDust();
  const Vec2 at = duster->position().xy();
  // Stops as soon as the dust is invisible. The check for a finished spot comes in the following
  // contact step, so at this point the duster must still be there and the chain unmoved.
  const int steps = rubUntil(at, [this] { return alpha(*dust) <= 0; });
  EXPECT_NEAR(steps * kStep, 1.0, 0.1) << "about a second of dusting";
  EXPECT_TRUE(duster->activeSelf());
  expectNotHandedOn(2);

  // Resting is enough: the end of the step needs contact, not movement.
  rest(1);
  EXPECT_FALSE(duster->activeSelf());
  EXPECT_FALSE(rubbingSoundPlays());
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_EQ(dust->getComponent<ScaleBtnEffect>(), nullptr);
  EXPECT_TRUE(colliderOn(*dust)) << "the dust's collider stays on";
  expectHandedOn(1, 2);
  release(at);
}

TEST_F(DustFixture, ToolsOfAnotherTagRubNothingAway) {
  for (const char* tag : {"StainRemover", "Spray", "duster"}) {
    SCOPED_TRACE(tag);
    duster->setTag(tag);
    onTheDust();
    rub(duster->position().xy(), 30);
    EXPECT_FLOAT_EQ(alpha(*dust), 1);
    EXPECT_FALSE(rubbingSoundPlays());
    EXPECT_FALSE(smoke->isPlaying());
    // Letting go away from the dust sends the duster back to `kToolAt`, where the next round of
    // the loop presses.
    release(kAway);
  }
}

// --- Step 2: the cleaner --------------------------------------------------------

TEST_F(ToiletFixture, TheCleanerHandsTheChainOnWhenItsPourEnds) {
  engine::setInteractable(*buttons[2], true);
  buildCleaner();
  step();
  auto& pour = *bottle->getComponent<engine::Animator>();

  bottle->setActive(true);  // the board shows it
  // The pour lasts 1 s: still running at 0.9 s, over at 1.1 s.
  seconds(0.9);
  EXPECT_TRUE(gel->activeSelf());
  expectNotHandedOn(3);
  seconds(0.2);
  EXPECT_FALSE(pour.enabled());
  EXPECT_FALSE(gel->activeSelf());
  expectHandedOn(2, 3);
}

// --- Steps 3 and 4: the bowl -----------------------------------------------------

class BowlFixture : public ToiletFixture {
 protected:
  void SetUp() override {
    ToiletFixture::SetUp();
    buildBowl();
    step();
    // Adding witnesses to shown objects and starting the scene may write entries of their own;
    // clearing them leaves the journal to what the test itself causes.
    Witness::journal.clear();
  }
};

TEST_F(BowlFixture, TheStickBuildsTheFoamAndItsTwinOnlyWhileItMoves) {
  engine::setInteractable(*buttons[3], true);
  const Vec2 at = onTheStain(*stick);
  const float foamBefore = alpha(*foam);
  const float twinBefore = alpha(*foamTwin);
  rest(20);
  EXPECT_FLOAT_EQ(alpha(*foam), foamBefore);

  constexpr int kSteps = 20;
  rub(at, kSteps + 1);  // the first move lands where the stick rests
  EXPECT_NEAR(alpha(*foam) - foamBefore, kSteps * kStep, 2 * kStep);
  // Compares gains, not values: if the foam goes from 0 to 0.4, the twin goes from 0.25 to 0.65.
  EXPECT_FLOAT_EQ(alpha(*foamTwin) - twinBefore, alpha(*foam) - foamBefore)
      << "the twin changes with the foam, from its own alpha";
  EXPECT_TRUE(rubbingSoundPlays());
  EXPECT_FLOAT_EQ(alpha(*stain), 1) << "scrubbing washes nothing away";
  EXPECT_FLOAT_EQ(alpha(*cleanerLayer), 1);
}

TEST_F(BowlFixture, TheScrubEndsAtTheFirstContactStepAfterFullFoamEvenAtRest) {
  engine::setInteractable(*buttons[3], true);
  const Vec2 at = onTheStain(*stick);
  // As with the dust, the foam becomes full in one contact step and the next one acts on it, so
  // the stick is still shown here.
  const int steps = rubUntil(at, [this] { return alpha(*foam) >= 1; });
  EXPECT_NEAR(steps * kStep, 1.0, 0.1) << "about a second of scrubbing";
  EXPECT_TRUE(stick->activeSelf());
  expectNotHandedOn(4);

  rest(1);
  EXPECT_FALSE(stick->activeSelf());
  EXPECT_FALSE(rubbingSoundPlays());
  EXPECT_EQ(stain->getComponent<ScaleBtnEffect>(), nullptr);
  expectHandedOn(3, 4);
  EXPECT_TRUE(colliderOn(*stain)) << "the rinse still needs the stain";
}

TEST_F(BowlFixture, TheRinseWashesEverythingAwayAndClosesTheCloseUpTwoSecondsLater) {
  scrubbed();
  const Vec2 at = onTheStain(*rinser);
  EXPECT_FALSE(rubbingSoundPlays()) << "the spray sounds by itself";
  rub(at, 25);
  EXPECT_LT(alpha(*stain), 1);
  // Foam, twin, cleaner and dirt all start at 1 here, so equal losses per frame keep their alphas
  // equal.
  for (GameObject* washed : {foam, foamTwin, cleanerLayer}) {
    EXPECT_FLOAT_EQ(alpha(*washed), alpha(*stain)) << washed->name();
  }
  // The 25 strokes above belong to the same wash, so they are added before comparing with about
  // one second.
  const int steps = 25 + rubUntil(at, [this] { return alpha(*stain) <= 0; });
  EXPECT_NEAR(steps * kStep, 1.0, 0.1) << "about a second of rinsing";
  EXPECT_TRUE(rinser->activeSelf());

  rest(1);
  // The rinse removes the stain's collider, which the scrub had to leave on. Without it no further
  // contact can start the closing a second time.
  EXPECT_EQ(stain->getComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_FALSE(rinser->activeSelf());
  release(at);

  // The closing is looked for between 1.9 s and 2.04 s, and the empty journal shows that nothing
  // was hidden or shown earlier.
  seconds(1.9);
  EXPECT_TRUE(closeup->activeSelf());
  EXPECT_FALSE(next->activeSelf());
  EXPECT_FALSE(sparkles->isPlaying());
  EXPECT_TRUE(Witness::journal.empty());
  seconds(0.14);
  // The order matters as well as the result: the sparkles already play when the close-up is
  // hidden, then `Next` appears, and the board goes last.
  EXPECT_EQ(Witness::journal,
            (std::vector<std::string>{"Toilet Closeup hidden, sparkling", "Next shown, sparkling",
                                      "Toilet Board hidden, sparkling"}));
}

// The board's order keeps this from happening; if it did, the bowl would stay.
TEST_F(BowlFixture, ARinseAfterTheFoamIsGoneWashesNothingAndNeverFinishes) {
  scrubbed();
  // The foam's alpha decides whether the rinse works at all; the twin is left at 1 and doesn't
  // help. With nothing fading, the stain never reaches 0 and the closing never starts.
  setAlpha(*foam, 0);
  const Vec2 at = onTheStain(*rinser);
  rub(at, 100);
  EXPECT_FLOAT_EQ(alpha(*stain), 1);
  EXPECT_FLOAT_EQ(alpha(*cleanerLayer), 1);
  EXPECT_NE(stain->getComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_TRUE(rinser->activeSelf());
  release(at);
  seconds(3);
  EXPECT_TRUE(closeup->activeSelf());
  EXPECT_FALSE(next->activeSelf());
}

TEST_F(BowlFixture, ToolsOfAnotherTagNeitherScrubNorRinse) {
  for (const char* tag : {"Duster", "GermsKiller", "spray"}) {
    SCOPED_TRACE(tag);
    // Tries the same stick under each tag. "spray" differs from the rinse's tag by its case alone
    // and must wash nothing either.
    stick->setTag(tag);
    rub(onTheStain(*stick), 30);
    EXPECT_FLOAT_EQ(alpha(*foam), 0);
    EXPECT_FLOAT_EQ(alpha(*stain), 1);
    EXPECT_FALSE(rubbingSoundPlays());
    release(kAway);
  }
}

// --- The five steps in a row -------------------------------------------------

// The whole close-up by pointer alone, with its real board: every tool hidden
// until its button is pressed, the dust and the stain shut until theirs is,
// and no button pressable before its step.
class ToiletChainFixture : public ToiletFixture {
 protected:
  void SetUp() override {
    ToiletFixture::SetUp();
    buildGerms();
    buildDust();
    buildCleaner();
    buildBowl();
    auto& grid = board->addComponent<ToiletCleaningGrid>();
    RefList list;
    for (int n = 0; n < kButtons; ++n) {
      // Each button passes its own index to the board's `OnClick`, so the order of `buttons` has
      // to match the order of the steps.
      buttons[n]->getComponent<engine::Button>()->onClick.push_back({*board, "OnClick", n});
      list.emplace_back(buttons[n]);
    }
    wire(grid, "btn", list);
    const std::pair<const char*, GameObject*> tools[] = {{"GermRemover", killer},
                                                         {"duster", duster},
                                                         {"harpic", bottle},
                                                         {"stick", stick},
                                                         {"spray", rinser}};
    for (const auto& [field, o] : tools) {
      wire(grid, field, *o);
      // The builders leave these tools shown except the bottle, so they are hidden here; the board
      // then shows one when its button is pressed.
      o->setActive(false);
    }
    wire(grid, "duster_dust", *dust);
    wire(grid, "toiletdust", *stain);
    // With their colliders off, the dust and the stain can't be worked on before the board opens
    // them, as the test checks after buttons 1 and 3.
    engine::setColliderEnabled(*dust, false);
    engine::setColliderEnabled(*stain, false);
    step();
    Witness::journal.clear();
  }

  // Only button n may be pressed, and it pulses.
  void expectOnlyOpen(int n) {
    // An index that matches no button, such as -1, asks for all five to be shut and still.
    for (int m = 0; m < kButtons; ++m) {
      EXPECT_EQ(interactable(*buttons[m]), m == n) << "button " << m;
      EXPECT_EQ(breathing(*buttons[m]), m == n) << "button " << m;
    }
  }
};

TEST_F(ToiletChainFixture, PlaysFromTheGermsToTheRinseAndCloses) {
  // Unlike the single-step fixtures, nothing here makes button 0 pressable by hand; it has to be
  // open by itself after this wait.
  seconds(2.1);
  expectOnlyOpen(0);
  tap(buttonAt(0));
  for (int i = 0; i < KillGerms::kGerms; ++i) {
    squish(i);
  }
  // Gives the container time to arrive, since that is what opens button 1.
  seconds(0.2);
  expectOnlyOpen(1);

  tap(buttonAt(1));
  EXPECT_TRUE(colliderOn(*dust));
  EXPECT_FALSE(colliderOn(*stain));
  onTheDust();
  const Vec2 dusting = duster->position().xy();
  rubUntil(dusting, [this] { return alpha(*dust) <= 0; });
  // One more contact step in which the dust notices it is gone; releasing right after the loop
  // would leave the chain at button 1.
  rest(1);
  release(dusting);
  expectOnlyOpen(2);

  tap(buttonAt(2));
  seconds(1.1);
  expectOnlyOpen(3);

  tap(buttonAt(3));
  EXPECT_TRUE(colliderOn(*stain));
  const Vec2 scrubbing = onTheStain(*stick);
  rubUntil(scrubbing, [this] { return alpha(*foam) >= 1; });
  rest(1);
  release(scrubbing);
  expectOnlyOpen(4);

  tap(buttonAt(4));
  // Button 4 is spent by its press, and no button follows it, so none may be open while the rinse
  // goes on.
  expectOnlyOpen(-1);
  const Vec2 rinsing = onTheStain(*rinser);
  rubUntil(rinsing, [this] { return alpha(*stain) <= 0; });
  rest(1);
  release(rinsing);
  EXPECT_TRUE(Witness::journal.empty());
  seconds(2.1);
  EXPECT_FALSE(closeup->activeSelf());
  EXPECT_FALSE(board->activeSelf());
  EXPECT_TRUE(next->activeSelf());
}

// --- The tools while held -------------------------------------------------------

struct HeldToolCase {
  const char* name;
  // Adds the behaviour under test to the tool and points it at the target, so one test body can
  // serve tools of different types.
  void (*make)(GameObject& tool, GameObject& target);
};

template <class T>
void heldTool(GameObject& tool, GameObject& target) {
  tool.addComponent<T>().child = target;
}

void PrintTo(const HeldToolCase& c, std::ostream* out) {
  *out << c.name;
}

class TargetPulseTest : public ToiletFixture, public ::testing::WithParamInterface<HeldToolCase> {};

// The target breathes a little while its tool is held, and not once it is
// finished (it has lost its pulse).
TEST_P(TargetPulseTest, TheTargetBreathesWhileItsToolIsHeld) {
  auto& target = object("Target", {4, 0, 0});
  target.addComponent<ScaleBtnEffect>();
  // The tag belongs to none of the steps, and the target stands far from the tool, so the pulse
  // can come from holding alone.
  auto& held = tool("Tool", "Nothing");
  GetParam().make(held, target);
  step();

  press(kToolAt);
  // Starts at the resting scale of 1 and keeps the lowest value seen in 30 steps, because the step
  // in which the pulse is deepest isn't known beforehand.
  float smallest = 1;
  for (int i = 0; i < 30; ++i) {
    step();
    smallest = std::min(smallest, target.localScale().x);
  }
  EXPECT_TRUE(breathing(target));
  EXPECT_NEAR(smallest, 1 - ScaleBtnEffect::kDustDepth, 0.02);
  release(kToolAt);
  EXPECT_FALSE(breathing(target));
  EXPECT_EQ(target.localScale(), Vec3(1, 1, 1));

  // Finishing a step takes the pulse off its target, as the dust and bowl tests check, so a tool
  // pressed again must cope with finding none.
  target.removeComponent(*target.getComponent<ScaleBtnEffect>());
  press(kToolAt);
  step(10);
  EXPECT_FALSE(breathing(target));
  release(kToolAt);
}

INSTANTIATE_TEST_SUITE_P(Tools, TargetPulseTest,
                         ::testing::Values(HeldToolCase{"ToiletDuster", &heldTool<ToiletDuster>},
                                           HeldToolCase{"Stainremove", &heldTool<Stainremove>}));

// Touching its target stops the target's pulse at once.
TEST_F(DustFixture, TheDustStopsBreathingWhenTheDusterTouchesIt) {
  press(kToolAt);
  step(5);
  ASSERT_TRUE(breathing(*dust));
  moveTo(kDustAt);
  EXPECT_FALSE(breathing(*dust));
  EXPECT_EQ(dust->localScale(), Vec3(1, 1, 1));
  release(kDustAt);
}

TEST_F(BowlFixture, TheStainStopsBreathingWhenTheStickRubsIt) {
  press(kToolAt);
  step(5);
  ASSERT_TRUE(breathing(*stain));
  moveTo(kStainAt);
  // The dust is checked right after the move that reaches it; the stain gets one more step, so
  // that the stick has been in contact with it for a while.
  step();
  EXPECT_FALSE(breathing(*stain));
  EXPECT_EQ(stain->localScale(), Vec3(1, 1, 1));
  release(kStainAt);
}

class SprayTest : public ToiletFixture, public ::testing::WithParamInterface<bool> {};

// Turns the flag into a readable test name. GoogleTest wants such names unique and made of
// letters, digits and underscores, which both of these are.
std::string sprayName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "germremover" : "SrayToClean";
}

TEST_P(SprayTest, SpraysWhileHeldAndFallsSilentTheMomentItIsLetGo) {
  GameObject& held = GetParam() ? spray<germremover>("Spray", "GermsKiller")
                                : spray<SrayToClean>("Spray", "Spray");
  // `spray` makes the water as the tool's one child, so index 0 finds it.
  GameObject& water = *held.child(0);
  auto& source = *held.getComponent<engine::AudioSource>();
  step();
  EXPECT_FALSE(water.activeSelf());
  EXPECT_FALSE(source.isPlaying());

  press(kToolAt);
  moveTo(kAway);
  EXPECT_TRUE(water.activeSelf());
  EXPECT_TRUE(source.isPlaying());
  release(kAway);
  // Checked with no step after the release, so water and sound have to stop within the release
  // itself.
  EXPECT_FALSE(water.activeSelf());
  EXPECT_FALSE(source.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Sprays, SprayTest, ::testing::Bool(), sprayName);

}  // namespace
}  // namespace toilettest
