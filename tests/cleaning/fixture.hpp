#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/fixture.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "support/field_probe.hpp"

namespace holdertest {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

using RefList = std::vector<Ref<GameObject>>;

using testsupport::FieldProbe;

inline FieldProbe probe(engine::Behaviour& behaviour) {
  return testsupport::probeFields(behaviour);
}

// A room with pointer and frames. Each frame is one physics step (0.02 s), and
// every test starts with the holder lists as a fresh scene load leaves them.
class CleaningFixture : public enginetest::EngineFixture {
 protected:
  static constexpr double kStep = 0.02;

  CleaningFixture() : EngineFixture(kStep) {}

  void SetUp() override { engine::BehaviourRegistry::instance().resetForSceneLoad(); }
  void TearDown() override { engine::BehaviourRegistry::instance().resetForSceneLoad(); }

  // Something the finger can pick up: a sprite with a collider.
  GameObject& pickable(const std::string& name, Vec3 at = {}, int sortingOrder = 0) {
    auto& o = object(name, at);
    o.addComponent<engine::SpriteRenderer>().sortingOrder = sortingOrder;
    collider(o);
    return o;
  }

  // A hint indicator far from the tools, so that it never takes a press.
  GameObject& hint(const std::string& name, GameObject* parent = nullptr) {
    auto& o = object(name, {40, 40, 0}, parent);
    o.addComponent<engine::SpriteRenderer>();
    o.addComponent<fadeinout>();
    return o;
  }
  static fadeinout& blinkOf(GameObject& o) { return *o.getComponent<fadeinout>(); }
  static engine::SpriteRenderer& spriteOf(GameObject& o) {
    return *o.getComponent<engine::SpriteRenderer>();
  }
  bool pulsing(GameObject& o) { return engine.tweens().isTweening(spriteOf(o)); }

  static RefList refs(std::initializer_list<GameObject*> objects) {
    RefList out;
    for (GameObject* o : objects) {
      out.emplace_back(o);
    }
    return out;
  }
};

}  // namespace holdertest
