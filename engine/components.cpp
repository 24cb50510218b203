/*
 * Gives the engine's own components their behaviour: world boxes for drawing and pressing, the
 * running of operations and click listeners, finger scrolling, and the fields each declares to a
 * visitor. The boxes of sprites, colliders, images, texts, buttons and viewports all go through
 * one helper, so they scale alike. Scrolling has an order to keep: beginDrag records where the
 * press began and how far the content may go, and each dragTo works from that record.
 */
#include "engine/components.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

// A box of `size` local units centred on `local`, in world units.
Rect worldBox(const GameObject& object, Vec2 local, Vec2 size) {
  // The centre goes through the object's whole transform, but the size is only scaled, so the box
  // stays axis-aligned. A mirrored object has a negative scale; without abs its box would have a
  // negative width or height.
  Vec3 center = object.transformPoint({local.x, local.y, 0});
  Vec3 scale = object.lossyScale();
  return Rect::around(center.xy(), {std::abs(size.x * scale.x), std::abs(size.y * scale.y)});
}

}  // namespace

Rect SpriteRenderer::bounds() const {
  return worldBox(gameObject(), {}, size);
}

Rect BoxCollider2D::bounds() const {
  return worldBox(gameObject(), offset, size);
}

int BoxCollider2D::pickOrder() const {
  return pickOrderOf(gameObject());
}

int pickOrderOf(const GameObject& object) {
  // Starts at the object itself and climbs, so the nearest sprite wins over one on a more distant
  // parent.
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (auto* sprite = o->getComponent<SpriteRenderer>()) {
      return sprite->sortingOrder;
    }
  }
  return 0;
}

Rect Image::bounds() const {
  return worldBox(gameObject(), {}, size);
}

Rect Text::bounds() const {
  return worldBox(gameObject(), {}, size);
}

Rect Button::bounds() const {
  // An explicit size wins, then the object's Image, then its sprite. With none of these the box
  // has no extent and sits at the object's position.
  if (size) {
    return worldBox(gameObject(), {}, *size);
  }
  if (auto* image = gameObject().getComponent<Image>()) {
    return image->bounds();
  }
  if (auto* sprite = gameObject().getComponent<SpriteRenderer>()) {
    return sprite->bounds();
  }
  return worldBox(gameObject(), {}, {0, 0});
}

bool invokeCall(const OperationCall& call) {
  if (!call.target || call.target->destroyPending()) {
    return false;
  }
  // Bindings reach a behaviour whether it is enabled or not, like a direct call would.
  for (auto* behaviour : call.target->getComponents<Behaviour>()) {
    if (behaviour->hasOperation(call.operation)) {
      // The search ends at the first behaviour that has the operation, even if it then rejects the
      // argument; later behaviours are not tried.
      return behaviour->invoke(call.operation, call.argument);
    }
  }
  return false;
}

int sendMessage(GameObject& target, std::string_view operation, std::optional<int> argument) {
  int received = 0;
  for (auto* behaviour : target.getComponents<Behaviour>()) {
    // A behaviour that has the operation but rejects the argument is not counted, so the warning
    // below can appear even though the name was found.
    if (behaviour->hasOperation(operation) && behaviour->invoke(operation, argument)) {
      ++received;
    }
  }
  if (received == 0) {
    Log::warning("SendMessage " + std::string(operation) + " has no receiver on " + target.path());
  }
  return received;
}

bool setColliderEnabled(GameObject& object, bool enabled) {
  auto* collider = object.getComponent<BoxCollider2D>();
  if (collider) {
    collider->setEnabled(enabled);
  }
  return collider != nullptr;
}

bool setInteractable(GameObject& object, bool interactable) {
  auto* button = object.getComponent<Button>();
  if (button) {
    button->interactable = interactable;
  }
  return button != nullptr;
}

void Button::refuse() {
  // Iterates over a copy, so a listener may add refusal listeners without disturbing this loop.
  auto listeners = refusalListeners_;
  for (const auto& listener : listeners) {
    listener();
  }
}

// The bound operations run before the listeners. The listeners are copied only after that, so one
// added by a bound operation still runs in this same click.
void Button::click() {
  for (const auto& call : onClick) {
    invokeCall(call);
  }
  // A listener may add listeners; those wait for the next click.
  auto listeners = listeners_;
  for (const auto& listener : listeners) {
    listener();
  }
}

Rect ScrollView::viewport() const {
  return worldBox(gameObject(), {}, size);
}

bool ScrollView::holds(const GameObject& object) const {
  for (const GameObject* o = &object; o; o = o->parent()) {
    // The loop never reaches a null object, so with no content set nothing matches and the answer
    // is false.
    if (o == content.get()) {
      return true;
    }
  }
  return false;
}

