/*
 * Runs timed changes of object and sprite values. Each public starter fills a Tween with closures
 * that read and write its target and passes it to start(), which files it under a fresh id and
 * returns a handle. Once a frame, advance() works through the list, turns elapsed time into eased
 * progress and writes the interpolated value. Handles keep only the manager and the id and look
 * the tween up on each call, so the manager must outlive them. Ending a tween just sets `done`;
 * the entry itself is erased at the end of the next advance().
 */
#include "engine/tween.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/components.hpp"
#include "engine/game_object.hpp"

namespace engine {

using Values = std::array<float, 4>;

// `read` fetches the start value and `write` puts an interpolated one back. Up to four floats fit,
// and shorter values leave the rest at zero. The closures may hold raw pointers to the target, so
// alive() has to be true before either is called.
struct TweenManager::Tween {
  std::uint64_t id = 0;
  std::uint64_t createdInFrame = 0;
  std::shared_ptr<ObjectToken> target;
  std::function<Values()> read;
  std::function<void(const Values& value, float progress)> write;
  Values from{};
  Values to{};
  float duration = 0;
  float delay = 0;
  float elapsed = 0;
  Ease ease = kDefaultEase;
  int loops = 1;
  LoopType loopType = LoopType::None;
  bool ignoreTimeScale = false;
  bool paused = false;
  // Set once `from` has been read, so later frames interpolate from the original start and not
  // from the value already moved.
  bool begun = false;
  bool done = false;  // removed at the end of the next advance
  std::function<void()> completion;

  bool alive() const { return target && target->target; }

  // Progress along from→to for a point in time measured from the start.
  float progressAt(float time) const {
    // A zero length would divide by zero below; such a tween shows its end value from its first
    // step.
    if (duration <= 0) {
      return endProgress();
    }
    // With a duration of 2, time 5 gives pass 2 and t 0.5: halfway through the third repetition.
    int pass = static_cast<int>(time / duration);
    float t = time / duration - static_cast<float>(pass);
    // Division can round up to the full count just before finishedAt() agrees, and pass `loops`
    // does not exist.
    if (loops >= 0 && pass >= loops) {
      return endProgress();
    }
    return shape(pass, t);
  }

  // Maps a position `t` from 0 to 1 within one pass to eased progress. PingPong mirrors odd
  // passes, so t 0.25 in pass 1 evaluates the ease at 0.75. ToAndFro peaks mid-pass: t 0.5 gives
  // 1, and t 0.75 gives 0.5 on the way back.
  float shape(int pass, float t) const {
    switch (loopType) {
      case LoopType::PingPong:
        return pass % 2 == 0 ? evaluateEase(ease, t) : evaluateEase(ease, 1 - t);
      case LoopType::ToAndFro:
        return evaluateEase(ease, 1 - std::abs(2 * t - 1));
      case LoopType::None:
      case LoopType::Restart:
        return evaluateEase(ease, t);
    }
    return evaluateEase(ease, t);
  }

  // The last pass decides where the value rests. Two PingPong passes end with the ease evaluated
  // at 0, back at the start, as ToAndFro does after any count. Endless tweens use the end of their
  // first pass.
  float endProgress() const {
    int last = std::max(loops, 1) - 1;
    return shape(last, 1);
  }

  // `duration` is the length of one pass, so three loops of 0.5 s finish at 1.5 s. A negative
  // count never finishes.
  bool finishedAt(float time) const {
    return loops >= 0 && time >= duration * static_cast<float>(std::max(loops, 1));
  }

  void applyProgress(float p) {
    Values v;
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] = lerp(from[i], to[i], p);
    }
    write(v, p);
  }
};

namespace {

Values fromVec(Vec3 v) {
  return {v.x, v.y, v.z, 0};
}
Vec3 toVec(const Values& v) {
  return {v[0], v[1], v[2]};
}

}  // namespace

// Defined here because destroying the list of unique_ptr<Tween> needs the complete Tween, which
// the header only declares.
TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// Ids count up from 1, so the 0 of a default handle matches no tween. The handle is built before
// the push, which empties `tween`.
TweenHandle TweenManager::start(std::unique_ptr<Tween> tween) {
  tween->id = nextId_++;
  tween->createdInFrame = frame_;
  TweenHandle handle(this, tween->id);
  tweens_.push_back(std::move(tween));
  return handle;
}

