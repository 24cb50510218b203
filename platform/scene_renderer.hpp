#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/math.hpp"
#include "engine/particles.hpp"
#include "platform/dirty_region.hpp"
#include "platform/downloaded_image_textures.hpp"
#include "platform/plain_fills.hpp"
#include "platform/resampled_pictures.hpp"
#include "platform/sprite_cache.hpp"
#include "platform/text_cache.hpp"
#include "platform/view.hpp"

namespace platform {

// What the target a frame is drawn into holds when the frame starts.
enum class FrameTarget {
  // The last frame this renderer drew, so only what changed since is drawn again.
  Kept,
  // Nothing to rely on (a page's canvas, a fresh texture): a frame with any change is drawn whole.
  Fresh,
};

// What the last call of draw did, for tests, benchmarks and the --show-redraw view.
struct RedrawStats {
  bool drawn = false;          // false: nothing had changed, the target was left alone
  bool whole = false;          // the whole output was drawn
  bool layerRebuilt = false;   // the still part of the scene was composed anew
  std::size_t rects = 0;       // rectangles drawn again
  std::int64_t pixels = 0;     // pixels within them
  std::size_t layerItems = 0;  // pictures held by the still layer
};

// RedrawStats summed over every frame since the renderer was made.
struct RedrawTotals {
  std::uint64_t wholeFrames = 0;
  std::uint64_t layerCompositions = 0;
  std::int64_t pixels = 0;
};

// Draws one frame of the scene into the renderer's current target: the camera's background,
// the world's sprites and particles in sorting order, then the UI (everything below a canvas)
// in hierarchy order, then the letterbox bars.
//
// Drawing is retained: every frame each item is first measured (the rectangle it covers and a
// fingerprint of every picture, place, colour and clip it would draw with), and only the
// rectangles where something differs from the frame before are drawn again. Whatever stays the
// same at the bottom of the drawing order (the room's background and its still furniture) is
// composed once into a layer, which a redrawn rectangle starts from with one plain copy. The
// layer is composed anew when the scene, the output size or one of the pictures it holds
// changes, and grows once more pictures below the moving ones have stood still for a while.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws what changed since the last frame into the current target (all of it when the
  // target is Fresh and anything changed); false when nothing changed and nothing was drawn.
  // Throws AssetError for a sprite that is missing or broken.
  bool draw(const engine::Engine& engine, const ViewMapping& view, int outputWidth,
            int outputHeight, FrameTarget target);
  // The next frame is drawn whole, and its still layer composed anew.
  void redrawAll() { redrawAll_ = true; }
  // Every frame drawn whole (a debug setting, to compare against).
  void setAlwaysRedrawAll(bool always) { alwaysRedrawAll_ = always; }
  // Tints the rectangles each frame draws again, so a person can see what is drawn.
  void setShowRedraw(bool show) { showRedraw_ = show; }
  const RedrawStats& redrawStats() const { return stats_; }
  // The rectangles of the output the last frame drew (with the tint it drew away).
  const std::vector<SDL_Rect>& drawnRects() const { return drawnRects_; }
  const RedrawTotals& redrawTotals() const { return totals_; }
  // Whether what is drawn changes by itself as time passes (a jelly wobble, a shine under way),
  // and how soon a still look starts to change (the next shine), in seconds; nullopt: never.
  bool looksMoving() const { return looksMoving_; }
  std::optional<double> nextLookChangeIn() const { return nextLookChange_; }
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
  // One picture an item draws (a sprite, its shine, one particle), cut to the item's clip.
  struct Part {
    SDL_Rect rect{};
    bool exact = false;  // copied pixel for pixel, so it may be drawn cut at any edge
  };
  // One item as the frame draws it: where it draws (its bounds cut to its clip, whole pixels;
  // empty when it shows nothing), its pictures, and a fingerprint of how.
  struct Measured {
    const engine::Component* component = nullptr;
    Tint tint;
    Clip clip;
    SDL_Rect bounds{};
    std::uint64_t look = 0;
    std::uint32_t firstPart = 0;  // in the frame's parts
    std::uint32_t partCount = 0;
    bool exact = true;           // every part is
    int stillFrames = 0;         // frames it has been drawn the same way in a row
    bool changedBefore = false;  // since its scene started
  };
  // What decides whether a kept frame or layer can be built on.
  struct FrameKey {
    const engine::Engine* engine = nullptr;
    int scene = -1;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_Rect view{};
    Uint32 background = 0;
    friend bool operator==(const FrameKey& a, const FrameKey& b) {
      return a.engine == b.engine && a.scene == b.scene && a.outputWidth == b.outputWidth &&
             a.outputHeight == b.outputHeight && SDL_RectEquals(&a.view, &b.view) &&
             a.background == b.background;
    }
  };
  struct ListClip {
    const engine::GameObject* content = nullptr;
    SDL_Rect viewport{};
  };

