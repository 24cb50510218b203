/*
 * Fits a view of fixed aspect into the output, centred between bars, and converts points between
 * world units and output pixels. The constructor settles the rectangle and one scale for both
 * axes; the two conversions are inverses built on them.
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
                         float orthographicSize, float aspect)
    : center_(center) {
  // A zero-sized output counts as one pixel, which keeps the scale above zero for the division in
  // pixelToWorld.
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
  // 1920x1200 at 16:9 would need a height of 1080, which fits, so bars of 60 go above and below.
  // 2400x1080 would need 1350, so the width shrinks to 1920 with bars of 240 at the sides.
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
  pixelsPerUnit_ = static_cast<float>(view_.height) / (2 * orthographicSize);
}

ViewMapping ViewMapping::forCamera(const engine::Camera* camera, int outputWidth,
                                   int outputHeight) {
  if (!camera) {
    return {outputWidth, outputHeight, {}, kDefaultOrthographicSize, kDefaultAspect};
  }
  return {outputWidth, outputHeight, camera->gameObject().position().xy(), camera->orthographicSize,
          camera->aspect};
}

// With a 1920x1080 view at y 60, size 5 and the centre at the origin, a unit is 108 pixels and (1,
// 1) lands on (1068, 492).
engine::Vec2 ViewMapping::worldToPixel(engine::Vec2 world) const {
  return {static_cast<float>(view_.x) + static_cast<float>(view_.width) / 2 +
              (world.x - center_.x) * pixelsPerUnit_,
          static_cast<float>(view_.y) + static_cast<float>(view_.height) / 2 -
              (world.y - center_.y) * pixelsPerUnit_};
}

engine::Vec2 ViewMapping::pixelToWorld(engine::Vec2 pixel) const {
  return {
      center_.x + (pixel.x - static_cast<float>(view_.x) - static_cast<float>(view_.width) / 2) /
                      pixelsPerUnit_,
      center_.y - (pixel.y - static_cast<float>(view_.y) - static_cast<float>(view_.height) / 2) /
                      pixelsPerUnit_};
}

}  // namespace platform
