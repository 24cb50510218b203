// Targets for small fingers: what a press does something to answers a touch
// of at least kMinTouchSize either way, wherever its drawn box is smaller;
// where two such areas overlap the nearer centre wins; what is drawn above
// still covers what lies below, and the colliders themselves keep their size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/registry.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

std::vector<std::string> pressed;

// Something a child picks up: it hears the press.
class Grabbable : public engine::Behaviour {
 public:
  void onPointerDown() override { pressed.push_back(gameObject().name()); }
};
TIDYHOUSE_BEHAVIOUR(Grabbable);

// Something that only feels contacts: a press on it does nothing.
class ContactOnly : public engine::Behaviour {
 public:
  void onContactBegin(engine::BoxCollider2D&) override {}
};
TIDYHOUSE_BEHAVIOUR(ContactOnly);

static_assert(engine::BehaviourRegistry::overridesPointerStep<Grabbable>());
static_assert(!engine::BehaviourRegistry::overridesPointerStep<ContactOnly>());

class TouchArea : public EngineFixture {
 protected:
  void SetUp() override { pressed.clear(); }

  // A small thing (0.4 across unless told) at `at`, drawn at `order`.
  engine::GameObject& thing(const std::string& name, engine::Vec2 at, int order = 10,
                            engine::Vec2 size = {0.4f, 0.4f}, bool grabbable = true) {
    auto& o = object(name, {at.x, at.y, 0});
    o.addComponent<engine::SpriteRenderer>().sortingOrder = order;
    collider(o, size);
    if (grabbable) {
      o.addComponent<Grabbable>();
    } else {
      o.addComponent<ContactOnly>();
    }
    return o;
  }
  std::string pressAt(engine::Vec2 at) {
    pressed.clear();
    engine.input().pointerDown(at);
    step();
    engine.input().pointerUp(at);
    step();
    return pressed.empty() ? "" : pressed.front();
  }

  engine::GameObject& canvas() {
    auto& c = object("Canvas");
    c.addComponent<engine::Canvas>();
    c.setLocalScale({0.01f, 0.01f, 1});
    return c;
  }
  // A UI button of `pixels` a side (100 pixels a unit) that counts its clicks.
  engine::Button& uiButton(engine::GameObject& parent, const std::string& name, engine::Vec2 at,
                           float pixels, int& clicks) {
    auto& o = object(name, {at.x * 100, at.y * 100, 0}, &parent);
    o.addComponent<engine::Image>().size = {pixels, pixels};
    auto& b = o.addComponent<engine::Button>();
    b.addListener([&clicks] { ++clicks; });
    return b;
  }
  void tap(engine::Vec2 at) {
    engine.input().pointerDown(at);
    engine.input().pointerUp(at);
    step();
  }
};

TEST_F(TouchArea, IsTheDrawnBoxGrownToAFingerAboutItsCentre) {
  struct Case {
    engine::Rect drawn;
    engine::Rect area;
  };
  const float h = engine::kMinTouchSize / 2;
  for (const Case& c : std::vector<Case>{
           {{-0.2f, -0.2f, 0.2f, 0.2f}, {-h, -h, h, h}},     // small both ways
           {{0, 0, 3, 0.5f}, {0, 0.25f - h, 3, 0.25f + h}},  // long and thin
           {{-2, -1, 2, 1}, {-2, -1, 2, 1}},                 // large enough already
           {{1, 1, 1, 1}, {}},                               // shrunk to nothing
       }) {
    const engine::Rect area = engine::touchArea(c.drawn);
    EXPECT_FLOAT_EQ(area.minX, c.area.minX);
    EXPECT_FLOAT_EQ(area.minY, c.area.minY);
    EXPECT_FLOAT_EQ(area.maxX, c.area.maxX);
    EXPECT_FLOAT_EQ(area.maxY, c.area.maxY);
  }
  // 44 CSS px on a phone 390 CSS px high that shows 10 units.
  EXPECT_GE(engine::kMinTouchSize * 39, 44);
}

TEST_F(TouchArea, ASmallThingAnswersAFingerBesideItsArtButNotFurther) {
  auto& salt = thing("Salt", {});
  const float reach = engine::kMinTouchSize / 2;
  struct Probe {
    engine::Vec2 at;
    bool reaches;
  };
  for (const Probe& p : std::vector<Probe>{{{0.1f, 0}, true},
                                           {{reach - 0.01f, 0}, true},
                                           {{0, -(reach - 0.01f)}, true},
                                           {{reach - 0.01f, reach - 0.01f}, true},
                                           {{reach + 0.02f, 0}, false},
                                           {{0, reach + 0.02f}, false}}) {
    EXPECT_EQ(pressAt(p.at), p.reaches ? "Salt" : "") << p.at.x << ", " << p.at.y;
  }
  // The collider, what contacts and the state dump see, keeps its size.
  EXPECT_FLOAT_EQ(salt.getComponent<engine::BoxCollider2D>()->bounds().width(), 0.4f);
}

