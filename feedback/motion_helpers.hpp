#pragma once

#include <string>

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"
#include "engine/tween.hpp"

// Small behaviours that scenes put on objects to catch a child's eye or to
// give decoration a little life: a breathing scale pulse on what should be
// pressed next, a blink between two pictures, a pressable object that sends a
// message, and three one-tween movers (move, rotate, scale).

// The scale pulse: an endless shrink-and-grow of the object, from the scale it
// has when the pulse starts. The toilet's board and targets use it, and the
// mirror close-up starts it on the toilet.
class ScaleBtnEffect final : public engine::Behaviour {
 public:
  // How far the normal and the small pulse shrink the scale.
  static constexpr float kDepth = 0.2f;
  static constexpr float kDustDepth = 0.1f;

  float a = 0.5f;  // seconds of one shrink (and of one grow)

  void fields(engine::FieldVisitor& v) override;
  static void operations(engine::OperationTable<ScaleBtnEffect>& ops);

  void startTween();
  void startTween_dust();
  // Kills every move, turn and scale of the object, then leaves it at scale 1,
  // whatever its scale was before the pulse.
  void stopItween();

 private:
  void pulse(float depth);
};

// The object's scale pulse, or null when it has none (or there is no object).
ScaleBtnEffect* pulseOf(engine::GameObject* object);
// Starts or stops the object's pulse, if it has one.
void startPulse(engine::GameObject& object);
void stopPulse(engine::GameObject& object);
// A board hands a step on: `done` (if any) is spent, `next` (if any) opens and starts to pulse.
void passToNextButton(engine::GameObject* done, engine::GameObject* next);

// Flips its sprite between two pictures every `speed` seconds, for as long as
// it exists (the menu's sponge blinks with it).
class BlinkingEffect final : public engine::Behaviour {
 public:
  std::string first;   // art file, e.g. "menu/character.svg"
  std::string second;  // empty: the picture never changes, the clock still ticks
  float speed = 0.5f;

  void fields(engine::FieldVisitor& v) override;
  void start() override;
  static void operations(engine::OperationTable<BlinkingEffect>& ops);

  void PlayEffect();

 private:
  engine::Ref<engine::SpriteRenderer> renderer_;
};

// A pressable object that sends the message `methodName` to every behaviour of
// `targetObject` that has such an operation, with `parameterInt` as its
// argument unless that is -1.
class MyButton final : public engine::Behaviour {
 public:
  static constexpr int kNoArgument = -1;

  engine::Ref<engine::GameObject> targetObject;
  std::string methodName;
  int parameterInt = kNoArgument;

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
};

// The loop kinds of the tween helpers, numbered as the scenes write them.
enum class HelperLoop { none = 0, restart = 1, pingPong = 2, toAndFro = 3 };

enum class HelperProperty { Position, Rotation, Scale };

// What tells one tween helper class from another.
struct TweenHelperTraits {
  HelperProperty property;
  const char* endField;  // the scene's name of the end value
};

// One configured tween, played on the helper's own object when it starts. The
// three helper classes are this one behaviour with a row of traits each.
//
// Only the mover has `islocal` and `playOnce`. A mover with `playOnce` set does
// not play when it starts; when `PlayTween` is called it makes a single trip
// instead of the configured loop: out to (or in from) the end point, a wait of
// `time`, then on towards where the object was when the trip began, with the
// same duration, delay, ease and coordinates. A scene binding can call it to
// send something there and back once.
class TweenHelperBehaviour : public engine::Behaviour {
 public:
  // Directions: 0 tweens to the end value, 1 starts there and comes back.
  static constexpr int kTo = 0;
  static constexpr int kFrom = 1;

  int EaseType = 21;  // linear
  int loopType = static_cast<int>(HelperLoop::none);
  int toTransform = kTo;
  float time = 1;
  float delay = 0;
  engine::Vec3 end;  // x and y are used (all three for a rotation)
  bool islocal = false;
  bool playOnce = false;

  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void update() override;

  void PlayTween();

 protected:
  explicit TweenHelperBehaviour(const TweenHelperTraits& traits) : traits_(traits) {}

 private:
  bool moves() const { return traits_.property == HelperProperty::Position; }
  bool inLocalSpace() const { return moves() && islocal; }
  engine::Vec3 current() const;
  void set(engine::Vec3 value);
  // The end value: x and y from `end`, z as it is now (rotations take all three).
  engine::Vec3 endValue() const;
  engine::TweenHandle tweenTo(engine::Vec3 target);
  void shape(engine::TweenHandle& tween, bool looped) const;
  void playSingleTrip();

  const TweenHelperTraits& traits_;
};

template <class Derived>
class TweenHelper : public TweenHelperBehaviour {
 public:
  static void operations(engine::OperationTable<Derived>& ops) {
    ops.add("PlayTween", &Derived::PlayTween);
  }

 protected:
  TweenHelper() : TweenHelperBehaviour(Derived::kTraits) {}
};

class TweenMoveHelper final : public TweenHelper<TweenMoveHelper> {
 public:
  static const TweenHelperTraits kTraits;
  enum Direction { MoveTo = kTo, MoveFrom = kFrom };
  // Set until the first mover's frame update runs.
  static inline bool playTweenForOnce = true;
};

class TweenRotateHelper final : public TweenHelper<TweenRotateHelper> {
 public:
  static const TweenHelperTraits kTraits;
  enum Direction { RotateTo = kTo, RotateFrom = kFrom };
};

class TweenScaleHelper final : public TweenHelper<TweenScaleHelper> {
 public:
  static const TweenHelperTraits kTraits;
  enum Direction { ScaleTo = kTo, ScaleFrom = kFrom };
};
