/*
 * Keeps the scene tree, converts points between local and world space, and manages the components
 * an object owns. World values are not stored: they are worked out on each call by walking the
 * parent_ links. Setters of the active and enabled flags, setParent and removeComponent record the
 * change first and then call the engine's refreshActivation, which therefore sees the new state.
 * Removed components are only flagged until purgeRemovedComponents deletes them.
 */
#include "engine/game_object.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"
#include "engine/registry.hpp"

namespace engine {

namespace {

Vec2 rotate(Vec2 v, float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180;
  float c = std::cos(r);
  float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

GameObject::GameObject(Engine& engine, std::string name, std::uint64_t serial)
    : engine_(&engine), name_(std::move(name)), serial_(serial) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
  std::string out;
  for (const GameObject* o = this; o; o = o->parent_) {
    out.insert(0, "/" + o->name_);
  }
  return out;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) {
      return false;
    }
  }
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) {
    return;
  }
  activeSelf_ = active;
  engine_->refreshActivation(*this);
}

// Scales, then rotates, then shifts, and hands the result to the parent. With scale 2, rotation 90
// and position (1, 0), the local point (1, 0) becomes (2, 0), then (0, 2), then (1, 2).
// inverseTransformPoint must undo these steps in the opposite order.
Vec3 GameObject::transformPoint(Vec3 local) const {
  Vec2 xy = rotate({local.x * localScale_.x, local.y * localScale_.y}, localRotation_.z);
  Vec3 inParent{localPosition_.x + xy.x, localPosition_.y + xy.y,
                localPosition_.z + local.z * localScale_.z};
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vec3 GameObject::inverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec2 xy =
      rotate({inParent.x - localPosition_.x, inParent.y - localPosition_.y}, -localRotation_.z);
  // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
  auto divide = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
  return {divide(xy.x, localScale_.x), divide(xy.y, localScale_.y),
          divide(inParent.z - localPosition_.z, localScale_.z)};
}

// localPosition_ is already in the parent's space, so the object's own scale and rotation play no
// part.
Vec3 GameObject::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void GameObject::setPosition(Vec3 world) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* o = parent_; o; o = o->parent_) {
    s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
  }
  return s;
}

float GameObject::worldRotationZ() const {
  float r = 0;
  for (const GameObject* o = this; o; o = o->parent_) {
    r += o->localRotation_.z;
  }
  return r;
}

GameObject* GameObject::findChild(std::string_view name) const {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const GameObject* c) { return c->name_ == name; });
  return it == children_.end() ? nullptr : *it;
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_) {
    return;
  }
  for (const GameObject* o = parent; o; o = o->parent_) {
    if (o == this) {
      return;  // an object cannot go below itself
    }
  }
  // The world position has to be taken while the old parent is still linked; after parent_
  // changes, the same local position means another place.
  Vec3 world = position();
  engine_->detach(*this);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    engine_->roots_.push_back(this);
  }
  // Only the position is kept. Local scale and rotation stay as they are, so their world values
  // follow the new parent. A root at x 5 moved below an unscaled, unrotated parent at x 2 gets
  // local x 3.
  if (keepWorldPosition) {
    setPosition(world);
  }
  engine_->refreshActivation(*this);
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  component->serial_ = engine_->nextSerial();
  if (auto* behaviour = component->asBehaviour(); behaviour && behaviour->behaviourName_.empty()) {
    behaviour->behaviourName_ = BehaviourRegistry::instance().nameOf(*behaviour);
  }
  Component& added = *component;
  components_.push_back(std::move(component));
  // While the engine is building, activation is left out here, so whoever builds the scene has to
  // trigger it later.
  if (!engine_->building()) {
    engine_->refreshActivation(added);
  }
}

void GameObject::removeComponent(Component& component) {
  if (component.removalPending_ || &component.gameObject() != this) {
    return;
  }
  // The component stays in components_ for now, so loops over the list are not disturbed;
  // getComponent and isActiveAndEnabled already treat it as gone.
  component.removalPending_ = true;
  engine_->refreshActivation(component);
}

void GameObject::purgeRemovedComponents() {
  // onDestroy runs for the flagged behaviours before any of them is freed, and only for those that
  // were awoken.
  for (auto& c : components_) {
    if (c->removalPending_) {
      if (auto* behaviour = c->asBehaviour(); behaviour && behaviour->awoken_) {
        behaviour->onDestroy();
      }
    }
  }
  std::erase_if(components_, [](const auto& c) { return c->removalPending_; });
}

Engine& Component::engine() const {
  return owner_->engine();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) {
    return;
  }
  enabled_ = enabled;
  owner_->engine().refreshActivation(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !removalPending_ && owner_->activeInHierarchy() && !owner_->destroyPending();
}

}  // namespace engine
