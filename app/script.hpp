#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.hpp"
#include "engine/shown_text.hpp"

namespace app {

// One line of an input script (docs/script.md): tests, tools and people drive
// the real game with these, so the language only ever grows.
struct ScriptCommand {
  enum class Kind { Wait, Frames, Press, Move, Release, Drag, Click, Back, Dump, Screenshot, Quit };

  Kind kind = Kind::Quit;
  int line = 0;             // 1-based line of the script it came from
  double seconds = 0;       // wait, drag
  std::int64_t frames = 0;  // frames
  engine::Vec2 point;       // press, move; drag: the start
  engine::Vec2 end;         // drag: the end
  std::string argument;     // click: object path; dump, screenshot: file (dump: may be empty)
};

// How far one command may reach, so that a mistyped number cannot make a run endless. An hour of
// game time is longer than any room takes to play; the frame count is that hour at 60 frames a
// second.
inline constexpr double kLongestScriptSeconds = 3600;
inline constexpr std::int64_t kMostScriptFrames = 216'000;

// A script line holds a command word and a few numbers or a path; a line of more is refused with
// an error naming it, in a script file as on standard input, where reading stops at the limit.
inline constexpr std::size_t kLongestScriptLine = 4096;

// Text from a script or the command line as an error line may show it (engine/shown_text.hpp).
using engine::kShownInputCharacters;
using engine::shownInput;

// A script line that cannot be run. what() reads "line N: <reason>".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason);
  int line() const { return line_; }

 private:
  int line_;
};

// Parses one line: nothing for a blank line or a comment ('#' to the end of the
// line), else its command. Throws ScriptError for a bad line.
std::optional<ScriptCommand> parseScriptLine(std::string_view text, int line);

// Parses a whole script, stopping at its first bad line.
std::vector<ScriptCommand> parseScript(std::string_view text);

}  // namespace app
