#pragma once

#include <initializer_list>

#include "engine/components.hpp"
#include "engine/math.hpp"

// The rule that every scrubbed target shares: a tool rubs only while it
// moves. Between two contact steps a move of 0.1 units or less is a tool at
// rest; a longer move counts, and the next move is measured from there, so
// slow rubbing adds up to a move.
namespace scrub {

inline constexpr float kMoveThreshold = 0.1f;

// True when the tool, now at `toolAt`, has moved on from `last`; `last` then
// becomes `toolAt`.
inline bool movedOn(engine::Vec3& last, engine::Vec3 toolAt) {
  if (engine::distance(toolAt, last) <= kMoveThreshold) {
    return false;
  }
  last = toolAt;
  return true;
}

// Changes the sprite's alpha by `delta`; rubbing washes any tint out with the
// dirt, so the colour becomes white with the new alpha.
inline void addAlpha(engine::SpriteRenderer& sprite, float delta) {
  sprite.color = {1, 1, 1, sprite.color.a + delta};
}

// One frame of a fade that runs while `rubbing` is set: the sprite loses
// `delta` alpha, and once it is transparent the rubbing is over.
inline void fadeStep(engine::SpriteRenderer& sprite, bool& rubbing, float delta) {
  if (!rubbing) {
    return;
  }
  if (sprite.color.a > 0) {
    addAlpha(sprite, -delta);
  } else {
    rubbing = false;
  }
}

// One frame of foam that a scrub builds up and a rinse washes away: while `building` the foam
// grows towards opaque, while `washing` it fades together with `washedWith` until it is gone;
// each flag clears itself at its end. The first foam sprite decides, the others change with it.
inline void foamStep(std::initializer_list<engine::SpriteRenderer*> foam,
                     std::initializer_list<engine::SpriteRenderer*> washedWith, bool& building,
                     bool& washing, float delta) {
  const engine::SpriteRenderer& lead = **foam.begin();
  const auto change = [](std::initializer_list<engine::SpriteRenderer*> sprites, float by) {
    for (engine::SpriteRenderer* sprite : sprites) {
      if (sprite) {
        addAlpha(*sprite, by);
      }
    }
  };
  if (building) {
    if (lead.color.a < 1) {
      change(foam, delta);
    } else {
      building = false;
    }
  }
  if (washing) {
    if (lead.color.a > 0) {
      change(foam, -delta);
      change(washedWith, -delta);
    } else {
      washing = false;
    }
  }
}

}  // namespace scrub
