#include "feedback/background_music.hpp"

#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/registry.hpp"

void BgSoundController::fields(engine::FieldVisitor& v) {
  bool surviving = instance.get() == this;
  v.state("surviving", surviving);
}

void BgSoundController::awake() {
  BgSoundController* first = instance.get();
  if (first && first != this && !first->gameObject().destroyPending()) {
    // The copy goes with its music before a note of it is heard.
    engine().destroy(gameObject());
    return;
  }
  instance = this;
  engine().surviveLoads(gameObject());
}

TIDYHOUSE_BEHAVIOUR(BgSoundController);
