#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/script.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace app {

// What the script runner drives: one whole frame of the game at a time, at a
// fixed frame time, so that a replayed script gives the same game every time.
class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual engine::Engine& engine() = 0;
  // The game time each frame advances.
  virtual double frameSeconds() const = 0;
  // Events, one engine step, sound and drawing. False when the window was closed.
  virtual bool runFrame() = 0;
  virtual bool screenshot(const std::filesystem::path& file, std::string& error) = 0;
};

// Carries out script commands on a running game. Input commands queue the
// pointer or back-key event and run the frames that deliver it.
class ScriptRunner {
 public:
  // `log` collects what the game logs; each dump takes the lines since the previous one.
  ScriptRunner(FrameHost& host, engine::LogCapture& log) : host_(host), log_(log) {}

  struct Outcome {
    bool stop = false;                // quit, or the window was closed
    std::optional<std::string> dump;  // the dump line of a "dump" without a file
  };
  // Throws ScriptError (naming the command's line) when the command cannot be carried out,
  // also when a frame it runs fails.
  Outcome execute(const ScriptCommand& command);

  // The state dump as one line of JSON.
  std::string dumpLine();

 private:
  Outcome carryOut(const ScriptCommand& command);
  bool frame();
  bool frames(std::int64_t count);
  bool waitGameTime(double seconds);
  bool drag(const ScriptCommand& command);
  engine::Vec2 clickPoint(const ScriptCommand& command) const;
  void writeFile(const ScriptCommand& command, const std::string& text) const;

  FrameHost& host_;
  engine::LogCapture& log_;
  bool closed_ = false;
};

// How a script run ended.
struct ScriptResult {
  enum class End { Finished, Quit, WindowClosed, Failed };
  End end = End::Finished;
  std::string error;  // "line N: ..." when it failed
};

// Runs a parsed script file; dumps without a file go to `out`, one line each.
ScriptResult runScript(const std::vector<ScriptCommand>& commands, ScriptRunner& runner,
                       std::ostream& out);

// Reads commands from `in` and carries out each as soon as its line arrives.
// Every line in gets exactly one line out, flushed at once: "ok", the dump, or
// "error: line N: ..." (which also ends the run). Blank and comment lines are answered "ok".
ScriptResult runInteractive(std::istream& in, ScriptRunner& runner, std::ostream& out);

}  // namespace app
