#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/registry.hpp"
#include "engine/scene_file.hpp"

namespace apptest {
namespace {

using nlohmann::json;

// Every component type named anywhere in `value`: in scenes, their templates and overrides.
void collectTypes(const json& value, std::set<std::string>& types) {
  if (value.is_object()) {
    if (auto components = value.find("components");
        components != value.end() && components->is_array()) {
      for (const auto& component : *components) {
        if (component.is_object() && component.contains("type") && component["type"].is_string()) {
          types.insert(component["type"].get<std::string>());
        }
      }
    }
  }
  if (value.is_structured()) {
    for (const auto& entry : value) {
      collectTypes(entry, types);
    }
  }
}

// The behaviours register themselves from static initialisers in the game's
// folders; a build that let the linker drop one of those files would load the
// game and then fail on the first scene that names it. This test links the
// game as the program does.
TEST(RegisteredBehaviours, EveryTypeTheScenesNameIsKnown) {
  const std::filesystem::path scenes = std::filesystem::path(TIDYHOUSE_SOURCE_DIR) / "scenes";
  std::set<std::string> types;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scenes)) {
    if (entry.path().extension() == ".json") {
      std::ifstream file(entry.path());
      collectTypes(json::parse(file), types);
    }
  }
  ASSERT_GT(types.size(), 20u) << "the scenes name the game's behaviours";
  for (const auto& type : types) {
    EXPECT_TRUE(engine::SceneBuilder::isBuiltInComponent(type) ||
                engine::BehaviourRegistry::instance().find(type) != nullptr)
        << type << " is named by a scene but not registered";
  }
}

}  // namespace
}  // namespace apptest
