#pragma once

#include <filesystem>
#include <string>

// What the game needs of an analytics SDK: start it, and send a design event.
namespace ads {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void initialize() = 0;
  virtual void designEvent(const std::string& eventId, float value) = 0;
};

// The desktop's analytics: every call appends one JSON object as a line to a
// file, so that a run's events can be read back by people and tools. The
// directory is made on the first write; a write that fails is logged and the
// game goes on without it.
class JsonLinesAnalytics : public Analytics {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

  void initialize() override;
  void designEvent(const std::string& eventId, float value) override;

  const std::filesystem::path& file() const { return file_; }

 private:
  void append(const std::string& line);

  std::filesystem::path file_;
};

// Where the desktop keeps its analytics: $TIDYHOUSE_STATE_DIR if set, else
// $XDG_STATE_HOME/tidyhouse, else $HOME/.local/state/tidyhouse; the file is
// analytics.jsonl there.
std::filesystem::path defaultAnalyticsFile();

}  // namespace ads
