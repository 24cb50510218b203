#pragma once

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

// The least that a finger's target measures either way, in world units: 44 CSS px (about 7 mm)
// on a phone whose screen, 390 CSS px high, shows the picture's 10 units (39 px a unit).
inline constexpr float kMinTouchSize = 1.13f;

// What a press on something drawn over `drawn` answers to: `drawn` grown about its centre to
// kMinTouchSize either way where it is smaller. An area shrunk to nothing (scale 0) stays out
// of reach.
inline Rect touchArea(const Rect& drawn) {
  if (!(drawn.minX < drawn.maxX && drawn.minY < drawn.maxY)) {
    return {};
  }
  const Vec2 size{std::max(drawn.width(), kMinTouchSize), std::max(drawn.height(), kMinTouchSize)};
  return Rect::around(drawn.center(), size);
}

// The one pointer (first finger or mouse) and the back key. The platform feeds
// events in world coordinates; the engine routes them once per frame.
class Input {
 public:
  enum class PointerAction { Down, Move, Up };
  struct PointerEvent {
    PointerAction action;
    Vec2 world;
  };

  void pointerDown(Vec2 world) { events_.push_back({PointerAction::Down, world}); }
  void pointerMove(Vec2 world) { events_.push_back({PointerAction::Move, world}); }
  void pointerUp(Vec2 world) { events_.push_back({PointerAction::Up, world}); }
  void pressBackKey() { backKeyQueued_ = true; }
  // While a full-screen ad covers the game, nothing below it gets input.
  void setBlocked(bool blocked) { blocked_ = blocked; }
  bool blocked() const { return blocked_; }
  // While set, presses reach only the UI below `root` (a full-screen ad and its
  // close button) and the game hears no back key. Null ends it.
  void setModalRoot(GameObject* root) { modalRoot_ = root; }
  GameObject* modalRoot() const { return modalRoot_.get(); }

  // From now on `watcher` hears of every press, refusal and release (until it is destroyed).
  void watchPresses(Behaviour& watcher) { watchers_.emplace_back(watcher); }

  Vec2 pointerWorld() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  // True during the one frame in which the back key went down.
  bool backKeyDown() const { return backKeyDown_; }
  GameObject* heldObject() const { return heldObject_.get(); }
  Button* pressedButton() const { return pressedButton_.get(); }
  // The list being scrolled by the finger that is down, if any.
  ScrollView* scrolledList() const { return scrolledList_.get(); }

 private:
  friend class Engine;
  std::deque<PointerEvent> events_;
  bool backKeyQueued_ = false;
  bool backKeyDown_ = false;
  bool blocked_ = false;
  Vec2 pointer_;
  bool held_ = false;
  Ref<GameObject> heldObject_;
  Ref<GameObject> modalRoot_;
  Ref<Button> pressedButton_;
  Ref<ScrollView> scrolledList_;
  // The button whose hold was let go early, while its fill runs back down.
  Ref<Button> drainingButton_;
  std::vector<Ref<Behaviour>> watchers_;
};

}  // namespace engine
