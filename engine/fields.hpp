#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

class GameObject;
class Component;

// A reference field to a component of one type; the scene names the object,
// the field takes that object's component of the type.
struct ComponentSlot {
  std::string_view typeName;
  std::function<bool(GameObject*)> assign;  // false when the object has no such component
  std::function<Component*()> get;
};

// Behaviours declare their fields once, by name; the scene loader reads them
// and the state dump writes them through the same declaration.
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

  template <class T>
  requires std::is_base_of_v<Component, T>
  void field(std::string_view name, Ref<T>& value) {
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

 protected:
  bool isStateField() const { return stateField_; }

 private:
  template <class T>
  static T* findComponent(GameObject& object);
  bool stateField_ = false;
};

}  // namespace engine

#include "engine/game_object.hpp"

namespace engine {
template <class T>
T* FieldVisitor::findComponent(GameObject& object) {
  return object.getComponent<T>();
}
}  // namespace engine
