#include "app/scene_table.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scene_file.hpp"

namespace app {

namespace {

constexpr std::string_view kSampleScene = "scenes/sample.json";

// The temporary stand-in for scenes that do not exist yet (see loadStartScene).
void loadSampleScene(engine::Engine& engine, std::string_view missingScene,
                     const std::filesystem::path& assetDir) {
  auto sample = assetDir / kSampleScene;
  if (!std::filesystem::exists(sample)) {
    throw engine::SceneError("no scenes exist yet: neither " + std::string(missingScene) + " nor " +
                             std::string(kSampleScene) + " is in " + assetDir.string());
  }
  engine::Log::info(std::string(missingScene) + " does not exist yet: starting the sample scene " +
                    std::string(kSampleScene));
  engine::SceneBuilder(engine).load(sample);
}

}  // namespace

std::vector<std::filesystem::path> sceneFiles(const std::filesystem::path& assetDir) {
  std::vector<std::filesystem::path> files;
  for (const auto& scene : kScenes) {
    files.push_back(assetDir / scene.file);
  }
  return files;
}

void loadStartScene(engine::Engine& engine, int buildIndex, const std::filesystem::path& assetDir) {
  const auto& files = engine.options().sceneFiles;
  auto index = static_cast<std::size_t>(buildIndex);
  if (!std::filesystem::exists(files.at(index))) {
    loadSampleScene(engine, kScenes.at(index).file, assetDir);
    return;
  }
  if (buildIndex != 0 && std::filesystem::exists(files.front())) {
    engine.loadSceneNow(0);
  }
  engine.loadSceneNow(buildIndex);
}

}  // namespace app
