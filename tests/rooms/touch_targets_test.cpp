// Every scene of the game walked for targets that are too small for a child's
// finger: everything a press does something to (a button, a tool, a thing to
// put back, a close-up's opener) answers a touch at least kMinTouchSize across
// (44 CSS px on a phone), and a finger anywhere on that area reaches it unless
// another target's centre is nearer or something drawn above covers the spot.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/input.hpp"
#include "engine/registry.hpp"
#include "room_fixture.hpp"

namespace roomtest {
namespace {

struct SceneCase {
  const char* name;
  int scene;
  std::vector<std::string_view> closeups;
};

void PrintTo(const SceneCase& scene, std::ostream* os) {
  *os << scene.name;
}

const std::vector<SceneCase> kScenes{
    {"MainMenu", kMainMenu, {}},
    {"RoomSelection", 1, {}},
    {"Loading", 2, {}},
    {"Bathroom", kBathroom, {"/Mirror Closeup", "/Toilet Closeup"}},
    {"DiningRoom", kDiningRoom, {}},
    {"Kitchen", kKitchen, {"/Sink Closeup", "/Pipe Closeup", "/Fridge Closeup"}},
    {"Bedroom", kBedroom, {"/Window Closeup"}},
};

// 44 CSS px on the phone's screen, 390 CSS px high for the picture's 10 units.
constexpr float kFinger = 44.0f / 39.0f;
constexpr float kHalfScreenWidth = 5.0f * 16 / 9;
constexpr float kHalfScreenHeight = 5.0f;

class TouchTargets : public RoomFixture, public ::testing::WithParamInterface<SceneCase> {
 protected:
  void SetUp() override {
    loadRoom(GetParam().scene);
    seconds(3);  // buttons that pop in are in
    const auto order = engine.objectsInHierarchyOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
      orderOf_[order[i]] = i;
    }
  }

  // Classes whose press does something, whether armed now or not.
  static bool pressable(const GameObject& object) {
    const auto& registry = engine::BehaviourRegistry::instance();
    const auto behaviours = object.getComponents<engine::Behaviour>();
    return std::any_of(behaviours.begin(), behaviours.end(),
                       [&](const auto* b) { return registry.answersPointer(*b); });
  }

  static bool onScreen(Vec2 p) {
    return std::abs(p.x) < kHalfScreenWidth && std::abs(p.y) < kHalfScreenHeight;
  }
  // Points just inside the edges and corners of `area`.
  static std::vector<Vec2> probes(const engine::Rect& area) {
    constexpr float kInset = 0.02f;
    const float x0 = area.minX + kInset, x1 = area.maxX - kInset;
    const float y0 = area.minY + kInset, y1 = area.maxY - kInset;
    const Vec2 c = area.center();
    return {{x0, y0}, {c.x, y0}, {x1, y0}, {x0, c.y}, {x1, c.y}, {x0, y1}, {c.x, y1}, {x1, y1}};
  }
  static float from(Vec2 centre, Vec2 p) {
    return engine::distance(Vec3{centre.x, centre.y, 0}, Vec3{p.x, p.y, 0});
  }

  bool coveredInWorld(const GameObject& object, Vec2 p) {
    const int order = engine::pickOrderOf(object);
    for (auto* c : engine.active<engine::BoxCollider2D>()) {
      if (&c->gameObject() != &object && c->pickOrder() > order && c->bounds().contains(p)) {
        return true;
      }
    }
    return false;
  }
  // The UI element under the finger is drawn above the button, not part of it.
  bool coveredInUi(const GameObject& button, const GameObject* under) const {
    if (!under) {
      return false;
    }
    for (const GameObject* o = under; o; o = o->parent()) {
      if (o == &button) {
        return false;
      }
    }
    return orderOf_.at(under) > orderOf_.at(&button);
  }

