#include "platform/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/downloaded_images.hpp"
#include "engine/text_script.hpp"
#include "engine/translation.hpp"
#include "platform/effects.hpp"
#include "platform/runtime.hpp"

namespace platform {

namespace {

// The ring that fills around a button while it is held, and how much wider than the button.
constexpr std::string_view kHoldRingSprite = "common/hold-ring.svg";
constexpr float kHoldRingSize = 1.25f;

// The outline colour of the art frames the game view.
constexpr SDL_Color kBarColour{0x4a, 0x3b, 0x35, 255};
constexpr float kPressedShade = 0.78f;
constexpr float kPressedScale = 0.95f;
constexpr float kDisabledAlpha = 0.5f;
constexpr float kShineAlpha = 0.55f;
// Corner radius of a plain UI rectangle, as a share of its shorter side.
constexpr float kCornerShare = 0.18f;
// A raster this close to its drawn size (it is rounded up to whole pixels, on both axes) is
// drawn at its own size.
constexpr float kSnapPixels = 2;
// A box wider or higher than this is cut to what can be on screen before it is drawn: the
// software renderer scales the whole of a box that crosses the screen's edge into a copy of its
// own first, which for a sprite zoomed far beyond its largest raster would take gigabytes.
constexpr float kLargestCopiedSide = 4096;
// Nothing fainter than one step of 8-bit alpha is drawn.
constexpr float kInvisible = 0.5f / 255;
// Pictures drawn the same way for this many frames in a row join the still layer; one that has
// changed since its scene started must stand still longer, so that a picture that changes now
// and then (a shine every two seconds) does not make the layer over and over.
constexpr int kSettleFrames = 30;
constexpr int kResettleFrames = 240;
// When more than this share of the view changed, it is drawn whole: cheaper than many parts.
constexpr std::int64_t kWholeShareNumerator = 3;
constexpr std::int64_t kWholeShareDenominator = 5;
// A resampled picture larger than the view over this may be drawn cut at a redrawn rectangle's
// edge.
constexpr std::int64_t kLargestEnclosedShare = 16;
// Pixels added around a picture's exact box for what drawing it may touch.
constexpr float kBoundsPadding = 2;
// How --show-redraw marks a redrawn rectangle.
constexpr SDL_Color kRedrawTint{255, 0, 200, 70};

// A white disc that fades out toward its rim: the particle of a system without a sprite.
std::string softDotSvg() {
  return R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)svg"
         R"svg(<radialGradient id="g" cx="50%" cy="50%" r="50%">)svg"
         R"svg(<stop offset="0" stop-color="#fff" stop-opacity="1"/>)svg"
         R"svg(<stop offset="0.55" stop-color="#fff" stop-opacity="0.7"/>)svg"
         R"svg(<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient>)svg"
         R"svg(<circle cx="32" cy="32" r="32" fill="url(#g)"/></svg>)svg";
}

// A white rounded rectangle `aspect` times as wide as high.
std::string roundedRectSvg(float aspect) {
  const float height = 1000;
  const float width = height * aspect;
  const float radius = std::min(width, height) * kCornerShare;
  auto number = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + number(width) + R"(" height=")" +
         number(height) + R"(" viewBox="0 0 )" + number(width) + " " + number(height) +
         R"("><rect width=")" + number(width) + R"(" height=")" + number(height) + R"(" rx=")" +
         number(radius) + R"(" fill="#fff"/></svg>)";
}

// The bits of a float, for fingerprints (the page's C++ library has no std::bit_cast).
std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

Uint8 toByte(float unit) {
  return static_cast<Uint8>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255));
}

SDL_Color toSdl(engine::Color c, float r, float g, float b, float a) {
  return {toByte(c.r * r), toByte(c.g * g), toByte(c.b * b), toByte(c.a * a)};
}

bool isCanvas(const engine::GameObject& object) {
  auto* canvas = object.getComponent<engine::Canvas>();
  return canvas && canvas->enabled();
}

template <class T>
const T* as(const engine::Component& c) {
  return engine::componentCast<T>(const_cast<engine::Component*>(&c));
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextCache& texts)
    : renderer_(renderer),
      sprites_(sprites),
      texts_(texts),
      fills_(renderer),
      resampled_(renderer),
      downloads_(renderer) {}

SceneRenderer::~SceneRenderer() {
  if (layer_) {
    SDL_DestroyTexture(layer_);
  }
  if (shineCanvas_) {
    SDL_DestroyTexture(shineCanvas_);
  }
}