TEST_F(TouchArea, WhatAPressDoesNothingToKeepsItsDrawnBox) {
  thing("Stain", {}, 10, {0.4f, 0.4f}, false);
  thing("Cup", {0.9f, 0});
  // Beside the stain and inside the cup's touch area: the cup.
  EXPECT_EQ(pressAt({0.35f, 0}), "Cup");
  auto* stain = engine.find("/Stain");
  EXPECT_EQ(engine.pressArea(*stain->getComponent<engine::BoxCollider2D>()).width(), 0.4f);
}

TEST_F(TouchArea, WhereTwoAreasOverlapTheNearerCentreWins) {
  thing("Cup", {0, 0});
  thing("Pot", {0.8f, 0});
  EXPECT_EQ(pressAt({0.35f, 0}), "Cup");
  EXPECT_EQ(pressAt({0.45f, 0}), "Pot");
  // On the pan's edge but nearer the lid's centre: the finger is as much on one as on the other.
  thing("Big Pan", {-3, 0}, 10, {2, 2});
  thing("Lid", {-1.6f, 0});
  EXPECT_EQ(pressAt({-2.1f, 0}), "Lid");
  EXPECT_EQ(pressAt({-2.3f, 0}), "Big Pan");
}

TEST_F(TouchArea, WhatIsDrawnAboveStillCoversTheAreaBelow) {
  thing("Cup", {0, 0}, 10);
  thing("Tray", {1.2f, 0}, 20, {1.6f, 1.6f});  // drawn above, its edge at 0.4
  EXPECT_EQ(pressAt({0.5f, 0}), "Tray") << "on the tray's art";
  EXPECT_EQ(pressAt({0.3f, 0}), "Cup");
  // A press-proof cover (a close-up's dim) keeps the room below out of reach.
  thing("Dim", {0, 3}, 30, {4, 1}, false);
  thing("Comb", {0, 2.3f}, 10);
  EXPECT_EQ(pressAt({0, 2.55f}), "") << "under the dim";
  EXPECT_EQ(pressAt({0, 2.45f}), "Comb");
}

TEST_F(TouchArea, ASmallButtonClicksFromAFingerBesideIt) {
  auto& ui = canvas();
  int home = 0;
  int next = 0;
  uiButton(ui, "Home", {0, 0}, 40, home);  // 0.4 units across
  uiButton(ui, "Next", {0.8f, 0}, 40, next);
  tap({-0.5f, 0});
  EXPECT_EQ(home, 1);
  tap({0.35f, 0});
  EXPECT_EQ(home, 2);
  tap({0.45f, 0});
  EXPECT_EQ(next, 1) << "nearer Next's centre";
  tap({0, 0.7f});
  EXPECT_EQ(home, 2) << "beyond the touch area";

  // A waiting button answers only on its own box, and takes no press from its neighbour.
  engine.find("/Canvas/Next")->getComponent<engine::Button>()->interactable = false;
  tap({0.45f, 0});
  EXPECT_EQ(home, 3);
  EXPECT_EQ(next, 1);
}

TEST_F(TouchArea, APanelDrawnAboveAButtonCoversItsTouchArea) {
  auto& ui = canvas();
  int home = 0;
  uiButton(ui, "Home", {0, 0}, 40, home);
  auto& panel = object("Panel", {150, 0, 0}, &ui);  // drawn after the button
  panel.addComponent<engine::Image>().size = {200, 200};
  tap({0.5f, 0});
  EXPECT_EQ(home, 0) << "on the panel";
  tap({-0.5f, 0});
  EXPECT_EQ(home, 1);
}

TEST_F(TouchArea, AButtonOnItsOwnPanelAnswersOnThePanelBesideIt) {
  auto& ui = canvas();
  auto& panel = object("Panel", {}, &ui);
  panel.addComponent<engine::Image>().size = {400, 400};
  int home = 0;
  uiButton(panel, "Home", {0, 0}, 40, home);
  tap({0.5f, 0});
  EXPECT_EQ(home, 1);
  // The release decides too: let go inside the touch area, it clicks.
  engine.input().pointerDown({0, 0});
  step();
  engine.input().pointerUp({0.5f, 0.5f});
  step();
  EXPECT_EQ(home, 2);
}

}  // namespace
}  // namespace enginetest
