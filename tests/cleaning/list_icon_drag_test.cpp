/*
 * Drives DumoDrag through a simulated pointer and checks what an icon does when it is pressed,
 * carried, placed in its slot or let go elsewhere. Each test first calls build, which sets up the
 * close-up and wires every icon to its own slot, dummy and piece, then acts through hold, release
 * and place and lets time pass in steps. The list's name and size select between two endings:
 * "grid (1)" finishes at twelve pieces, "KitchenPipeGrid" at seven. All icons share the static
 * DumoDrag::counter, so one test's count would leak into the next without the reset in the base
 * fixture's SetUp and TearDown.
 */
#include "cleaning/list_icon_drag.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation.hpp"
#include "engine/particles.hpp"
#include "feedback/sound_manager.hpp"
#include "fixture.hpp"

namespace holdertest {
namespace {

// A list close-up: a row of icons along the bottom, each with its dummy sprite
// as a child, and above them a row of outlined slots, each with its placed
// piece as its first child. Icon i's slot stands at (x_i, 2).
class ListIconDragTest : public CleaningFixture {
 protected:
  // Plain pointers into the scene, owning nothing. The drag pointer is good only while the
  // component exists; a placed pipe icon loses it, so the pipe test asks getComponent instead.
  struct Icon {
    GameObject* icon;
    GameObject* dummy;
    GameObject* slot;
    GameObject* piece;
    DumoDrag* drag;
  };

  static constexpr float kRowY = -3;
  static constexpr float kSlotY = 2;
  // One above the icons' own order of 44 and different from the held order, so a test can tell
  // whether a release has put the dummy's order back.
  static constexpr int kDummyOrder = 45;

  // Columns are 1.1 apart: icon 0 is at x = -6, icon 2 at -3.8, icon 11 at 6.1. An icon counts as
  // inside up to 0.5 from its slot on each axis, so one centred on a slot is well clear of the
  // neighbouring ones.
  static float columnX(int i) { return -6.0f + 1.1f * static_cast<float>(i); }
  Vec2 iconAt(int i) const { return {columnX(i), kRowY}; }
  Vec2 slotAt(int i) const { return {columnX(i), kSlotY}; }

  // Appends to icons, so a test that builds a second time must clear that vector first. Without
  // withScroll, scroll stays null and the icons' myscroll is left unset.
  void build(const std::string& listName, int count, bool withScroll = true) {
    feedback();
    popUp = &object("Closeup");
    list = &object(listName, {}, popUp);
    if (withScroll) {
      scroll = &list->addComponent<engine::ScrollView>();
    }
    fix = &object("Drip", {30, 30, 0});
    frig = &object("Fridge", {30, -30, 0});
    // The fridge starts with its animator and collider off and the glow starts hidden, so that
    // finding them on later proves that the ending switched them on.
    frig->addComponent<engine::Animator>().setEnabled(false);
    collider(*frig).setEnabled(false);
    next = &object("Next Glow", {30, 0, 0});
    next->setActive(false);
    for (int i = 0; i < count; ++i) {
      Icon icon;
      icon.icon = &pickable("Icon " + std::to_string(i), {columnX(i), kRowY, 0}, 44);
      icon.icon->setParent(list);
      icon.dummy = &object("Dummy", {}, icon.icon);
      icon.dummy->addComponent<engine::SpriteRenderer>().sortingOrder = kDummyOrder;
      icon.dummy->setActive(false);
      icon.slot = &object("Slot " + std::to_string(i), {columnX(i), kSlotY, 3}, popUp);
      icon.slot->addComponent<engine::SpriteRenderer>();
      icon.slot->addComponent<fadeinout>();
      icon.slot->setActive(false);
      icon.piece = &object("Piece", {}, icon.slot);
      icon.piece->setActive(false);
      auto& d = icon.icon->addComponent<DumoDrag>();
      d.subchild = *icon.slot;
      d.Dumi_Sprite = *icon.dummy;
      d.PopUp = *popUp;
      d.PopGrid = *list;
      d.fix = *fix;
      d.frig = *frig;
      d.Next = *next;
      if (scroll) {
        d.myscroll = *scroll;
      }
      icon.drag = &d;
      icons.push_back(icon);
    }
    step();  // start steps
  }