bool SceneRenderer::draw(const engine::Engine& engine, const ViewMapping& view, int outputWidth,
                         int outputHeight, FrameTarget target) {
  view_ = &view;
  // Effects follow real time, so a paused game still wobbles and shines.
  time_ = engine.time().unscaledTime;
  drawn_ = 0;
  stats_ = {};
  drawnRects_.clear();
  looksMoving_ = false;
  nextLookChange_.reset();
  fills_.beginFrame();
  resampled_.beginFrame();

  const engine::Camera* camera = engine.mainCamera();
  const engine::Color background = camera ? camera->background : engine::Color{0, 0, 0, 1};
  const PixelRect& v = view.view();
  key_ = {&engine,
          engine.sceneIndex(),
          outputWidth,
          outputHeight,
          SDL_Rect{v.x, v.y, v.width, v.height},
          (Uint32{toByte(background.r)} << 16) | (Uint32{toByte(background.g)} << 8) |
              toByte(background.b)};

  collectScene(engine);
  requestRasters();
  sprites_.prefetch(requests_);
  // Nothing under an opaque cover of the whole view can show (a full-screen ad): it is not drawn.
  measureItems(firstUiItemShown());

  dirty_.reset(key_.view);
  const bool fresh = redrawAll_ || key_ != lastKey_;
  const bool inOrder = findChanges(fresh);
  const bool whole = fresh || alwaysRedrawAll_ || !inOrder;
  // What --show-redraw tinted last frame is drawn again, clean, and only what changed is tinted.
  changes_ = dirty_;
  for (const SDL_Rect& tinted : lastTinted_) {
    dirty_.add(tinted);
  }
  const bool changed = whole || !dirty_.empty();
  toTint_.clear();
  if (showRedraw_ && whole) {
    toTint_.push_back(key_.view);
  }
  redrawAll_ = false;
  lastKey_ = key_;
  ++framesSinceLayer_;
  if (changed) {
    if (target == FrameTarget::Fresh) {
      drawWhole(false);
    } else {
      drawChanges(whole);
    }
    tintRedrawn();
  }
  stats_.drawn = changed;
  stats_.layerItems = layerItems_.size();
  totals_.wholeFrames += stats_.whole ? 1 : 0;
  totals_.layerCompositions += stats_.layerRebuilt ? 1 : 0;
  totals_.pixels += stats_.pixels;

  std::swap(lastItems_, items_);
  std::swap(lastParts_, parts_);
  lastIndex_.clear();
  for (std::size_t i = 0; i < lastItems_.size(); ++i) {
    lastIndex_[lastItems_[i].component] = i;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  view_ = nullptr;
  return changed;
}

void SceneRenderer::drawChanges(bool whole) {
  const std::size_t settled = settledItems();
  const bool grows = settled > layerItems_.size() && framesSinceLayer_ >= kSettleFrames;
  if (!layer_ || layerKey_ != key_) {
    composeLayer(settled);
    whole = true;
  } else if (!layerStillHolds() || grows) {
    // The rectangles drawn from the new layer are all that changed on screen.
    composeLayer(settled);
  }
  if (!whole) {
    // Pictures copied pixel for pixel (plain fills, rasters at their own size) may be cut at a
    // rectangle's edge, and so may large resampled ones (the software renderer resamples a
    // cut picture as it would the whole, and a full-screen dim drawn whole for every small
    // change beneath it would cost the whole screen); small resampled ones are drawn again
    // whole, to be safe at little cost.
    const std::int64_t viewArea = std::int64_t{key_.view.w} * key_.view.h;
    itemBounds_.clear();
    for (std::size_t i = layerItems_.size(); i < items_.size(); ++i) {
      const Measured& item = items_[i];
      if (!item.exact) {
        for (std::size_t p = item.firstPart; p < item.firstPart + item.partCount; ++p) {
          const SDL_Rect& rect = parts_[p].rect;
          if (!parts_[p].exact &&
              std::int64_t{rect.w} * rect.h * kLargestEnclosedShare <= viewArea) {
            itemBounds_.push_back(rect);
          }
        }
      }
    }
    dirty_.enclose(itemBounds_);
    if (showRedraw_) {
      changes_.enclose(itemBounds_);
      toTint_ = changes_.rects();
    }
    whole = dirty_.area() * kWholeShareDenominator > viewArea * kWholeShareNumerator;
  }
  if (whole) {
    drawWhole(true);
    return;
  }
  SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& rect : dirty_.rects()) {
    clipNothing();
    SDL_RenderCopy(renderer_, layer_, &rect, &rect);
    drawAbove(&rect);
    stats_.pixels += std::int64_t{rect.w} * rect.h;
  }
  stats_.rects = dirty_.rects().size();
  drawnRects_ = dirty_.rects();
}

void SceneRenderer::drawWhole(bool fromLayer) {
  clipNothing();
  if (fromLayer) {
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
  } else {
    clearToBackground();
  }
  const std::size_t from = fromLayer ? layerItems_.size() : 0;
  for (std::size_t i = from; i < items_.size(); ++i) {
    const Measured& item = items_[i];
    if (item.bounds.w > 0 && setClip(item.clip)) {
      drawComponent(*item.component, item.tint);
    }
  }
  clipNothing();
  drawBars(key_.outputWidth, key_.outputHeight);
  stats_.whole = true;
  stats_.rects = 1;
  drawnRects_.assign(1, SDL_Rect{0, 0, key_.outputWidth, key_.outputHeight});
  stats_.pixels = std::int64_t{key_.outputWidth} * key_.outputHeight;
}

void SceneRenderer::clipNothing() {
  // SDL keeps the clip of each target's pixels apart from the clip it was last told, and after
  // a change of target it may take "no clip" for what it already has and leave a stale clip on
  // the pixels (the software renderer's clear and copies then miss whatever lies outside it):
  // first a clip of the whole target, then none, always reaches the pixels.
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
    SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
  }
  const SDL_Rect whole{0, 0, width, height};
  SDL_RenderSetClipRect(renderer_, &whole);
  SDL_RenderSetClipRect(renderer_, nullptr);
  currentClip_.reset();
}

void SceneRenderer::drawAbove(const SDL_Rect* area) {
  for (std::size_t i = layerItems_.size(); i < items_.size(); ++i) {
    const Measured& item = items_[i];
    if (item.bounds.w > 0 && (!area || SDL_HasIntersection(&item.bounds, area)) &&
        setClip(item.clip, area)) {
      drawComponent(*item.component, item.tint);
    }
  }
}

void SceneRenderer::clearToBackground() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(key_.background >> 16),
                         static_cast<Uint8>(key_.background >> 8),
                         static_cast<Uint8>(key_.background), 255);
  SDL_RenderClear(renderer_);
}

void SceneRenderer::composeLayer(std::size_t count) {
  if (layer_ && (layerWidth_ != key_.outputWidth || layerHeight_ != key_.outputHeight)) {
    SDL_DestroyTexture(layer_);
    layer_ = nullptr;
  }
  if (!layer_) {
    layer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                               key_.outputWidth, key_.outputHeight);
    if (!layer_) {
      throw std::runtime_error(std::string("cannot make the still layer: ") + SDL_GetError());
    }
    layerWidth_ = key_.outputWidth;
    layerHeight_ = key_.outputHeight;
  }
  SDL_Texture* frame = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, layer_);
  clipNothing();
  clearToBackground();
  for (std::size_t i = 0; i < count; ++i) {
    const Measured& item = items_[i];
    if (item.bounds.w > 0 && setClip(item.clip)) {
      drawComponent(*item.component, item.tint);
    }
  }
  SDL_SetRenderTarget(renderer_, frame);
  clipNothing();
  layerItems_.assign(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(count));
  layerKey_ = key_;
  framesSinceLayer_ = 0;
  stats_.layerRebuilt = true;
}

