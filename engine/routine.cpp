/*
 * Keeps lists of waits and actions and plays them forward once per call of advance. A
 * RoutineHandle holds just an id and looks its routine up on every call, so a handle whose routine
 * has ended does nothing. beginFrame must set the frame number before advance runs, because waits
 * compare it with the frame they began in.
 */
#include "engine/routine.hpp"

#include <algorithm>
#include <variant>

#include "engine/component.hpp"
#include "engine/game_object.hpp"

namespace engine {

namespace {

struct Wait {
  double seconds = 0;
  bool realtime = false;
};
using Step = std::variant<Wait, std::function<void()>>;

}  // namespace

struct RoutineManager::Routine {
  std::uint64_t id = 0;
  Ref<Behaviour> owner;
  std::vector<Step> steps;
  std::size_t next = 0;
  double waited = 0;
  std::uint64_t waitBeganInFrame = 0;
  bool waiting = false;

  bool ownerLive() const {
    Behaviour* b = owner.get();
    return b && !b->removalPending() && b->gameObject().activeInHierarchy() &&
           !b->gameObject().destroyPending();
  }
};

RoutineManager::RoutineManager() = default;
// Defined here because destroying the unique_ptrs needs the complete Routine type.
RoutineManager::~RoutineManager() = default;

RoutineHandle RoutineManager::start(Behaviour& owner) {
  auto routine = std::make_unique<Routine>();
  routine->id = nextId_++;
  routine->owner = owner;
  routine->waitBeganInFrame = frame_;
  RoutineHandle handle(this, routine->id);
  routines_.push_back(std::move(routine));
  return handle;
}

void RoutineManager::stopAll(const Behaviour& owner) {
  std::erase_if(routines_, [&](const auto& r) { return r->owner.get() == &owner; });
}

RoutineManager::Routine* RoutineManager::find(std::uint64_t id) const {
  auto it =
      std::find_if(routines_.begin(), routines_.end(), [id](const auto& r) { return r->id == id; });
  return it == routines_.end() ? nullptr : it->get();
}

std::optional<double> RoutineManager::secondsToNextStep(double timeScale) const {
  std::optional<double> soonest;
  auto due = [&soonest](double seconds) { soonest = std::min(seconds, soonest.value_or(seconds)); };
  for (const auto& r : routines_) {
    if (!r->ownerLive() || r->next >= r->steps.size()) {
      due(0);  // ends at the next frame
      continue;
    }
    const auto* wait = std::get_if<Wait>(&r->steps[r->next]);
    if (!wait || !r->waiting) {
      due(0);
    } else if (wait->realtime) {
      due(std::max(0.0, wait->seconds - r->waited));
    } else if (timeScale > 0) {
      // Game time is turned into real time: 3 seconds left at a time scale of 0.5 take 6. At scale
      // 0 such a wait adds nothing to the result.
      due(std::max(0.0, wait->seconds - r->waited) / timeScale);
    }
  }
  return soonest;
}

void RoutineManager::advance(double scaled, double unscaled) {
  // Actions may start or stop routines and so change routines_. Walking a copy of the ids and
  // calling find before each step avoids stale pointers, and routines started meanwhile get their
  // turn in the next call.
  std::vector<std::uint64_t> ids;
  for (const auto& r : routines_) {
    ids.push_back(r->id);
  }
  for (std::uint64_t id : ids) {
    while (Routine* r = find(id)) {
      if (!r->ownerLive()) {
        std::erase_if(routines_, [id](const auto& x) { return x->id == id; });
        break;
      }
      if (r->next >= r->steps.size()) {
        std::erase_if(routines_, [id](const auto& x) { return x->id == id; });
        break;
      }
      Step& step = r->steps[r->next];
      if (auto* wait = std::get_if<Wait>(&step)) {
        if (!r->waiting) {
          r->waiting = true;
          r->waited = 0;
          // A wait that begins during this frame's routines starts counting next frame.
          if (r->waitBeganInFrame == frame_) {
            break;
          }
        }
        if (r->waitBeganInFrame != frame_) {
          r->waited += wait->realtime ? unscaled : scaled;
        }
        // The margin absorbs rounding: ten additions of 0.1 give slightly less than 1, and a wait
        // of 1 second would otherwise last one frame more.
        if (r->waited + 1e-9 < wait->seconds) {
          break;
        }
        r->waiting = false;
        r->waitBeganInFrame = frame_;
        ++r->next;
        continue;
      }
      // Copied, with next already moved on before the call, because the action may stop its own
      // routine or append steps, and either can destroy the stored function.
      auto action = std::get<std::function<void()>>(step);
      ++r->next;
      r->waitBeganInFrame = frame_;
      action();
    }
  }
}

RoutineHandle& RoutineHandle::wait(double seconds) {
  if (auto* r = manager_ ? manager_->find(id_) : nullptr) {
    r->steps.emplace_back(Wait{seconds, false});
  }
  return *this;
}

RoutineHandle& RoutineHandle::waitRealtime(double seconds) {
  if (auto* r = manager_ ? manager_->find(id_) : nullptr) {
    r->steps.emplace_back(Wait{seconds, true});
  }
  return *this;
}

RoutineHandle& RoutineHandle::then(std::function<void()> step) {
  if (auto* r = manager_ ? manager_->find(id_) : nullptr) {
    r->steps.emplace_back(std::move(step));
  }
  return *this;
}

void RoutineHandle::stop() {
  if (manager_) {
    std::erase_if(manager_->routines_, [this](const auto& r) { return r->id == id_; });
  }
}

bool RoutineHandle::isRunning() const {
  return manager_ && manager_->find(id_) != nullptr;
}

}  // namespace engine
