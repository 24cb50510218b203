/*
 * Looks up behaviour classes by name or by C++ type, creates them, and runs their named
 * operations. Entries are filled by the add template, while create stamps the entry's name on each
 * new behaviour; hasOperation and invoke later use that stamp to find the operations again.
 */
#include "engine/registry.hpp"

#include <string>

#include "engine/game_object.hpp"
#include "engine/log.hpp"

namespace engine {

BehaviourRegistry& BehaviourRegistry::instance() {
  // A function-local static is built on first use, so static initialisers that register classes
  // can run in whatever order their files are initialised.
  static BehaviourRegistry registry;
  return registry;
}

const BehaviourRegistry::Entry* BehaviourRegistry::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string BehaviourRegistry::nameOf(const Behaviour& behaviour) const {
  // typeid on a reference to a polymorphic object gives the class it really has, not Behaviour.
  auto it = namesByType_.find(std::type_index(typeid(behaviour)));
  return it == namesByType_.end() ? std::string() : it->second;
}

bool BehaviourRegistry::answersPointer(const Behaviour& behaviour) const {
  auto name = namesByType_.find(std::type_index(typeid(behaviour)));
  if (name == namesByType_.end()) {
    return false;
  }
  const Entry* entry = find(name->second);
  return entry && entry->answersPointer;
}

std::unique_ptr<Behaviour> BehaviourRegistry::create(std::string_view name) const {
  const Entry* entry = find(name);
  if (!entry) {
    return nullptr;
  }
  auto behaviour = entry->create();
  behaviour->behaviourName_ = entry->name;
  return behaviour;
}

std::vector<std::string> BehaviourRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) {
    out.push_back(name);
  }
  return out;
}

bool BehaviourRegistry::addSceneReset(std::function<void()> reset) {
  sceneResets_.push_back(std::move(reset));
  return true;
}

void BehaviourRegistry::resetForSceneLoad() const {
  // Resets run in the order they were added; between source files that order is unspecified, so
  // one reset must not depend on another.
  for (const auto& reset : sceneResets_) {
    reset();
  }
}

void Behaviour::warnMissing(std::string_view what) const {
  Log::warning(std::string(typeName()) + " on " + gameObject().path() + ": " + std::string(what) +
               " is missing; the step stops here");
}

bool Behaviour::hasOperation(std::string_view operation) const {
  const auto* entry = BehaviourRegistry::instance().find(behaviourName_);
  return entry && entry->operations.contains(operation);
}

bool Behaviour::invoke(std::string_view operation, std::optional<int> argument) {
  const auto* entry = BehaviourRegistry::instance().find(behaviourName_);
  if (!entry) {
    return false;
  }
  auto it = entry->operations.find(operation);
  // A missing argument refuses the call, but a surplus one is dropped by operations that take
  // none.
  if (it == entry->operations.end() || (it->second.takesArgument && !argument)) {
    return false;
  }
  it->second.run(*this, argument);
  return true;
}

}  // namespace engine