bool SceneRenderer::layerStillHolds() const {
  if (layerItems_.size() > items_.size()) {
    return false;
  }
  for (std::size_t i = 0; i < layerItems_.size(); ++i) {
    const Measured& held = layerItems_[i];
    const Measured& now = items_[i];
    if (held.component != now.component || held.look != now.look ||
        !SDL_RectEquals(&held.bounds, &now.bounds)) {
      return false;
    }
  }
  return true;
}

std::size_t SceneRenderer::settledItems() const {
  std::size_t count = 0;
  while (count < items_.size() &&
         items_[count].stillFrames >=
             (items_[count].changedBefore ? kResettleFrames : kSettleFrames)) {
    ++count;
  }
  return count;
}

void SceneRenderer::tintRedrawn() {
  lastTinted_.clear();
  clipNothing();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const SDL_Rect& rect : toTint_) {
    SDL_SetRenderDrawColor(renderer_, kRedrawTint.r, kRedrawTint.g, kRedrawTint.b, kRedrawTint.a);
    SDL_RenderFillRect(renderer_, &rect);
    SDL_SetRenderDrawColor(renderer_, kRedrawTint.r, kRedrawTint.g, kRedrawTint.b, 255);
    SDL_RenderDrawRect(renderer_, &rect);
    lastTinted_.push_back(rect);
  }
}

void SceneRenderer::measureItems(std::size_t firstUiShown) {
  items_.clear();
  parts_.clear();
  auto measure = [this](const engine::Component* component, const Tint& tint, const Clip& clip) {
    Measured item{component, tint, clip};
    item.firstPart = static_cast<std::uint32_t>(parts_.size());
    measuredLook_ = 0x9e3779b97f4a7c15ull;
    measuredBounds_ = {};
    if (auto rect = clipRect(clip)) {
      measuredClip_ = *rect;
      noteValue((std::uint64_t(std::uint32_t(rect->x)) << 32) | std::uint32_t(rect->y));
      noteValue((std::uint64_t(std::uint32_t(rect->w)) << 32) | std::uint32_t(rect->h));
      measuring_ = true;
      try {
        drawComponent(*component, tint);
      } catch (...) {
        measuring_ = false;
        throw;
      }
      measuring_ = false;
    }
    item.bounds = measuredBounds_;
    item.look = measuredLook_;
    item.partCount = static_cast<std::uint32_t>(parts_.size()) - item.firstPart;
    item.exact = std::all_of(parts_.begin() + item.firstPart, parts_.end(),
                             [](const Part& part) { return part.exact; });
    items_.push_back(item);
  };
  if (firstUiShown == 0) {
    for (const WorldItem& item : world_) {
      measure(item.component, {}, item.clip);
    }
  }
  for (std::size_t i = firstUiShown; i < ui_.size(); ++i) {
    measure(ui_[i].component, ui_[i].tint, ui_[i].clip);
  }
}

bool SceneRenderer::findChanges(bool fresh) {
  bool inOrder = true;
  std::size_t lastSeen = 0;
  bool seenAny = false;
  for (Measured& item : items_) {
    if (fresh) {
      item.stillFrames = kSettleFrames;
      continue;
    }
    auto found = lastIndex_.find(item.component);
    if (found == lastIndex_.end()) {
      // What a scene shows at its start counts as still until it changes (most of it never
      // does); what appears later (a popup, a burst) is likely to move on.
      item.stillFrames = fresh ? kSettleFrames : 0;
      addParts(item, parts_);
      continue;
    }
    Measured& before = lastItems_[found->second];
    if (seenAny && found->second < lastSeen) {
      inOrder = false;
    }
    seenAny = true;
    lastSeen = found->second;
    item.changedBefore = before.changedBefore;
    if (before.look == item.look && SDL_RectEquals(&before.bounds, &item.bounds)) {
      item.stillFrames = before.stillFrames + 1;
    } else {
      item.changedBefore = true;
      addParts(before, lastParts_);
      addParts(item, parts_);
    }
    before.component = nullptr;  // met: what remains unmet below is gone
  }
  for (const Measured& before : lastItems_) {
    if (before.component) {
      addParts(before, lastParts_);
    }
  }
  return inOrder;
}

void SceneRenderer::addParts(const Measured& item, const std::vector<Part>& parts) {
  for (std::size_t p = item.firstPart; p < item.firstPart + item.partCount; ++p) {
    dirty_.add(parts[p].rect);
  }
}

std::optional<SDL_Rect> SceneRenderer::clipRect(const Clip& clip) const {
  const PixelRect& v = view_->view();
  SDL_Rect wanted{v.x, v.y, v.width, v.height};
  if (clip && !SDL_IntersectRect(&wanted, &*clip, &wanted)) {
    return std::nullopt;
  }
  return wanted;
}

void SceneRenderer::noteValue(std::uint64_t value) {
  // splitmix64's finaliser over the running fingerprint.
  std::uint64_t z = measuredLook_ ^ (value + 0x9e3779b97f4a7c15ull + (measuredLook_ << 6));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  measuredLook_ = z ^ (z >> 31);
}

