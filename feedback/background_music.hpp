#pragma once

#include "engine/component.hpp"
#include "engine/object.hpp"

// Keeps the background music going across the whole game. The music is an
// audio source on the same object, set in the scene to loop and to start when
// created; this behaviour only decides which music object lives. The first
// one survives every later load, and the copy found again when the player
// comes back to its scene removes itself at once, so the music never restarts.
class BgSoundController : public engine::Behaviour {
 public:
  static const engine::Ref<BgSoundController>& Instance() { return instance; }

  void fields(engine::FieldVisitor& v) override;
  void awake() override;

 private:
  static inline engine::Ref<BgSoundController> instance;
};
