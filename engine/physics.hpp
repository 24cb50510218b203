#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace engine {

class BoxCollider2D;
class GameObject;

// Axis-aligned box triggers. Each fixed step finds the overlapping pairs of
// colliders that take part and reports, per pair and in a stable order, first
// the contacts that ended, then those that began or continued.
class Physics {
 public:
  static constexpr double kFixedStep = 0.02;

  // One fixed step over the given colliders (those taking part right now).
  void step(const std::vector<BoxCollider2D*>& colliders);
  std::size_t contactCount() const { return contacts_.size(); }
  void clear() { contacts_.clear(); }

 private:
  struct Contact {
    std::pair<std::uint64_t, std::uint64_t> key;  // the colliders' serials, smaller first
    Ref<BoxCollider2D> a;
    Ref<BoxCollider2D> b;
  };
  // Sorted by key; the two buffers swap every step so steps allocate nothing once warm.
  std::vector<Contact> contacts_;
  std::vector<Contact> current_;
  struct Entry {
    BoxCollider2D* collider;
    Rect box;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