void SceneRenderer::note(const void* picture, const SDL_FRect& target, float angle, int flip,
                         SDL_Color color, SDL_Rect source) {
  noteValue(reinterpret_cast<std::uintptr_t>(picture));
  const auto bits = [](float f) { return std::uint64_t{bitsOf(f)}; };
  noteValue((bits(target.x) << 32) | bits(target.y));
  noteValue((bits(target.w) << 32) | bits(target.h));
  noteValue((bits(angle) << 32) | static_cast<std::uint32_t>(flip));
  noteValue((std::uint64_t{color.r} << 24) | (std::uint64_t{color.g} << 16) |
            (std::uint64_t{color.b} << 8) | color.a);
  noteValue((std::uint64_t(std::uint32_t(source.x)) << 32) | std::uint32_t(source.y));
  noteValue((std::uint64_t(std::uint32_t(source.w)) << 32) | std::uint32_t(source.h));
  // The box turned about its centre, out to whole pixels and a little beyond: resampling and
  // the software renderer's rotated copies may touch a pixel past the exact edge.
  float halfWidth = target.w / 2;
  float halfHeight = target.h / 2;
  if (angle != 0) {
    const float radians = angle * std::numbers::pi_v<float> / 180;
    const float c = std::abs(std::cos(radians));
    const float s = std::abs(std::sin(radians));
    const float turnedWidth = halfWidth * c + halfHeight * s;
    halfHeight = halfWidth * s + halfHeight * c;
    halfWidth = turnedWidth;
  }
  const float pad = angle != 0 ? kBoundsPadding + 1 : kBoundsPadding;
  const float centreX = target.x + target.w / 2;
  const float centreY = target.y + target.h / 2;
  const auto left = static_cast<int>(std::floor(centreX - halfWidth - pad));
  const auto top = static_cast<int>(std::floor(centreY - halfHeight - pad));
  const auto right = static_cast<int>(std::ceil(centreX + halfWidth + pad));
  const auto bottom = static_cast<int>(std::ceil(centreY + halfHeight + pad));
  SDL_Rect box{left, top, right - left, bottom - top};
  SDL_Rect shown;
  if (!SDL_IntersectRect(&box, &measuredClip_, &shown)) {
    return;
  }
  if (measuredBounds_.w <= 0) {
    measuredBounds_ = shown;
  } else {
    SDL_UnionRect(&measuredBounds_, &shown, &measuredBounds_);
  }
  // Copied pixel for pixel: cut at any edge, it leaves the pixels inside as they would be.
  const bool exact = angle == 0 && flip == 0 && target.w == static_cast<float>(source.w) &&
                     target.h == static_cast<float>(source.h) && target.x == std::floor(target.x) &&
                     target.y == std::floor(target.y);
  parts_.push_back({shown, exact});
}

std::vector<RasterRequest> SceneRenderer::rastersFor(const engine::Engine& engine,
                                                     const ViewMapping& view) {
  view_ = &view;
  collectScene(engine);
  requestRasters();
  view_ = nullptr;
  world_.clear();
  ui_.clear();
  return requests_;
}

void SceneRenderer::collectScene(const engine::Engine& engine) {
  world_.clear();
  ui_.clear();
  listClips_.clear();
  for (const engine::GameObject* root : engine.roots()) {
    collect(*root, false, {}, std::nullopt);
  }
  std::stable_sort(world_.begin(), world_.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.sortingOrder < b.sortingOrder;
  });
}

// A list clips what lies below its content to its viewport, on screen. The
// content lies below the list, so the walk meets the list first.
void SceneRenderer::addListClip(const engine::ScrollView& list) {
  const engine::Rect box = list.viewport();
  const engine::Vec2 a = view_->worldToPixel({box.minX, box.maxY});
  const engine::Vec2 b = view_->worldToPixel({box.maxX, box.minY});
  const int left = static_cast<int>(std::floor(std::min(a.x, b.x)));
  const int top = static_cast<int>(std::floor(std::min(a.y, b.y)));
  const int right = static_cast<int>(std::ceil(std::max(a.x, b.x)));
  const int bottom = static_cast<int>(std::ceil(std::max(a.y, b.y)));
  listClips_.push_back({list.content.get(), SDL_Rect{left, top, right - left, bottom - top}});
}

bool SceneRenderer::setClip(const Clip& clip, const SDL_Rect* area) {
  const PixelRect& v = view_->view();
  SDL_Rect wanted{v.x, v.y, v.width, v.height};
  if (clip && !SDL_IntersectRect(&wanted, &*clip, &wanted)) {
    return false;  // an empty clip rectangle would mean no clipping to SDL
  }
  if (area && !SDL_IntersectRect(&wanted, area, &wanted)) {
    return false;
  }
  if (!currentClip_ || !SDL_RectEquals(&*currentClip_, &wanted)) {
    currentClip_ = wanted;
    SDL_RenderSetClipRect(renderer_, &wanted);
  }
  return true;
}

void SceneRenderer::collect(const engine::GameObject& object, bool inUi, Tint tint, Clip clip) {
  if (!object.activeSelf() || object.destroyPending()) {
    return;  // hides the whole subtree
  }
  inUi = inUi || isCanvas(object);
  if (auto* list = object.getComponent<engine::ScrollView>(); list && list->content) {
    addListClip(*list);
  }
  for (const ListClip& list : listClips_) {
    if (list.content == &object) {
      SDL_Rect within = list.viewport;
      if (clip && !SDL_IntersectRect(&*clip, &list.viewport, &within)) {
        within = SDL_Rect{list.viewport.x, list.viewport.y, 0, 0};  // a list inside a list, apart
      }
      clip = within;
    }
  }
  if (inUi) {
    if (auto* button = object.getComponent<engine::Button>(); button && button->enabled()) {
      if (!button->interactable) {
        tint.a *= kDisabledAlpha;
      }
      if (button->pressed()) {
        tint.r *= kPressedShade;
        tint.g *= kPressedShade;
        tint.b *= kPressedShade;
        // Shrinks about the button's middle as it is drawn now.
        engine::Vec2 pivot = tint.apply(view_->worldToPixel(object.position().xy()));
        tint.offset = tint.offset * kPressedScale + pivot * (1 - kPressedScale);
        tint.scale *= kPressedScale;
      }
    }
  }
  for (const auto& c : object.components()) {
    if (!c->enabled() || c->removalPending()) {
      continue;
    }
    const auto* sprite = as<engine::SpriteRenderer>(*c);
    const auto* particles = as<engine::ParticleSystem>(*c);
    if (inUi) {
      // The UI keeps to its hierarchy order, whatever sorting orders its sprites carry.
      if (sprite || particles || as<engine::Image>(*c) || as<engine::Text>(*c)) {
        ui_.push_back({c.get(), tint, clip});
      }
    } else if (sprite) {
      world_.push_back({sprite->sortingOrder, c.get(), clip});
    } else if (particles) {
      world_.push_back({particles->settings.sortingOrder, c.get(), clip});
    }
  }
  for (const engine::GameObject* child : object.children()) {
    collect(*child, inUi, tint, clip);
  }
}

void SceneRenderer::request(const std::string& file, const engine::GameObject& object,
                            engine::Vec2 size, const Tint& tint) {
  if (file.empty()) {
    return;
  }
  ScreenBox box = boxOf(object, size, tint);
  requests_.push_back({file, box.width, box.height});
}

