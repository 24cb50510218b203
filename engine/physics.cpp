#include "engine/physics.hpp"

#include <algorithm>

#include "engine/components.hpp"
#include "engine/game_object.hpp"

namespace engine {

namespace {

enum class Phase { Begin, Stay, End };

void notify(BoxCollider2D& self, BoxCollider2D& other, Phase phase) {
  for (auto* behaviour : self.gameObject().getComponents<Behaviour>()) {
    if (!behaviour->isActiveAndEnabled()) {
      continue;
    }
    switch (phase) {
      case Phase::Begin:
        behaviour->onContactBegin(other);
        break;
      case Phase::Stay:
        behaviour->onContactStay(other);
        break;
      case Phase::End:
        behaviour->onContactEnd(other);
        break;
    }
  }
}

// Both sides hear of the contact, the older collider first. A side destroyed
// in the meantime is gone, and its partner is not told about it.
void notifyPair(const Ref<BoxCollider2D>& a, const Ref<BoxCollider2D>& b, Phase phase) {
  if (a && b) {
    notify(*a, *b, phase);
  }
  if (a && b) {
    notify(*b, *a, phase);
  }
}

}  // namespace

void Physics::step(const std::vector<BoxCollider2D*>& colliders) {
  struct Entry {
    BoxCollider2D* collider;
    Rect box;
  };
  std::vector<Entry> entries;
  entries.reserve(colliders.size());
  for (auto* c : colliders) {
    entries.push_back({c, c->bounds()});
  }
  // Sweep along x: only boxes whose x ranges overlap are compared.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& l, const Entry& r) { return l.box.minX < r.box.minX; });

  std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> current;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t j = i + 1; j < entries.size() && entries[j].box.minX <= entries[i].box.maxX;
         ++j) {
      BoxCollider2D* first = entries[i].collider;
      BoxCollider2D* second = entries[j].collider;
      if (&first->gameObject() == &second->gameObject() ||
          !entries[i].box.overlaps(entries[j].box)) {
        continue;
      }
      if (first->serial() > second->serial()) {
        std::swap(first, second);
      }
      current.emplace(std::make_pair(first->serial(), second->serial()), Contact{*first, *second});
    }
  }

  auto previous = std::move(contacts_);
  contacts_ = current;
  for (const auto& [key, contact] : previous) {
    if (!current.contains(key)) {
      notifyPair(contact.a, contact.b, Phase::End);
    }
  }
  for (const auto& [key, contact] : current) {
    notifyPair(contact.a, contact.b, previous.contains(key) ? Phase::Stay : Phase::Begin);
  }
}

}  // namespace engine
