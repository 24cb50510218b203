#include "app/script_runner.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <istream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/components.hpp"
#include "engine/dump.hpp"
#include "engine/file_text.hpp"

namespace app {

namespace {

// Frame times add up with rounding; a wait of exactly N frames must not run N + 1.
constexpr double kTimeTolerance = 1e-9;

using Kind = ScriptCommand::Kind;

}  // namespace

bool ScriptRunner::frame() {
  // After the first false, the host is not asked for another frame; later calls just return false.
  if (!closed_ && !host_.runFrame()) {
    closed_ = true;
  }
  return !closed_;
}

// A count of zero or less runs no frame and returns true.
bool ScriptRunner::frames(std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    if (!frame()) {
      return false;
    }
  }
  return true;
}

bool ScriptRunner::waitGameTime(double seconds) {
  // While the game's time stands still (time scale 0) the wait counts real
  // time instead, so that it always ends.
  double passed = 0;
  // Ten steps of 0.1 add up to 0.9999999999999999 in a double; with the tolerance, a wait of 1
  // second still ends after ten.
  while (passed + kTimeTolerance < seconds) {
    if (!frame()) {
      return false;
    }
    const auto& time = host_.engine().time();
    // The scale is read after each frame, so a pause that begins during the wait switches the
    // clock but keeps the sum so far.
    passed += time.timeScale > 0 ? time.deltaTime : time.unscaledDeltaTime;
  }
  return true;
}

bool ScriptRunner::drag(const ScriptCommand& command) {
  auto& input = host_.engine().input();
  // The press gets a frame of its own, so the game sees it at the start point before the first
  // move.
  input.pointerDown(command.point);
  if (!frame()) {
    return false;
  }
  // One move a frame; the last one lands on the end point.
  auto moves = std::max<std::int64_t>(1, std::llround(command.seconds / host_.frameSeconds()));
  engine::Vec3 from{command.point.x, command.point.y, 0};
  engine::Vec3 to{command.end.x, command.end.y, 0};
  // Counting starts at 1 because the press already covered the start point. With 0.5 seconds and
  // frames of 0.02 there are 25 moves, t going from 0.04 to 1; zero seconds gives a single move
  // straight to the end.
  for (std::int64_t i = 1; i <= moves; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(moves);
    input.pointerMove(engine::lerp(from, to, t).xy());
    if (!frame()) {
      return false;
    }
  }
  input.pointerUp(command.end);
  return frame();
}

engine::Vec2 ScriptRunner::clickPoint(const ScriptCommand& command) const {
  engine::GameObject* object = host_.engine().find(command.argument);
  if (!object) {
    throw ScriptError(command.line, "no object at " + shownInput(command.argument));
  }
  // The first component found decides, so an object with both a collider and a button is clicked
  // at the collider's centre.
  if (auto* collider = object->getComponent<engine::BoxCollider2D>()) {
    return collider->bounds().center();
  }
  if (auto* button = object->getComponent<engine::Button>()) {
    return button->bounds().center();
  }
  if (auto* image = object->getComponent<engine::Image>()) {
    return image->bounds().center();
  }
  return object->position().xy();
}

void ScriptRunner::writeFile(const ScriptCommand& command, const std::string& text) const {
  // Through a temporary file: a full disk leaves the previous dump whole, not an empty file.
  if (std::string failure = engine::writeFileAtomically(command.argument, text + '\n');
      !failure.empty()) {
    throw ScriptError(command.line, "cannot write " + shownInput(command.argument) + " (" +
                                        engine::escapedText(failure) +
                                        "); the file is left as it was");
  }
}

