#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fields.hpp"

namespace testsupport {

// Sees what a behaviour declares: which names are scene fields and which are
// state, the values of its integer and bool fields, and where each list of
// objects and each scene reference to an object lives, so that a test can wire
// a behaviour as its scene would, without naming its class.
class FieldProbe : public engine::FieldVisitor {
 public:
  using RefList = std::vector<engine::Ref<engine::GameObject>>;

  std::vector<std::string> sceneFields;
  std::vector<std::string> stateFields;
  std::map<std::string, int, std::less<>> ints;
  std::map<std::string, bool, std::less<>> bools;
  std::map<std::string, RefList*, std::less<>> lists;
  // Scene references only: a state reference may be a copy made for the visit.
  std::map<std::string, engine::Ref<engine::GameObject>*, std::less<>> refs;

  void field(std::string_view name, int& value) override {
    note(name);
    ints[std::string(name)] = value;
  }
  void field(std::string_view name, float&) override { note(name); }
  void field(std::string_view name, bool& value) override {
    note(name);
    bools[std::string(name)] = value;
  }
  void field(std::string_view name, std::string&) override { note(name); }
  void field(std::string_view name, std::vector<std::string>&) override { note(name); }
  void field(std::string_view name, engine::Vec3&) override { note(name); }
  void field(std::string_view name, engine::Color&) override { note(name); }
  void field(std::string_view name, engine::Ref<engine::GameObject>& value) override {
    note(name);
    if (!isStateField()) {
      refs[std::string(name)] = &value;
    }
  }
  void field(std::string_view name, RefList& value) override {
    note(name);
    lists[std::string(name)] = &value;
  }
  void field(std::string_view name, engine::ClipRef&) override { note(name); }
  void field(std::string_view name, std::vector<engine::ClipRef>&) override { note(name); }
  void componentField(std::string_view name, const engine::ComponentSlot&) override { note(name); }

 private:
  void note(std::string_view name) {
    (isStateField() ? stateFields : sceneFields).emplace_back(name);
  }
};

template <class B>
FieldProbe probeFields(B& behaviour) {
  FieldProbe probe;
  behaviour.fields(probe);
  return probe;
}

}  // namespace testsupport
