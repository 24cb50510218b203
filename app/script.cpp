/*
 * Turns script text into commands, or throws a ScriptError that names the offending line.
 * parseScript cuts the text at newlines, counts lines and passes each to parseScriptLine, which
 * strips the comment, looks the first word up in a table and lets the table entry decide how the
 * rest is read. Numeric operands go through a NumberReader, which enforces ranges and quotes the
 * entry's usage text in its complaints. Nothing is executed here, and no state outlives a call.
 */
#include "app/script.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/number_text.hpp"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;

// What follows the command word.
enum class Arguments { None, Seconds, Count, Point, Drag, Path, OptionalFile, File };

// One row of the command table: `arguments` selects the parsing branch in parseScriptLine, while
// `usage` serves only error messages, so the two must be kept in step by hand.
struct Syntax {
  std::string_view word;
  Kind kind;
  Arguments arguments;
  std::string_view usage;
};

constexpr Syntax kCommands[] = {
    {"wait", Kind::Wait, Arguments::Seconds, "wait S"},
    {"frames", Kind::Frames, Arguments::Count, "frames N"},
    {"press", Kind::Press, Arguments::Point, "press X Y"},
    {"move", Kind::Move, Arguments::Point, "move X Y"},
    {"release", Kind::Release, Arguments::None, "release"},
    {"drag", Kind::Drag, Arguments::Drag, "drag X1 Y1 X2 Y2 S"},
    {"click", Kind::Click, Arguments::Path, "click PATH"},
    {"back", Kind::Back, Arguments::None, "back"},
    {"dump", Kind::Dump, Arguments::OptionalFile, "dump [FILE]"},
    {"screenshot", Kind::Screenshot, Arguments::File, "screenshot FILE"},
    {"quit", Kind::Quit, Arguments::None, "quit"},
};

// The carriage return counts as space so that lines ending in "\r\n" parse like plain ones; the
// newline itself is already cut off by parseScript.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits off the first word; the rest keeps its inner spaces (paths and file names may have them).
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !isSpace(text[end])) {
    ++end;
  }
  return {text.substr(0, end), trim(text.substr(end))};
}

// Ends because each pass removes at least one character: the text is trimmed, so its first word is
// never empty. Runs of spaces yield no empty words.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for (text = trim(text); !text.empty();) {
    auto [word, rest] = firstWord(text);
    out.push_back(word);
    text = rest;
  }
  return out;
}

// Reads the numbers of one command line and names the line in every complaint.
class NumberReader {
 public:
  NumberReader(const Syntax& syntax, int line) : syntax_(syntax), line_(line) {}

  ScriptError usageError() const {
    return ScriptError(line_, "expected \"" + std::string(syntax_.usage) + "\"");
  }

  // The finite check turns away infinities and NaN, which would slip past the comparisons in
  // seconds(): NaN is neither below 0 nor above the limit.
  double number(std::string_view token) const {
    auto value = engine::readNumber(token);
    if (!value || !std::isfinite(*value)) {
      throw ScriptError(line_, "\"" + shownInput(token) + "\" is not a number (expected \"" +
                                   std::string(syntax_.usage) + "\")");
    }
    return *value;
  }

  double seconds(std::string_view token) const {
    double value = number(token);
    if (value < 0) {
      throw ScriptError(line_, std::string(syntax_.word) + ": seconds must not be negative");
    }
    if (value > kLongestScriptSeconds) {
      throw ScriptError(line_, std::string(syntax_.word) + ": at most " +
                                   std::to_string(static_cast<int>(kLongestScriptSeconds)) +
                                   " seconds, not " + shownInput(token));
    }
    return value;
  }