  // Probes what can be pressed now below `under` (a path prefix) at points on the edge of its
  // finger-sized area; returns the misses.
  std::vector<std::string> missedTargets(const std::string& under) {
    std::vector<std::string> missed;
    for (GameObject* object : engine.objectsInHierarchyOrder()) {
      if (!object->activeInHierarchy() || !object->path().starts_with(under)) {
        continue;
      }
      auto* button = object->getComponent<engine::Button>();
      auto* collider = object->getComponent<engine::BoxCollider2D>();
      const bool uiTarget =
          button && button->enabled() && button->interactable && button->bounds().width() > 0;
      const bool worldTarget =
          !button && collider && collider->enabled() && engine.answersPointer(*object);
      if (!uiTarget && !worldTarget) {
        continue;
      }
      const engine::Rect drawn = uiTarget ? button->bounds() : collider->bounds();
      const engine::Rect area = engine::Rect::around(
          drawn.center(), {std::max(drawn.width(), kFinger), std::max(drawn.height(), kFinger)});
      for (Vec2 p : probes(area)) {
        if (!onScreen(p)) {
          continue;
        }
        const auto reached = engine.pressTargetAt(p);
        bool fine = false;
        if (uiTarget) {
          fine = reached.button == button ||
                 (reached.button &&
                  from(reached.button->bounds().center(), p) <= from(drawn.center(), p)) ||
                 coveredInUi(*object, reached.uiUnder);
        } else if (reached.object == object) {
          fine = true;
        } else if (reached.coveredByUi || coveredInWorld(*object, p)) {
          fine = true;
        } else if (reached.object) {
          const auto* other = reached.object->getComponent<engine::BoxCollider2D>();
          fine = other && from(other->bounds().center(), p) <= from(drawn.center(), p);
        }
        if (!fine) {
          missed.push_back(object->path() + " at " + std::to_string(p.x) + ", " +
                           std::to_string(p.y));
        }
      }
    }
    return missed;
  }

  std::map<const GameObject*, std::size_t> orderOf_;
};

// Everything a child can press or pick up, shown now or later, has a touch area of a
// finger's size: a collider to be found by, of a size that is not nothing.
TEST_P(TouchTargets, EveryPressableThingHasAFingerSizedTouchArea) {
  std::vector<std::string> small;
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    if (pressable(*object)) {
      const auto* collider = object->getComponent<engine::BoxCollider2D>();
      const engine::Rect area = collider ? engine::touchArea(collider->bounds()) : engine::Rect{};
      if (std::min(area.width(), area.height()) < kFinger) {
        small.push_back(object->path() + (collider ? " (collider of no size)" : " (no collider)"));
      }
    }
    const auto* button = object->getComponent<engine::Button>();
    const Vec3 scale = object->lossyScale();
    const bool poppingIn = scale.x == 0 || scale.y == 0;
    if (button && !poppingIn) {
      const engine::Rect area = engine::touchArea(button->bounds());
      if (std::min(area.width(), area.height()) < kFinger) {
        small.push_back(object->path() + " (button of no size)");
      }
    }
  }
  EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
}

// A finger anywhere on the touch area of what can be pressed right now reaches it, unless
// another target's centre is nearer or something drawn above covers that spot.
TEST_P(TouchTargets, AFingerAnywhereOnATouchAreaReachesItsTarget) {
  const auto missed = missedTargets("/");
  EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

// The same in each close-up, opened over its room with every piece a child can take armed.
TEST_P(TouchTargets, AFingerAnywhereOnATouchAreaInACloseUpReachesItsTarget) {
  for (std::string_view root : GetParam().closeups) {
    SCOPED_TRACE(root);
    GameObject& closeup = at(root);
    closeup.setActive(true);
    for (GameObject* object : engine.objectsInHierarchyOrder()) {
      if (object->path().starts_with(root)) {
        for (auto* behaviour : object->getComponents<engine::Behaviour>()) {
          if (engine::BehaviourRegistry::instance().answersPointer(*behaviour)) {
            behaviour->setEnabled(true);
            engine::setColliderEnabled(*object, true);
            for (GameObject* o = object; o != &closeup; o = o->parent()) {
              o->setActive(true);
            }
          }
        }
      }
    }
    step();
    const auto missed = missedTargets(std::string(root) + "/");
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
    closeup.setActive(false);
    step();
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, TouchTargets, ::testing::ValuesIn(kScenes),
                         [](const auto& scene) { return std::string(scene.param.name); });

}  // namespace
}  // namespace roomtest
