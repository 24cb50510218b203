#include "engine/physics.hpp"

#include <algorithm>

#include "engine/components.hpp"
#include "engine/game_object.hpp"

namespace engine {

namespace {

enum class Phase { Begin, Stay, End };

void notify(BoxCollider2D& self, BoxCollider2D& other, Phase phase) {
  const auto& components = self.gameObject().components();
  // A handler may add components; those hear from the next step on.
  for (std::size_t i = 0, n = components.size(); i < n; ++i) {
    auto* behaviour = components[i]->asBehaviour();
    if (!behaviour || !behaviour->isActiveAndEnabled()) {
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
  entries_.clear();
  for (auto* c : colliders) {
    entries_.push_back({c, c->bounds()});
  }
  // Sweep along x: only boxes whose x ranges overlap are compared.
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& l, const Entry& r) { return l.box.minX < r.box.minX; });

  current_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    for (std::size_t j = i + 1; j < entries_.size() && entries_[j].box.minX <= entries_[i].box.maxX;
         ++j) {
      BoxCollider2D* first = entries_[i].collider;
      BoxCollider2D* second = entries_[j].collider;
      if (&first->gameObject() == &second->gameObject() ||
          !entries_[i].box.overlaps(entries_[j].box)) {
        continue;
      }
      if (first->serial() > second->serial()) {
        std::swap(first, second);
      }
      current_.push_back({{first->serial(), second->serial()}, *first, *second});
    }
  }
  auto byKey = [](const Contact& l, const Contact& r) { return l.key < r.key; };
  std::sort(current_.begin(), current_.end(), byKey);

  // Handlers never run a nested step, so the previous contacts can be kept
  // aside in the other buffer while they run.
  std::swap(contacts_, current_);
  const auto& now = contacts_;
  const auto& before = current_;
  for (const auto& contact : before) {
    if (!std::binary_search(now.begin(), now.end(), contact, byKey)) {
      notifyPair(contact.a, contact.b, Phase::End);
    }
  }
  for (const auto& contact : now) {
    bool continuing = std::binary_search(before.begin(), before.end(), contact, byKey);
    notifyPair(contact.a, contact.b, continuing ? Phase::Stay : Phase::Begin);
  }
}

}  // namespace engine
