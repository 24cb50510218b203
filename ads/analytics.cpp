/*
 * Writes analytics calls as JSON lines stamped with the UTC time, and works out the default path
 * of that file from the environment. The file is opened anew for each line, so no handle or buffer
 * is held between calls.
 */
#include "ads/analytics.hpp"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log.hpp"

namespace ads {

namespace {

std::string utcNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A variable set to nothing counts as unset; both give an empty path, which callers test with
// empty().
std::filesystem::path fromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

void JsonLinesAnalytics::initialize() {
  append(nlohmann::json{{"time", utcNow()}, {"event", "initialize"}}.dump());
}

void JsonLinesAnalytics::designEvent(const std::string& eventId, float value) {
  append(nlohmann::json{{"time", utcNow()}, {"event", "design"}, {"id", eventId}, {"value", value}}
             .dump());
}

void JsonLinesAnalytics::append(const std::string& line) {
  std::error_code error;
  // A bare file name has no parent to create. The error code is not read, since a missing
  // directory makes the open below fail.
  if (file_.has_parent_path()) {
    std::filesystem::create_directories(file_.parent_path(), error);
  }
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  out << line << '\n';
  // Flushing first brings a failed write to light before the stream is tested.
  out.flush();
  if (!out) {
    engine::Log::warning("analytics: cannot append to " + file_.string());
  }
}

std::filesystem::path defaultAnalyticsFile() {
  std::filesystem::path dir = fromEnvironment("TIDYHOUSE_STATE_DIR");
  if (dir.empty()) {
    if (auto state = fromEnvironment("XDG_STATE_HOME"); !state.empty()) {
      dir = state / "tidyhouse";
    } else {
      dir = fromEnvironment("HOME") / ".local" / "state" / "tidyhouse";
    }
  }
  return dir / "analytics.jsonl";
}

}  // namespace ads
