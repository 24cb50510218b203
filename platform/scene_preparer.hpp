#pragma once

#include "engine/engine.hpp"
#include "platform/scene_renderer.hpp"
#include "platform/sprite_cache.hpp"

namespace platform {

// Gets the pictures of the scene the game expects next (Engine::sceneToPrepare) ready while
// the current one plays, so that its first frame draws at once instead of rasterising every
// sprite: a preview of the scene (built from its file, never woken, so no behaviour runs)
// tells which sprites it draws at what sizes, and the sprite cache rasterises them on worker
// threads. Sprites that the scene's behaviours move or show later are rasterised when drawn,
// as before.
class ScenePreparer {
 public:
  ScenePreparer(SceneRenderer& scene, SpriteCache& sprites) : scene_(scene), sprites_(sprites) {}

  // Once a frame, before drawing; starts a preparation when the game names a new scene.
  void follow(const engine::Engine& engine, int outputWidth, int outputHeight);
  int preparedScene() const { return prepared_; }

 private:
  SceneRenderer& scene_;
  SpriteCache& sprites_;
  int prepared_ = -1;
};

}  // namespace platform
