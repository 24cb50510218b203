/*
 * Joins the scene table to an asset directory, and loads scene 0 ahead of a different start scene,
 * but just once when it is the start.
 */
#include "app/scene_table.hpp"

#include "engine/engine.hpp"

namespace app {

std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& assetDir) {
  std::vector<std::filesystem::path> files;
  for (const auto& scene : kScenes) {
    files.push_back(assetDir / scene.file);
  }
  return files;
}

void loadStartScene(engine::Engine& engine, int buildIndex) {
  if (buildIndex != 0) {
    engine.loadSceneNow(0);
  }
  engine.loadSceneNow(buildIndex);
}

}  // namespace app
