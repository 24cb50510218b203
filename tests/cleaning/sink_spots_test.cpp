// The kitchen sink close-up's two scrubbing steps: the soap foams four spots
// in, then the shower washes dirt and foam away, and the dishes come out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/popup_boards.hpp"
#include "cleaning/dirt_fixture.hpp"
#include "cleaning/dirt_spot.hpp"
#include "cleaning/hint_holders.hpp"

namespace dirttest {
namespace {

using engine::Vec3;

constexpr int kSpots = 4;

class SinkSpots : public DirtFixture {
 protected:
  std::vector<DirtSpotBehaviour*> foam;
  std::vector<DirtSpotBehaviour*> dirt;
  engine::GameObject* tray = nullptr;
  engine::GameObject* outlines = nullptr;
  engine::GameObject* dish = nullptr;
  engine::GameObject* dishOutline = nullptr;

  void SetUp() override {
    DirtFixture::SetUp();
    KitchenPopSoap::indicator.clear();
    KitchenPopShower::indicator.clear();
    boardPanel->setActive(true);
    tray = &engine.createObject("Tray");
    tray->setActive(false);
    outlines = &engine.createObject("Outlines");
    outlines->setActive(false);
    dishOutline = &engine.createObject("Outline", outlines);
    dishOutline->addComponent<engine::BoxCollider2D>().setEnabled(false);
    dish = &engine.createObject("Dish");
    dish->setPosition({0, 30, 0});
    dish->addComponent<engine::BoxCollider2D>().setEnabled(false);
    dish->addComponent<Drag>().setEnabled(false);
    auto& board = engine.createObject("Sink Board").addComponent<KitchenPopGrid>();
    board.things = {engine::Ref<engine::GameObject>(dish)};
    board.things_shadow = {engine::Ref<engine::GameObject>(dishOutline)};

    // Each dirty spot with its foam over it, foam still transparent.
    for (int i = 0; i < kSpots; ++i) {
      const Vec3 at{static_cast<float>(3 * i), 0, 0};
      auto& soap = spot(&make<KitchenPopSoapChilds>, at, KitchenPopSoap::indicator,
                        engine::Color{1, 1, 1, 0});
      auto& wash = spot(&make<KitchenPopShowerChilds>, at, KitchenPopShower::indicator);
      wash.bubble = soap.gameObject().getComponent<engine::SpriteRenderer>();
      wash.things = &board.gameObject();
      wash.tray = tray;
      wash.shadows = outlines;
      foam.push_back(&soap);
      dirt.push_back(&wash);
    }
  }

