/*
 * Loads each newly named scene into a throwaway engine, has the scene renderer work out its
 * rasters at the current output size, and passes them to the sprite cache.
 */
#include "platform/scene_preparer.hpp"

#include <utility>

#include "engine/scene_file.hpp"
#include "platform/view.hpp"

namespace platform {

void ScenePreparer::follow(const engine::Engine& engine, int outputWidth, int outputHeight) {
  const int wanted = engine.sceneToPrepare();
  // Only the index is compared, so a later change of output size prepares nothing again.
  if (wanted == prepared_) {
    return;
  }
  // Stored before the checks and the load, so a scene that fails to load is not retried every
  // frame.
  prepared_ = wanted;
  if (wanted < 0 || wanted >= engine.sceneCount()) {
    return;
  }
  engine::EngineOptions options = engine.options();
  options.preview = true;
  options.settingsFile.clear();  // a preview stores nothing
  options.services = nullptr;
  engine::Engine preview(std::move(options));
  preview.clips() = engine.clips();  // scenes name their sounds
  try {
    engine::SceneBuilder(preview).load(
        engine.options().sceneFiles[static_cast<std::size_t>(wanted)]);
  } catch (const engine::SceneError&) {
    return;  // the real load reports it
  }
  ViewMapping view = ViewMapping::forCamera(preview.mainCamera(), outputWidth, outputHeight);
  sprites_.prepare(scene_.rastersFor(preview, view));
}

}  // namespace platform
