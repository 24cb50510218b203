/*
 * Turns pointer presses into movement of a scene object and tells subscribers about it. A press
 * notes the grab offset, raises the object in the drawing order and runs the pick-up calls; each
 * drag step moves it, and the release puts back the order and place that `start` recorded.
 * Subscribers are called after the object's state has changed.
 */
#include "cleaning/drag.hpp"

#include <algorithm>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"

Notification::Subscription Notification::subscribe(Callback callback) {
  // Ids count up from 1 and are not reused, so an old handle can't drop a later subscription.
  const Subscription id = nextId_++;
  callbacks_.push_back({id, std::move(callback)});
  return id;
}

void Notification::unsubscribe(Subscription subscription) {
  std::erase_if(callbacks_, [subscription](const Entry& e) { return e.id == subscription; });
}

void Notification::raise() const {
  if (callbacks_.empty()) {
    return;
  }
  // A callback may change the subscriptions; this raise keeps the ones it started with.
  const std::vector<Entry> snapshot = callbacks_;
  for (const auto& entry : snapshot) {
    entry.callback();
  }
}

void Drag::fields(engine::FieldVisitor& v) {
  v.state("offset", offset);
  v.state("posmop", posmop);
  v.state("Temp", Temp);
  v.setting("onPickUp", onPickUp);
}

void Drag::start() {
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    return;
  }
  Temp = sprite->sortingOrder;
  posmop = gameObject().position();
}

void Drag::onPointerDown() {
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  // Without a sprite the press is not taken: `held_` stays false and drag steps do nothing.
  if (!sprite) {
    return;
  }
  sprite->sortingOrder = kHeldSortingOrder;
  const engine::Vec2 finger = engine().input().pointerWorld();
  offset = gameObject().position() - engine::Vec3{finger.x, finger.y, 0};
  held_ = true;
  ActionDownEvent.raise();
  for (const engine::OperationCall& call : onPickUp) {
    engine::invokeCall(call);
  }
}

// Every step puts the object at z = 0, whatever its home depth.
void Drag::onPointerDrag() {
  if (!held_) {
    return;
  }
  const engine::Vec2 finger = engine().input().pointerWorld();
  // Grabbed at x = 2 with the object at x = 3, the offset is 1; a finger at x = 5 puts it at 6.
  gameObject().setPosition({finger.x + offset.x, finger.y + offset.y, 0});
  ActionMoveEvent.raise();
}

void Drag::onPointerUp() {
  held_ = false;
  auto* sprite = gameObject().getComponent<engine::SpriteRenderer>();
  if (!sprite) {
    return;
  }
  sprite->sortingOrder = Temp;
  gameObject().setPosition(posmop);
  ActionUpEvent.raise();
}

TIDYHOUSE_BEHAVIOUR(Drag);

bool setDragEnabled(engine::GameObject& object, bool enabled) {
  auto* drag = object.getComponent<Drag>();
  if (drag) {
    drag->setEnabled(enabled);
  }
  // Tells whether a Drag exists, so disabling one also returns true.
  return drag != nullptr;
}
