#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;

// The state dump: the scene index, the time, the log lines since the last
// dump and every scene object (survivors included), parents before children.
// Tools and tests read it, so its shape only ever grows.
nlohmann::json dumpState(const Engine& engine, const std::vector<std::string>& log);

}  // namespace engine
