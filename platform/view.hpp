#pragma once

#include "engine/math.hpp"

namespace engine {
class Camera;
}

namespace platform {

// A rectangle of output pixels, y down.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where the camera's view sits in the output (letterboxed to the camera's aspect) and how
// world units map to its pixels. Output pixels have y down, the world has y up.
//
// The output may have more pixels than the window has coordinates: a page's canvas has
// devicePixelRatio device pixels to a CSS pixel, a high-density desktop window more pixels than
// points. `pixelsPerWindowUnit` says how many output pixels one window coordinate spans, so one
// mapping carries a point all the way (window -> output pixels -> letterbox -> world) for the
// drawing and for every touch and click alike.
class ViewMapping {
 public:
  ViewMapping(int outputWidth, int outputHeight, engine::Vec2 center, float orthographicSize,
              float aspect, engine::Vec2 pixelsPerWindowUnit = {1, 1});
  // The main camera's view; without a camera, a 10-unit-high 16:9 view of the origin.
  static ViewMapping forCamera(const engine::Camera* camera, int outputWidth, int outputHeight,
                               engine::Vec2 pixelsPerWindowUnit = {1, 1});
  // The main camera's view in an output of `outputWidth` x `outputHeight` pixels shown over a
  // window of `windowWidth` x `windowHeight` coordinates.
  static ViewMapping forWindow(const engine::Camera* camera, int windowWidth, int windowHeight,
                               int outputWidth, int outputHeight);

  const PixelRect& view() const { return view_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  engine::Vec2 worldToPixel(engine::Vec2 world) const;
  engine::Vec2 pixelToWorld(engine::Vec2 pixel) const;
  engine::Vec2 windowToWorld(engine::Vec2 window) const;
  engine::Vec2 worldToWindow(engine::Vec2 world) const;

 private:
  PixelRect view_;
  engine::Vec2 center_;
  float pixelsPerUnit_ = 1;
  engine::Vec2 pixelsPerWindowUnit_{1, 1};
};

}  // namespace platform
