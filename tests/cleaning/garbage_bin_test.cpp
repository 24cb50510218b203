#include "cleaning/garbage_bin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bin_fixture.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"

namespace bintest {
namespace {

using binfixture::expectNear;
using binfixture::RefList;
using binfixture::Wiring;
using engine::BoxCollider2D;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

struct BinCase {
  const char* bin;
  const char* holder;  // the garbage holder on every piece
  RefList* hints;      // that holder's class-wide list
  const char* tag;
  const char* foreignTag;  // a piece of the other kind of bin
  const char* nextField;   // null for the popup bin
  bool burstAtPiece;
  int sortingOrder;
  Vec2 hopTo;
  float jumpPower;
  float hopSeconds;
  int target;
  std::optional<Vec2> parking;
};

const std::vector<BinCase> kBins{
    {.bin = "Dustbin",
     .holder = "GarbageObjects",
     .hints = &GarbageObjects::indicator,
     .tag = "Garbage",
     .foreignTag = "DirtyCloths",
     .nextField = "NextTaskBtn",
     .burstAtPiece = true,
     .sortingOrder = 3,
     .hopTo = {5.38f, -3.44f},
     .jumpPower = 2,
     .hopSeconds = 0.7f,
     .target = 5,
     .parking = Vec2{13.31f, -3.75f}},
    {.bin = "BedRoomDustbin",
     .holder = "BedGarbageObjects",
     .hints = &BedGarbageObjects::indicator,
     .tag = "Garbage",
     .foreignTag = "DirtyCloths",
     .nextField = "NextTaskBtn",
     .burstAtPiece = false,
     .sortingOrder = 3,
     .hopTo = {5.38f, -3.44f},
     .jumpPower = 2,
     .hopSeconds = 0.7f,
     .target = 8,
     .parking = Vec2{13.31f, -3.75f}},
    {.bin = "DinningDustbin",
     .holder = "DinningDustBin_Child",
     .hints = &DinningDustBin_Child::indicator,
     .tag = "Garbage",
     .foreignTag = "DirtyCloths",
     .nextField = "NextTaskBtn",
     .burstAtPiece = false,
     .sortingOrder = 3,
     .hopTo = {5.38f, -3.44f},
     .jumpPower = 2,
     .hopSeconds = 0.7f,
     .target = 13,
     .parking = Vec2{13.31f, -3.75f}},
    {.bin = "KitchenDustbin",
     .holder = "KitchenDustbin_childs",
     .hints = &KitchenDustbin_childs::indicator,
     .tag = "Garbage",
     .foreignTag = "DirtyCloths",
     .nextField = "NextTaskBtn",
     .burstAtPiece = false,
     .sortingOrder = 5,
     .hopTo = {5.38f, -3.44f},
     .jumpPower = 2,
     .hopSeconds = 0.7f,
     .target = 12,
     .parking = Vec2{13.31f, -3.75f}},
    {.bin = "Tub",
     .holder = "TubObjects",
     .hints = &TubObjects::indicator,
     .tag = "DirtyCloths",
     .foreignTag = "Garbage",
     .nextField = "nexttaskbtn",
     .burstAtPiece = true,
     .sortingOrder = 3,
     .hopTo = {5.38f, -3.44f},
     .jumpPower = 2,
     .hopSeconds = 1.0f,
     .target = 4,
     .parking = Vec2{22.1f, -3.61f}},
    {.bin = "KitchenPopBin",
     .holder = "KitchenPopBinChilds",
     .hints = &KitchenPopBinChilds::indicator,
     .tag = "Garbage",
     .foreignTag = "DirtyCloths",
     .nextField = nullptr,
     .burstAtPiece = false,
     .sortingOrder = 14,
     .hopTo = {5.74f, -3.7f},
     .jumpPower = 2.5f,
     .hopSeconds = 0.7f,
     .target = 7,
     .parking = std::nullopt},
};

void PrintTo(const BinCase& c, std::ostream* out) {
  *out << c.bin;
}

// Where the room board leaves a bin; pieces are dropped off its centre so that
// a burst at the piece and a burst at the bin fall apart.
constexpr Vec3 kBinSpot{5.43f, -3.75f, 0};
constexpr Vec2 kDropPoint{5.73f, -3.55f};

class BinTest : public binfixture::CleaningRoom, public ::testing::WithParamInterface<BinCase> {
 protected:
  const BinCase& c = GetParam();
  GameObject* bin = nullptr;
  GameObject* board = nullptr;
  engine::Button* next = nullptr;
  std::vector<GameObject*> pieces;
  std::vector<GameObject*> hints;
  std::unique_ptr<Wiring> wiring;

