#include "engine/log.hpp"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/shown_text.hpp"

namespace engine {
namespace {

struct LogState {
  LogLevel printLevel = LogLevel::Info;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};

LogState& state() {
  // Built on first use, so logging also works from the constructors of other static objects.
  static LogState instance;
  return instance;
}

}  // namespace

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  // Lines may carry outside text (a feed's fields, file names): no byte of it may end the line or
  // steer the terminal.
  const std::string escaped = escapedText(text);
  const std::string_view line = escaped;
  auto& s = state();
  if (level >= s.printLevel) {
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(logLevelName(level).size()),
                 logLevelName(level).data(), static_cast<int>(line.size()), line.data());
  }
  // A sink may remove itself while it runs, so iterate over a copy.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) {
    sink(level, line);
  }
}

void Log::setPrintLevel(LogLevel level) {
  state().printLevel = level;
}

int Log::addSink(Sink sink) {
  auto& s = state();
  // Ids are not reused after removal, and the map is ordered by id, so sinks run in the order they
  // were added.
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  state().sinks.erase(id);
}

LogCapture::LogCapture()
    : sinkId_(
          Log::addSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); })) {}

LogCapture::~LogCapture() {
  Log::removeSink(sinkId_);
}

bool LogCapture::contains(std::string_view line) const {
  // Matches a whole line, not a part of one.
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::vector<std::string> LogCapture::take() {
  std::vector<std::string> out;
  out.swap(lines_);
  return out;
}

}  // namespace engine
