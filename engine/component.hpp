#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/object.hpp"

namespace engine {

class Behaviour;
class Engine;
class GameObject;
class BoxCollider2D;
class Button;
class FieldVisitor;

// What the finger did, told to the behaviours that watch every press (those
// that answer a touch wherever it lands): which object or button took it, and how.
struct PressNotice {
  enum class Kind {
    Pressed,     // an object with a collider, or an interactable button, took the press
    Refused,     // a button that is not interactable now was pressed
    Released,    // the finger came up from what it pressed
    HoldBroken,  // a button with a hold was let go, or slid off, before its hold was done
  };
  Kind kind;
  GameObject* object;  // the pressed object, or the button's
  Button* button;      // null for an object with a collider
};

// Something attached to a scene object. Components are created by the object
// and removed at the end of the frame in which removal was asked for.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and not being removed.
  bool isActiveAndEnabled() const;
  bool removalPending() const { return removalPending_; }
  // Creation order across the whole run; gives contacts and picking a stable order.
  std::uint64_t serial() const { return serial_; }

  // The name the scene files and the state dump use for this kind of component.
  virtual std::string_view typeName() const = 0;
  // Declares the fields to the scene loader and the state dump, once for both.
  virtual void fields(FieldVisitor&) {}
  // Cheaper than a dynamic_cast on the engine's hot paths.
  virtual Behaviour* asBehaviour() { return nullptr; }

 protected:
  Component() = default;
  // Called when the component starts or stops taking part in the game: it is
  // enabled and its object active in the hierarchy, or no longer so.
  virtual void onActivated() {}
  virtual void onDeactivated() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  GameObject* owner_ = nullptr;
  std::uint64_t serial_ = 0;
  bool enabled_ = true;
  bool removalPending_ = false;
  bool activated_ = false;  // last state reported through onActivated/onDeactivated
};

// A piece of game logic attached to a scene object. The engine calls the
// virtual steps below; every behaviour file keeps them in this order: fields,
// start step, update, input, contacts, operations.
class Behaviour : public Component {
 public:
  std::string_view typeName() const override { return behaviourName_; }
  Behaviour* asBehaviour() override { return this; }

  // Called once when the behaviour is created, before any start step.
  virtual void awake() {}
  // Called once, before the first frame in which the behaviour is enabled.
  virtual void start() {}
  virtual void update() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}
  // Only for the behaviours that asked the input to tell them every press.
  virtual void onPressNotice(const PressNotice& /*notice*/) {}

  virtual void onContactBegin(BoxCollider2D& /*other*/) {}
  virtual void onContactStay(BoxCollider2D& /*other*/) {}
  virtual void onContactEnd(BoxCollider2D& /*other*/) {}

  // Runs an operation registered for this behaviour's class; false if it has none
  // of that name or the argument does not fit it.
  bool invoke(std::string_view operation, std::optional<int> argument = std::nullopt);
  bool hasOperation(std::string_view operation) const;

  bool started() const { return started_; }

 protected:
  // A broken scene stops the step that needs the missing piece; the warning
  // names the behaviour, its object and the piece, so the scene can be fixed.
  void warnMissing(std::string_view what) const;

  void onActivated() override { onEnable(); }
  void onDeactivated() override { onDisable(); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class BehaviourRegistry;
  std::string behaviourName_;
  bool awoken_ = false;
  bool started_ = false;
};

// Casts a component to T: behaviours through asBehaviour, the engine's own
// components (which carry kTypeName and are never subclassed) by their type
// name, anything else by dynamic_cast.
template <class T>
T* componentCast(Component* c) {
  if constexpr (std::is_same_v<T, Behaviour>) {
    return c->asBehaviour();
  } else if constexpr (requires { T::kTypeName; }) {
    return c->typeName() == T::kTypeName ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine
