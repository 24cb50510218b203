/*
 * Animates objects, swaps their pictures and sends messages on a press, all set up by fields in
 * the scene. Tweens go to the engine's tween manager and delayed steps to its routines, whose
 * callbacks hold a Ref so that a destroyed behaviour is skipped. The three tween helpers share one
 * base steered by a row of traits: PlayTween chooses start and target, tweenTo creates the tween
 * for the right property, and shape adds ease, delay and loop. A tween that runs "from" the end
 * value must read the current value before it moves the object.
 */
#include "feedback/motion_helpers.hpp"

#include <optional>
#include <string>

#include "engine/ease.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace {

// Pulses, blinks and helper tweens run forever unless a scene says otherwise.
constexpr int kEndless = -1;

void warn(const engine::Behaviour& behaviour, std::string_view what) {
  engine::Log::warning(std::string(behaviour.typeName()) + " on " + behaviour.gameObject().path() +
                       ": " + std::string(what));
}

}  // namespace

// --- ScaleBtnEffect ----------------------------------------------------------

void ScaleBtnEffect::fields(engine::FieldVisitor& v) {
  v.field("a", a);
}

void ScaleBtnEffect::operations(engine::OperationTable<ScaleBtnEffect>& ops) {
  // The strings are the message names that MyButton and other senders use, so renaming a method
  // must leave its string as it is.
  ops.add("startTween", &ScaleBtnEffect::startTween)
      .add("startTween_dust", &ScaleBtnEffect::startTween_dust)
      .add("stopItween", &ScaleBtnEffect::stopItween);
}

void ScaleBtnEffect::startTween() {
  pulse(kDepth);
}

void ScaleBtnEffect::startTween_dust() {
  pulse(kDustDepth);
}

// The pulse is measured from the scale of this moment; a second call while a
// pulse runs adds a second pulse around the momentary scale.
void ScaleBtnEffect::pulse(float depth) {
  // From scale 1 the normal pulse swings between 1 and 0.8, the dust pulse between 1 and 0.9. One
  // swing lasts `a`, so a full cycle at the default 0.5 takes one second.
  const engine::Vec3 rest = gameObject().localScale();
  engine()
      .tweens()
      .scaleTo(gameObject(), {rest.x - depth, rest.y - depth, 0}, a)
      .setLoops(kEndless, engine::LoopType::PingPong);
}

void ScaleBtnEffect::stopItween() {
  // The kill comes first, because a tween still alive would write its own scale over the reset.
  engine().tweens().killAll(gameObject());
  gameObject().setLocalScale({1, 1, 1});
}

ScaleBtnEffect* pulseOf(engine::GameObject* object) {
  return object ? object->getComponent<ScaleBtnEffect>() : nullptr;
}

void startPulse(engine::GameObject& object) {
  if (auto* pulse = pulseOf(&object)) {
    pulse->startTween();
  }
}

void stopPulse(engine::GameObject& object) {
  if (auto* pulse = pulseOf(&object)) {
    pulse->stopItween();
  }
}

void passToNextButton(engine::GameObject* done, engine::GameObject* next) {
  if (done) {
    engine::setInteractable(*done, false);
  }
  // The two halves are independent: a null `done` opens a first step, a null `next` closes the
  // last one. A `next` without a pulse still becomes pressable.
  if (next) {
    engine::setInteractable(*next, true);
    startPulse(*next);
  }
}

// --- BlinkingEffect ----------------------------------------------------------

void BlinkingEffect::fields(engine::FieldVisitor& v) {
  v.field("first", first);
  v.field("second", second);
  v.field("speed", speed);
}

void BlinkingEffect::operations(engine::OperationTable<BlinkingEffect>& ops) {
  ops.add("PlayEffect", &BlinkingEffect::PlayEffect);
}

void BlinkingEffect::start() {
  // PlayEffect uses the renderer at once, so it must be found first. The first flip therefore
  // happens at start, not one `speed` later.
  renderer_ = gameObject().getComponent<engine::SpriteRenderer>();
  PlayEffect();
}

void BlinkingEffect::PlayEffect() {
  if (!second.empty()) {
    if (renderer_) {
      // A picture that is neither of the two turns into `first`, so the pair falls into step after
      // one flip.
      renderer_->sprite = renderer_->sprite == first ? second : first;
    } else {
      warn(*this, "no SpriteRenderer to blink");
    }
  }
  // The clock keeps ticking even without a second picture, so a scene can
  // give it one later.
  engine::Ref<BlinkingEffect> self(this);
  // Each call books the next one, which keeps the chain going without a loop. `speed` is read anew
  // every time, so a change counts from the next wait on.
  engine().routines().start(*this).wait(speed).then([self] {
    if (self) {
      self->PlayEffect();
    }
  });
}

// --- MyButton ----------------------------------------------------------------

void MyButton::fields(engine::FieldVisitor& v) {
  v.field("targetObject", targetObject);
  v.field("methodName", methodName);
  v.field("parameterInt", parameterInt);
}

void MyButton::onPointerDown() {
  if (!targetObject) {
    warn(*this, "targetObject is missing; the press sends nothing");
    return;
  }
  // An empty optional sends the message without an argument. 0 is therefore a real argument, while
  // -1 can never be sent as one.
  std::optional<int> argument;
  if (parameterInt != kNoArgument) {
    argument = parameterInt;
  }
  engine::sendMessage(*targetObject, methodName, argument);
}

// --- Tween helpers -----------------------------------------------------------

const TweenHelperTraits TweenMoveHelper::kTraits{HelperProperty::Position, "EndPoint"};
// Scenes name the end value differently for a rotation, and fields() takes that name from here.
// The base keeps a reference to its row, so a row must outlive every helper.
const TweenHelperTraits TweenRotateHelper::kTraits{HelperProperty::Rotation, "EndingRotation"};
const TweenHelperTraits TweenScaleHelper::kTraits{HelperProperty::Scale, "EndPoint"};

