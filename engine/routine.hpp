#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/object.hpp"

namespace engine {

class Behaviour;
class RoutineManager;

// Builds and controls a timed routine: a list of waits and steps run in order.
// Waits count from the frame after the one in which they begin.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  RoutineHandle(RoutineManager* manager, std::uint64_t id) : manager_(manager), id_(id) {}

  // Waits in game time, which stands still while the time scale is 0.
  RoutineHandle& wait(double seconds);
  // Waits in real time, whatever the time scale.
  RoutineHandle& waitRealtime(double seconds);
  RoutineHandle& then(std::function<void()> step);

  void stop();
  bool isRunning() const;

 private:
  RoutineManager* manager_ = nullptr;
  std::uint64_t id_ = 0;
};

// Runs timed routines. A routine ends with its behaviour: when the behaviour is
// destroyed or its object stops being active in the hierarchy.
class RoutineManager {
 public:
  RoutineManager();
  ~RoutineManager();

  RoutineHandle start(Behaviour& owner);
  void stopAll(const Behaviour& owner);
  std::size_t runningCount() const { return routines_.size(); }
  // Real seconds until the next step of any routine is due (0: at the next frame), at the
  // time scale `timeScale`; nullopt when no routine can go on by itself.
  std::optional<double> secondsToNextStep(double timeScale) const;

  // Called by the engine at the start of every frame.
  void beginFrame(std::uint64_t frame) { frame_ = frame; }
  void advance(double scaled, double unscaled);

 private:
  friend class RoutineHandle;
  struct Routine;
  Routine* find(std::uint64_t id) const;

  std::vector<std::unique_ptr<Routine>> routines_;
  std::uint64_t nextId_ = 1;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
