#pragma once

#include <memory>

namespace engine {

class Object;

// Shared between an object and every reference to it; the object clears it when
// it is destroyed, so a stale reference can never reach freed memory.
struct ObjectToken {
  Object* target = nullptr;
};

// Base of everything a reference can name: scene objects and their components.
class Object {
 public:
  Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
  virtual ~Object() { token_->target = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<ObjectToken>& token() const { return token_; }

 private:
  std::shared_ptr<ObjectToken> token_;
};

// A weak reference that tests empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : token_(target ? target->token() : nullptr) {}
  Ref(T& target) : token_(target.token()) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  void reset() { token_.reset(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<ObjectToken> token_;
};

}  // namespace engine