void TweenHelperBehaviour::fields(engine::FieldVisitor& v) {
  v.field("EaseType", EaseType);
  v.field("loopType", loopType);
  v.field("toTransform", toTransform);
  v.field("time", time);
  v.field("delay", delay);
  v.field(traits_.endField, end);
  if (moves()) {
    v.field("islocal", islocal);
    v.field("playOnce", playOnce);
    v.state("playTweenForOnce", TweenMoveHelper::playTweenForOnce);
  }
}

void TweenHelperBehaviour::start() {
  if (!(moves() && playOnce)) {
    PlayTween();
  }
}

void TweenHelperBehaviour::update() {
  if (moves() && TweenMoveHelper::playTweenForOnce) {
    TweenMoveHelper::playTweenForOnce = false;
  }
}

void TweenHelperBehaviour::PlayTween() {
  if (moves() && playOnce) {
    playSingleTrip();
    return;
  }
  engine::Vec3 target = endValue();
  // With the object at x = 2 and an end of 5, it jumps to 5 and glides back to 2. Reading
  // current() after set() would give 5 and no movement. The delay holds back only the glide, not
  // the jump.
  if (toTransform == kFrom) {
    target = current();
    set(endValue());
  }
  engine::TweenHandle tween = tweenTo(target);
  shape(tween, true);
}

void TweenHelperBehaviour::playSingleTrip() {
  const engine::Vec3 before = current();
  engine::Vec3 first = endValue();
  if (toTransform == kFrom) {
    first = before;
    set(endValue());
  }
  engine::TweenHandle out = tweenTo(first);
  // The loop is left out whatever loopType says, since an endless outward leg would compete with
  // the way back.
  shape(out, false);
  engine::Ref<TweenHelperBehaviour> self(this);
  engine().routines().start(*this).wait(time).then([self, before] {
    if (self) {
      engine::TweenHandle back = self->tweenTo(before);
      self->shape(back, false);
    }
  });
}

engine::Vec3 TweenHelperBehaviour::current() const {
  const engine::GameObject& o = gameObject();
  switch (traits_.property) {
    case HelperProperty::Position:
      // set() and tweenTo() make the same choice of space. If one differed, an object under a
      // moved parent would travel to the wrong place.
      return inLocalSpace() ? o.localPosition() : o.position();
    case HelperProperty::Rotation:
      return o.localRotation();
    case HelperProperty::Scale:
      return o.localScale();
  }
  return {};
}

void TweenHelperBehaviour::set(engine::Vec3 value) {
  engine::GameObject& o = gameObject();
  switch (traits_.property) {
    case HelperProperty::Position:
      inLocalSpace() ? o.setLocalPosition(value) : o.setPosition(value);
      return;
    case HelperProperty::Rotation:
      o.setLocalRotation(value);
      return;
    case HelperProperty::Scale:
      o.setLocalScale(value);
      return;
  }
}

engine::Vec3 TweenHelperBehaviour::endValue() const {
  if (traits_.property == HelperProperty::Rotation) {
    return end;
  }
  // An end of (5, 3, 0) on an object at z = -2 gives (5, 3, -2), so movers and scalers leave z
  // alone.
  return {end.x, end.y, current().z};
}

engine::TweenHandle TweenHelperBehaviour::tweenTo(engine::Vec3 target) {
  engine::TweenManager& tweens = engine().tweens();
  switch (traits_.property) {
    case HelperProperty::Position:
      return inLocalSpace() ? tweens.moveLocalTo(gameObject(), target, time)
                            : tweens.moveTo(gameObject(), target, time);
    case HelperProperty::Rotation:
      return tweens.rotateTo(gameObject(), target, time);
    case HelperProperty::Scale:
      return tweens.scaleTo(gameObject(), target, time);
  }
  return {};
}

// An ease or loop number outside the lists is a scene mistake: the helper
// says so and plays linearly, once, rather than not at all.
void TweenHelperBehaviour::shape(engine::TweenHandle& tween, bool looped) const {
  std::optional<engine::Ease> ease = engine::easeFromIndex(EaseType);
  if (!ease) {
    warn(*this, "EaseType " + std::to_string(EaseType) + " is not an ease; playing linear");
  }
  // Ease and delay are set before the loop test, so they also hold for tweens that play once.
  tween.setEase(ease.value_or(engine::Ease::Linear)).setDelay(delay);
  if (!looped || loopType == static_cast<int>(HelperLoop::none)) {
    return;
  }
  // The cast is well defined for any int, so an unknown number such as 7 matches no case and
  // reaches the warning below the switch.
  switch (static_cast<HelperLoop>(loopType)) {
    case HelperLoop::restart:
      tween.setLoops(kEndless, engine::LoopType::Restart);
      return;
    case HelperLoop::pingPong:
      tween.setLoops(kEndless, engine::LoopType::PingPong);
      return;
    case HelperLoop::toAndFro:
      tween.setLoops(kEndless, engine::LoopType::ToAndFro);
      return;
    case HelperLoop::none:
      return;
  }
  warn(*this, "loopType " + std::to_string(loopType) + " is not a loop kind; playing once");
}

TIDYHOUSE_BEHAVIOUR(ScaleBtnEffect);
TIDYHOUSE_BEHAVIOUR(BlinkingEffect);
TIDYHOUSE_BEHAVIOUR(MyButton);
TIDYHOUSE_BEHAVIOUR(TweenMoveHelper);
TIDYHOUSE_BEHAVIOUR(TweenRotateHelper);
TIDYHOUSE_BEHAVIOUR(TweenScaleHelper);