namespace {

// A tween of one of an object's vector properties, read and written through
// the object's own getter and setter.
using Getter = Vec3 (GameObject::*)() const;
using Setter = void (GameObject::*)(Vec3);

void makeVectorTween(TweenManager::Tween& t, GameObject& object, Getter get, Setter set, Vec3 to,
                     float seconds) {
  GameObject* o = &object;
  t.target = object.token();
  t.read = [o, get] { return fromVec((o->*get)()); };
  t.write = [o, set](const Values& v, float) { (o->*set)(toVec(v)); };
  t.to = fromVec(to);
  t.duration = seconds;
}

// A tween of one coordinate of a position; the other two are left to whatever else moves them.
void makeAxisTween(TweenManager::Tween& t, GameObject& object, Getter get, Setter set,
                   float Vec3::*axis, float value, float seconds) {
  GameObject* o = &object;
  t.target = object.token();
  t.read = [o, get, axis] { return Values{(o->*get)().*axis}; };
  // Fetches the whole position again for each write, so a moveX and a moveY on one object can run
  // together without undoing each other.
  t.write = [o, get, set, axis](const Values& v, float) {
    Vec3 p = (o->*get)();
    p.*axis = v[0];
    (o->*set)(p);
  };
  t.to = {value};
  t.duration = seconds;
}

}  // namespace

TweenHandle TweenManager::vectorTween(GameObject& object, Getter get, Setter set, Vec3 to,
                                      float seconds) {
  auto t = std::make_unique<Tween>();
  makeVectorTween(*t, object, get, set, to, seconds);
  return start(std::move(t));
}

TweenHandle TweenManager::axisTween(GameObject& object, bool world, float Vec3::*axis, float value,
                                    float seconds) {
  auto t = std::make_unique<Tween>();
  if (world) {
    makeAxisTween(*t, object, &GameObject::position, &GameObject::setPosition, axis, value,
                  seconds);
  } else {
    makeAxisTween(*t, object, &GameObject::localPosition, &GameObject::setLocalPosition, axis,
                  value, seconds);
  }
  return start(std::move(t));
}

TweenHandle TweenManager::moveTo(GameObject& object, Vec3 world, float seconds) {
  return vectorTween(object, &GameObject::position, &GameObject::setPosition, world, seconds);
}

TweenHandle TweenManager::moveLocalTo(GameObject& object, Vec3 local, float seconds) {
  return vectorTween(object, &GameObject::localPosition, &GameObject::setLocalPosition, local,
                     seconds);
}

TweenHandle TweenManager::moveX(GameObject& object, float worldX, float seconds) {
  return axisTween(object, true, &Vec3::x, worldX, seconds);
}

TweenHandle TweenManager::moveY(GameObject& object, float worldY, float seconds) {
  return axisTween(object, true, &Vec3::y, worldY, seconds);
}

TweenHandle TweenManager::moveLocalX(GameObject& object, float localX, float seconds) {
  return axisTween(object, false, &Vec3::x, localX, seconds);
}

TweenHandle TweenManager::moveLocalY(GameObject& object, float localY, float seconds) {
  return axisTween(object, false, &Vec3::y, localY, seconds);
}

TweenHandle TweenManager::scaleTo(GameObject& object, Vec3 scale, float seconds) {
  return vectorTween(object, &GameObject::localScale, &GameObject::setLocalScale, scale, seconds);
}

// Angles are interpolated as plain numbers, component by component: from 350 to 10 turns back
// through 180, not forward across 360.
TweenHandle TweenManager::rotateTo(GameObject& object, Vec3 degrees, float seconds) {
  return vectorTween(object, &GameObject::localRotation, &GameObject::setLocalRotation, degrees,
                     seconds);
}

TweenHandle TweenManager::jumpTo(GameObject& object, Vec3 world, float height, int jumps,
                                 float seconds) {
  auto t = std::make_unique<Tween>();
  GameObject* o = &object;
  t->target = object.token();
  t->read = [o] { return fromVec(o->position()); };
  int hops = std::max(jumps, 1);
  t->write = [o, height, hops](const Values& v, float progress) {
    // Each hop is a parabola above the straight line that touches it at both ends.
    float hop = progress * static_cast<float>(hops);
    // The fraction of the current hop. With two hops, progress 0.25 gives f 0.5 and the full
    // height; progress 1 gives f 0, so the object lands exactly on `world`.
    float f = hop - std::floor(hop);
    Vec3 p = toVec(v);
    p.y += height * 4 * f * (1 - f);
    o->setPosition(p);
  };
  t->to = fromVec(world);
  t->duration = seconds;
  return start(std::move(t));
}

TweenHandle TweenManager::colorTo(SpriteRenderer& sprite, Color color, float seconds) {
  auto t = std::make_unique<Tween>();
  SpriteRenderer* s = &sprite;
  t->target = sprite.token();
  t->read = [s] { return Values{s->color.r, s->color.g, s->color.b, s->color.a}; };
  t->write = [s](const Values& v, float) { s->color = {v[0], v[1], v[2], v[3]}; };
  t->to = {color.r, color.g, color.b, color.a};
  t->duration = seconds;
  return start(std::move(t));
}