void SceneRenderer::requestRasters() {
  requests_.clear();
  for (const WorldItem& item : world_) {
    if (auto* sprite = as<engine::SpriteRenderer>(*item.component)) {
      request(sprite->sprite, sprite->gameObject(), sprite->size, {});
    }
  }
  for (const UiItem& item : ui_) {
    if (auto* sprite = as<engine::SpriteRenderer>(*item.component)) {
      request(sprite->sprite, sprite->gameObject(), sprite->size, item.tint);
    } else if (auto* image = as<engine::Image>(*item.component);
               image && !engine::isDownloadedSprite(image->sprite)) {
      request(image->sprite, image->gameObject(), image->size, item.tint);
    }
  }
}

void SceneRenderer::drawComponent(const engine::Component& component, const Tint& tint) {
  if (auto* sprite = as<engine::SpriteRenderer>(component)) {
    drawSprite(*sprite, tint);
  } else if (auto* particles = as<engine::ParticleSystem>(component)) {
    drawParticles(*particles, tint);
  } else if (auto* image = as<engine::Image>(component)) {
    drawImage(*image, tint);
  } else if (auto* text = as<engine::Text>(component)) {
    drawText(*text, tint);
  }
}

SceneRenderer::ScreenBox SceneRenderer::boxOf(const engine::GameObject& object, engine::Vec2 size,
                                              const Tint& tint) const {
  engine::Vec3 scale = object.lossyScale();
  float ppu = view_->pixelsPerUnit();
  ScreenBox box;
  box.center = tint.apply(view_->worldToPixel(object.position().xy()));
  box.width = std::abs(size.x * scale.x) * ppu * tint.scale;
  box.height = std::abs(size.y * scale.y) * ppu * tint.scale;
  // The world turns counter-clockwise with y up; the screen has y down.
  box.angle = -object.worldRotationZ();
  box.flipX = scale.x < 0;
  box.flipY = scale.y < 0;
  return box;
}

engine::Vec2 SceneRenderer::onScreen(const ScreenBox& box, engine::Vec2 local) const {
  if (box.angle == 0) {
    return box.center + local;
  }
  float radians = box.angle * std::numbers::pi_v<float> / 180;
  float c = std::cos(radians);
  float s = std::sin(radians);
  return {box.center.x + local.x * c - local.y * s, box.center.y + local.x * s + local.y * c};
}

void SceneRenderer::drawRaster(const Raster& raster, const ScreenBox& box, SDL_Color color) {
  drawTexture(raster.texture, raster.width, raster.height, box, color, nullptr, raster.opaque);
}

