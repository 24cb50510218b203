#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace feedbacktest {

// Scene files written into a private temporary directory that goes with the test.
class SceneFiles {
 public:
  explicit SceneFiles(const std::string& label)
      : dir_(std::filesystem::temp_directory_path() /
             ("tidyhouse-" + label + "-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~SceneFiles() { std::filesystem::remove_all(dir_); }
  SceneFiles(const SceneFiles&) = delete;
  SceneFiles& operator=(const SceneFiles&) = delete;

  // Writes the scenes in build order and returns their paths for the engine's options.
  std::vector<std::filesystem::path> write(const std::vector<nlohmann::json>& scenes) const {
    std::vector<std::filesystem::path> files;
    for (const auto& scene : scenes) {
      files.push_back(dir_ / ("scene" + std::to_string(files.size()) + ".json"));
      std::ofstream(files.back()) << scene.dump(2);
    }
    return files;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace feedbacktest
