// The kitchen close-ups' things (the sink's dishes, the fridge's food): each
// snaps onto its own outline above the tray, and the seventh closes the
// close-up 2 s later.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bin_fixture.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/item_placement.hpp"
#include "engine/log.hpp"

namespace closeupplacementtest {
namespace {

using binfixture::RefList;
using binfixture::Wiring;
using engine::BoxCollider2D;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kThings = 7;
constexpr int kTrayOrder = 14;  // below a placed thing

class CloseupThings : public binfixture::CleaningRoom {
 protected:
  GameObject* popup = nullptr;
  GameObject* next = nullptr;
  std::vector<GameObject*> things;
  std::vector<GameObject*> outlines;
  std::unique_ptr<Wiring> count;
  engine::LogCapture log;

  // The close-up with its tray, seven outlines on it, still and shown, and the
  // seven things beside it, each with its holder pointing at its outline.
  void SetUp() override {
    CleaningRoom::SetUp();
    feedback();
    popup = &object("Closeup");
    next = &object("Next");
    next->setActive(false);
    sprite(object("Tray", {}, popup), kTrayOrder);
    for (int i = 0; i < kThings; ++i) {
      const float x = -6.0f + static_cast<float>(i) * 2.0f;
      const std::string tag = "Dish " + std::to_string(i);
      auto& outline = object("Outline " + std::to_string(i), {x, 2, 0}, popup);
      outline.setTag(tag);
      sprite(outline, 15);
      collider(outline, {0.6f, 0.6f});
      outline.addComponent<fadeinout>();
      Wiring placement(attach(outline, "KitchenPopThingS_childs"));
      placement.set("popUp", *popup);
      placement.set("Next", *next);
      if (!count) {
        count = std::make_unique<Wiring>(placement);
      }
      outlines.push_back(&outline);

      auto& thing = object(tag, {x, -2, 0}, popup);
      thing.setTag(tag);
      thing.setLocalRotation({0, 0, 20});
      sprite(thing, 16);
      collider(thing, {0.5f, 0.5f});
      thing.addComponent<Drag>();
      Wiring holder(attach(thing, "KitchenPopThings"));
      holder.set("parent", outline);
      things.push_back(&thing);
    }
    step();
  }

  int counted() const { return count->state("counter"); }
  std::size_t lines(const std::string& line) const {
    return static_cast<std::size_t>(std::count(log.lines().begin(), log.lines().end(), line));
  }
  void place(int i) {
    carry(*things[i], outlines[i]->position().xy() + Vec2{0.3f, -0.2f});
    release();
  }
};

TEST_F(CloseupThings, DeclaresTheCloseupAndWhatFollowsIt) {
  auto& o = object("Outline");
  Wiring fields(attach(o, "KitchenPopThingS_childs"));
  EXPECT_EQ(fields.sceneFields, (std::vector<std::string>{"popUp", "Next"}));
  EXPECT_EQ(fields.stateFields, std::vector<std::string>{"counter"});
}

// A placed dish lies above the tray at order 17, upright, for good; its
// outline is hidden, except the seventh, which stays until the close-up goes.
TEST_F(CloseupThings, EachThingSnapsAboveTheTrayAndTheSeventhOutlineStays) {
  for (int i = 0; i < kThings; ++i) {
    SCOPED_TRACE("thing " + std::to_string(i));
    GameObject& thing = *things[i];
    GameObject& outline = *outlines[i];
    const bool last = i + 1 == kThings;
    place(i);
    EXPECT_EQ(thing.position(), outline.position());
    EXPECT_EQ(thing.localRotation(), (Vec3{}));
    EXPECT_EQ(thing.getComponent<engine::SpriteRenderer>()->sortingOrder, 17);
    EXPECT_EQ(thing.getComponent<Drag>(), nullptr);
    EXPECT_EQ(thing.getComponent<BoxCollider2D>(), nullptr);
    EXPECT_EQ(outline.getComponent<BoxCollider2D>(), nullptr);
    EXPECT_EQ(landings(), i + 1);
    EXPECT_EQ(counted(), i + 1) << "the count goes back to 0 only when the close-up closes";
    EXPECT_EQ(outline.activeSelf(), last);
    EXPECT_EQ(outline.getComponent<fadeinout>() != nullptr, last);
  }
  EXPECT_EQ(lines("Inelse"), 6u);
  EXPECT_EQ(lines("Done"), 1u);
  EXPECT_EQ(lines("Done+"), 1u);

  // Let go, the last outline stays shown, opaque and still.
  GameObject& lastOutline = *outlines.back();
  EXPECT_EQ(lastOutline.getComponent<engine::SpriteRenderer>()->color, (engine::Color{1, 1, 1, 1}));
  seconds(PlacementBehaviour::kCloseDelay - 0.1);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(lastOutline.activeSelf());
  EXPECT_FALSE(next->activeSelf());
  EXPECT_EQ(counted(), kThings);

  seconds(0.2);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(counted(), 0);
  EXPECT_FALSE(lastOutline.activeSelf());
  EXPECT_EQ(lastOutline.getComponent<fadeinout>(), nullptr);
  EXPECT_EQ(lines("Done++"), 1u);
}

// Held, a dish's outline blinks; let go away from it, the outline stays still
// and shown, marking where the dish goes.
TEST_F(CloseupThings, AHeldDishBlinksItsOutlineAndLeavesItShown) {
  outlines[2]->setActive(false);
  carry(*things[2], {0, -4});
  EXPECT_TRUE(outlines[2]->activeSelf());
  release();
  EXPECT_TRUE(outlines[2]->activeSelf());
  EXPECT_EQ(outlines[2]->getComponent<engine::SpriteRenderer>()->color,
            (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(counted(), 0);
}

TEST_F(CloseupThings, ADishOnAnotherOutlinePassesOverIt) {
  GameObject& dish = *things[1];
  carry(dish, outlines[0]->position().xy());
  EXPECT_EQ(counted(), 0);
  EXPECT_NE(dish.getComponent<Drag>(), nullptr);
  EXPECT_NE(outlines[0]->getComponent<BoxCollider2D>(), nullptr);
  EXPECT_EQ(landings(), 0);

  moveTo(outlines[1]->position().xy());
  EXPECT_EQ(counted(), 1);
  EXPECT_EQ(dish.position(), outlines[1]->position());
  EXPECT_NE(outlines[0]->getComponent<BoxCollider2D>(), nullptr);
}

// A close-up left half done starts over with the next scene load, so the
// next visit needs all seven again.
TEST_F(CloseupThings, AHalfDoneCloseupStartsOverWhenASceneLoads) {
  for (int i = 0; i < 3; ++i) {
    place(i);
  }
  EXPECT_EQ(counted(), 3);
  engine::BehaviourRegistry::instance().resetForSceneLoad();
  EXPECT_EQ(counted(), 0);
}

}  // namespace
}  // namespace closeupplacementtest