void SceneRenderer::drawTexture(SDL_Texture* texture, int width, int height, ScreenBox box,
                                SDL_Color color, const SDL_Rect* part, bool opaque) {
  SDL_Rect cropped = part ? *part : SDL_Rect{0, 0, width, height};
  const bool huge = box.width > kLargestCopiedSide || box.height > kLargestCopiedSide;
  if (huge && !cropToView(box, cropped)) {
    return;
  }
  if (huge) {
    part = &cropped;
  }
  SDL_FRect target{box.center.x - box.width / 2, box.center.y - box.height / 2, box.width,
                   box.height};
  const auto nativeWidth = static_cast<float>(width);
  const auto nativeHeight = static_cast<float>(height);
  int flip = (box.flipX ? SDL_FLIP_HORIZONTAL : 0) | (box.flipY ? SDL_FLIP_VERTICAL : 0);
  if (!huge && box.angle == 0 && std::abs(box.width - nativeWidth) <= kSnapPixels &&
      std::abs(box.height - nativeHeight) <= kSnapPixels) {
    // A raster made for this size goes on whole pixels unscaled: as sharp as it gets, and the
    // software renderer copies it without resampling.
    target = {std::round(box.center.x - nativeWidth / 2),
              std::round(box.center.y - nativeHeight / 2), nativeWidth, nativeHeight};
  } else if (!huge && box.angle == 0 && flip == 0 && resampled_.used() &&
             box.width * box.height * kLargestEnclosedShare >
                 static_cast<float>(key_.view.w) * static_cast<float>(key_.view.h)) {
    const auto wide = static_cast<int>(std::lround(box.width));
    const auto high = static_cast<int>(std::lround(box.height));
    const SDL_Rect whole = part ? *part : SDL_Rect{0, 0, width, height};
    if (SDL_Texture* copy = resampled_.get(texture, whole, wide, high, measuring_)) {
      texture = copy;
      part = nullptr;
      width = wide;
      height = high;
      target = {std::round(box.center.x - static_cast<float>(wide) / 2),
                std::round(box.center.y - static_cast<float>(high) / 2), static_cast<float>(wide),
                static_cast<float>(high)};
    }
  }
  if (measuring_) {
    note(texture, target, box.angle, flip, color, part ? *part : SDL_Rect{0, 0, width, height});
    return;
  }
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  // Blending an opaque picture changes nothing but costs the software renderer dearly (a
  // full-screen room background most of all).
  SDL_SetTextureBlendMode(texture, opaque && color.a == 255 && box.angle == 0
                                       ? SDL_BLENDMODE_NONE
                                       : SDL_BLENDMODE_BLEND);
  if (box.angle == 0 && flip == 0) {
    SDL_RenderCopyF(renderer_, texture, part, &target);
  } else {
    SDL_RenderCopyExF(renderer_, texture, part, &target, box.angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
}

bool SceneRenderer::cropToView(ScreenBox& box, SDL_Rect& part) const {
  // Only what lies within the circle around the view can be on screen; in the box's own
  // (unturned) frame that is a square around the point under the view's centre.
  SDL_Rect view;
  SDL_RenderGetViewport(renderer_, &view);
  const engine::Vec2 viewCentre{static_cast<float>(view.x) + static_cast<float>(view.w) / 2,
                                static_cast<float>(view.y) + static_cast<float>(view.h) / 2};
  const float reach = std::hypot(static_cast<float>(view.w), static_cast<float>(view.h)) / 2 + 1;
  const float radians = box.angle * std::numbers::pi_v<float> / 180;
  const engine::Vec2 offset = viewCentre - box.center;
  engine::Vec2 centre{offset.x * std::cos(radians) + offset.y * std::sin(radians),
                      -offset.x * std::sin(radians) + offset.y * std::cos(radians)};

  // A texel drawn wider than the view reaches shows one colour over the screen anyway: such a box
  // shrinks about the point under the view's centre until its texels are that wide, so that the
  // part cut below stays within a few screens whatever the zoom.
  const float shrinkX = std::min(1.0f, reach * static_cast<float>(part.w) / box.width);
  const float shrinkY = std::min(1.0f, reach * static_cast<float>(part.h) / box.height);
  box.center = onScreen(box, {centre.x * (1 - shrinkX), centre.y * (1 - shrinkY)});
  box.width *= shrinkX;
  box.height *= shrinkY;
  centre = {centre.x * shrinkX, centre.y * shrinkY};

  // The texels under the visible square, whole, and the part of the box they cover.
  struct Span {
    float from;
    float to;
  };
  const auto cut = [reach](float size, float middle, bool mirrored, int texels, int& first,
                           int& count) -> std::optional<Span> {
    const float from = std::max(0.0f, (middle - reach) / size + 0.5f);
    const float to = std::min(1.0f, (middle + reach) / size + 0.5f);
    if (!(from < to)) {
      return std::nullopt;
    }
    const float texelFrom = mirrored ? 1 - to : from;
    const float texelTo = mirrored ? 1 - from : to;
    const auto total = static_cast<float>(texels);
    first = std::clamp(static_cast<int>(std::floor(texelFrom * total)), 0, texels - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(texelTo * total)), first + 1, texels);
    count = last - first;
    const float wholeFrom = static_cast<float>(first) / total;
    const float wholeTo = static_cast<float>(last) / total;
    return mirrored ? Span{(0.5f - wholeTo) * size, (0.5f - wholeFrom) * size}
                    : Span{(wholeFrom - 0.5f) * size, (wholeTo - 0.5f) * size};
  };
  int firstX = 0;
  int countX = 0;
  int firstY = 0;
  int countY = 0;
  const auto x = cut(box.width, centre.x, box.flipX, part.w, firstX, countX);
  const auto y = cut(box.height, centre.y, box.flipY, part.h, firstY, countY);
  if (!x || !y) {
    return false;
  }
  box.center = onScreen(box, {(x->from + x->to) / 2, (y->from + y->to) / 2});
  box.width = x->to - x->from;
  box.height = y->to - y->from;
  part = {part.x + firstX, part.y + firstY, countX, countY};
  return true;
}

void SceneRenderer::drawSprite(const engine::SpriteRenderer& sprite, const Tint& tint) {
  float alpha = sprite.color.a * tint.a;
  if (sprite.sprite.empty() || alpha < kInvisible) {
    return;
  }
  ScreenBox box = boxOf(sprite.gameObject(), sprite.size, tint);
  box.flipX = box.flipX != sprite.flipX;
  if (box.width < 0.5f || box.height < 0.5f) {
    return;
  }
  Raster raster = sprites_.get(sprite.sprite, box.width, box.height);
  if (sprite.jelly) {
    engine::Vec2 squash = jellyScale(time_, sprite.gameObject().serial());
    box.width *= squash.x;
    box.height *= squash.y;
  }
  if (applyPose(box, sprite.gameObject(), tint)) {
    drawShadow(raster, box, alpha);
  }
  drawRaster(raster, box, toSdl(sprite.color, tint.r, tint.g, tint.b, tint.a));
  if (measuring_) {
    ++drawn_;
    noteValue(std::hash<std::string>{}(sprite.sprite));
    looksMoving_ = looksMoving_ || sprite.jelly;
  }
  if (sprite.shiny) {
    drawShine(sprite, box, alpha);
  }
}

SDL_Texture* SceneRenderer::shineCanvas(int width, int height) {
  if (!shineCanvas_ || width > shineCanvasWidth_ || height > shineCanvasHeight_) {
    if (shineCanvas_) {
      SDL_DestroyTexture(shineCanvas_);
    }
    shineCanvasWidth_ = std::max(width, shineCanvasWidth_);
    shineCanvasHeight_ = std::max(height, shineCanvasHeight_);
    shineCanvas_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          shineCanvasWidth_, shineCanvasHeight_);
    if (!shineCanvas_) {
      throw std::runtime_error(std::string("cannot make the shine texture: ") + SDL_GetError());
    }
    SDL_SetTextureBlendMode(shineCanvas_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(shineCanvas_, SDL_ScaleModeLinear);
  }
  return shineCanvas_;
}

void SceneRenderer::drawShine(const engine::SpriteRenderer& sprite, const ScreenBox& box,
                              float alpha) {
  auto centre = shineCentre(time_, sprite.gameObject().serial());
  if (measuring_) {
    if (centre) {
      looksMoving_ = true;
    } else {
      const double next = secondsToNextShine(time_, sprite.gameObject().serial());
      nextLookChange_ = std::min(next, nextLookChange_.value_or(next));
    }
  }
  if (!centre) {
    return;
  }
  // White light whose alpha is the band's strength times the sprite's own alpha, laid over the
  // sprite exactly as the sprite is laid: it lights the sprite and nothing around it.
  Raster mask = sprites_.get(sprite.sprite, box.width, box.height, SpriteLook::Coverage);
  SDL_Texture* canvas = shineCanvas(mask.width, mask.height);
  SDL_Rect part{0, 0, mask.width, mask.height};
  const float peak = kShineAlpha * alpha;
  if (measuring_) {
    noteValue((std::uint64_t{bitsOf(*centre)} << 32) | bitsOf(peak));
    drawTexture(canvas, mask.width, mask.height, box, {255, 255, 255, 255}, &part);
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(canvas, &part, &pixels, &pitch) != 0) {
    return;
  }
  const auto width = static_cast<float>(mask.width);
  const auto height = static_cast<float>(mask.height);
  for (int y = 0; y < mask.height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                          static_cast<std::ptrdiff_t>(y) * pitch);
    const Uint8* coverage = mask.coverage->data() + static_cast<std::ptrdiff_t>(y) * mask.width;
    float v = (static_cast<float>(y) + 0.5f) / height;
    for (int x = 0; x < mask.width; ++x) {
      float light = shineStrength(*centre, (static_cast<float>(x) + 0.5f) / width, v);
      auto a = static_cast<Uint32>(static_cast<float>(coverage[x]) * light * peak);
      row[x] = (a << 24) | 0x00ffffffu;
    }
  }
  SDL_UnlockTexture(canvas);
  drawTexture(canvas, mask.width, mask.height, box, {255, 255, 255, 255}, &part);
}