  // The bin, its board panel (hidden while the task runs), the next button
  // and a full load of pieces, each carrying the holder over all their hints.
  void room() {
    feedback();
    board = &object("Board");
    board->setActive(false);
    auto& nextObject = object("Next");
    next = &nextObject.addComponent<engine::Button>();
    next->interactable = false;

    bin = &object("Bin", kBinSpot);
    sprite(*bin, 0);
    collider(*bin);
    wiring = std::make_unique<Wiring>(attach(*bin, c.bin));
    wiring->set("grid", *board);
    if (c.nextField) {
      wiring->set(c.nextField, nextObject);
    }

    RefList allHints;
    for (int i = 0; i < c.target; ++i) {
      auto& p = piece(
          "Piece " + std::to_string(i), c.tag,
          {-8.0f + static_cast<float>(i % 6) * 1.5f, 2.0f + static_cast<float>(i / 6) * 1.5f, 0});
      pieces.push_back(&p);
      hints.push_back(p.child(0));
      allHints.emplace_back(p.child(0));
    }
    for (auto* p : pieces) {
      Wiring(attach(*p, c.holder)).setList("dumylist", allHints);
    }
    if (c.nextField) {
      // The room board blinks the hints when it arms the task; the popup bin does it itself.
      for (auto* h : hints) {
        h->getComponent<fadeinout>()->StartItween();
      }
    } else {
      wiring->setList("childs", allHints);
    }
    step();
  }

  int counted() const { return wiring->state("counter"); }

