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
class ViewMapping {
 public:
  ViewMapping(int outputWidth, int outputHeight, engine::Vec2 center, float orthographicSize,
              float aspect);
  // The main camera's view; without a camera, a 10-unit-high 16:9 view of the origin.
  static ViewMapping forCamera(const engine::Camera* camera, int outputWidth, int outputHeight);

  const PixelRect& view() const { return view_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  engine::Vec2 worldToPixel(engine::Vec2 world) const;
  engine::Vec2 pixelToWorld(engine::Vec2 pixel) const;

 private:
  PixelRect view_;
  engine::Vec2 center_;
  float pixelsPerUnit_ = 1;
};

}  // namespace platform
