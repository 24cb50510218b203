#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/scene_error.hpp"

namespace engine {

// What an SVG sprite may be: at most 4 MiB of text (the game's largest is 9 KiB), its viewBox
// from 0.01 to 8192 pixels a side. The backgrounds are 1920 x 1080; 8192 is four screens wide
// (82 world units), more than any sprite of a room can need, and small enough that its size in
// pixels is exact in a float and its raster is bounded by the platform without overflow.
inline constexpr std::size_t kMaxSvgFileBytes = std::size_t{4} << 20;
inline constexpr float kSmallestSpritePixels = 0.01f;
inline constexpr float kLargestSpritePixels = 8192;

// The viewBox attribute of an SVG: its origin and size in the picture's own pixels.
struct ViewBox {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

// The first viewBox of the SVG text read from `file` (the root element's in every file of ours).
// Throws SceneError naming the file when there is none, when one of its numbers is not a number,
// or when its size is outside the limits above.
ViewBox readViewBox(std::string_view svg, const std::string& file);

// The drawn size in world units of an SVG sprite: its viewBox at 100 pixels per unit. Throws
// SceneError naming the file as readViewBox does, and when the file cannot be read.
Vec2 svgSpriteSize(const std::filesystem::path& file);
Vec2 svgSpriteSize(const ViewBox& box);

}  // namespace engine