  // The frame's world items in sorting order and its UI items in hierarchy order.
  void collectScene(const engine::Engine& engine);
  // Measures every item the frame shows into items_, in drawing order.
  void measureItems(std::size_t firstUiShown);
  // Adds to dirty_ what differs from the last frame, and counts how long each item has stood
  // still; false when the items' order changed. `fresh`: nothing before this frame counts.
  bool findChanges(bool fresh);
  // Composes items_[0, count) over the background into the layer texture.
  void composeLayer(std::size_t count);
  bool layerStillHolds() const;
  // How many items at the bottom have stood still long enough to join the layer.
  std::size_t settledItems() const;
  // Draws the items from the layer up that meet `area` (all of them when null).
  void drawAbove(const SDL_Rect* area);
  // Draws into a kept frame what changed, from the layer (composed anew when it must be).
  void drawChanges(bool whole);
  void clearToBackground();
  // Drawing is clipped to nothing but the target, whatever the target was clipped to before.
  void clipNothing();
  void drawWhole(bool fromLayer);
  // Tints toTint_ (--show-redraw) and remembers it, to be drawn away next frame.
  void tintRedrawn();
  // While measuring, records a texture or fill drawn over `target` instead of drawing it.
  // `source`: the part of the picture drawn.
  void note(const void* picture, const SDL_FRect& target, float angle, int flip, SDL_Color color,
            SDL_Rect source);
  // Adds every picture of `item` (one of `parts`) to the dirty region.
  void addParts(const Measured& item, const std::vector<Part>& parts);
  void noteValue(std::uint64_t value);
  // The view cut to `clip`, or nothing when nothing of an item can show.
  std::optional<SDL_Rect> clipRect(const Clip& clip) const;
  void addListClip(const engine::ScrollView& list);
  void collect(const engine::GameObject& object, bool inUi, Tint tint, Clip clip);
  // Limits drawing to the view and, when given, to `clip` and `area` as well; false when
  // nothing of the item can show.
  bool setClip(const Clip& clip, const SDL_Rect* area = nullptr);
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
  ResampledPictures resampled_;
  DownloadedImageTextures downloads_;

  // Retained drawing.
  bool measuring_ = false;
  SDL_Rect measuredClip_{};
  SDL_Rect measuredBounds_{};
  std::uint64_t measuredLook_ = 0;
  std::vector<Measured> items_;
  std::vector<Measured> lastItems_;
  std::vector<Part> parts_;
  std::vector<Part> lastParts_;
  std::unordered_map<const engine::Component*, std::size_t> lastIndex_;
  DirtyRegion changes_;  // what changed, without last frame's tint to draw away
  std::vector<SDL_Rect> toTint_;
  std::vector<SDL_Rect> lastTinted_;
  std::vector<SDL_Rect> itemBounds_;
  DirtyRegion dirty_;
  FrameKey key_;
  FrameKey lastKey_;
  SDL_Texture* layer_ = nullptr;
  int layerWidth_ = 0;
  int layerHeight_ = 0;
  FrameKey layerKey_;
  std::vector<Measured> layerItems_;
  std::uint64_t framesSinceLayer_ = 0;
  bool redrawAll_ = true;
  bool alwaysRedrawAll_ = false;
  bool showRedraw_ = false;
  bool looksMoving_ = false;
  std::optional<double> nextLookChange_;
  RedrawStats stats_;
  RedrawTotals totals_;
  std::vector<SDL_Rect> drawnRects_;
};

}  // namespace platform