  // Only the step's own spots take contacts, as the board arms them.
  void arm(const std::vector<DirtSpotBehaviour*>& on, const std::vector<DirtSpotBehaviour*>& off) {
    for (auto* s : on) {
      s->parent = tool;
      s->gameObject().getComponent<engine::BoxCollider2D>()->setEnabled(true);
    }
    for (auto* s : off) {
      s->gameObject().getComponent<engine::BoxCollider2D>()->setEnabled(false);
    }
  }
  void soapStep() {
    buildTool("soap");
    arm(foam, dirt);
  }
  void showerStep() {
    buildTool("Spray");
    arm(dirt, foam);
    for (auto* s : foam) {
      s->gameObject().getComponent<engine::SpriteRenderer>()->color = {1, 1, 1, 1};
    }
  }
  static float foamAlpha(const DirtSpotBehaviour& wash) { return wash.bubble->color.a; }
};

TEST_F(SinkSpots, DeclareTheirSceneFields) {
  EXPECT_EQ(readFields(*foam[0]).sceneFields, (std::vector<std::string>{"parent", "nextbtn"}));
  EXPECT_EQ(readFields(*dirt[0]).sceneFields,
            (std::vector<std::string>{"parent", "grid", "bubble", "things", "tray", "shadows"}));
}

// The foam grows in at one alpha unit a second of rubbing, with the rubbing
// sound, and the spot is done once it is opaque.
TEST_F(SinkSpots, SoapFoamsASpotInWhileItMoves) {
  soapStep();
  DirtSpotBehaviour& s = *foam[0];
  rub(s, 10);
  EXPECT_TRUE(rubbingSoundPlays());
  EXPECT_GT(alpha(s), 0);
  EXPECT_LT(alpha(s), 10 * kStep) << "no growth before the soap moved on the spot";
  const float grown = alpha(s);
  const int steps = scrubClean(s);
  EXPECT_NEAR(steps, (1 - grown) / kStep, 2);
  EXPECT_GE(alpha(s), 1);
  EXPECT_FALSE(rubbingSoundPlays());
  EXPECT_TRUE(anyBurstPlays());
  EXPECT_EQ(counter(s), 1);
  EXPECT_EQ(logCount("counter_value  =1"), 1u);
  EXPECT_EQ(KitchenPopSoap::indicator.size(), 3u);
}

TEST_F(SinkSpots, TheFourthFoamPutsTheSoapAwayAndOpensTheShowerButton) {
  soapStep();
  for (int i = 0; i + 1 < kSpots; ++i) {
    scrubClean(*foam[i]);
  }
  EXPECT_FALSE(nextTask->interactable);
  scrubClean(*foam.back());
  EXPECT_TRUE(nextTask->interactable);
  EXPECT_FALSE(tool->activeSelf());
  EXPECT_FALSE(tool->getComponent<engine::BoxCollider2D>()->enabled());
  step();
  EXPECT_EQ(tool->getComponent<Drag>(), nullptr);
  EXPECT_EQ(counter(*foam[0]), 0);
  EXPECT_EQ(logCount("counter"), 1u);
  EXPECT_TRUE(boardPanel->activeSelf()) << "the board stays for the shower";
  EXPECT_TRUE(KitchenPopSoap::indicator.empty());
}

// The shower makes its own noise while held; the spots add no rubbing sound,
// whether the shower arrives, moves, rests or finishes a spot.
TEST_F(SinkSpots, TheShowerStepPlaysNoRubbingSound) {
  showerStep();
  for (DirtSpotBehaviour* s : dirt) {
    for (int i = 0; i < 80 && !completed(*s); ++i) {
      rub(*s, 1);
      EXPECT_FALSE(rubbingSoundPlays());
      EXPECT_FALSE(soundSource->isPlaying());
    }
    EXPECT_TRUE(completed(*s));
    headAt(s->gameObject().position());
    EXPECT_FALSE(soundSource->isPlaying());
  }
}

// Frame by frame, the foam over a spot loses exactly what the dirt loses.
TEST_F(SinkSpots, TheFoamFadesWithTheDirtFrameByFrame) {
  showerStep();
  DirtSpotBehaviour& s = *dirt[1];
  foam[1]->gameObject().getComponent<engine::SpriteRenderer>()->color = {1, 1, 1, 0.8f};
  float lastDirt = alpha(s);
  float lastFoam = foamAlpha(s);
  int fadingFrames = 0;
  for (int i = 0; i < 30; ++i) {
    rub(s, 1);
    const float dirtLoss = lastDirt - alpha(s);
    const float foamLoss = lastFoam - foamAlpha(s);
    EXPECT_NEAR(foamLoss, dirtLoss, 1e-5) << "frame " << i;
    fadingFrames += dirtLoss > 0 ? 1 : 0;
    lastDirt = alpha(s);
    lastFoam = foamAlpha(s);
  }
  EXPECT_GT(fadingFrames, 20);
  // Resting, neither fades.
  headAt(s.gameObject().position());
  headAt(s.gameObject().position());
  const float restingFoam = foamAlpha(s);
  step(5);
  EXPECT_EQ(foamAlpha(s), restingFoam);
  // The other spots' foam is untouched.
  EXPECT_EQ(foamAlpha(*dirt[0]), 1);
}

TEST_F(SinkSpots, TheFourthWashedSpotBringsTheTrayAndTheDishesOut) {
  showerStep();
  for (int i = 0; i + 1 < kSpots; ++i) {
    scrubClean(*dirt[i]);
  }
  EXPECT_TRUE(boardPanel->activeSelf());
  EXPECT_FALSE(tray->activeSelf());
  scrubClean(*dirt.back());
  EXPECT_FALSE(boardPanel->activeSelf());
  EXPECT_TRUE(tray->activeSelf());
  EXPECT_TRUE(outlines->activeSelf());
  EXPECT_TRUE(dish->getComponent<Drag>()->enabled());
  EXPECT_TRUE(dish->getComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_TRUE(dishOutline->getComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FALSE(tool->activeSelf());
  EXPECT_FALSE(nextTask->interactable) << "no next button after the shower";
  EXPECT_EQ(counter(*dirt[0]), 0);
  EXPECT_TRUE(KitchenPopShower::indicator.empty());
}

// Each step counts its own spots, and a visit left half done starts over with
// the next scene load.
TEST_F(SinkSpots, CountsAreTheStepsOwnAndStartFreshWithASceneLoad) {
  soapStep();
  scrubClean(*foam[0]);
  scrubClean(*foam[1]);
  EXPECT_EQ(counter(*foam[0]), 2);
  EXPECT_EQ(counter(*dirt[0]), 0);
  engine::BehaviourRegistry::instance().resetForSceneLoad();
  EXPECT_EQ(counter(*foam[0]), 0);
}

}  // namespace
}  // namespace dirttest
