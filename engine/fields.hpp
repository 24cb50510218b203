#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

class GameObject;
class Component;
struct OperationCall;
struct AnimationClip;

// A reference field to a component of one type; the scene names the object,
// the field takes that object's component of the type.
struct ComponentSlot {
  std::string_view typeName;
  std::function<bool(GameObject*)> assign;  // false when the object has no such component
  std::function<Component*()> get;
};

// Behaviours and the engine's own components declare their fields once, by
// name; the scene loader reads them and the state dump writes them through the
// same declaration.
class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void field(std::string_view name, int& value) = 0;
  virtual void field(std::string_view name, float& value) = 0;
  virtual void field(std::string_view name, bool& value) = 0;
  virtual void field(std::string_view name, std::string& value) = 0;
  // Few behaviours have lists of strings, so visitors that do not care may skip them.
  virtual void field(std::string_view /*name*/, std::vector<std::string>& /*value*/) {}
  virtual void field(std::string_view name, Vec3& value) = 0;
  virtual void field(std::string_view name, Color& value) = 0;
  virtual void field(std::string_view name, Ref<GameObject>& value) = 0;
  virtual void field(std::string_view name, std::vector<Ref<GameObject>>& value) = 0;
  virtual void field(std::string_view name, ClipRef& value) = 0;
  virtual void field(std::string_view name, std::vector<ClipRef>& value) = 0;
  virtual void componentField(std::string_view name, const ComponentSlot& slot) = 0;

  // Kinds of field only the engine's own components have, so visitors that do
  // not care may skip them.
  virtual void field(std::string_view /*name*/, Vec2& /*value*/) {}
  virtual void field(std::string_view /*name*/, std::optional<Vec2>& /*value*/) {}
  virtual void field(std::string_view /*name*/, Rect& /*value*/) {}
  virtual void field(std::string_view /*name*/, std::vector<Color>& /*value*/) {}
  virtual void field(std::string_view /*name*/, std::vector<OperationCall>& /*value*/) {}
  virtual void field(std::string_view /*name*/, AnimationClip& /*value*/) {}
  // One of `names`, kept as its index.
  virtual void choiceField(std::string_view /*name*/, std::size_t& /*index*/,
                           std::span<const std::string_view> /*names*/) {}
  // A reference to an object that must lie below the holder's own object.
  virtual void descendantField(std::string_view name, Ref<GameObject>& value) {
    field(name, value);
  }

  // An enumeration written as one of `names`, in the order of its values.
  template <class E>
  requires std::is_enum_v<E>
  void choice(std::string_view name, E& value, std::span<const std::string_view> names) {
    auto index = static_cast<std::size_t>(value);
    choiceField(name, index, names);
    value = static_cast<E>(index);
  }

  // A reference to an object is never a component's: the first test keeps the second from
  // asking about GameObject where it is only declared (some compilers refuse that).
  template <class T>
  requires(!std::is_same_v<T, GameObject>) && std::is_base_of_v<Component, T> void field(
                                                  std::string_view name, Ref<T>& value) {
    componentField(name, ComponentSlot{T::kTypeName,
                                       [&value](GameObject* object) {
                                         value = object ? findComponent<T>(*object) : nullptr;
                                         return object == nullptr || value.get() != nullptr;
                                       },
                                       [&value]() -> Component* { return value.get(); }});
  }

  // State the behaviour keeps for itself (private or class-wide): shown in the
  // dump, never set by a scene file.
  template <class T>
  void state(std::string_view name, T& value) {
    stateField_ = true;
    field(name, value);
    stateField_ = false;
  }

  // A field the scene sets and the dump leaves out (how a component is made,
  // as opposed to what a test script watches).
  template <class T>
  void setting(std::string_view name, T& value) {
    settingField_ = true;
    field(name, value);
    settingField_ = false;
  }

 protected:
  bool isStateField() const { return stateField_; }
  bool isSettingField() const { return settingField_; }

 private:
  template <class T>
  static T* findComponent(GameObject& object);
  bool stateField_ = false;
  bool settingField_ = false;
};

}  // namespace engine

#include "engine/game_object.hpp"

namespace engine {
template <class T>
T* FieldVisitor::findComponent(GameObject& object) {
  return object.getComponent<T>();
}
}  // namespace engine
