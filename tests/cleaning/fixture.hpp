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

namespace holdertest {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

using RefList = std::vector<Ref<GameObject>>;

// Sees what a behaviour declares: which names are scene fields and which are
// state, and where each list of objects lives, so that a test can fill a
// holder's `dumylist` or look at its class-wide list without naming its class.
class FieldProbe : public engine::FieldVisitor {
 public:
  std::vector<std::string> sceneFields;
  std::vector<std::string> stateFields;
  std::map<std::string, RefList*, std::less<>> lists;

  void field(std::string_view name, int&) override { note(name); }
  void field(std::string_view name, float&) override { note(name); }
  void field(std::string_view name, bool&) override { note(name); }
  void field(std::string_view name, std::string&) override { note(name); }
  void field(std::string_view name, Vec3&) override { note(name); }
  void field(std::string_view name, engine::Color&) override { note(name); }
  void field(std::string_view name, Ref<GameObject>&) override { note(name); }
  void field(std::string_view name, RefList& value) override {
    note(name);
    lists[std::string(name)] = &value;
  }
  void field(std::string_view name, engine::ClipRef&) override { note(name); }
  void field(std::string_view name, std::vector<engine::ClipRef>&) override { note(name); }
  void componentField(std::string_view name, const engine::ComponentSlot&) override { note(name); }

 private:
  void note(std::string_view name) {
    (isStateField() ? stateFields : sceneFields).emplace_back(name);
  }
};

inline FieldProbe probe(engine::Behaviour& behaviour) {
  FieldProbe p;
  behaviour.fields(p);
  return p;
}

// A room with pointer and frames. Each frame is one physics step (0.02 s), and
// every test starts with the holder lists as a fresh scene load leaves them.
class CleaningFixture : public enginetest::EngineFixture {
 protected:
  static constexpr double kStep = 0.02;

  void SetUp() override { engine::BehaviourRegistry::instance().resetForSceneLoad(); }
  void TearDown() override { engine::BehaviourRegistry::instance().resetForSceneLoad(); }

  void step(int count = 1) { frames(count, kStep); }
  void press(Vec2 at) {
    engine.input().pointerDown(at);
    step();
  }
  void moveTo(Vec2 at) {
    engine.input().pointerMove(at);
    step();
  }
  void release(Vec2 at) {
    engine.input().pointerUp(at);
    step();
  }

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