std::string ScriptRunner::dumpLine() {
  // Names and log lines come from files; bytes that are not UTF-8 must not end the run.
  return engine::dumpState(host_.engine(), log_.take())
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ScriptRunner::Outcome ScriptRunner::execute(const ScriptCommand& command) {
  try {
    return carryOut(command);
  } catch (const ScriptError&) {
    throw;
  } catch (const std::exception& error) {
    // A frame that fails (a scene file that cannot be loaded, a sprite that cannot be drawn)
    // is blamed on the command that ran it.
    throw ScriptError(command.line, error.what());
  }
}

ScriptRunner::Outcome ScriptRunner::carryOut(const ScriptCommand& command) {
  auto& input = host_.engine().input();
  bool running = true;
  Outcome outcome;
  switch (command.kind) {
    case Kind::Wait:
      running = waitGameTime(command.seconds);
      break;
    case Kind::Frames:
      running = frames(command.frames);
      break;
    case Kind::Press:
      input.pointerDown(command.point);
      running = frame();
      break;
    case Kind::Move:
      input.pointerMove(command.point);
      running = frame();
      break;
    case Kind::Release:
      // A release has no point of its own, so the pointer is lifted where it currently is.
      input.pointerUp(input.pointerWorld());
      running = frame();
      break;
    case Kind::Drag:
      running = drag(command);
      break;
    case Kind::Click: {
      // Looked up once, before any input: a missing object throws with nothing pressed, and the
      // release uses the same point even if the object moves during the first frame.
      engine::Vec2 point = clickPoint(command);
      input.pointerDown(point);
      running = frame();
      if (running) {
        input.pointerUp(point);
        running = frame();
      }
      break;
    }
    case Kind::Back:
      input.pressBackKey();
      running = frame();
      break;
    case Kind::Dump:
      // A dump runs no frame, so it shows the state the previous command left.
      if (command.argument.empty()) {
        outcome.dump = dumpLine();
      } else {
        writeFile(command, dumpLine());
      }
      break;
    case Kind::Screenshot:
      if (std::string error; !host_.screenshot(command.argument, error)) {
        throw ScriptError(command.line, error);
      }
      break;
    case Kind::Quit:
      running = false;
      break;
  }
  outcome.stop = !running;
  return outcome;
}

namespace {

ScriptResult::End endOf(const ScriptCommand& command) {
  // Meant for a command that has stopped the run: Quit does so by itself, any other kind only
  // through a closed window.
  return command.kind == Kind::Quit ? ScriptResult::End::Quit : ScriptResult::End::WindowClosed;
}

}  // namespace

ScriptResult runScript(const std::vector<ScriptCommand>& commands, ScriptRunner& runner,
                       std::ostream& out) {
  for (const auto& command : commands) {
    try {
      auto outcome = runner.execute(command);
      if (outcome.dump) {
        out << *outcome.dump << '\n' << std::flush;
      }
      if (outcome.stop) {
        return {endOf(command), {}};
      }
    } catch (const ScriptError& error) {
      return {ScriptResult::End::Failed, error.what()};
    }
  }
  return {};
}

namespace {

// The next line of `in` without its newline, read up to kLongestScriptLine bytes: false at the end
// of the input. A longer line is not read on (`tooLong` is set), so that a line of gigabytes
// costs no more memory than a short one.
bool readLine(std::istream& in, std::string& text, bool& tooLong) {
  text.clear();
  tooLong = false;
  std::streambuf& buffer = *in.rdbuf();
  for (;;) {
    const int next = buffer.sbumpc();
    if (next == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return !text.empty();
    }
    if (next == '\n') {
      return true;
    }
    if (text.size() == kLongestScriptLine) {
      tooLong = true;
      return true;
    }
    text += static_cast<char>(next);
  }
}

}  // namespace

ScriptResult runInteractive(std::istream& in, ScriptRunner& runner, std::ostream& out) {
  int line = 0;
  bool tooLong = false;
  for (std::string text; readLine(in, text, tooLong);) {
    ++line;
    try {
      if (tooLong) {
        throw ScriptError(line, "longer than " + std::to_string(kLongestScriptLine) +
                                    " characters, more than any command needs");
      }
      auto command = parseScriptLine(text, line);
      auto outcome = command ? runner.execute(*command) : ScriptRunner::Outcome{};
      out << outcome.dump.value_or("ok") << '\n' << std::flush;
      if (outcome.stop) {
        return {endOf(*command), {}};
      }
    } catch (const ScriptError& error) {
      out << "error: " << engine::escapedText(error.what()) << '\n' << std::flush;
      return {ScriptResult::End::Failed, error.what()};
    }
  }
  return {};
}

}  // namespace app
