// The six close-up openers: what a press does to the close-up and to the
// opener itself, their guards (the loading overlay of the task that armed
// them), and that each opens once.

#include "boards/popup_openers.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cleaning/closeup_fixture.hpp"
#include "cleaning/dirt_spot.hpp"
#include "engine/animation.hpp"
#include "engine/components.hpp"
#include "feedback/motion_helpers.hpp"

namespace openertest {
namespace {

using closeuptest::CloseupFixture;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

using MakeOpener = PopupOpener& (*)(GameObject&);
using MakeSpot = DirtSpotBehaviour& (*)(GameObject&);

template <class T>
PopupOpener& opener(GameObject& o) {
  return o.addComponent<T>();
}
template <class T>
DirtSpotBehaviour& spot(GameObject& o) {
  return o.addComponent<T>();
}

// An object the opener shows (true) or hides (false).
struct Effect {
  const char* field;
  bool shown;
};

struct OpenerCase {
  const char* name;
  MakeOpener make;
  MakeSpot guard;  // null: never ignored
  std::vector<Effect> objects;
  bool pulses;  // the toilet breathes; the others have an attention animation
  bool resetsScale;
  bool destroysCollider;  // the mirror; the others switch theirs off
  bool hidesFirstChild;
  bool hidesGuardIndicator;
};

void PrintTo(const OpenerCase& c, std::ostream* out) {
  *out << c.name;
}
std::string caseName(const ::testing::TestParamInfo<OpenerCase>& info) {
  return info.param.name;
}

const std::vector<OpenerCase> kOpeners{
    {.name = "OpenMirrorPopUp",
     .make = &opener<OpenMirrorPopUp>,
     .guard = &spot<Duster_childs>,
     .objects = {{"popup", true}},
     .pulses = false,
     .resetsScale = true,
     .destroysCollider = true,
     .hidesFirstChild = true,
     .hidesGuardIndicator = false},
    {.name = "TaoiletOPopUp",
     .make = &opener<TaoiletOPopUp>,
     .guard = nullptr,
     .objects = {{"popup", true}, {"popUp_grid", true}},
     .pulses = true,
     .resetsScale = false,
     .destroysCollider = false,
     .hidesFirstChild = false,
     .hidesGuardIndicator = false},
    {.name = "BedroomWindow",
     .make = &opener<BedroomWindow>,
     .guard = &spot<BedroomDusterChilds>,
     .objects = {{"grid", true}, {"popup", true}, {"dirt", false}},
     .pulses = false,
     .resetsScale = false,
     .destroysCollider = false,
     .hidesFirstChild = false,
     .hidesGuardIndicator = false},
    {.name = "DinningDoorPopUp",
     .make = &opener<DinningDoorPopUp>,
     .guard = &spot<DinningBroomChilds>,
     .objects = {{"jug", false}, {"salt", false}, {"popUp", true}, {"grid", true}},
     .pulses = false,
     .resetsScale = true,
     .destroysCollider = false,
     .hidesFirstChild = false,
     .hidesGuardIndicator = true},
    {.name = "KitchenPop",
     .make = &opener<KitchenPop>,
     .guard = &spot<KitchenBroomChilds>,
     .objects = {{"SinkPopUp", true}, {"SGrid", true}},
     .pulses = false,
     .resetsScale = false,
     .destroysCollider = false,
     .hidesFirstChild = false,
     .hidesGuardIndicator = false},
    {.name = "KitchenFrig",
     .make = &opener<KitchenFrig>,
     .guard = nullptr,
     .objects = {{"popUp", true}, {"PopGrid", false}},
     .pulses = false,
     .resetsScale = true,
     .destroysCollider = false,
     .hidesFirstChild = false,
     .hidesGuardIndicator = false},
};

std::vector<OpenerCase> guardedOpeners() {
  std::vector<OpenerCase> out;
  for (const auto& c : kOpeners) {
    if (c.guard) {
      out.push_back(c);
    }
  }
  return out;
}

std::vector<OpenerCase> unguardedOpeners() {
  std::vector<OpenerCase> out;
  for (const auto& c : kOpeners) {
    if (!c.guard) {
      out.push_back(c);
    }
  }
  return out;
}

constexpr Vec2 kOpenerAt{0, 2};
constexpr Vec3 kAnimatedScale{1.25f, 0.8f, 1};

// A room with one armed opener: its collider on, its attention animation (or,
// for the toilet, its scale pulse) running, left at a scale that the animation
// gave it, with a shine as its first child. Each object that the opener shows
// starts hidden and each that it hides starts shown. The guard's spot, when
// the opener has one, names the room's loading overlay and the door's hint.
class OpenerFixture : public CloseupFixture {
 protected:
  GameObject* opened = nullptr;
  GameObject* shine = nullptr;
  GameObject* loading = nullptr;
  GameObject* doorHint = nullptr;
  std::vector<GameObject*> objects;

