#pragma once

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct SceneEntry {
  std::string_view name;
  std::string_view file;  // under the asset directory
};

// The game's scenes by build index.
inline constexpr int kSceneCount = 7;
inline constexpr std::array<SceneEntry, kSceneCount> kScenes{{
    {"main menu", "scenes/main_menu.json"},
    {"room selection", "scenes/room_selection.json"},
    {"loading", "scenes/loading.json"},
    {"bathroom", "scenes/bathroom.json"},
    {"dining room", "scenes/dining_room.json"},
    {"kitchen", "scenes/kitchen.json"},
    {"bedroom", "scenes/bedroom.json"},
}};

// The scene files by build index, for engine::EngineOptions.
std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& assetDir);

// Loads the scene the game starts in, as if the player had come there from the
// main menu: the main menu loads first, so that the objects that survive scene
// loads exist, then the scene itself. Throws engine::SceneError, naming the
// file, when either scene file is missing or broken.
void loadStartScene(engine::Engine& engine, int buildIndex);

}  // namespace app
