// The bedroom window's close-up: its cobwebs (a dirt spot class of their own)
// and its water spots, sprayed, soaped and wiped, each on a small stage with
// the tools, the board's buttons and the close-up's pieces.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cleaning/dirt_fixture.hpp"
#include "cleaning/dirt_spot.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/window_spots.hpp"
#include "engine/components.hpp"
#include "engine/registry.hpp"

namespace dirttest {
namespace {

using engine::Vec3;

// --- Cobwebs -------------------------------------------------------------------

class WindowCobwebs : public DirtFixture {
 protected:
  void SetUp() override {
    DirtFixture::SetUp();
    buildTool("Weber");
    for (int i = 0; i < 5; ++i) {
      webs.push_back(&spot(&make<BedPopWeberChild>, {3.0f * static_cast<float>(i), 0, 0},
                           BedPopWeber::indicator));
    }
  }

  std::vector<DirtSpotBehaviour*> webs;
};

TEST_F(WindowCobwebs, ACobwebFinishesAtATenthAndStaysFaintlyDrawn) {
  const int steps = scrubClean(*webs[0]);
  EXPECT_LE(alpha(*webs[0]), 0.1f);
  EXPECT_GT(alpha(*webs[0]), 0.1f - 0.03f) << "it stops fading at the trace";
  EXPECT_GT(steps, 40) << "about 0.9 s of rubbing, not the full second to nothing";
  EXPECT_TRUE(webs[0]->gameObject().getComponent<engine::SpriteRenderer>()->enabled());
  EXPECT_TRUE(webs[0]->gameObject().activeSelf());
  EXPECT_EQ(logCount("counter_value  =1"), 1u);
  EXPECT_TRUE(anyBurstPlays());
  EXPECT_EQ(BedPopWeber::indicator.size(), 4u) << "its hint leaves the brush's list";

  const float trace = alpha(*webs[0]);
  rub(*webs[0], 30);
  EXPECT_EQ(alpha(*webs[0]), trace) << "a finished cobweb is left as it is";
}

// The fifth puts the brush away where it is and opens the board's next
// button; the close-up's board never went away, so nothing else moves.
TEST_F(WindowCobwebs, TheFifthPutsTheBrushAwayAndOpensTheNextButton) {
  const Vec3 toolAt = tool->position();
  for (auto* web : webs) {
    scrubClean(*web);
  }
  EXPECT_FALSE(tool->activeSelf());
  EXPECT_EQ(tool->getComponent<Drag>(), nullptr);
  EXPECT_FALSE(tool->getComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_TRUE(nextTask->interactable);
  EXPECT_EQ(counter(*webs[0]), 0);
  EXPECT_EQ(logCount("counter"), 1u);
  EXPECT_TRUE(BedPopWeber::indicator.empty());
  seconds(2);
  EXPECT_EQ(tool->position(), toolAt) << "no trip away";
  EXPECT_FALSE(boardPanel->activeSelf());
}

// --- Water spots ----------------------------------------------------------------

// Two water spots, each with its hint (first child), dirt and foam, the three
// tools far below them, the board's soap and duster buttons and the close-up.
class WindowWaterSpots : public DirtFixture {
 protected:
  static constexpr float kWaterStart = 0.3f;

  void SetUp() override {
    DirtFixture::SetUp();
    spray = &washTool("Spray", "Spray");
    soap = &washTool("Soap", "soap");
    duster = &washTool("Duster", "Duster");
    soapButton = &boardButton("Soap Button");
    dusterButton = &boardButton("Duster Button");
    popUp = &engine.createObject("Close-up");
    grid = &engine.createObject("Window Board");
    next = &engine.createObject("Next Glow");
    next->setActive(false);
    for (int i = 0; i < 2; ++i) {
      spots.push_back(&waterSpot({4.0f * static_cast<float>(i), 0, 0}));
    }
  }

  engine::GameObject& washTool(const std::string& name, const std::string& tag) {
    auto& object = engine.createObject(name);
    object.setTag(tag);
    object.setPosition({0, -20, 0});
    object.addComponent<engine::BoxCollider2D>().size = {kHeadSize, kHeadSize};
    object.addComponent<Drag>();
    return object;
  }

  engine::GameObject& boardButton(const std::string& name) {
    auto& object = engine.createObject(name);
    object.addComponent<engine::Button>().interactable = false;
    return object;
  }

  BedPopWaterSpary_child& waterSpot(Vec3 at) {
    auto& object = engine.createObject("Water Spot " + std::to_string(spots.size() + 1));
    object.setPosition(at);
    object.addComponent<engine::SpriteRenderer>().color = {1, 1, 1, kWaterStart};
    object.addComponent<engine::BoxCollider2D>();
    auto& hint = engine.createObject("Hint", &object);
    for (auto* list :
         {&BedPopWaterSpray::indicator, &BedPopSoap::indicator, &BedpopDuster::indicator}) {
      list->push_back(hint);
    }
    auto& dirt = engine.createObject("Dirt", &object);
    auto& foam = engine.createObject("Foam", &object);
    auto& s = object.addComponent<BedPopWaterSpary_child>();
    s.parent = spray;
    s.parent1 = soap;
    s.parent2 = duster;
    s.NextBtn = soapButton;
    s.NextBtn1 = dusterButton;
    s.dust = &dirt.addComponent<engine::SpriteRenderer>();
    s.bubbles = &foam.addComponent<engine::SpriteRenderer>();
    s.bubbles->color = {1, 1, 1, 0};
    s.popUp = popUp;
    s.Grid = grid;
    s.Next = next;
    return s;
  }

  static float water(const BedPopWaterSpary_child& s) { return alpha(s); }
  static float foam(const BedPopWaterSpary_child& s) { return s.bubbles->color.a; }
  static float dirt(const BedPopWaterSpary_child& s) { return s.dust->color.a; }
  static bool armed(const BedPopWaterSpary_child& s) {
    return s.gameObject().getComponent<engine::BoxCollider2D>()->enabled();
  }
  // The board's next step switches the spots on again.
  void rearm() {
    for (auto* s : spots) {
      s->gameObject().getComponent<engine::BoxCollider2D>()->setEnabled(true);
    }
  }

  // The tool comes onto the spot: the contact begins; the contact steps follow.
  void arrive(engine::GameObject& with, const BedPopWaterSpary_child& s) {
    with.setPosition(s.gameObject().position());
    step();
  }
  // One contact step with `tool` on the spot, moved on from the last one.
  void touch(engine::GameObject& with, const BedPopWaterSpary_child& s) {
    stroke_ = !stroke_;
    with.setPosition(s.gameObject().position() + Vec3{stroke_ ? kStroke : 0, 0, 0});
    step();
  }
  void away(engine::GameObject& with) {
    with.setPosition({0, -20, 0});
    step();
  }
  // Contact steps on the spot until it is done with the step.
  int untilDone(engine::GameObject& with, const BedPopWaterSpary_child& s) {
    for (int i = 1; i <= 200; ++i) {
      touch(with, s);
      if (!armed(s)) {
        away(with);
        return i;
      }
    }
    ADD_FAILURE() << s.gameObject().name() << " never finished under " << with.name();
    return -1;
  }
  void sprayAll() {
    for (auto* s : spots) {
      untilDone(*spray, *s);
    }
  }
  void soapAll() {
    rearm();
    for (auto* s : spots) {
      untilDone(*soap, *s);
    }
  }

  engine::GameObject* spray = nullptr;
  engine::GameObject* soap = nullptr;
  engine::GameObject* duster = nullptr;
  engine::GameObject* soapButton = nullptr;
  engine::GameObject* dusterButton = nullptr;
  engine::GameObject* popUp = nullptr;
  engine::GameObject* grid = nullptr;
  engine::GameObject* next = nullptr;
  std::vector<BedPopWaterSpary_child*> spots;

 private:
  bool stroke_ = false;
};

TEST_F(WindowWaterSpots, ASingleSprayTouchShowsTheWaterAndTheNextTouchCountsTheSpot) {
  arrive(*spray, *spots[0]);
  touch(*spray, *spots[0]);
  away(*spray);
  EXPECT_FLOAT_EQ(water(*spots[0]), 1);
  EXPECT_TRUE(armed(*spots[0])) << "brushed past, the spot is still to do";
  EXPECT_EQ(BedPopWaterSpary_child::counter, 0);
  EXPECT_FALSE(anyBurstPlays());

  arrive(*spray, *spots[0]);
  touch(*spray, *spots[0]);
  EXPECT_FALSE(armed(*spots[0]));
  EXPECT_EQ(BedPopWaterSpary_child::counter, 1);
  EXPECT_EQ(BedPopWaterSpray::indicator.size(), 1u);
  EXPECT_EQ(BedPopSoap::indicator.size(), 2u) << "the soap's list still holds the hint";
}

TEST_F(WindowWaterSpots, SprayingPlaysNoRubbingSoundButBurstsAtEachSpot) {
  const auto playing = [this] {
    return std::count_if(bursts.begin(), bursts.end(), [](auto* b) { return b->isPlaying(); });
  };
  for (std::size_t i = 0; i < spots.size(); ++i) {
    SCOPED_TRACE(spots[i]->gameObject().name());
    arrive(*spray, *spots[i]);
    touch(*spray, *spots[i]);
    touch(*spray, *spots[i]);
    EXPECT_FALSE(armed(*spots[i]));
    EXPECT_FALSE(rubbingSoundPlays());
    EXPECT_EQ(playing(), static_cast<long>(i + 1));
    if (i == 0) {
      EXPECT_EQ(burstPosition(), spots[0]->gameObject().position());
    }
    away(*spray);
  }
}

// Each step ends when both spots are done with it: its tool is put away where
// it is and the board's next button opens.
TEST_F(WindowWaterSpots, EachStepPutsItsToolAwayAndOpensTheNextButton) {
  struct StepCase {
    const char* step;
    engine::GameObject* tool;
    engine::GameObject* opens;
  };
  const StepCase cases[] = {{"spray", spray, soapButton}, {"soap", soap, dusterButton}};
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.step);
    rearm();
    for (auto* s : spots) {
      untilDone(*c.tool, *s);
    }
    EXPECT_FALSE(c.tool->activeSelf());
    EXPECT_EQ(c.tool->getComponent<Drag>(), nullptr);
    EXPECT_FALSE(c.tool->getComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(c.opens->getComponent<engine::Button>()->interactable);
  }
  EXPECT_TRUE(popUp->activeSelf()) << "the duster's step is still to come";
}

// One count serves the two spots in all three steps: each step counts 1, 2
// and starts over, so each step ends at its own second spot.
TEST_F(WindowWaterSpots, TheCountIsSharedByTheThreeStepsAndStartsOverForEach) {
  sprayAll();
  EXPECT_EQ(BedPopWaterSpary_child::counter, 0);
  rearm();
  untilDone(*soap, *spots[0]);
  EXPECT_EQ(BedPopWaterSpary_child::counter, 1) << "the soap counts from 0 again";
  EXPECT_FALSE(dusterButton->getComponent<engine::Button>()->interactable);
  untilDone(*soap, *spots[1]);
  EXPECT_EQ(BedPopWaterSpary_child::counter, 0);
  EXPECT_EQ(logCount("counter_value  =1"), 2u);
  EXPECT_EQ(logCount("counter_value  =2"), 2u);
  EXPECT_EQ(logCount("counter"), 2u);
}

TEST_F(WindowWaterSpots, FoamGrowsOnlyWhileTheSoapMovesAndTheSoapingEndsWhenItIsFull) {
  sprayAll();
  rearm();
  arrive(*soap, *spots[0]);
  EXPECT_TRUE(rubbingSoundPlays());
  touch(*soap, *spots[0]);
  const float moving = foam(*spots[0]);
  EXPECT_GT(moving, 0);
  // Held still: the step that finds no move stops the foam.
  step(5);
  EXPECT_FLOAT_EQ(foam(*spots[0]), moving);
  const int steps = untilDone(*soap, *spots[0]);
  EXPECT_GE(foam(*spots[0]), 1);
  EXPECT_GT(steps, 40) << "about a second of moving contact";
  EXPECT_FLOAT_EQ(water(*spots[0]), 1) << "soap leaves the water as it is";
  EXPECT_FLOAT_EQ(dirt(*spots[0]), 1);
}

TEST_F(WindowWaterSpots, TheDusterWipesFoamDirtAndWaterTogetherAndStopsWhenTheFoamIsGone) {
  sprayAll();
  soapAll();
  rearm();
  const int steps = untilDone(*duster, *spots[0]);
  EXPECT_GT(steps, 40);
  EXPECT_LE(foam(*spots[0]), 0);
  EXPECT_LE(dirt(*spots[0]), 0.05f);
  EXPECT_LE(water(*spots[0]), 0.05f);
  const float dirtLeft = dirt(*spots[0]);
  step(30);
  EXPECT_EQ(dirt(*spots[0]), dirtLeft) << "the wipe stopped with the foam";
  EXPECT_GE(foam(*spots[1]), 1) << "the other spot waits its turn";
}

// The board plays soap before duster, but a spot dusted without foam has
// nothing to wipe: it counts at the duster's first touch, dirt and water left.
TEST_F(WindowWaterSpots, AWipeWithTheFoamAlreadyGoneFadesNothingAndCountsAtOnce) {
  sprayAll();
  rearm();
  arrive(*duster, *spots[0]);
  touch(*duster, *spots[0]);
  EXPECT_FALSE(armed(*spots[0]));
  EXPECT_EQ(BedPopWaterSpary_child::counter, 1);
  EXPECT_FLOAT_EQ(dirt(*spots[0]), 1);
  EXPECT_FLOAT_EQ(water(*spots[0]), 1);
  EXPECT_EQ(BedpopDuster::indicator.size(), 1u);
}

TEST_F(WindowWaterSpots, TheLastWipeClosesTheCloseUpTwoSecondsLaterAndShowsWhatComesNext) {
  sprayAll();
  soapAll();
  rearm();
  for (auto* s : spots) {
    untilDone(*duster, *s);
  }
  EXPECT_FALSE(duster->activeSelf());
  seconds(BedPopWaterSpary_child::kCloseDelay - 0.1);
  EXPECT_TRUE(popUp->activeSelf());
  EXPECT_FALSE(next->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_FALSE(grid->activeSelf());
  EXPECT_TRUE(next->activeSelf());
}

TEST_F(WindowWaterSpots, OtherToolsAreIgnored) {
  for (const char* tag : {"Weber", "Mop", "Broom", "spray", "Soap"}) {
    auto& other = washTool(std::string("Other ") + tag, tag);
    for (int i = 0; i < 5; ++i) {
      touch(other, *spots[0]);
    }
    away(other);
    EXPECT_TRUE(armed(*spots[0])) << tag;
    EXPECT_FLOAT_EQ(water(*spots[0]), kWaterStart) << tag;
    EXPECT_FLOAT_EQ(foam(*spots[0]), 0) << tag;
  }
  EXPECT_FALSE(rubbingSoundPlays());
}

TEST_F(WindowWaterSpots, TheCountStartsFreshWhenASceneLoads) {
  untilDone(*spray, *spots[0]);
  ASSERT_EQ(BedPopWaterSpary_child::counter, 1);
  engine::BehaviourRegistry::instance().resetForSceneLoad();
  EXPECT_EQ(BedPopWaterSpary_child::counter, 0);
}

// A scene that lost a board button stops the step's end with a warning.
TEST_F(WindowWaterSpots, AMissingNextButtonIsReportedAndStopsTheStepsEnd) {
  for (auto* s : spots) {
    s->NextBtn = nullptr;
  }
  sprayAll();
  EXPECT_FALSE(spray->activeSelf());
  EXPECT_FALSE(soapButton->getComponent<engine::Button>()->interactable);
  bool warned = false;
  for (const std::string& line : log.lines()) {
    warned = warned || line.find("NextBtn is missing") != std::string::npos;
  }
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace dirttest
