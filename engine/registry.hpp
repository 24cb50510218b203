#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/component.hpp"

namespace engine {

// An operation that a scene binding or a message can run by name.
struct Operation {
  bool takesArgument = false;
  std::function<void(Behaviour&, std::optional<int>)> run;
};

template <class T>
class OperationTable {
 public:
  explicit OperationTable(std::map<std::string, Operation, std::less<>>& table) : table_(table) {}
  OperationTable& add(std::string name, void (T::*method)()) {
    table_[std::move(name)] = {
        false, [method](Behaviour& b, std::optional<int>) { (static_cast<T&>(b).*method)(); }};
    return *this;
  }
  OperationTable& add(std::string name, void (T::*method)(int)) {
    table_[std::move(name)] = {true, [method](Behaviour& b, std::optional<int> argument) {
                                 (static_cast<T&>(b).*method)(argument.value_or(0));
                               }};
    return *this;
  }

 private:
  std::map<std::string, Operation, std::less<>>& table_;
};

// The string-keyed factory of behaviours: scene files create behaviours by
// their class names and the dump writes those names back.
class BehaviourRegistry {
 public:
  // A class that declares none of the pointer steps names Behaviour's own.
  template <class T>
  static constexpr bool overridesPointerStep() {
    using Step = void (Behaviour::*)();
    return !std::is_same_v<decltype(&T::onPointerDown), Step> ||
           !std::is_same_v<decltype(&T::onPointerDrag), Step> ||
           !std::is_same_v<decltype(&T::onPointerUp), Step>;
  }

  struct Entry {
    std::string name;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::map<std::string, Operation, std::less<>> operations;
    // The class has a pointer step of its own: a finger's press does something.
    bool answersPointer = false;
  };

  static BehaviourRegistry& instance();

  // Registers T under `name`; a class offering `static void operations(OperationTable<T>&)`
  // gets those operations. Returns true so that it can initialise a static.
  template <class T>
  bool add(std::string name) {
    auto& entry = entries_[name];
    entry.name = name;
    entry.create = [] { return std::make_unique<T>(); };
    namesByType_[std::type_index(typeid(T))] = name;
    entry.answersPointer = overridesPointerStep<T>();
    if constexpr (requires(OperationTable<T> & table) { T::operations(table); }) {
      OperationTable<T> table(entry.operations);
      T::operations(table);
    }
    return true;
  }

  const Entry* find(std::string_view name) const;
  // The registered name of a behaviour's class, or empty.
  std::string nameOf(const Behaviour& behaviour) const;
  // True when the behaviour's class (registered) has a pointer step of its own.
  bool answersPointer(const Behaviour& behaviour) const;
  std::unique_ptr<Behaviour> create(std::string_view name) const;
  std::vector<std::string> names() const;

  // Class-wide state that must start fresh whenever a scene loads registers its reset here.
  bool addSceneReset(std::function<void()> reset);
  void resetForSceneLoad() const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::type_index, std::string> namesByType_;
  std::vector<std::function<void()>> sceneResets_;
};

}  // namespace engine

// Registers a behaviour class under its own name, from its .cpp file.
#define TIDYHOUSE_BEHAVIOUR(Type)                                 \
  [[maybe_unused]] static const bool tidyhouseRegistered_##Type = \
      ::engine::BehaviourRegistry::instance().add<Type>(#Type)
