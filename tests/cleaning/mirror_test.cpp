// The mirror close-up: three things to put back onto their slots on the
// mirror's shelf, and the toilet that opens 2 s after the third.

#include "cleaning/mirror.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boards/popup_openers.hpp"
#include "cleaning/closeup_fixture.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/components.hpp"
#include "engine/registry.hpp"
#include "feedback/motion_helpers.hpp"

namespace mirrortest {
namespace {

using closeuptest::CloseupFixture;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kThings = MirrorVisible::kSlots;
constexpr Vec2 kToiletAt{6, -3};

Vec2 slotAt(int i) {
  return {-3.0f + 3.0f * static_cast<float>(i), 2};
}
Vec2 thingAt(int i) {
  return {-3.0f + 3.0f * static_cast<float>(i), -2};
}

// The open mirror close-up: its slots hidden until a thing is held, the three
// things tagged "Mirror" below them, and in the room the toilet, shut, with
// its scale pulse and its opener.
class MirrorFixture : public CloseupFixture {
 protected:
  GameObject* popup = nullptr;
  GameObject* toilet = nullptr;
  GameObject* toiletCloseup = nullptr;
  std::vector<GameObject*> slots;
  std::vector<GameObject*> things;

  void SetUp() override {
    CloseupFixture::SetUp();
    toilet = &pickable("Toilet", {kToiletAt.x, kToiletAt.y, 0}, 1);
    engine::setColliderEnabled(*toilet, false);
    toilet->addComponent<ScaleBtnEffect>();
    auto& opener = toilet->addComponent<TaoiletOPopUp>();
    toiletCloseup = &object("Toilet Closeup");
    toiletCloseup->setActive(false);
    auto& toiletBoard = object("Toilet Board");
    toiletBoard.setActive(false);
    wire(opener, "popup", *toiletCloseup);
    wire(opener, "popUp_grid", toiletBoard);

    popup = &object("Mirror Closeup");
    for (int i = 0; i < kThings; ++i) {
      auto& slot = object("Slot " + std::to_string(i), {slotAt(i).x, slotAt(i).y, 0}, popup);
      slot.addComponent<engine::SpriteRenderer>().sortingOrder = 3;
      collider(slot);
      slot.addComponent<fadeinout>();
      auto& visible = slot.addComponent<MirrorVisible>();
      visible.toilet = toilet;
      visible.parent = popup;
      slot.setActive(false);
      slots.push_back(&slot);

      auto& thing = object("Thing " + std::to_string(i), {thingAt(i).x, thingAt(i).y, 0}, popup);
      thing.addComponent<engine::SpriteRenderer>().sortingOrder = 4;
      collider(thing);
      thing.setTag("Mirror");
      thing.addComponent<Drag>();
      thing.addComponent<Mirrorbtns>().parent = slot;
      things.push_back(&thing);
    }
    step();
  }

  // Carries thing i onto slot `onto` and lets go there.
  void putBack(int i, int onto) {
    press(thingAt(i));
    moveTo(slotAt(onto));
    release(slotAt(onto));
  }
  void putBack(int i) { putBack(i, i); }

