#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "app/command_line.hpp"
#include "app/script_runner.hpp"

namespace platform {
class Runtime;
}

namespace app {

// One frame of the running game: platform events, one engine step, sound,
// drawing. The frame time is fixed when asked for, else the real time since
// the previous frame, clamped so that a stall never becomes one huge step.
class GameLoop : public FrameHost {
 public:
  GameLoop(platform::Runtime& runtime, engine::Engine& engine, std::optional<double> fixedDt);

  engine::Engine& engine() override { return engine_; }
  double frameSeconds() const override;
  bool runFrame() override;
  bool screenshot(const std::filesystem::path& file, std::string& error) override;

  std::int64_t framesRun() const { return framesRun_; }

 private:
  double nextFrameSeconds();

  platform::Runtime& runtime_;
  engine::Engine& engine_;
  std::optional<double> fixedDt_;
  std::chrono::steady_clock::time_point lastFrame_;
  std::int64_t framesRun_ = 0;
};

// Starts the game as the options say and runs it to its end; returns the exit status.
// Throws engine::SceneError when a scene cannot be loaded.
int runGame(const AppOptions& options);

}  // namespace app