  void build(const OpenerCase& c) {
    // A spot of another class, first in the scene, whose overlay shows: it
    // guards none of these openers.
    addSpot(&spot<Mop_Child>, "Mop spot", object("Other overlay"));
    if (c.guard) {
      loading = &object("Loading");
      loading->setActive(false);
      doorHint = &object("DoorHint");
      addSpot(c.guard, "Guard spot", *loading).Indicator = doorHint;
    }
    opened = &pickable("Opener", {kOpenerAt.x, kOpenerAt.y, 0}, 2);
    opened->setLocalScale(kAnimatedScale);
    shine = &object("Shine", {}, opened);
    auto& behaviour = c.make(*opened);
    if (c.pulses) {
      opened->addComponent<ScaleBtnEffect>();
    } else {
      opened->addComponent<engine::Animator>().clip.length = 1;
    }
    for (const Effect& e : c.objects) {
      auto& o = object(std::string("Close-up ") + e.field);
      o.setActive(!e.shown);
      wire(behaviour, e.field, o);
      objects.push_back(&o);
    }
    step();  // the opener finds its guard
    if (c.pulses) {
      opened->getComponent<ScaleBtnEffect>()->startTween();
    }
  }

  DirtSpotBehaviour& addSpot(MakeSpot make, const std::string& name, GameObject& overlay) {
    auto& o = object(name, {-8, -4, 0});
    o.addComponent<engine::SpriteRenderer>();
    auto& s = make(o);
    s.Loading = overlay;
    return s;
  }

  void pressOpener() { tap(kOpenerAt); }

  // Nothing of the close-up has changed, and the opener is still armed.
  void expectStillArmed(const OpenerCase& c) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      EXPECT_EQ(objects[i]->activeSelf(), !c.objects[i].shown) << c.objects[i].field;
    }
    EXPECT_TRUE(colliderOn(*opened));
    EXPECT_TRUE(shine->activeSelf());
    if (c.pulses) {
      EXPECT_TRUE(breathing(*opened));
    } else {
      EXPECT_TRUE(opened->getComponent<engine::Animator>()->enabled());
      EXPECT_EQ(opened->localScale(), kAnimatedScale);
    }
    if (doorHint) {
      EXPECT_TRUE(doorHint->activeSelf());
    }
  }

  void expectOpened(const OpenerCase& c) {
    for (std::size_t i = 0; i < objects.size(); ++i) {
      EXPECT_EQ(objects[i]->activeSelf(), c.objects[i].shown) << c.objects[i].field;
    }
    if (c.destroysCollider) {
      EXPECT_EQ(opened->getComponent<engine::BoxCollider2D>(), nullptr);
    } else {
      ASSERT_NE(opened->getComponent<engine::BoxCollider2D>(), nullptr);
      EXPECT_FALSE(colliderOn(*opened));
    }
    if (c.pulses) {
      EXPECT_FALSE(breathing(*opened));
      EXPECT_EQ(opened->localScale(), Vec3(1, 1, 1));
    } else {
      EXPECT_FALSE(opened->getComponent<engine::Animator>()->enabled());
      EXPECT_EQ(opened->localScale(), c.resetsScale ? Vec3(1, 1, 1) : kAnimatedScale);
    }
    EXPECT_EQ(shine->activeSelf(), !c.hidesFirstChild);
    if (doorHint) {
      EXPECT_EQ(doorHint->activeSelf(), !c.hidesGuardIndicator);
    }
  }
};

class OpenerTest : public OpenerFixture, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(OpenerTest, APressOpensTheCloseUpAndSpendsTheOpener) {
  build(GetParam());
  expectStillArmed(GetParam());
  pressOpener();
  expectOpened(GetParam());
}

