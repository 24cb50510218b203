#pragma once

#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

namespace engine {
class GameObject;
}  // namespace engine

// A lamp of a room that a child may switch on and off with a tap, just for the fun of it: its
// glow shows or hides and the switch clicks (the sound manager's light sounds). It starts off.
class LampSwitch : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;

  engine::Ref<engine::GameObject> glow;  // below the lamp, shown while it is lit

 private:
  bool lit_ = false;
};