std::optional<Rect> ScrollView::contentBox() const {
  std::optional<Rect> box;
  // The first box is taken as it is; starting from a zero rectangle would wrongly pull the world's
  // origin into the result.
  auto grow = [&box](const Rect& r) {
    box = box ? Rect{std::min(box->minX, r.minX), std::min(box->minY, r.minY),
                     std::max(box->maxX, r.maxX), std::max(box->maxY, r.maxY)}
              : r;
  };
  auto visit = [&](auto& self, const GameObject& o) -> void {
    // An object that is switched off itself or about to be destroyed is left out with its whole
    // subtree. The enabled flag of a sprite or image is not looked at.
    if (!o.activeSelf() || o.destroyPending()) {
      return;
    }
    if (auto* sprite = o.getComponent<SpriteRenderer>()) {
      grow(sprite->bounds());
    }
    if (auto* image = o.getComponent<Image>()) {
      grow(image->bounds());
    }
    for (const GameObject* child : o.children()) {
      self(self, *child);
    }
  };
  if (content) {
    visit(visit, *content);
  }
  return box;
}

void ScrollView::beginDrag(Vec2 pointer) {
  pressPointer_ = pointer;
  // With both limits at zero, each early return below leaves a drag that cannot move the content.
  least_ = most_ = 0;
  if (!content) {
    return;
  }
  pressContent_ = content->position();
  // Set at the first touch only; later presses find the content already scrolled and must not take
  // that for its start.
  if (!home_) {
    home_ = pressContent_;
  }
  const float toHome = along((*home_ - pressContent_).xy());
  const std::optional<Rect> box = contentBox();
  if (!box) {
    return;
  }
  const Rect view = viewport();
  const bool vertical = axis == Axis::Vertical;
  const float boxLow = vertical ? box->minY : box->minX;
  const float boxHigh = vertical ? box->maxY : box->maxX;
  const float viewLow = vertical ? view.minY : view.minX;
  const float viewHigh = vertical ? view.maxY : view.maxX;
  if (boxHigh - boxLow <= viewHigh - viewLow) {
    return;  // all of it shows: nothing to scroll
  }
  // Neither end may come inside the viewport, but the list may always go back
  // to where the scene put it, which may leave a margin at its start.
  least_ = std::min({0.0f, toHome, viewHigh - boxHigh});
  most_ = std::max({0.0f, toHome, viewLow - boxLow});
}

void ScrollView::dragTo(Vec2 pointer) {
  if (!content) {
    return;
  }
  // Measured from the press and not from the last call, so rounding does not build up. A finger
  // that overshot a limit must come back past it before the content moves again.
  const float way = std::clamp(along(pointer - pressPointer_), least_, most_);
  Vec3 at = pressContent_;
  (axis == Axis::Vertical ? at.y : at.x) += way;
  content->setPosition(at);
}

Vec2 Camera::viewToWorld(Vec2 view) const {
  Vec3 center = gameObject().position();
  Vec2 size = viewSize();
  // The middle of the view, 0.5, falls on the camera's position. With orthographicSize 5 the view
  // is 10 units high, so a view.y of 0.75 lies 2.5 units above the centre.
  return {center.x + (view.x - 0.5f) * size.x, center.y + (view.y - 0.5f) * size.y};
}

// What scenes set and the dump shows of each component: a `setting` only
// makes the component, a `state` is only watched.

void SpriteRenderer::fields(FieldVisitor& v) {
  v.setting("sprite", sprite);
  v.field("color", color);
  v.field("sortingOrder", sortingOrder);
  v.setting("size", size);  // without it, the sprite's art decides
  v.setting("flipX", flipX);
  v.setting("jelly", jelly);
  v.setting("shiny", shiny);
  float alpha = color.a;
  v.state("alpha", alpha);
}

void BoxCollider2D::fields(FieldVisitor& v) {
  v.setting("size", size);
  v.setting("offset", offset);
  Rect box = bounds();
  v.state("bounds", box);
}

void Image::fields(FieldVisitor& v) {
  v.field("sprite", sprite);
  v.field("color", color);
  v.field("size", size);
  v.field("raycastTarget", raycastTarget);
}

void Text::fields(FieldVisitor& v) {
  // The names must stay in the order of the Align enumerators, since a choice is handed to the
  // visitor as an index into this list.
  static constexpr std::string_view kAligns[] = {"left", "center", "right"};
  v.field("text", text);
  v.field("fontSize", fontSize);
  v.field("color", color);
  v.field("size", size);
  v.choice("align", align, kAligns);
}

void Button::fields(FieldVisitor& v) {
  v.field("interactable", interactable);
  v.setting("size", size);
  v.field("onClick", onClick);
  v.setting("hold", hold);
}

void ScrollView::fields(FieldVisitor& v) {
  // Same order as the Axis enumerators, for the same reason.
  static constexpr std::string_view kAxes[] = {"horizontal", "vertical"};
  v.setting("size", size);
  v.choice("axis", axis, kAxes);
  v.descendantField("content", content);
  Rect box = viewport();
  v.state("viewport", box);
}

void Camera::fields(FieldVisitor& v) {
  v.field("orthographicSize", orthographicSize);
  v.field("background", background);
}

}  // namespace engine