// The start is the given `from`, not something read from the owner, whose token only decides how
// long the tween lives.
TweenHandle TweenManager::value(Object& owner, float from, float to, float seconds,
                                std::function<void(float)> apply) {
  auto t = std::make_unique<Tween>();
  t->target = owner.token();
  t->read = [from] { return Values{from}; };
  t->write = [apply = std::move(apply)](const Values& v, float) { apply(v[0]); };
  t->to = {to};
  t->duration = seconds;
  return start(std::move(t));
}

// Skips finished tweens still waiting to be erased, so a handle goes inactive the moment its tween
// ends.
TweenManager::Tween* TweenManager::find(std::uint64_t id) const {
  for (const auto& t : tweens_) {
    if (t->id == id && !t->done) {
      return t.get();
    }
  }
  return nullptr;
}

void TweenManager::finish(Tween& tween, bool runCompletion) {
  auto completion = runCompletion ? std::move(tween.completion) : nullptr;
  // The tween is over before its step runs, so the step may start new tweens on the same target.
  tween.done = true;
  if (completion) {
    completion();
  }
}

void TweenManager::pauseAll(const Object& target) {
  for (auto& t : tweens_) {
    if (t->target == target.token() && !t->done) {
      t->paused = true;
    }
  }
}

// Drops completion steps unrun. Entries are only marked, so a step running inside advance() may
// call this without shifting the list.
void TweenManager::killAll(const Object& target) {
  for (auto& t : tweens_) {
    if (t->target == target.token()) {
      t->done = true;
    }
  }
}

bool TweenManager::isTweening(const Object& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
    return t->target == target.token() && !t->paused && !t->done;
  });
}

// Paused tweens count here, unlike in isTweening() and motion().
std::size_t TweenManager::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done; }));
}

TweenManager::Motion TweenManager::motion() const {
  Motion motion;
  for (const auto& t : tweens_) {
    if (!t->done && !t->paused) {
      motion.running = true;
      motion.ending = motion.ending || t->loops >= 0;
    }
  }
  return motion;
}

void TweenManager::advance(float scaled, float unscaled) {
  // Tweens started during this loop are appended and wait for the next frame;
  // finished ones are only marked, so indices stay valid.
  std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    // The frame check holds back tweens created earlier in this same frame, before the loop began.
    if (t.done || t.createdInFrame == frame_ || t.paused) {
      continue;
    }
    if (!t.alive()) {
      t.done = true;
      continue;
    }
    float dt = t.ignoreTimeScale ? unscaled : scaled;
    if (t.delay > 0) {
      t.delay -= dt;
      if (t.delay > 0) {
        continue;
      }
      // The part of the frame left after the delay goes to the motion: a delay of 0.1 and a step
      // of 0.25 leave 0.15.
      dt = -t.delay;
      t.delay = 0;
    }
    if (!t.begun) {
      t.begun = true;
      // Read only now, after the delay, so whatever moved the target in the meantime counts as the
      // start.
      t.from = t.read();
    }
    t.elapsed += dt;
    if (t.finishedAt(t.elapsed)) {
      // Writes the exact end value, since `elapsed` has usually run past it, and does so before
      // the completion step can look at the target.
      t.applyProgress(t.endProgress());
      finish(t, true);
    } else {
      t.applyProgress(t.progressAt(t.elapsed));
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return t->done; });
}

TweenHandle& TweenHandle::setEase(Ease ease) {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->ease = ease;
  }
  return *this;
}

// On a tween already under way this holds it still, then it resumes from its elapsed time with the
// same start value.
TweenHandle& TweenHandle::setDelay(float seconds) {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->delay = seconds;
  }
  return *this;
}

TweenHandle& TweenHandle::setLoops(int count, LoopType type) {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->loops = count;
    t->loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::setIgnoreTimeScale(bool ignore) {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->ignoreTimeScale = ignore;
  }
  return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> step) {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->completion = std::move(step);
  }
  return *this;
}

void TweenHandle::pause() {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->paused = true;
  }
}

void TweenHandle::play() {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    t->paused = false;
  }
}

void TweenHandle::kill() {
  if (auto* t = manager_ ? manager_->find(id_) : nullptr) {
    manager_->finish(*t, false);
  }
}

// Skips any remaining delay and works on paused tweens too. One that has not begun reads its start
// first, because the end value is interpolated from it.
void TweenHandle::complete() {
  auto* t = manager_ ? manager_->find(id_) : nullptr;
  if (!t) {
    return;
  }
  if (t->alive()) {
    if (!t->begun) {
      t->begun = true;
      t->from = t->read();
    }
    t->applyProgress(t->endProgress());
  }
  // Asks again whether the target lives: without one, the tween ends with its completion step
  // unrun.
  manager_->finish(*t, t->alive());
}

bool TweenHandle::isActive() const {
  return manager_ && manager_->find(id_) != nullptr;
}

}  // namespace engine