void SceneRenderer::drawParticles(const engine::ParticleSystem& system, const Tint& tint) {
  const auto& particles = system.particles();
  if (particles.empty()) {
    return;
  }
  const engine::ParticleSettings& settings = system.settings;
  const float ppu = view_->pixelsPerUnit() * tint.scale;
  auto sizeAt = [&](const engine::Particle& p) {
    return p.size * engine::lerp(1.0f, settings.endSize, std::clamp(p.progress(), 0.0f, 1.0f)) *
           ppu;
  };
  // One raster at the largest size of this frame serves every particle of the system.
  float largest = 0;
  for (const auto& p : particles) {
    largest = std::max(largest, sizeAt(p));
  }
  Raster raster =
      settings.sprite.empty() ? softDot(largest) : sprites_.get(settings.sprite, largest, largest);
  const float aspect =
      static_cast<float>(raster.width) / static_cast<float>(std::max(1, raster.height));
  engine::Vec2 origin = system.gameObject().position().xy();
  for (const auto& p : particles) {
    float t = std::clamp(p.progress(), 0.0f, 1.0f);
    float alpha = engine::lerp(1.0f, settings.fadeOut, t) * tint.a;
    float size = sizeAt(p);
    if (p.color.a * alpha < kInvisible || size < 0.5f) {
      continue;
    }
    ScreenBox box;
    box.center = tint.apply(view_->worldToPixel(origin + p.position));
    box.width = size * aspect;
    box.height = size;
    box.angle = settings.sprite.empty() ? 0 : -p.rotation;
    drawRaster(raster, box, toSdl(p.color, tint.r, tint.g, tint.b, alpha));
    drawn_ += measuring_ ? 1 : 0;
  }
}

void SceneRenderer::drawImage(const engine::Image& image, const Tint& tint) {
  if (image.color.a * tint.a < kInvisible) {
    return;
  }
  ScreenBox box = boxOf(image.gameObject(), image.size, tint);
  if (box.width < 0.5f || box.height < 0.5f) {
    return;
  }
  SDL_Color color = toSdl(image.color, tint.r, tint.g, tint.b, tint.a);
  if (image.sprite.empty() && drawPlainRect(box, color)) {
    drawn_ += measuring_ ? 1 : 0;
    return;
  }
  Raster raster = image.sprite.empty() ? roundedRect(box.width, box.height)
                  : engine::isDownloadedSprite(image.sprite)
                      ? downloads_.get(image.sprite)
                      : sprites_.get(image.sprite, box.width, box.height);
  if (!raster.texture) {
    return;  // a downloaded picture the game no longer holds
  }
  if (applyPose(box, image.gameObject(), tint)) {
    drawShadow(raster, box, image.color.a * tint.a);
  }
  drawRaster(raster, box, color);
  drawn_ += measuring_ ? 1 : 0;
  if (auto* button = image.gameObject().getComponent<engine::Button>();
      button && button->holdFill() > 0) {
    drawHoldRing(box, button->holdFill(), image.color.a * tint.a);
  }
}

bool SceneRenderer::applyPose(ScreenBox& box, const engine::GameObject& object,
                              const Tint& tint) const {
  bool shadow = false;
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    const engine::GameObject::Pose& pose = o->pose();
    shadow = shadow || pose.shadow;
    if (pose.scale == 1 && pose.angle == 0) {
      continue;
    }
    const engine::Vec2 pivot = tint.apply(view_->worldToPixel(o->position().xy()));
    ScreenBox turn;
    turn.center = pivot;
    turn.angle = -pose.angle;
    box.center = onScreen(turn, (box.center - pivot) * pose.scale);
    box.width *= pose.scale;
    box.height *= pose.scale;
    box.angle += turn.angle;
  }
  return shadow;
}

void SceneRenderer::drawShadow(const Raster& raster, const ScreenBox& box, float alpha) {
  ScreenBox under = box;
  under.center = under.center + engine::Vec2{box.width * 0.04f, box.height * 0.08f};
  const auto shade = static_cast<Uint8>(std::clamp(alpha * 0.3f, 0.0f, 1.0f) * 255);
  drawRaster(raster, under, SDL_Color{40, 30, 25, shade});
}

void SceneRenderer::drawHoldRing(const ScreenBox& button, float fill, float alpha) {
  const float side = std::max(button.width, button.height) * kHoldRingSize;
  ScreenBox ring;
  ring.center = button.center;
  ring.width = ring.height = side;
  const Raster raster = sprites_.get(std::string(kHoldRingSprite), side, side);
  const auto opaque = static_cast<Uint8>(std::clamp(alpha, 0.0f, 1.0f) * 255);
  drawRaster(raster, ring, SDL_Color{255, 255, 255, static_cast<Uint8>(opaque / 4)});
  if (measuring_) {
    // The fan lies within the ring's box, noted above; how far it reaches is its look.
    noteValue(bitsOf(fill));
    ++drawn_;
    return;
  }
  // The part done: a fan of triangles from the centre to the edge of the square, whose
  // corners map to those of the texture, so the ring shows only where the fan has reached.
  constexpr int kSteps = 48;
  const int steps = std::clamp(static_cast<int>(std::ceil(fill * kSteps)), 1, kSteps);
  std::vector<SDL_Vertex> fan;
  fan.reserve(static_cast<std::size_t>(steps) * 3);
  const SDL_Color colour{255, 255, 255, opaque};
  auto edge = [&](float turn) {
    const float radians = turn * 2 * std::numbers::pi_v<float>;
    const engine::Vec2 d{std::sin(radians), -std::cos(radians)};
    const float reach = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return SDL_Vertex{{ring.center.x + d.x * reach * side, ring.center.y + d.y * reach * side},
                      colour,
                      {0.5f + d.x * reach, 0.5f + d.y * reach}};
  };
  const SDL_Vertex centre{{ring.center.x, ring.center.y}, colour, {0.5f, 0.5f}};
  for (int i = 0; i < steps; ++i) {
    const float from = static_cast<float>(i) / kSteps;
    const float to = std::min(fill, static_cast<float>(i + 1) / kSteps);
    fan.push_back(centre);
    fan.push_back(edge(from));
    fan.push_back(edge(to));
  }
  SDL_SetTextureColorMod(raster.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(raster.texture, 255);
  SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, raster.texture, fan.data(), static_cast<int>(fan.size()), nullptr,
                     0);
}