TEST_P(OpenerTest, ASecondPressFindsNoColliderAndChangesNothing) {
  build(GetParam());
  pressOpener();
  // Whatever the close-up did since, the spent opener does not bring it back.
  for (GameObject* o : objects) {
    o->setActive(!o->activeSelf());
  }
  shine->setActive(true);
  pressOpener();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]->activeSelf(), !GetParam().objects[i].shown)
        << GetParam().objects[i].field;
  }
  EXPECT_TRUE(shine->activeSelf());
  EXPECT_FALSE(colliderOn(*opened));
}

INSTANTIATE_TEST_SUITE_P(Openers, OpenerTest, ::testing::ValuesIn(kOpeners), caseName);

// --- Guards ------------------------------------------------------------------

class GuardedOpenerTest : public OpenerFixture, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(GuardedOpenerTest, IgnoresPressesWhileTheOverlayShowsAndOpensOnceItIsGone) {
  build(GetParam());
  loading->setActive(true);
  pressOpener();
  pressOpener();
  expectStillArmed(GetParam());

  loading->setActive(false);
  pressOpener();
  expectOpened(GetParam());
}

TEST_P(GuardedOpenerTest, AnOverlayUnderAHiddenParentDoesNotShow) {
  build(GetParam());
  auto& overlayParent = object("Overlay canvas");
  loading->setParent(&overlayParent);
  loading->setActive(true);
  overlayParent.setActive(false);
  pressOpener();
  expectOpened(GetParam());
}

// Every spot of a task names the same overlay, so the opener asks the first
// spot of its class in the scene and no other.
TEST_P(GuardedOpenerTest, AsksTheFirstSpotOfItsClassOnly) {
  build(GetParam());
  auto& later = object("Later overlay");
  addSpot(GetParam().guard, "Later spot", later);

  later.setActive(false);
  loading->setActive(true);
  pressOpener();
  expectStillArmed(GetParam());

  later.setActive(true);
  loading->setActive(false);
  pressOpener();
  expectOpened(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Openers, GuardedOpenerTest, ::testing::ValuesIn(guardedOpeners()),
                         caseName);

// The bedroom's dusting task arms the window at once, while its own loading
// overlay still shows: the presses of those two seconds are ignored.
TEST_F(OpenerFixture, TheBedroomWindowArmedUnderItsOverlayWaitsForTheOverlayToGo) {
  const OpenerCase& window = kOpeners[2];
  ASSERT_STREQ(window.name, "BedroomWindow");
  build(window);
  opened->getComponent<engine::Animator>()->setEnabled(false);
  engine::setColliderEnabled(*opened, false);

  auto& duster = pickable("Duster", {-4, 0, 0}, 1);
  duster.setTag("Duster");
  duster.addComponent<Drag>();
  auto& moveit = object("Moveit", {-5, 0, 0});
  const int spots = BedroomDusterChilds::kTraits.spots;
  for (int i = 0; i < spots; ++i) {
    auto& s = addSpot(&spot<BedroomDusterChilds>, "Dust " + std::to_string(i), *loading);
    s.gameObject().setPosition({4, 0, 0});
    s.gameObject().getComponent<engine::SpriteRenderer>()->color.a = 0;  // already wiped
    collider(s.gameObject());
    hint("Hint", &s.gameObject());
    s.parent = duster;
    s.popupOpener = *opened;
    s.Moveit = moveit;
  }
  press({-4, 0});
  moveTo({4, 0});
  moveTo({4.2f, 0});  // the first contact step that finds them clean ends the task
  release({4.2f, 0});
  ASSERT_TRUE(loading->activeSelf());
  ASSERT_TRUE(colliderOn(*opened));
  ASSERT_TRUE(opened->getComponent<engine::Animator>()->enabled());

  pressOpener();
  expectStillArmed(window);

  seconds(2.1);
  ASSERT_FALSE(loading->activeSelf());
  pressOpener();
  expectOpened(window);
}

class UnguardedOpenerTest : public OpenerFixture,
                            public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(UnguardedOpenerTest, OpensWhateverOverlayShowsInTheRoom) {
  auto& overlay = object("Loading");
  addSpot(&spot<Duster_childs>, "Duster spot", overlay);
  addSpot(&spot<KitchenBroomChilds>, "Broom spot", overlay);
  build(GetParam());
  pressOpener();
  expectOpened(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Openers, UnguardedOpenerTest, ::testing::ValuesIn(unguardedOpeners()),
                         caseName);

}  // namespace
}  // namespace openertest
