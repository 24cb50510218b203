#pragma once

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/math.hpp"

namespace engine {

// One animated property of the animator's own object, keyed in time.
struct AnimationCurve {
  enum class Property { LocalPosition, LocalScale, LocalRotation, SpriteAlpha };
  struct Key {
    float time = 0;
    Vec3 value;  // SpriteAlpha uses x
  };
  Property property = Property::LocalScale;
  std::vector<Key> keys;

  Vec3 sample(float time) const;
};

struct AnimationEvent {
  float time = 0;
  OperationCall call;  // without a target it calls the animator's own object
};

struct AnimationClip {
  float length = 1;
  bool loop = true;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;
};

// Plays its clip while enabled on an active object; raises the clip's events
// (an event at the clip's length is its end event) on its own object.
class Animator : public Component {
 public:
  static constexpr std::string_view kTypeName = "Animator";
  std::string_view typeName() const override { return kTypeName; }
  void fields(FieldVisitor& v) override;

  AnimationClip clip;

  float time() const { return time_; }
  bool finished() const { return finished_; }
  void rewind() { time_ = 0, finished_ = false; }

  void advance(float seconds);

 private:
  void apply();
  void raiseEvents(float from, float to);

  float time_ = 0;
  bool finished_ = false;
};

}  // namespace engine
