#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene_error.hpp"
#include "engine/svg_view_box.hpp"

namespace engine {

// What an SVG sprite may hold before the rasteriser is given it. The rasteriser trusts its input:
// a gradient of one stop reads past its stops, an absurd number becomes an infinity that ends as
// an index far outside a table, a dash array of tiny dashes on a long path makes billions of
// dashes, and curves by the hundred thousand make millions of points. The game's own sprites stay
// far inside every limit below; a file past one is refused with an error naming it.
//
// The check reads the text the way the rasteriser's own parser does (a tag ends at the first '>',
// comments included), so that it sees every element and attribute the rasteriser will.

// Any number in the picture: the game's largest is 2400 (a background's width).
inline constexpr double kLargestSvgNumber = 100'000;
// Numbers in one picture: the game's busiest sprite has some 1,500.
inline constexpr std::size_t kMostSvgNumbers = 20'000;
// Elements in one picture, and groups within groups.
inline constexpr std::size_t kMostSvgElements = 10'000;
inline constexpr std::size_t kMostSvgGroupDepth = 64;
// How much the transforms of an element and its groups may enlarge it, all together.
inline constexpr double kLargestSvgScale = 1'000;
// Stops of one gradient: the rasteriser's colour table has 256 entries.
inline constexpr std::size_t kMostSvgStops = 256;
// Dashes the dash arrays may make, at most, over all the picture's lines (the estimate is generous:
// it takes the smallest dash period for every line and the length of all lines together).
inline constexpr double kMostSvgDashes = 10'000'000;

// Throws SceneError "<file>: <what is wrong> (<element>, <attribute>)" when `svg` is past one of
// the limits above, or holds a gradient stop whose offset is outside 0 to 1 (0% to 100%), a
// gradient of a single stop, a number that is no number (1e39, which a float cannot hold), or a
// NUL byte.
// `box` is the picture's viewBox, for lengths given in percent.
void checkSvgForRaster(std::string_view svg, const ViewBox& box, const std::string& file);

}  // namespace engine
