#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ease.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

class GameObject;
class SpriteRenderer;
class TweenManager;

enum class LoopType {
  None,      // play once
  Restart,   // every repetition starts again from the start value
  PingPong,  // every repetition runs the other way
  ToAndFro,  // every repetition runs there and back again
};

// A handle to a running tween; it stays safe to use after the tween has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}

  TweenHandle& setEase(Ease ease);
  TweenHandle& setDelay(float seconds);
  // `count` repetitions in all, -1 for endless.
  TweenHandle& setLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& setIgnoreTimeScale(bool ignore = true);
  TweenHandle& onComplete(std::function<void()> step);

  void pause();
  void play();
  // Stops the tween where it is, without its completion step.
  void kill();
  // Jumps to the end value and runs the completion step.
  void complete();
  bool isActive() const;

 private:
  TweenManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
};

// The tween library: timed changes of position, scale, rotation and sprite
// colour with eases, loops, delays, pausing and completion steps. Tweens begin
// in the frame after the one that created them. A tween whose target is
// destroyed ends silently.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();

  TweenHandle moveTo(GameObject& object, Vec3 world, float seconds);
  TweenHandle moveLocalTo(GameObject& object, Vec3 local, float seconds);
  TweenHandle moveX(GameObject& object, float worldX, float seconds);
  TweenHandle moveY(GameObject& object, float worldY, float seconds);
  TweenHandle moveLocalX(GameObject& object, float localX, float seconds);
  TweenHandle moveLocalY(GameObject& object, float localY, float seconds);
  TweenHandle scaleTo(GameObject& object, Vec3 scale, float seconds);
  TweenHandle rotateTo(GameObject& object, Vec3 degrees, float seconds);
  // Moves to `world` in `jumps` hops that rise `height` above the straight line.
  TweenHandle jumpTo(GameObject& object, Vec3 world, float height, int jumps, float seconds);
  TweenHandle colorTo(SpriteRenderer& sprite, Color color, float seconds);
  // A plain number from `from` to `to`, handed to `apply` every frame; the tween
  // ends when `owner` is destroyed.
  TweenHandle value(Object& owner, float from, float to, float seconds,
                    std::function<void(float)> apply);

  void pauseAll(const Object& target);
  void killAll(const Object& target);
  bool isTweening(const Object& target) const;
  std::size_t activeCount() const;
  // Whether any tween runs now (not paused, not finished), and whether one of them will end
  // by itself (the others loop endlessly, as an idle pulse does).
  struct Motion {
    bool running = false;
    bool ending = false;
  };
  Motion motion() const;

  // Called by the engine at the start of every frame.
  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  // Advances every tween by the frame time (`scaled`) or the real time (`unscaled`).
  void advance(float scaled, float unscaled);

  struct Tween;  // opaque outside tween.cpp

 private:
  friend class TweenHandle;
  TweenHandle start(std::unique_ptr<Tween> tween);
  TweenHandle vectorTween(GameObject& object, Vec3 (GameObject::*get)() const,
                          void (GameObject::*set)(Vec3), Vec3 to, float seconds);
  TweenHandle axisTween(GameObject& object, bool world, float Vec3::*axis, float value,
                        float seconds);
  Tween* find(std::uint64_t id) const;
  void finish(Tween& tween, bool runCompletion);

  std::vector<std::unique_ptr<Tween>> tweens_;
  std::uint64_t nextId_ = 1;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
