#pragma once

// The real game binary replaying a room's all-tasks script, kept beside the
// room tests in tests/rooms/scripts/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "room_fixture.hpp"

namespace roomtest {

// Plays the script file `played` in scene `buildIndex` of the real binary, with
// a fresh data directory and `flags` added to its command line; returns the
// state dumps it wrote, in order. A small window keeps the drawing of the
// script's thousands of frames cheap.
inline std::vector<nlohmann::json> playScriptFile(int buildIndex,
                                                  const std::filesystem::path& played,
                                                  const std::string& flags = {}) {
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() /
      ("tidyhouse-script-" + std::to_string(buildIndex) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dataDir);
  const std::string command = "TIDYHOUSE_ASSET_DIR='" + kSourceDir.string() + "' '" +
                              TIDYHOUSE_BINARY + "' --headless --size 320x180 --scene " +
                              std::to_string(buildIndex) + " " + flags + " --data-dir '" +
                              dataDir.string() + "' --script '" + played.string() + "' 2>'" +
                              (dataDir / "stderr.txt").string() + "'";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      out.append(buffer, n);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  std::filesystem::remove_all(dataDir);
  std::istringstream lines(out);
  std::vector<nlohmann::json> dumps;
  for (std::string line; std::getline(lines, line);) {
    dumps.push_back(nlohmann::json::parse(line));
  }
  return dumps;
}

// Plays `script`, one of the scripts kept beside the room tests, in scene
// `buildIndex`; with `dumpAtTheEnd`, one more dump of the state the script
// leaves.
inline std::vector<nlohmann::json> playRoomScript(int buildIndex, std::string_view script,
                                                  bool dumpAtTheEnd = false) {
  std::filesystem::path played = kSourceDir / "tests/rooms/scripts" / script;
  if (!dumpAtTheEnd) {
    return playScriptFile(buildIndex, played);
  }
  const std::filesystem::path copy =
      std::filesystem::temp_directory_path() /
      ("tidyhouse-play-" + std::to_string(buildIndex) + "-" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(copy);
    out << std::ifstream(played).rdbuf() << "\ndump\n";
  }
  auto dumps = playScriptFile(buildIndex, copy);
  std::filesystem::remove(copy);
  return dumps;
}

}  // namespace roomtest