std::size_t SceneRenderer::firstUiItemShown() const {
  const PixelRect& v = view_->view();
  for (std::size_t i = ui_.size(); i-- > 0;) {
    const UiItem& item = ui_[i];
    const auto* image = as<engine::Image>(*item.component);
    if (!image || !image->sprite.empty() || item.clip || image->color.a * item.tint.a < 1) {
      continue;
    }
    const ScreenBox box = boxOf(image->gameObject(), image->size, item.tint);
    if (box.angle == 0 && box.center.x - box.width / 2 <= static_cast<float>(v.x) &&
        box.center.y - box.height / 2 <= static_cast<float>(v.y) &&
        box.center.x + box.width / 2 >= static_cast<float>(v.x + v.width) &&
        box.center.y + box.height / 2 >= static_cast<float>(v.y + v.height)) {
      return i;
    }
  }
  return 0;
}

bool SceneRenderer::drawPlainRect(const ScreenBox& box, SDL_Color color) {
  if (box.angle != 0) {
    return false;
  }
  // The part of the rectangle that shows: a cover or a strip larger than the view shows none of
  // its rounded corners, and is then a plain fill, far cheaper than a scaled, tinted, blended
  // raster.
  const float radius = std::min(box.width, box.height) * kCornerShare;
  const float left = box.center.x - box.width / 2;
  const float top = box.center.y - box.height / 2;
  const float right = left + box.width;
  const float bottom = top + box.height;
  const PixelRect& v = view_->view();
  const float shownLeft = std::max(left, static_cast<float>(v.x));
  const float shownTop = std::max(top, static_cast<float>(v.y));
  const float shownRight = std::min(right, static_cast<float>(v.x + v.width));
  const float shownBottom = std::min(bottom, static_cast<float>(v.y + v.height));
  if (shownLeft >= shownRight || shownTop >= shownBottom) {
    return true;  // wholly outside the view
  }
  const bool withinRows = shownTop >= top + radius && shownBottom <= bottom - radius;
  const bool withinColumns = shownLeft >= left + radius && shownRight <= right - radius;
  if (!withinRows && !withinColumns) {
    return false;
  }
  const auto whole = [](float at) { return static_cast<int>(std::lround(at)); };
  const SDL_Rect shown{whole(shownLeft), whole(shownTop), whole(shownRight) - whole(shownLeft),
                       whole(shownBottom) - whole(shownTop)};
  if (measuring_) {
    fills_.keep(shown, color);
    note(&fills_,
         SDL_FRect{static_cast<float>(shown.x), static_cast<float>(shown.y),
                   static_cast<float>(shown.w), static_cast<float>(shown.h)},
         0, 0, color, SDL_Rect{0, 0, shown.w, shown.h});
  } else {
    fills_.fill(shown, color);
  }
  return true;
}

Raster SceneRenderer::roundedRect(float width, float height) {
  // Rectangles of nearly the same shape share their rasters; corners stay round under scaling
  // because each shape is its own sprite.
  float aspect = std::max(0.01f, std::round(width / height * 100) / 100);
  return sprites_.generated(
      "rounded-rect/" + std::to_string(std::lround(aspect * 100)),
      [aspect] { return roundedRectSvg(aspect); }, aspect, width, height);
}

Raster SceneRenderer::softDot(float size) {
  return sprites_.generated("soft-dot", softDotSvg, 1, size, size);
}

void SceneRenderer::drawText(const engine::Text& text, const Tint& tint) {
  if (text.text.empty() || text.color.a * tint.a < kInvisible) {
    return;
  }
  ScreenBox box = boxOf(text.gameObject(), text.size, tint);
  float scaleY = std::abs(text.gameObject().lossyScale().y) * view_->pixelsPerUnit() * tint.scale;
  float fontPixels = text.fontSize * scaleY;
  if (fontPixels < 1) {
    return;
  }
  // The scenes and the code write English; what is drawn is the language's text, shrunk as far
  // as it must to fit its box.
  const std::string shown(engine::tr(text.text));
  fontPixels *= texts_.fitScale(shown, fontPixels, box.width, box.height);
  const RenderedText* set = texts_.get(shown, fontPixels, box.width, text.align);
  if (!set) {
    return;
  }
  float drawScale = fontPixels / static_cast<float>(set->fontPixels);
  ScreenBox glyphs = box;
  glyphs.width = static_cast<float>(set->width) * drawScale;
  glyphs.height = static_cast<float>(set->height) * drawScale;
  glyphs.flipX = glyphs.flipY = false;
  float shift = 0;
  const auto align = engine::alignAsRead(text.align, engine::writtenRightToLeft(shown));
  if (align == engine::Text::Align::Left) {
    shift = (glyphs.width - box.width) / 2;
  } else if (align == engine::Text::Align::Right) {
    shift = (box.width - glyphs.width) / 2;
  }
  glyphs.center = onScreen(box, {shift, 0});
  applyPose(glyphs, text.gameObject(), tint);
  drawTexture(set->texture, set->width, set->height, glyphs,
              toSdl(text.color, tint.r, tint.g, tint.b, tint.a));
}

void SceneRenderer::drawBars(int outputWidth, int outputHeight) {
  const PixelRect& v = view_->view();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kBarColour.r, kBarColour.g, kBarColour.b, kBarColour.a);
  const SDL_Rect bars[4] = {
      {0, 0, outputWidth, v.y},
      {0, v.y + v.height, outputWidth, outputHeight - v.y - v.height},
      {0, v.y, v.x, v.height},
      {v.x + v.width, v.y, outputWidth - v.x - v.width, v.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) {
      SDL_RenderFillRect(renderer_, &bar);
    }
  }
}

}  // namespace platform
