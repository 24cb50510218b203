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

// Plays `script` in scene `buildIndex` with a fresh data directory and returns
// the state dumps it wrote, in order; with `dumpAtTheEnd`, one more dump of the
// state the script leaves. A small window keeps the drawing of the script's
// thousands of frames cheap.
inline std::vector<nlohmann::json> playRoomScript(int buildIndex, std::string_view script,
                                                  bool dumpAtTheEnd = false) {
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() /
      ("tidyhouse-script-" + std::to_string(buildIndex) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dataDir);
  std::filesystem::path played = kSourceDir / "tests/rooms/scripts" / script;
  if (dumpAtTheEnd) {
    const std::filesystem::path copy = dataDir / "play.txt";
    std::ofstream out(copy);
    out << std::ifstream(played).rdbuf() << "\ndump\n";
    played = copy;
  }
  const std::string command = "TIDYHOUSE_ASSET_DIR='" + kSourceDir.string() + "' '" +
                              TIDYHOUSE_BINARY + "' --headless --size 320x180 --scene " +
                              std::to_string(buildIndex) + " --data-dir '" + dataDir.string() +
                              "' --script '" + played.string() + "' 2>'" +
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

}  // namespace roomtest
