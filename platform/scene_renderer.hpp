#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/math.hpp"
#include "engine/particles.hpp"
#include "platform/downloaded_image_textures.hpp"
#include "platform/plain_fills.hpp"
#include "platform/sprite_cache.hpp"
#include "platform/text_cache.hpp"
#include "platform/view.hpp"

namespace platform {

// Draws one frame of the scene into the renderer's current target: the camera's background,
// the world's sprites and particles in sorting order, then the UI (everything below a canvas)
// in hierarchy order, then the letterbox bars.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Throws AssetError for a sprite that is missing or broken.
  void draw(const engine::Engine& engine, const ViewMapping& view, int outputWidth,
            int outputHeight);
  std::size_t drawnLastFrame() const { return drawn_; }
  // The sprites a frame of `engine`'s scene would draw, and at what sizes, without drawing.
  std::vector<RasterRequest> rastersFor(const engine::Engine& engine, const ViewMapping& view);

 private:
  // How a pressed or disabled button changes itself and everything below it: a colour and
  // alpha factor and a shrink toward the button's middle (screen pixels: p * scale + offset).
  struct Tint {
    float r = 1, g = 1, b = 1, a = 1;
    float scale = 1;
    engine::Vec2 offset;
    engine::Vec2 apply(engine::Vec2 p) const { return p * scale + offset; }
  };
  // A box on screen: centre and size in pixels, turned clockwise by `angle` degrees.
  struct ScreenBox {
    engine::Vec2 center;
    float width = 0;
    float height = 0;
    float angle = 0;
    bool flipX = false;
    bool flipY = false;
  };
  // What an item may draw into: the view, or the viewport of the list it lies in.
  using Clip = std::optional<SDL_Rect>;
  struct WorldItem {
    int sortingOrder = 0;
    const engine::Component* component = nullptr;  // a SpriteRenderer or a ParticleSystem
    Clip clip;
  };
  struct UiItem {
    const engine::Component* component = nullptr;
    Tint tint;
    Clip clip;
  };
  struct ListClip {
    const engine::GameObject* content = nullptr;
    SDL_Rect viewport{};
  };

  // The frame's world items in sorting order and its UI items in hierarchy order.
  void collectScene(const engine::Engine& engine);
  void addListClip(const engine::ScrollView& list);
  void collect(const engine::GameObject& object, bool inUi, Tint tint, Clip clip);
  // Limits drawing to the view and, when given, to `clip` as well; false when
  // nothing of the item can show.
  bool setClip(const Clip& clip);
  // The rasters the collected items draw, so the sprite cache makes the new ones all at once.
  void requestRasters();
  // The last UI item that covers the whole view with one opaque colour (a full-screen ad's
  // cover), or 0: nothing collected before it is drawn.
  std::size_t firstUiItemShown() const;
  void request(const std::string& file, const engine::GameObject& object, engine::Vec2 size,
               const Tint& tint);
  void drawComponent(const engine::Component& component, const Tint& tint);
  void drawSprite(const engine::SpriteRenderer& sprite, const Tint& tint);
  void drawShine(const engine::SpriteRenderer& sprite, const ScreenBox& box, float alpha);
  void drawParticles(const engine::ParticleSystem& system, const Tint& tint);
  void drawImage(const engine::Image& image, const Tint& tint);
  void drawText(const engine::Text& text, const Tint& tint);
  // Draws a texture of width x height pixels (or its `part` of that size) over the box.
  void drawTexture(SDL_Texture* texture, int width, int height, ScreenBox box, SDL_Color color,
                   const SDL_Rect* part = nullptr, bool opaque = false);
  // Cuts a box far larger than the screen, and the part of its texture, to what can be on
  // screen; false when none of it can be.
  bool cropToView(ScreenBox& box, SDL_Rect& part) const;
  void drawRaster(const Raster& raster, const ScreenBox& box, SDL_Color color);
  // Draws a plain UI rectangle as a fill when none of its rounded corners shows; false when
  // it must be drawn as a raster.
  bool drawPlainRect(const ScreenBox& box, SDL_Color color);
  Raster roundedRect(float width, float height);
  Raster softDot(float size);
  // A streaming texture of at least width x height pixels for the shine of one sprite.
  SDL_Texture* shineCanvas(int width, int height);
  ScreenBox boxOf(const engine::GameObject& object, engine::Vec2 size, const Tint& tint) const;
  // Turns and scales a box by the poses of its object and the object's parents (a touch's
  // answer), each about its own object; true when one of them casts a shadow.
  bool applyPose(ScreenBox& box, const engine::GameObject& object, const Tint& tint) const;
  // The raster drawn dark and a little down and right, under where it is drawn.
  void drawShadow(const Raster& raster, const ScreenBox& box, float alpha);
  // The ring around a button being held: a faint full ring with the part done drawn
  // solid, clockwise from the top.
  void drawHoldRing(const ScreenBox& button, float fill, float alpha);
  engine::Vec2 onScreen(const ScreenBox& box, engine::Vec2 local) const;
  void drawBars(int outputWidth, int outputHeight);

  SDL_Renderer* renderer_;
  SpriteCache& sprites_;
  TextCache& texts_;
  SDL_Texture* shineCanvas_ = nullptr;
  int shineCanvasWidth_ = 0;
  int shineCanvasHeight_ = 0;
  // Set for the frame being drawn.
  const ViewMapping* view_ = nullptr;
  double time_ = 0;
  std::size_t drawn_ = 0;
  // Reused every frame.
  std::vector<WorldItem> world_;
  std::vector<UiItem> ui_;
  std::vector<ListClip> listClips_;
  Clip currentClip_;
  std::vector<RasterRequest> requests_;
  PlainFills fills_;
  DownloadedImageTextures downloads_;
};

}  // namespace platform
