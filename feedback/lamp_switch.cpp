/*
 * Each tap flips the lit state, passes it to the glow if one is set, and plays the matching switch
 * sound when a sound manager exists.
 */
#include "feedback/lamp_switch.hpp"

#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "feedback/sound_manager.hpp"

void LampSwitch::fields(engine::FieldVisitor& v) {
  v.descendantField("glow", glow);
  v.state("lit", lit_);
}

void LampSwitch::onPointerDown() {
  lit_ = !lit_;
  if (glow) {
    glow->setActive(lit_);
  }
  if (SoundManager_Own* sounds = SoundManager_Own::Instance.get()) {
    if (lit_) {
      sounds->b_light_on();
    } else {
      sounds->b_light_off();
    }
  }
}

TIDYHOUSE_BEHAVIOUR(LampSwitch);
