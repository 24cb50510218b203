#include "engine/animation.hpp"

#include <algorithm>

#include "engine/fields.hpp"
#include "engine/game_object.hpp"

namespace engine {

// Keys must be in ascending time, as the scan stops at the first key not before `time`. Outside
// the keys the end values hold; between keys at 0 and 2, time 0.5 blends by 0.25.
Vec3 AnimationCurve::sample(float time) const {
  if (keys.empty()) {
    return {};
  }
  if (time <= keys.front().time) {
    return keys.front().value;
  }
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      float span = b.time - a.time;
      return lerp(a.value, b.value, span > 0 ? (time - a.time) / span : 1);
    }
  }
  return keys.back().value;
}

void Animator::advance(float seconds) {
  // With a length of 0 the wrap below would subtract forever.
  if (finished_ || clip.length <= 0) {
    return;
  }
  float from = time_;
  float to = time_ + seconds;
  if (to >= clip.length) {
    raiseEvents(from, clip.length);
    // An end event that switches the animation off (a panel's entrance) leaves
    // it in its last pose rather than at the start of its next loop.
    if (!enabled() || !gameObject().activeInHierarchy()) {
      // The next range then starts after the end event, so it isn't raised again on resuming.
      time_ = clip.length;
      apply();
      return;
    }
    if (clip.loop) {
      while (to >= clip.length) {
        to -= clip.length;
      }
      // Starting at -1 includes events at time 0. With length 1, 0.75 plus 0.5 raises (0.75, 1],
      // then (-1, 0.25].
      raiseEvents(-1, to);
    } else {
      to = clip.length;
      finished_ = true;
    }
  } else {
    raiseEvents(from, to);
  }
  time_ = to;
  apply();
}

void Animator::raiseEvents(float from, float to) {
  for (const auto& event : clip.events) {
    // An event fires when the play head passes it: (from, to].
    if (event.time > from && event.time <= to) {
      // An event names the object it calls, or else calls the animated object itself.
      OperationCall call = event.call;
      if (!call.target) {
        call.target = gameObject();
      }
      invokeCall(call);
    }
  }
}

void Animator::apply() {
  auto& object = gameObject();
  for (const auto& curve : clip.curves) {
    Vec3 value = curve.sample(time_);
    switch (curve.property) {
      case AnimationCurve::Property::LocalPosition:
        object.setLocalPosition(value);
        break;
      case AnimationCurve::Property::LocalScale:
        object.setLocalScale(value);
        break;
      case AnimationCurve::Property::LocalRotation:
        object.setLocalRotation(value);
        break;
      case AnimationCurve::Property::SpriteAlpha:
        if (auto* sprite = object.getComponent<SpriteRenderer>()) {
          sprite->color.a = value.x;
        }
        break;
    }
  }
}

void Animator::fields(FieldVisitor& v) {
  v.field("clip", clip);
}

}  // namespace engine
