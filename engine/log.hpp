#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

// The game's diagnostic log. Lines carry the game's fixed texts, with outside text in them shown
// escaped (escapedText in engine/shown_text.hpp); they go to
// standard error by default and to every capture that is installed.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void write(LogLevel level, std::string_view line);
  static void debug(std::string_view line) { write(LogLevel::Debug, line); }
  static void info(std::string_view line) { write(LogLevel::Info, line); }
  static void warning(std::string_view line) { write(LogLevel::Warning, line); }
  static void error(std::string_view line) { write(LogLevel::Error, line); }

  // Lines below this level are not printed to standard error (captures see all).
  static void setPrintLevel(LogLevel level);

  // Installs a sink and returns its id for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int id);
};

// Collects log lines while it lives; tests and the state dump read them.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view line) const;
  std::vector<std::string> take();
  void clear() { lines_.clear(); }

 private:
  int sinkId_;
  std::vector<std::string> lines_;
};

}  // namespace engine