  // Drops a piece into the bin and lets go of it.
  void drop(GameObject& p) {
    carry(p, kDropPoint);
    release();
  }
};

TEST_P(BinTest, DeclaresItsSceneFieldsAndItsCount) {
  auto& o = object("Bin");
  Wiring fields(attach(o, c.bin));
  std::vector<std::string> expected{"grid"};
  expected.emplace_back(c.nextField ? c.nextField : "childs");
  EXPECT_EQ(fields.sceneFields, expected);
  EXPECT_EQ(fields.stateFields, std::vector<std::string>{"counter"});
}

TEST_P(BinTest, TakesEachPieceAtItsFirstTouchAndCountsItWhenItsHopEnds) {
  room();
  GameObject& first = *pieces[0];
  carry(first, kDropPoint);

  // Taken in at the touch, while the finger is still down.
  EXPECT_EQ(first.parent(), bin);
  EXPECT_EQ(first.getComponent<Drag>(), nullptr);
  EXPECT_EQ(first.getComponent<BoxCollider2D>(), nullptr);
  EXPECT_FALSE(hints[0]->activeSelf());
  EXPECT_EQ(hints[0]->getComponent<fadeinout>(), nullptr);
  EXPECT_FALSE(listed(*c.hints, hints[0]));
  EXPECT_TRUE(listed(*c.hints, hints[1]));
  EXPECT_EQ(first.getComponent<engine::SpriteRenderer>()->sortingOrder, c.sortingOrder);
  EXPECT_EQ(landings(), 1);
  EXPECT_TRUE(bursting());
  expectNear(burstAt(), c.burstAtPiece ? Vec3{kDropPoint.x, kDropPoint.y, 0} : kBinSpot, "burst");
  EXPECT_EQ(counted(), 0) << "a piece in the air has not landed yet";

  // It no longer follows the finger, and letting go brings back only the
  // hints of the pieces still out.
  moveTo({0, 4});
  EXPECT_GT(engine::distance(first.position(), {0, 4, 0}), 2.0f);
  release();
  EXPECT_FALSE(hints[0]->activeSelf());
  EXPECT_TRUE(hints[1]->activeSelf());

  // The hop rises by the jump power above its end points and ends on the hop spot.
  float highest = first.position().y;
  for (int i = 0; i < static_cast<int>(c.hopSeconds / kStep) - 4; ++i) {
    step();
    highest = std::max(highest, first.position().y);
  }
  EXPECT_EQ(counted(), 0);
  EXPECT_NEAR(highest, std::max(kDropPoint.y, c.hopTo.y) + c.jumpPower, 0.15f);
  seconds(0.2);
  EXPECT_EQ(counted(), 1);
  expectNear(first.position(), {c.hopTo.x, c.hopTo.y, 0}, "landed piece");

  // A piece counts once, however long it stays inside the bin.
  seconds(0.5);
  EXPECT_EQ(counted(), 1);
  EXPECT_EQ(landings(), 1);
}

TEST_P(BinTest, TheLastLandingSendsTheBinAwayAndOnlyItsArrivalHandsBackToTheBoard) {
  room();
  for (int i = 0; i < c.target - 1; ++i) {
    drop(*pieces[static_cast<std::size_t>(i)]);
    step(5);
  }
  carry(*pieces.back(), kDropPoint);
  release();
  // Every piece before the last has landed; the last is still in the air.
  seconds(c.hopSeconds - 0.12);
  EXPECT_EQ(counted(), c.target - 1);
  expectNear(bin->position(), kBinSpot, "bin waiting for the last hop");
  EXPECT_TRUE(bin->activeSelf());

  seconds(0.2);
  EXPECT_EQ(counted(), c.target);
  EXPECT_EQ(landings(), c.target);
  if (!c.parking) {
    // The popup bin is done at once: it goes, and what follows in the popup shows.
    EXPECT_FALSE(bin->activeSelf());
    EXPECT_TRUE(board->activeSelf());
    expectNear(bin->position(), kBinSpot, "popup bin stays put");
    return;
  }
  // Half way to its parking place the task is not over yet.
  seconds(0.4);
  EXPECT_GT(bin->position().x, kBinSpot.x + 0.1f);
  EXPECT_FALSE(board->activeSelf());
  EXPECT_FALSE(next->interactable);
  EXPECT_TRUE(bin->getComponent<BoxCollider2D>()->enabled());

  seconds(0.7);
  const Vec3 parked{c.parking->x, c.parking->y, 0};
  expectNear(bin->position(), parked, "parked bin");
  EXPECT_FALSE(bin->getComponent<BoxCollider2D>()->enabled());
  EXPECT_TRUE(board->activeSelf());
  EXPECT_TRUE(next->interactable);
  // The pieces left with the bin.
  expectNear(pieces[0]->position(), Vec3{c.hopTo.x, c.hopTo.y, 0} + (parked - kBinSpot),
             "piece inside the parked bin");
}

TEST_P(BinTest, IgnoresToolsAndPiecesOfOtherKinds) {
  room();
  for (const char* tag : {c.foreignTag, "Mop"}) {
    auto& stranger = piece(std::string("Stranger ") + tag, tag, {-8, -3, 0});
    step();
    carry(stranger, kDropPoint);
    EXPECT_EQ(stranger.parent(), nullptr) << tag;
    EXPECT_NE(stranger.getComponent<Drag>(), nullptr) << tag;
    EXPECT_NE(stranger.getComponent<BoxCollider2D>(), nullptr) << tag;
    release();
    expectNear(stranger.position(), {-8, -3, 0}, "a stranger goes back home");
  }
  seconds(1.5);
  EXPECT_EQ(counted(), 0);
  EXPECT_EQ(landings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bins, BinTest, ::testing::ValuesIn(kBins),
                         [](const auto& param) { return std::string(param.param.bin); });

class PopupBinTest : public binfixture::CleaningRoom {};

TEST_F(PopupBinTest, BlinksThePopupGarbageOnlyOnceTheBinIsActive) {
  auto& popup = object("Popup");
  popup.setActive(false);
  auto& bin = object("Bin", kBinSpot, &popup);
  Wiring fields(attach(bin, "KitchenPopBin"));
  auto& heap = piece("Piece", "Garbage", {-5, 0, 0});
  GameObject& h = *heap.child(0);
  fields.setList("childs", {engine::Ref<GameObject>(h)});
  step(10);
  EXPECT_FALSE(h.activeSelf());

  popup.setActive(true);
  step(10);
  EXPECT_TRUE(h.activeSelf());
  EXPECT_LT(h.getComponent<engine::SpriteRenderer>()->color.a, 1.0f);
}

}  // namespace
}  // namespace bintest