  // Accepts plain digits only, and all of the token: "1.5" stops at the dot and is refused, as are
  // "+5" and "-5".
  std::int64_t count(std::string_view token) const {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A count past the int64 range is too large, not a non-number.
    if (error == std::errc::result_out_of_range && end == token.data() + token.size() &&
        token.front() != '-') {
      // One past the limit makes the check below fail with the "at most" message. For
      // 99999999999999999999, from_chars reports out of range with all digits consumed, so the
      // value becomes 216001 and the error still shows the token as typed.
      value = kMostScriptFrames + 1;
    } else if (error != std::errc() || end != token.data() + token.size() || value < 0) {
      throw ScriptError(line_, "\"" + shownInput(token) +
                                   "\" is not a whole number of frames (expected \"" +
                                   std::string(syntax_.usage) + "\")");
    }
    if (value > kMostScriptFrames) {
      throw ScriptError(line_, std::string(syntax_.word) + ": at most " +
                                   std::to_string(kMostScriptFrames) + " frames, not " +
                                   shownInput(token));
    }
    return value;
  }

  engine::Vec2 point(std::string_view x, std::string_view y) const {
    return {static_cast<float>(number(x)), static_cast<float>(number(y))};
  }

 private:
  // Held by reference, so the entry must outlive the reader; parseScriptLine passes one from the
  // static table.
  const Syntax& syntax_;
  int line_;
};

}  // namespace

ScriptError::ScriptError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line) {}

std::optional<ScriptCommand> parseScriptLine(std::string_view text, int line) {
  // Without a '#', find gives npos and substr keeps the whole line. The cut comes before any
  // parsing, so a path or file name cannot contain '#': "dump a#b" names the file "a".
  text = trim(text.substr(0, text.find('#')));
  if (text.empty()) {
    return std::nullopt;
  }
  auto [word, rest] = firstWord(text);
  const Syntax* syntax = nullptr;
  for (const auto& candidate : kCommands) {
    if (candidate.word == word) {
      syntax = &candidate;
    }
  }
  if (!syntax) {
    throw ScriptError(line, "unknown command \"" + shownInput(word) + "\"");
  }

  ScriptCommand command;
  command.kind = syntax->kind;
  command.line = line;
  NumberReader read(*syntax, line);
  // Split for every command but used only by the numeric ones; paths and file names take `rest`
  // whole, so "click Big Box" keeps its inner space.
  auto numbers = words(rest);
  auto expectNumbers = [&](std::size_t count) {
    if (numbers.size() != count) {
      throw read.usageError();
    }
  };
  switch (syntax->arguments) {
    case Arguments::None:
      if (!rest.empty()) {
        throw read.usageError();
      }
      break;
    case Arguments::Seconds:
      expectNumbers(1);
      command.seconds = read.seconds(numbers[0]);
      break;
    case Arguments::Count:
      expectNumbers(1);
      command.frames = read.count(numbers[0]);
      break;
    case Arguments::Point:
      expectNumbers(2);
      command.point = read.point(numbers[0], numbers[1]);
      break;
    case Arguments::Drag:
      expectNumbers(5);
      command.point = read.point(numbers[0], numbers[1]);
      command.end = read.point(numbers[2], numbers[3]);
      command.seconds = read.seconds(numbers[4]);
      break;
    case Arguments::Path:
    case Arguments::File:
      if (rest.empty()) {
        throw read.usageError();
      }
      command.argument = rest;
      break;
    case Arguments::OptionalFile:
      command.argument = rest;
      break;
  }
  return command;
}

std::vector<ScriptCommand> parseScript(std::string_view text) {
  std::vector<ScriptCommand> commands;
  int line = 0;
  while (!text.empty()) {
    ++line;
    std::size_t end = text.find('\n');
    // On a last line without a newline `end` is npos, so min falls back to the remaining length. A
    // line of exactly 4096 characters passes.
    if (std::min(end, text.size()) > kLongestScriptLine) {
      throw ScriptError(line, "longer than " + std::to_string(kLongestScriptLine) +
                                  " characters, more than any command needs");
    }
    if (auto command = parseScriptLine(text.substr(0, end), line)) {
      commands.push_back(std::move(*command));
    }
    // A final newline leaves empty text and ends the loop without counting another line, while
    // blank lines in between do count.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return commands;
}

}  // namespace app
