#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"

// A hook that other code can hang parameterless callbacks on. A callback
// subscribed twice is called twice. Raising calls the callbacks in the order
// they were subscribed; subscriptions made or dropped by a callback count
// from the next raise on.
class Notification {
 public:
  using Callback = std::function<void()>;
  using Subscription = std::uint64_t;

  // Returns the handle that unsubscribes this one subscription.
  Subscription subscribe(Callback callback);
  // Dropping a subscription that is not there does nothing.
  void unsubscribe(Subscription subscription);
  void raise() const;
  bool empty() const { return callbacks_.empty(); }

 private:
  struct Entry {
    Subscription id;
    Callback callback;
  };
  std::vector<Entry> callbacks_;
  Subscription nextId_ = 1;
};

// Makes a tool or a loose item follow the finger. While held the object is
// drawn above the scene and keeps the distance from the point where it was
// grabbed; released, it jumps back home. What its movement achieves is up to
// the spots, bins and outlines it touches; they remove this behaviour once the
// object is used up, which leaves it where the finger let it go.
class Drag final : public engine::Behaviour {
 public:
  static constexpr int kHeldSortingOrder = 50;

  // The object's world position minus the finger's, taken at the press.
  engine::Vec3 offset;
  engine::Vec3 posmop;  // home, in world coordinates
  int Temp = 0;         // the sorting order to return to at home

  Notification ActionDownEvent;
  Notification ActionMoveEvent;
  Notification ActionUpEvent;
  // Scene bindings run when the finger takes the object: a tool says its name.
  std::vector<engine::OperationCall> onPickUp;

  void fields(engine::FieldVisitor& v) override;

  // Home is wherever the board's glide left the object when it enabled the drag.
  void start() override;

  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

 private:
  // A Drag added to an object already under the finger (the germ killer after
  // a squish) waits for a fresh press before it follows.
  bool held_ = false;
};

// Lets the finger take the object or not; false when it has no Drag.
bool setDragEnabled(engine::GameObject& object, bool enabled);
