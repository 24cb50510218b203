#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/math.hpp"
#include "engine/physics.hpp"

// The rule that every scrubbed target shares: a tool rubs only while it
// moves. Between two contact steps a move of 0.1 units or less is a tool at
// rest; a longer move counts, and the next move is measured from there, so
// slow rubbing adds up to a move.
namespace scrub {

inline constexpr float kMoveThreshold = 0.1f;
// A tool this fast (a tenth of a unit every physics step) rubs all the time it
// moves; a slower one rubs for the share of the time that its speed is of this.
inline constexpr float kFullRubSpeed =
    kMoveThreshold / static_cast<float>(engine::Physics::kFixedStep);

// True when the tool, now at `toolAt`, has moved on from `last`; `last` then
// becomes `toolAt`.
inline bool movedOn(engine::Vec3& last, engine::Vec3 toolAt) {
  if (engine::distance(toolAt, last) <= kMoveThreshold) {
    return false;
  }
  last = toolAt;
  return true;
}

// How long a tool has rubbed a target, whatever the frame rate. The finger, and
// the tool with it, moves once a frame, while contacts come in fixed steps of
// 0.02 s: none, one or several a frame. So when a step finds that the tool
// moved on (movedOn), it credits the frame time since the previous move, or
// the time that the path the tool took since then (there and back included)
// takes at `kFullRubSpeed` when that is shorter; never more than a frame and a
// step, so a tool that rested and then jumps rubs no longer than that. A
// frame's update spends what its steps credited. The same path over the same
// time then rubs as long at 20 frames a second as at 144, and at 60 as the
// one-step-a-frame rule always did for a brisk rub.
class RubClock {
 public:
  enum class Step {
    Moved,   // the tool moved on: it rubs
    Rested,  // a frame has gone by without a move: the tool is at rest
    Same,    // no move since a move in this same frame: nothing to tell yet
  };

  // The tool came onto the target at `toolAt`: its time counts from this frame.
  void begin(const engine::Time& time, engine::Vec3 toolAt) {
    movedAt_ = time.time;
    seenAt_ = toolAt;
    path_ = 0;
  }

  // One contact step with the tool at `toolAt`; `last` is where the target
  // last saw it move (see movedOn). `rubbing` is set on a move and cleared at
  // rest.
  Step step(bool& rubbing, engine::Vec3& last, engine::Vec3 toolAt, const engine::Time& time) {
    path_ += engine::distance(toolAt, seenAt_);
    seenAt_ = toolAt;
    if (!movedOn(last, toolAt)) {
      if (time.time <= movedAt_) {
        return Step::Same;
      }
      rubbing = false;
      return Step::Rested;
    }
    rubbing = true;
    const double longest = time.deltaTime + engine::Physics::kFixedStep;
    const double since = std::min(time.time - movedAt_, longest);
    movedAt_ = time.time;
    credited_ += std::min(std::exchange(path_, 0.0f) / kFullRubSpeed, static_cast<float>(since));
    return Step::Moved;
  }

  // The rubbing seconds credited since the last call.
  float spend() { return std::exchange(credited_, 0.0f); }

  // The tool left, or the target is done: what was credited is dropped.
  void stop() { credited_ = 0; }

 private:
  double movedAt_ = 0;
  engine::Vec3 seenAt_;
  float path_ = 0;  // since the last move
  float credited_ = 0;
};

// Changes the sprite's alpha by `delta`; rubbing washes any tint out with the
// dirt, so the colour becomes white with the new alpha.
inline void addAlpha(engine::SpriteRenderer& sprite, float delta) {
  sprite.color = {1, 1, 1, sprite.color.a + delta};
}

// One frame of a fade that runs while `rubbing` is set: the sprite loses
// `delta` alpha (what the frame's rubbing time is worth), and once it is
// transparent the rubbing is over.
inline void fadeStep(engine::SpriteRenderer& sprite, bool& rubbing, float delta) {
  if (!rubbing || delta <= 0) {
    return;
  }
  if (sprite.color.a > 0) {
    addAlpha(sprite, -delta);
  } else {
    rubbing = false;
  }
}

// One frame of foam that a scrub builds up and a rinse washes away, by `delta` (what the frame's
// rubbing time is worth): while `building` the foam grows towards opaque, while `washing` it fades
// together with `washedWith` until it is gone; each flag clears itself at its end. The first foam
// sprite decides, the others change with it.
inline void foamStep(std::initializer_list<engine::SpriteRenderer*> foam,
                     std::initializer_list<engine::SpriteRenderer*> washedWith, bool& building,
                     bool& washing, float delta) {
  if (delta <= 0) {
    return;
  }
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
