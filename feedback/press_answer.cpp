/*
 * Turns press notices from the input system into short tweens of the touched object's pose, and
 * records which answer was given. After awake has registered the behaviour, onPressNotice chooses
 * by the kind of notice, by whether the object is a button and by whether an enabled carrier sits
 * on it. An answer records itself through answered, sets its first pose at once and leaves the
 * rest to a tween. A lift lasts beyond its tween: lifted_ holds the object until its release
 * settles it.
 */
#include "feedback/press_answer.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/tween.hpp"
#include "feedback/sound_manager.hpp"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The behaviours that let the finger carry their object: a thing, a tool, a
// piece of garbage (Drag) or an icon out of a list (DumoDrag).
constexpr std::array<std::string_view, 2> kCarriers{"Drag", "DumoDrag"};

std::string_view nameOf(PressAnswer::Answer answer) {
  switch (answer) {
    case PressAnswer::Answer::Squash:
      return "squash";
    case PressAnswer::Answer::NotYet:
      return "not yet";
    case PressAnswer::Answer::Lift:
      return "lift";
    case PressAnswer::Answer::Wiggle:
      return "wiggle";
    case PressAnswer::Answer::None:
      break;
  }
  return "none";
}

}  // namespace

// Compares type names, so a renamed carrier must be renamed in kCarriers too. A disabled carrier
// does not count: its object wiggles instead of lifting.
bool PressAnswer::carried(const engine::GameObject& object) {
  for (auto* behaviour : object.getComponents<engine::Behaviour>()) {
    for (std::string_view carrier : kCarriers) {
      if (behaviour->typeName() == carrier && behaviour->isActiveAndEnabled()) {
        return true;
      }
    }
  }
  return false;
}

void PressAnswer::fields(engine::FieldVisitor& v) {
  v.state("lastAnswer", lastAnswerName_);
  v.state("lastAnswered", answeredPath_);
  v.state("answers", answers_);
}

void PressAnswer::awake() {
  engine().input().watchPresses(*this);
}

void PressAnswer::onPressNotice(const engine::PressNotice& notice) {
  using Kind = engine::PressNotice::Kind;
  engine::GameObject& object = *notice.object;
  switch (notice.kind) {
    case Kind::Pressed:
      if (notice.button) {
        squash(object);
        if (SoundManager_Own* sounds = SoundManager_Own::Instance.get()) {
          sounds->PressClick();
        }
      } else if (carried(object)) {
        lift(object);
      } else {
        wiggle(object);
      }
      break;
    case Kind::Refused:
    case Kind::HoldBroken:
      wobble(object);
      break;
    case Kind::Released:
      // Only the object that was lifted has something to undo; the other answers run out by
      // themselves.
      if (lifted_.get() == &object) {
        settle(object);
      }
      break;
  }
}

// --- The answers -----------------------------------------------------------------

// Each answer starts in the frame of the press, with its first pose already
// drawn, and ends with the picture exactly where the transform puts it.

void PressAnswer::squash(engine::GameObject& object) {
  answered(Answer::Squash, object);
  engine::Ref<engine::GameObject> target(object);
  auto apply = [target](float t) {
    if (target) {
      // The Ref is tested at every step because the object may be gone before the tween ends.
      target->pose().scale = 1 - kSquashDepth * std::sin(kPi * t);
    }
  };
  // Starting at t = 0.25 gives a scale of 1 - 0.12 * 0.707, about 0.915, at once; it is deepest at
  // 0.88 for t = 0.5 and back at 1 for t = 1.
  apply(0.25f);
  engine().tweens().value(*this, 0.25f, 1, kSquashSeconds, apply).setEase(engine::Ease::Linear);
}

void PressAnswer::wobble(engine::GameObject& object) {
  answered(Answer::NotYet, object);
  shake(object, kWobbleDegrees, 2, kWobbleSeconds);
}

void PressAnswer::wiggle(engine::GameObject& object) {
  answered(Answer::Wiggle, object);
  shake(object, kWiggleDegrees, 3, kWiggleSeconds);
}

void PressAnswer::shake(engine::GameObject& object, float degrees, float shakes, float seconds) {
  engine::Ref<engine::GameObject> target(object);
  auto apply = [target, degrees, shakes](float t) {
    if (target) {
      // The factor 1 - t shrinks each swing and brings the angle to 0 at the end.
      target->pose().angle = degrees * std::sin(2 * kPi * shakes * t) * (1 - t);
    }
  };
  // For the wobble's 2 shakes this is 0.0625, an eighth of a shake, which already turns the
  // picture by about 8 of its 12 degrees.
  const float first = 0.25f / (2 * shakes);  // the first swing, at once
  apply(first);
  engine().tweens().value(*this, first, 1, seconds, apply).setEase(engine::Ease::Linear);
}

void PressAnswer::lift(engine::GameObject& object) {
  answered(Answer::Lift, object);
  lifted_ = object;
  object.pose().shadow = true;
  engine::Ref<engine::GameObject> target(object);
  auto apply = [target](float scale) {
    if (target) {
      target->pose().scale = scale;
    }
  };
  // Half of the growth shows at once: 1.05, then on to 1.1 in the remaining half of the time.
  const float first = 1 + (kLiftScale - 1) / 2;
  apply(first);
  engine().tweens().value(*this, first, kLiftScale, kLiftSeconds / 2, apply);
}

void PressAnswer::settle(engine::GameObject& object) {
  lifted_.reset();
  object.pose().shadow = false;
  engine::Ref<engine::GameObject> target(object);
  engine().tweens().value(*this, object.pose().scale, 1, kLiftSeconds, [target](float scale) {
    if (target) {
      target->pose().scale = scale;
    }
  });
}

void PressAnswer::answered(Answer answer, engine::GameObject& object) {
  last_ = answer;
  ++answers_;
  lastAnswerName_ = nameOf(answer);
  answered_ = object;
  // Kept as text beside the Ref, so the dump can still name the object after it is gone.
  answeredPath_ = object.path();
}

TIDYHOUSE_BEHAVIOUR(PressAnswer);
