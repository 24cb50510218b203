#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits the rasterising of a large SVG picture: the same picture cut into `bands` horizontal
// bands, each an SVG of its own that rasterises `width` pixels wide to its share of `height`,
// top band first. Laid one under the other, the bands' rasters make the whole picture's. Empty
// when the picture has no root element with a usable viewBox to cut, or a root tag of more than
// 4 KiB (the picture is then rasterised whole).
std::vector<std::string> svgBands(std::string_view svg, int width, int height, int bands);

}  // namespace platform
