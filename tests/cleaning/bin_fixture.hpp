#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/fixture.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "feedback/sound_manager.hpp"

// Shared by the bin and the placement tests: a room driven by the pointer and
// by frames of one physics step each, with a feedback manager whose sounds and
// bursts can be watched.
namespace binfixture {

using engine::GameObject;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;

using RefList = std::vector<Ref<GameObject>>;

// Reaches a behaviour's fields by the names the scene uses, the way a scene
// file would wire them, and tells scene fields from state.
class Wiring : public engine::FieldVisitor {
 public:
  std::vector<std::string> sceneFields;
  std::vector<std::string> stateFields;
  std::map<std::string, Ref<GameObject>*, std::less<>> objects;
  std::map<std::string, RefList*, std::less<>> lists;
  std::map<std::string, int*, std::less<>> ints;
  std::map<std::string, engine::ComponentSlot, std::less<>> components;

  explicit Wiring(engine::Behaviour& behaviour) { behaviour.fields(*this); }

  void field(std::string_view name, int& value) override {
    note(name);
    ints[std::string(name)] = &value;
  }
  void field(std::string_view name, float&) override { note(name); }
  void field(std::string_view name, bool&) override { note(name); }
  void field(std::string_view name, std::string&) override { note(name); }
  void field(std::string_view name, Vec3&) override { note(name); }
  void field(std::string_view name, engine::Color&) override { note(name); }
  void field(std::string_view name, Ref<GameObject>& value) override {
    note(name);
    objects[std::string(name)] = &value;
  }
  void field(std::string_view name, RefList& value) override {
    note(name);
    lists[std::string(name)] = &value;
  }
  void field(std::string_view name, engine::ClipRef&) override { note(name); }
  void field(std::string_view name, std::vector<engine::ClipRef>&) override { note(name); }
  void componentField(std::string_view name, const engine::ComponentSlot& slot) override {
    note(name);
    components.emplace(std::string(name), slot);
  }

  // Wires a reference field, of an object or of one of its components.
  void set(std::string_view name, GameObject& target) {
    if (auto it = objects.find(name); it != objects.end()) {
      *it->second = target;
    } else if (auto c = components.find(name); c != components.end()) {
      ASSERT_TRUE(c->second.assign(&target)) << name << " wants a " << c->second.typeName;
    } else {
      FAIL() << "no reference field " << name;
    }
  }
  void setList(std::string_view name, RefList value) {
    auto it = lists.find(name);
    ASSERT_NE(it, lists.end()) << "no list field " << name;
    *it->second = std::move(value);
  }
  int state(std::string_view name) const {
    auto it = ints.find(name);
    return it == ints.end() ? -1 : *it->second;
  }

 private:
  void note(std::string_view name) {
    (isStateField() ? stateFields : sceneFields).emplace_back(name);
  }
};

class CleaningRoom : public enginetest::EngineFixture {
 protected:
  static constexpr double kStep = 0.02;
  static constexpr int kLandedClip = 3;

  void SetUp() override { engine::BehaviourRegistry::instance().resetForSceneLoad(); }
  void TearDown() override { engine::BehaviourRegistry::instance().resetForSceneLoad(); }

  CleaningRoom() : EngineFixture(kStep) {}

  // Picks the object up at its centre and carries it to `to`; the finger stays down.
  void carry(GameObject& o, Vec2 to) {
    press(o.position().xy());
    moveTo(to);
  }

  // A behaviour created by its registered class name, as a scene file would.
  template <class T = engine::Behaviour>
  T& attach(GameObject& o, std::string_view type) {
    auto created = engine::BehaviourRegistry::instance().create(type);
    EXPECT_TRUE(created) << type << " is not registered";
    auto* typed = dynamic_cast<T*>(created.get());
    EXPECT_TRUE(typed) << type;
    o.addComponent(std::move(created));
    return *typed;
  }

  engine::SpriteRenderer& sprite(GameObject& o, int order) {
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.sortingOrder = order;
    return s;
  }

  // A hint indicator: hidden until something starts its blink.
  GameObject& hint(GameObject& owner) {
    auto& h = object("Hint", {}, &owner);
    sprite(h, owner.getComponent<engine::SpriteRenderer>()->sortingOrder + 1);
    h.addComponent<fadeinout>();
    h.setActive(false);
    return h;
  }

  // A draggable piece: sprite, collider, drag and, as its first child, its hint.
  GameObject& piece(const std::string& name, const std::string& tag, Vec3 at) {
    auto& p = object(name, at);
    p.setTag(tag);
    sprite(p, 1);
    collider(p, {0.5f, 0.5f});
    p.addComponent<Drag>();
    hint(p);
    return p;
  }

  // The scene's feedback manager, with one watched burst for all eight slots
  // and the item-landed sound at its place in the click sounds.
  void feedback() {
    auto& manager = object("Feedback");
    source_ = &manager.addComponent<engine::AudioSource>();
    auto& sounds = manager.addComponent<SoundManager_Own>();
    auto& burst = object("Burst", {-20, -20, 0});
    burst_ = &burst.addComponent<engine::ParticleSystem>();
    for (auto* slot :
         {&sounds.Collision, &sounds.Collision1, &sounds.Collision2, &sounds.Collision3,
          &sounds.Collision4, &sounds.Collision5, &sounds.Collision6, &sounds.Collision7}) {
      *slot = *burst_;
    }
    for (int i = 0; i <= kLandedClip; ++i) {
      sounds.clickSound.push_back(std::make_shared<engine::AudioClip>(
          engine::AudioClip{i == kLandedClip ? "landed" : "click", 0.3}));
    }
  }
  // How many times the item-landed sound has started.
  int landings() const {
    return source_->clip && source_->clip->name == "landed"
               ? static_cast<int>(source_->playSerial())
               : 0;
  }
  Vec3 burstAt() const { return burst_->gameObject().position(); }
  bool bursting() const { return burst_->isPlaying(); }

  static bool listed(const RefList& list, const GameObject* entry) {
    for (const auto& r : list) {
      if (r.get() == entry) {
        return true;
      }
    }
    return false;
  }

 private:
  engine::AudioSource* source_ = nullptr;
  engine::ParticleSystem* burst_ = nullptr;
};

inline void expectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

}  // namespace binfixture
