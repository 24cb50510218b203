#include "platform/svg_bands.hpp"

#include <regex>

#include "engine/number_text.hpp"
#include "engine/svg_view_box.hpp"

namespace platform {

namespace {

constexpr std::size_t kLongestRootTag = 4096;

std::string number(float value) {
  return engine::shortestText(value);
}

}  // namespace

std::vector<std::string> svgBands(std::string_view svg, int width, int height, int bands) {
  const auto start = svg.find("<svg");
  const auto end = svg.find('>', start);
  if (start == std::string_view::npos || end == std::string_view::npos || bands < 1 || height < 1 ||
      svg[end - 1] == '/') {
    return {};
  }
  // Regular expressions recurse a level a character: a root tag longer than any of ours is
  // rasterised whole instead of cut.
  if (end - start > kLongestRootTag) {
    return {};
  }
  const std::string tag(svg.substr(start, end - start));
  engine::ViewBox box;
  try {
    box = engine::readViewBox(tag, "");
  } catch (const engine::SceneError&) {
    return {};
  }
  const float left = box.left;
  const float top = box.top;
  const float boxWidth = box.width;
  const float boxHeight = box.height;
  // The band says its own size and its own part of the viewBox; "none" lets it be the exact
  // strip of rows it is.
  static const std::regex sizing(
      R"re(\s(width|height|viewBox|preserveAspectRatio)\s*=\s*"[^"]*")re");
  const std::string bare = std::regex_replace(tag, sizing, "");
  const std::string before(svg.substr(0, start));
  const std::string after(svg.substr(end));

  std::vector<std::string> out;
  const int bandHeight = (height + bands - 1) / bands;
  for (int row = 0; row < height; row += bandHeight) {
    const int rows = std::min(bandHeight, height - row);
    const float bandTop = top + boxHeight * static_cast<float>(row) / static_cast<float>(height);
    const float bandSpan = boxHeight * static_cast<float>(rows) / static_cast<float>(height);
    out.push_back(before + bare + " width=\"" + std::to_string(width) + "\" height=\"" +
                  std::to_string(rows) + "\" viewBox=\"" + number(left) + " " + number(bandTop) +
                  " " + number(boxWidth) + " " + number(bandSpan) +
                  "\" preserveAspectRatio=\"none\"" + after);
  }
  return out;
}

}  // namespace platform
