#pragma once

// Plays an engine the way the game's loop and a child's finger do: frames of a
// fixed length, and a pointer that goes down, moves and comes up, one frame for
// each event. Every fixture that drives an engine takes this as a base and
// names its own frame length (the engine's default 1/60 s, or one physics step
// of 0.02 s where the rooms' contacts matter).

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"

namespace testsupport {

class Driver {
 public:
  // `engine` may still be under construction (a fixture's member): it is only
  // used once a test runs.
  Driver(engine::Engine& engine, double frameSeconds) : engine_(&engine), frame_(frameSeconds) {}
  // For fixtures that start the game again: drives nothing until `drive`
  // names the engine, and a new one from then on.
  explicit Driver(double frameSeconds) : frame_(frameSeconds) {}
  void drive(engine::Engine& engine) { engine_ = &engine; }

  double frameSeconds() const { return frame_; }

  // --- Time ----------------------------------------------------------------

  void step(int count = 1) { step(count, frame_); }
  void step(int count, double dt) {
    for (int i = 0; i < count; ++i) {
      engine_->step(dt);
    }
  }
  // As many whole frames as come closest to `s`.
  void seconds(double s) { seconds(s, frame_); }
  void seconds(double s, double dt) { step(static_cast<int>(s / dt + 0.5), dt); }

  // Runs until a scene other than the current one is loaded, at most `limit`
  // frames; returns the frames it took, or -1.
  int framesUntilSceneChanges(int limit) {
    const int from = engine_->sceneIndex();
    for (int frame = 1; frame <= limit; ++frame) {
      step();
      if (engine_->sceneIndex() != from) {
        return frame;
      }
    }
    return -1;
  }

  // --- The finger ------------------------------------------------------------

  void press(engine::Vec2 at) {
    engine_->input().pointerDown(at);
    step();
  }
  void moveTo(engine::Vec2 at) {
    engine_->input().pointerMove(at);
    step();
  }
  // Lifts the finger where it is.
  void release() { release(engine_->input().pointerWorld()); }
  void release(engine::Vec2 at) {
    engine_->input().pointerUp(at);
    step();
  }
  void tap(engine::Vec2 at) {
    press(at);
    release(at);
  }
  // A tap on an object, at the centre of its own collider.
  void tap(std::string_view path) { tap(grabPoint(at(path))); }
  // Presses and releases a UI button at its centre.
  void click(std::string_view path) { tap(button(path).bounds().center()); }
  // Holds a UI button at its centre for `s` seconds, then lifts: how a child
  // leaves a room or the game. The default holds past every button's hold.
  static constexpr double kLongHold = 1.2;
  void holdButton(std::string_view path, double s = kLongHold) {
    const engine::Vec2 centre = button(path).bounds().center();
    press(centre);
    seconds(s);
    release(centre);
  }

  // The held finger travels in a straight line, one move a frame.
  void glide(engine::Vec2 from, engine::Vec2 to, double s) {
    const int moves = std::max(1, static_cast<int>(s / frame_ + 0.5));
    for (int i = 1; i <= moves; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(moves);
      moveTo(from + (to - from) * t);
    }
  }
  void drag(engine::Vec2 from, engine::Vec2 to, double s) {
    press(from);
    glide(from, to, s);
    release();
  }

  // Where the finger grabs an object: the centre of its own collider, or else
  // its position.
  static engine::Vec2 grabPoint(const engine::GameObject& object) {
    const auto* own = object.getComponent<engine::BoxCollider2D>();
    return own ? own->bounds().center() : object.position().xy();
  }

  // --- Finding things ----------------------------------------------------------

  // The object at `path`; a test that names a missing one fails at once.
  engine::GameObject& at(std::string_view path) const {
    engine::GameObject* found = engine_->find(path);
    if (!found) {
      throw std::runtime_error("no object at " + std::string(path));
    }
    return *found;
  }
  template <class T>
  T& component(std::string_view path) const {
    T* found = at(path).getComponent<T>();
    if (!found) {
      throw std::runtime_error(std::string(path) + " has no such component");
    }
    return *found;
  }
  engine::SpriteRenderer& sprite(std::string_view path) const {
    return component<engine::SpriteRenderer>(path);
  }
  engine::BoxCollider2D& collider(std::string_view path) const {
    return component<engine::BoxCollider2D>(path);
  }
  engine::Button& button(std::string_view path) const { return component<engine::Button>(path); }

 private:
  engine::Engine* engine_ = nullptr;
  double frame_;
};

}  // namespace testsupport
