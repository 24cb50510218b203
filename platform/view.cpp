/*
 * Fits a camera's view into an output of pixels and converts points between world units, output
 * pixels and window coordinates. The constructor does the fitting once; forWindow and forCamera
 * only gather its arguments, and the conversions are arithmetic on what it stored. Zero or
 * negative inputs are replaced there, so the conversions divide without checks of their own.
 */
#include "platform/view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/components.hpp"

namespace platform {

namespace {

constexpr float kDefaultOrthographicSize = 5;
constexpr float kDefaultAspect = 16.0f / 9.0f;

}  // namespace

ViewMapping::ViewMapping(int outputWidth, int outputHeight, engine::Vec2 center,
                         float orthographicSize, float aspect, engine::Vec2 pixelsPerWindowUnit)
    : center_(center) {
  // worldToWindow divides by both parts, so unless both are positive the 1 to 1 default stays.
  if (pixelsPerWindowUnit.x > 0 && pixelsPerWindowUnit.y > 0) {
    pixelsPerWindowUnit_ = pixelsPerWindowUnit;
  }
  outputWidth = std::max(outputWidth, 1);
  outputHeight = std::max(outputHeight, 1);
  if (aspect <= 0) {
    aspect = kDefaultAspect;
  }
  if (orthographicSize <= 0) {
    orthographicSize = kDefaultOrthographicSize;
  }
  // Whole pixels keep the bars' edges sharp and the same on every frame.
  const float heightIfFullWidth = static_cast<float>(outputWidth) / aspect;
  // The bars go above and below when the full width fits, else to the sides. At 16:9, 1000 x 1000
  // asks for a height of 562.5, so the view is 1000 x 563 at y 218; 2000 x 900 would need 1125, so
  // it is 1600 x 900 at x 200.
  if (heightIfFullWidth <= static_cast<float>(outputHeight)) {
    view_.width = outputWidth;
    view_.height = std::max(1, static_cast<int>(std::lround(heightIfFullWidth)));
  } else {
    view_.height = outputHeight;
    view_.width =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(outputHeight) * aspect)));
  }
  view_.x = (outputWidth - view_.width) / 2;
  view_.y = (outputHeight - view_.height) / 2;
  // orthographicSize is half the visible height: at 5, a view 900 pixels high has 90 pixels to a
  // unit, on both axes.
  pixelsPerUnit_ = static_cast<float>(view_.height) / (2 * orthographicSize);
}

ViewMapping ViewMapping::forCamera(const engine::Camera* camera, int outputWidth, int outputHeight,
                                   engine::Vec2 pixelsPerWindowUnit) {
  if (!camera) {
    return {outputWidth,    outputHeight,       {}, kDefaultOrthographicSize,
            kDefaultAspect, pixelsPerWindowUnit};
  }
  return {outputWidth,
          outputHeight,
          camera->gameObject().position().xy(),
          camera->orthographicSize,
          camera->aspect,
          pixelsPerWindowUnit};
}

// An 800 x 450 window over a 1600 x 900 output gives a scale of 2 on each axis.
ViewMapping ViewMapping::forWindow(const engine::Camera* camera, int windowWidth, int windowHeight,
                                   int outputWidth, int outputHeight) {
  const engine::Vec2 scale{
      static_cast<float>(std::max(outputWidth, 1)) / static_cast<float>(std::max(windowWidth, 1)),
      static_cast<float>(std::max(outputHeight, 1)) /
          static_cast<float>(std::max(windowHeight, 1))};
  return forCamera(camera, outputWidth, outputHeight, scale);
}

engine::Vec2 ViewMapping::windowToWorld(engine::Vec2 window) const {
  return pixelToWorld({window.x * pixelsPerWindowUnit_.x, window.y * pixelsPerWindowUnit_.y});
}

engine::Vec2 ViewMapping::worldToWindow(engine::Vec2 world) const {
  const engine::Vec2 pixel = worldToPixel(world);
  return {pixel.x / pixelsPerWindowUnit_.x, pixel.y / pixelsPerWindowUnit_.y};
}

// The y offset is subtracted because the world's y runs up. pixelToWorld is the exact inverse, so
// the two must change together.
engine::Vec2 ViewMapping::worldToPixel(engine::Vec2 world) const {
  return {static_cast<float>(view_.x) + static_cast<float>(view_.width) / 2 +
              (world.x - center_.x) * pixelsPerUnit_,
          static_cast<float>(view_.y) + static_cast<float>(view_.height) / 2 -
              (world.y - center_.y) * pixelsPerUnit_};
}

// Nothing is clamped: a pixel on a bar gives a world point outside the view.
engine::Vec2 ViewMapping::pixelToWorld(engine::Vec2 pixel) const {
  return {
      center_.x + (pixel.x - static_cast<float>(view_.x) - static_cast<float>(view_.width) / 2) /
                      pixelsPerUnit_,
      center_.y - (pixel.y - static_cast<float>(view_.y) - static_cast<float>(view_.height) / 2) /
                      pixelsPerUnit_};
}

}  // namespace platform
