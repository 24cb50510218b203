#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

// A scene object: name, tag, active flag, a transform in its parent's space,
// children and components. Scene objects are owned by the engine.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name, std::uint64_t serial);
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  // Creation order; later objects are drawn and hit above earlier ones of equal sorting order.
  std::uint64_t serial() const { return serial_; }
  // "/Room/Stains/Stain 1"
  std::string path() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);
  bool destroyPending() const { return destroyPending_; }

  // Transform. Rotation is in degrees; only z turns the drawing.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  Vec3 localRotation() const { return localRotation_; }
  void setLocalRotation(Vec3 r) { localRotation_ = r; }
  Vec3 position() const;
  void setPosition(Vec3 world);
  Vec3 lossyScale() const;
  float worldRotationZ() const;
  // How the object is drawn beyond its transform: a brief squash, tilt or lift
  // that answers a touch. Only the picture changes: colliders, the dump and
  // every game rule see the transform alone. It applies to the object's whole
  // subtree, about the object's own position.
  struct Pose {
    float scale = 1;
    float angle = 0;      // degrees, counter-clockwise
    bool shadow = false;  // a soft shadow under the picture, as if lifted
  };
  Pose& pose() { return pose_; }
  const Pose& pose() const { return pose_; }
  // Maps a point of this object's local space to world space, and back.
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
  }
  GameObject* findChild(std::string_view name) const;
  // Reparents and keeps the world position (null makes it a root object).
  void setParent(GameObject* parent, bool keepWorldPosition = true);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  void addComponent(std::unique_ptr<Component> component) { attach(std::move(component)); }

  // The first live component of type T, or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (c->removalPending()) {
        continue;
      }
      if (auto* typed = componentCast<T>(c.get())) {
        return typed;
      }
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* typed = componentCast<T>(c.get()); typed && !c->removalPending()) {
        out.push_back(typed);
      }
    }
    return out;
  }
  // The component goes at the end of the frame; from now on it gets no calls.
  void removeComponent(Component& component);

 private:
  friend class Engine;
  friend class SceneBuilder;
  void attach(std::unique_ptr<Component> component);
  void updateActivation();
  void purgeRemovedComponents();

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::uint64_t serial_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  Pose pose_;
  Vec3 localPosition_;
  Vec3 localScale_{1, 1, 1};
  Vec3 localRotation_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