  void feedback() {
    auto& manager = object("Feedback");
    sounds = &manager.addComponent<SoundManager_Own>();
    thinStar = &object("Thin Star", {-20, -20, 0}).addComponent<engine::ParticleSystem>();
    sparkles = &object("Sparkles", {-20, 20, 0}).addComponent<engine::ParticleSystem>();
    sounds->vfx_thin_star = *thinStar;
    sounds->spirites = *sparkles;
  }

  // Takes icon i from wherever it is in the list to `to` and holds it there
  // for the step that finds it inside; the finger stays down.
  void hold(int i, Vec2 to) {
    // The press reads the icon's present position because the list closes up after each placing:
    // once icon 0 is placed, icon 1 lies in column 0, while its slot still stands in column 1.
    press(icons[static_cast<std::size_t>(i)].icon->position().xy());
    moveTo(to);
    step();
  }
  // Places icon i and lets the cupboard's list close up behind it.
  void place(int i) {
    hold(i, slotAt(i));
    release(slotAt(i));
    // Waiting out the slide keeps the next press from aiming at an icon in motion; the extra 0.05
    // s is two and a half steps of margin.
    seconds(DumoDrag::kCloseUpSeconds + 0.05, kStep);
  }

  GameObject* popUp = nullptr;
  GameObject* list = nullptr;
  GameObject* fix = nullptr;
  GameObject* frig = nullptr;
  GameObject* next = nullptr;
  engine::ScrollView* scroll = nullptr;
  SoundManager_Own* sounds = nullptr;
  engine::ParticleSystem* thinStar = nullptr;
  engine::ParticleSystem* sparkles = nullptr;
  // Tests take references to entries only after build, since growing the vector may move them.
  std::vector<Icon> icons;
};

TEST_F(ListIconDragTest, PressingAnIconSwapsItForItsDummyAndShowsItsSlotBlinking) {
  build("grid (1)", 2);
  const Icon& a = icons[0];
  press(iconAt(0));
  EXPECT_TRUE(a.dummy->activeSelf());
  EXPECT_EQ(spriteOf(*a.dummy).sortingOrder, DumoDrag::kHeldSortingOrder);
  EXPECT_FALSE(spriteOf(*a.icon).enabled()) << "only the dummy is seen while held";
  EXPECT_TRUE(a.slot->activeSelf());
  EXPECT_TRUE(pulsing(*a.slot));
  EXPECT_FALSE(scroll->enabled()) << "the list keeps still while a piece is held";
  // Temp keeps the dummy's order from before the press, which is what the release restores.
  EXPECT_EQ(a.drag->Temp, kDummyOrder);
}

TEST_F(ListIconDragTest, AnIconHeldInItsSlotOverManyFramesIsCountedOnce) {
  build("grid (1)", 3);
  const Icon& a = icons[1];
  hold(1, slotAt(1));
  // Forty steps are 0.8 s inside the slot; counting per frame would push the counter far past 1.
  step(40);
  EXPECT_EQ(DumoDrag::counter, 1);
  EXPECT_EQ(a.drag->abc.size(), 1u);
  EXPECT_TRUE(a.drag->TaskDone);
  EXPECT_FALSE(spriteOf(*a.slot).enabled()) << "the outline gives way to the piece";
  EXPECT_TRUE(a.piece->activeSelf());
  EXPECT_FALSE(a.dummy->activeSelf());
  EXPECT_EQ(a.icon->getComponent<engine::BoxCollider2D>(), nullptr);
  EXPECT_FALSE(scroll->enabled()) << "still held: the list stays locked";

  release(slotAt(1));
  // Checked right after the release: the placed icon jumps to the last column at once, whereas
  // icon 2 needs kCloseUpSeconds to slide from x = -3.8 to -4.9.
  EXPECT_EQ(a.icon->localPosition(), (Vec3{columnX(2), kRowY, 0}))
      << "to the end of the list, behind the pieces still to place";
  seconds(DumoDrag::kCloseUpSeconds + 0.05, kStep);
  EXPECT_EQ(icons[2].icon->localPosition(), (Vec3{columnX(1), kRowY, 0})) << "closed up";
  EXPECT_EQ(icons[0].icon->localPosition(), (Vec3{columnX(0), kRowY, 0}));
  EXPECT_FALSE(spriteOf(*a.icon).enabled()) << "a placed icon stays hidden";
  EXPECT_FALSE(a.dummy->activeSelf());
  EXPECT_EQ(spriteOf(*a.dummy).sortingOrder, kDummyOrder);
  EXPECT_TRUE(scroll->enabled());
  press(a.icon->position().xy());
  release(a.icon->position().xy());
  EXPECT_EQ(DumoDrag::counter, 1) << "without a collider it is never taken again";
}

TEST_F(ListIconDragTest, AnIconReleasedOutsideItsSlotGoesBackToTheList) {
  build("grid (1)", 3);
  const Icon& a = icons[2];
  hold(2, slotAt(0));  // another piece's slot
  moveTo({0, 0});
  EXPECT_NEAR(a.icon->position().x, 0, 1e-5f);
  release({0, 0});
  EXPECT_EQ(DumoDrag::counter, 0);
  EXPECT_FALSE(a.drag->TaskDone);
  EXPECT_EQ(a.icon->localPosition(), (Vec3{columnX(2), kRowY, 0}));
  EXPECT_TRUE(spriteOf(*a.icon).enabled());
  EXPECT_FALSE(a.dummy->activeSelf());
  EXPECT_EQ(spriteOf(*a.dummy).sortingOrder, kDummyOrder);
  EXPECT_FALSE(a.slot->activeSelf());
  EXPECT_FALSE(pulsing(*a.slot));
  // A blink stopped midway could leave the outline half faded, so the colour is checked as well as
  // the end of the tween.
  EXPECT_EQ(spriteOf(*a.slot).color, (engine::Color{1, 1, 1, 1}));
  EXPECT_TRUE(scroll->enabled());
  EXPECT_FALSE(icons[0].slot->activeSelf()) << "another slot takes no piece but its own";
}

// The slot sits at z = 3 and the dummy at z = 0; the edge itself counts.
TEST_F(ListIconDragTest, ThePlacementTestComparesXAndYOnlyWithTheEdgeInside) {
  build("grid (1)", 1);
  // Column 0 makes this exact in floating point: the slot is at (-6, 2) and the icon at (-5.5,
  // 1.5), precisely 0.5 off on both axes. A round limit of 0.5 would refuse this corner, which is
  // about 0.71 away.
  hold(0, slotAt(0) + Vec2{0.5f, -0.5f});
  EXPECT_EQ(DumoDrag::counter, 1);
}

TEST_F(ListIconDragTest, TheTwelfthCupboardPieceSparklesAndClosesTheCloseUp2SecondsLater) {
  build("grid (1)", 12);
  for (int i = 0; i < 11; ++i) {
    place(i);
  }
  // Longer than the 2 second closing delay, so an ending wrongly started by the seventh piece
  // would have shown by now.
  seconds(2.1, kStep);
  EXPECT_EQ(DumoDrag::counter, 11);
  EXPECT_TRUE(popUp->activeSelf()) << "the seventh piece is no end here";
  EXPECT_FALSE(thinStar->isPlaying());

  hold(11, slotAt(11));
  // Here the count returns to zero as the last piece goes in, not when the close-up shuts; the
  // pipe list keeps its 7 until the closing.
  EXPECT_EQ(DumoDrag::counter, 0);
  EXPECT_TRUE(thinStar->isPlaying()) << "the stars play at once";
  release(slotAt(11));
  seconds(1.8, kStep);
  EXPECT_TRUE(popUp->activeSelf());
  EXPECT_FALSE(next->activeSelf());
  seconds(0.3, kStep);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_FALSE(list->activeSelf());
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(sparkles->isPlaying());
  EXPECT_EQ(icons[11].icon->getComponent<DumoDrag>(), nullptr);
  EXPECT_NE(icons[0].icon->getComponent<DumoDrag>(), nullptr) << "placed icons keep theirs";
}

TEST_F(ListIconDragTest, TheSeventhPipePieceClosesTheListAndArmsTheFridge2SecondsLater) {
  build("KitchenPipeGrid", 7, false);
  for (int i = 0; i < 6; ++i) {
    hold(i, slotAt(i));
    step();
    EXPECT_EQ(icons[i].icon->getComponent<DumoDrag>(), nullptr) << "a placed pipe icon is spent";
    release(slotAt(i));
    EXPECT_NEAR(icons[i].icon->position().y, kSlotY, 1e-5f) << "no release step brings it back";
  }
  EXPECT_EQ(DumoDrag::counter, 6);

  hold(6, slotAt(6));
  // These steps use up 0.6 s of the delay. With the 1.2 s below that makes about 1.8 s, still
  // open, and 0.3 s more passes the 2 second mark.
  step(30);  // held on in its slot: one closing routine only
  release(slotAt(6));
  EXPECT_EQ(DumoDrag::counter, 7);
  EXPECT_FALSE(thinStar->isPlaying());
  seconds(1.2, kStep);
  EXPECT_TRUE(popUp->activeSelf());
  seconds(0.3, kStep);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_FALSE(list->activeSelf());
  EXPECT_FALSE(fix->activeSelf()) << "the drip stops";
  EXPECT_EQ(DumoDrag::counter, 0);
  EXPECT_TRUE(frig->getComponent<engine::Animator>()->enabled());
  EXPECT_TRUE(frig->getComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_TRUE(thinStar->isPlaying());
  EXPECT_EQ(icons[6].icon->getComponent<DumoDrag>(), nullptr);
  // Stopping the stars by hand means that only a second closing routine could set them playing
  // again during the next 3 seconds.
  thinStar->stop();
  seconds(3, kStep);
  EXPECT_FALSE(thinStar->isPlaying()) << "the stars play once";
}

// Leaving the room with five pieces in would carry a count of 5 into the next
// visit, and its twelfth piece would make 17: the list would never end.
TEST_F(ListIconDragTest, ACupboardLeftHalfDoneIsPlayedInFullOnTheNextVisit) {
  build("grid (1)", 12);
  for (int i = 0; i < 5; ++i) {
    place(i);
  }
  ASSERT_EQ(DumoDrag::counter, 5);
  // Loops over a copy of the roots, so that destroying objects cannot disturb the list being
  // walked.
  for (GameObject* root : std::vector<GameObject*>(engine.roots())) {
    engine.destroy(*root);
  }
  step();
  // The old entries point at destroyed objects, and build would add the new icons behind them,
  // leaving icons[0] stale.
  icons.clear();
  scroll = nullptr;
  engine::BehaviourRegistry::instance().resetForSceneLoad();  // what a scene load does
  EXPECT_EQ(DumoDrag::counter, 0);

  build("grid (1)", 12);
  for (int i = 0; i < 12; ++i) {
    place(i);
  }
  seconds(2.1, kStep);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_FALSE(popUp->activeSelf());
}

TEST_F(ListIconDragTest, TheNotificationsFollowPressDragAndRelease) {
  build("grid (1)", 1);
  std::vector<std::string> heard;
  icons[0].drag->ActionDownEvent.subscribe([&] { heard.push_back("down"); });
  icons[0].drag->ActionMoveEvent.subscribe([&] { heard.push_back("move"); });
  icons[0].drag->ActionUpEvent.subscribe([&] { heard.push_back("up"); });
  press(iconAt(0));
  moveTo({0, 0});
  release({0, 0});
  // Comparing the whole vector checks the number of notifications as well as their order: one move
  // of the pointer gives one "move", and releasing at the same point adds none.
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "move", "up"}));
}

// A dummy sprite kept outside the list is put on the icon and follows it.
TEST_F(ListIconDragTest, ADummyOutsideTheListFollowsItsIcon) {
  build("grid (1)", 1);
  GameObject& dummy = *icons[0].dummy;
  // Moved out from under the icon, the dummy no longer inherits its motion, so the drag itself has
  // to carry it. The final count shows that placing works for such a dummy too.
  dummy.setParent(popUp);
  dummy.setPosition({20, 20, 0});
  press(iconAt(0));
  EXPECT_EQ(dummy.position().xy(), iconAt(0));
  moveTo({1, 1});
  EXPECT_NEAR(dummy.position().x, 1, 1e-5f);
  EXPECT_NEAR(dummy.position().y, 1, 1e-5f);
  moveTo(slotAt(0));
  step();
  EXPECT_EQ(DumoDrag::counter, 1);
}

}  // namespace
}  // namespace holdertest
