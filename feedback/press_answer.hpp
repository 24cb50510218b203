#pragma once

#include <string>

#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// An answer to every press, in the frame the finger comes down, so that a
// child always sees that the game felt the touch:
//
// | what is pressed                         | answer                               |
// |-----------------------------------------|--------------------------------------|
// | a button                                | squashes a little and clicks softly  |
// | a button that cannot be pressed yet     | wobbles "not yet"                    |
// | a button to hold, let go too early      | wobbles (its ring runs back)         |
// | a thing that can be picked up and moved | lifts: grows a little, casts a shadow|
// | anything else that takes a touch        | wiggles (a tool in its holder, a     |
// |                                         | cupboard door, a mirror)             |
//
// Every answer moves only the picture (the object's pose): colliders, game
// rules and the state dump see nothing of it, and no other tween of the object
// is disturbed. One behaviour per scene watches every press; the scenes put it
// on their camera, which every scene has.
class PressAnswer final : public engine::Behaviour {
 public:
  enum class Answer { None, Squash, NotYet, Lift, Wiggle };

  static constexpr float kSquashSeconds = 0.16f;
  static constexpr float kSquashDepth = 0.12f;  // of the scale, at the deepest
  static constexpr float kWobbleSeconds = 0.45f;
  static constexpr float kWobbleDegrees = 12;
  static constexpr float kWiggleSeconds = 0.35f;
  static constexpr float kWiggleDegrees = 7;
  static constexpr float kLiftSeconds = 0.1f;
  static constexpr float kLiftScale = 1.1f;

  // The behaviours whose objects are picked up and carried by the finger.
  static bool carried(const engine::GameObject& object);

  void fields(engine::FieldVisitor& v) override;
  void awake() override;
  void onPressNotice(const engine::PressNotice& notice) override;

  // The last answer given, and to what (for tests and scripts).
  Answer lastAnswer() const { return last_; }
  engine::GameObject* lastAnswered() const { return answered_.get(); }
  // How many presses have been answered since the scene started.
  int answers() const { return answers_; }

  // The "not yet" wobble, for whatever refuses a child's wish.
  void wobble(engine::GameObject& object);

 private:
  void squash(engine::GameObject& object);
  void wiggle(engine::GameObject& object);
  void lift(engine::GameObject& object);
  void settle(engine::GameObject& object);
  // A turn of `degrees` that shakes `shakes` times and dies away over `seconds`.
  void shake(engine::GameObject& object, float degrees, float shakes, float seconds);
  void answered(Answer answer, engine::GameObject& object);

  Answer last_ = Answer::None;
  int answers_ = 0;
  engine::Ref<engine::GameObject> answered_;
  engine::Ref<engine::GameObject> lifted_;
  // What the dump shows: the answer's name and the path of what got it ("" before any).
  std::string lastAnswerName_ = "none";
  std::string answeredPath_;
};