  static bool gone(const GameObject& thing) {
    return !thing.getComponent<engine::SpriteRenderer>()->enabled() && !colliderOn(thing) &&
           thing.getComponent<Drag>() == nullptr;
  }
  // Shown for good: opaque, blinking no more, touched by nothing again.
  static bool filled(const GameObject& slot) {
    return slot.activeSelf() && spriteOf(slot).color == engine::Color{1, 1, 1, 1} &&
           slot.getComponent<fadeinout>() == nullptr &&
           slot.getComponent<engine::BoxCollider2D>() == nullptr;
  }
  static engine::SpriteRenderer& spriteOf(const GameObject& o) {
    return *o.getComponent<engine::SpriteRenderer>();
  }
  static int counter() { return MirrorVisible::counter; }
};

TEST_F(MirrorFixture, HoldingAThingShowsItsSlotBlinkingAndLettingGoHidesItAgain) {
  press(thingAt(1));
  moveTo({0, -3});  // away from every slot
  seconds(0.3);
  EXPECT_TRUE(slots[1]->activeSelf());
  EXPECT_TRUE(pulsing(*slots[1]));
  EXPECT_FALSE(slots[0]->activeSelf());
  EXPECT_FALSE(slots[2]->activeSelf());

  release({0, -3});
  EXPECT_FALSE(slots[1]->activeSelf());
  EXPECT_EQ(spriteOf(*slots[1]).color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(things[1]->position(), Vec3(thingAt(1).x, thingAt(1).y, 0)) << "back home";
  EXPECT_EQ(counter(), 0);
}

TEST_F(MirrorFixture, AThingVanishesAtTheFirstTouchOfItsSlotWhileStillHeld) {
  press(thingAt(0));
  moveTo(slotAt(0));
  EXPECT_TRUE(gone(*things[0]));
  EXPECT_TRUE(filled(*slots[0]));
  EXPECT_EQ(counter(), 1);

  moveTo({0, 0});  // the finger goes on; the thing stays where it vanished
  EXPECT_EQ(things[0]->position(), Vec3(slotAt(0).x, slotAt(0).y, 0));
  release({0, 0});
  EXPECT_TRUE(filled(*slots[0])) << "the release leaves the filled slot shown";
  press(slotAt(0));
  release(slotAt(0));
  EXPECT_TRUE(filled(*slots[0]));
  EXPECT_EQ(counter(), 1);
}

// In play the slot shown is the held thing's own; a shown slot still takes any
// thing of the mirror.
TEST_F(MirrorFixture, ASlotTakesAnyThingOfTheMirrorAndNothingElse) {
  auto& towel = pickable("Towel", {0, -4, 0}, 4);
  towel.setTag("Duster");
  towel.addComponent<Drag>();
  slots[2]->setActive(true);
  press({0, -4});
  moveTo(slotAt(2));
  release(slotAt(2));
  EXPECT_EQ(counter(), 0);
  EXPECT_NE(slots[2]->getComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_TRUE(colliderOn(towel));

  putBack(0, 2);
  EXPECT_TRUE(gone(*things[0]));
  EXPECT_TRUE(filled(*slots[2]));
  EXPECT_EQ(counter(), 1);
}

TEST_F(MirrorFixture, TheThirdThingSparklesAtOnceAndTheToiletOpensTwoSecondsLater) {
  putBack(0);
  putBack(1);
  EXPECT_FALSE(thinStar->isPlaying());
  press(thingAt(2));
  moveTo(slotAt(2));
  EXPECT_TRUE(thinStar->isPlaying());
  EXPECT_EQ(counter(), 0) << "the count is back at 0 as soon as the third slot fills";
  release(slotAt(2));

  seconds(1.8);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_FALSE(breathing(*toilet));
  EXPECT_FALSE(colliderOn(*toilet));
  tap(kToiletAt);
  EXPECT_FALSE(toiletCloseup->activeSelf()) << "the toilet takes no press yet";

  seconds(0.2);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(breathing(*toilet));
  EXPECT_TRUE(colliderOn(*toilet));
  tap(kToiletAt);
  EXPECT_TRUE(toiletCloseup->activeSelf());
  for (int i = 0; i < kThings; ++i) {
    EXPECT_TRUE(gone(*things[i])) << i;
    EXPECT_TRUE(filled(*slots[i])) << i;
  }
}

// A visit left after two things starts the next with an empty shelf count.
TEST_F(MirrorFixture, TheCountStartsFreshWhenASceneLoads) {
  putBack(0);
  putBack(1);
  EXPECT_EQ(counter(), 2);
  engine::BehaviourRegistry::instance().resetForSceneLoad();
  EXPECT_EQ(counter(), 0);
  putBack(2);
  EXPECT_EQ(counter(), 1);
  seconds(3);
  EXPECT_FALSE(thinStar->isPlaying());
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_FALSE(colliderOn(*toilet));
}

}  // namespace
}  // namespace mirrortest
