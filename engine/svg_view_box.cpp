/*
 * Finds the viewBox attribute in SVG text, turns it into four finite floats and converts its size
 * to world units. The path overload reads the file under a byte cap, readViewBox picks out the
 * attribute and checks it, and the ViewBox overload does the division. Bad values are refused with
 * a SceneError that names the file.
 */
#include "engine/svg_view_box.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/file_text.hpp"
#include "engine/number_text.hpp"

namespace engine {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isSeparator(char c) {
  return isSpace(c) || c == ',';
}

// Read by hand rather than by a regular expression, whose matcher recurses once a character and
// would overflow the stack on a hostile file with a long run of spaces.
std::string_view attributeValue(std::string_view svg, std::string_view name) {
  // A hit counts only when an equals sign and a closed quoted value follow, so a bare mention of
  // the name is passed over and the search resumes one character on. The result is a view into svg
  // and must not outlive it.
  for (std::size_t at = svg.find(name); at != std::string_view::npos; at = svg.find(name, at + 1)) {
    std::size_t i = at + name.size();
    while (i < svg.size() && isSpace(svg[i])) {
      ++i;
    }
    if (i >= svg.size() || svg[i] != '=') {
      continue;
    }
    ++i;
    while (i < svg.size() && isSpace(svg[i])) {
      ++i;
    }
    if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) {
      continue;
    }
    std::size_t end = svg.find(svg[i], i + 1);
    if (end != std::string_view::npos) {
      return svg.substr(i + 1, end - i - 1);
    }
  }
  return {};
}

std::string shown(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

}  // namespace

ViewBox readViewBox(std::string_view svg, const std::string& file) {
  std::string_view value = attributeValue(svg, "viewBox");
  std::array<float, 4> numbers{};
  std::size_t count = 0;
  std::size_t i = 0;
  const auto skip = [&] {
    while (i < value.size() && isSeparator(value[i])) {
      ++i;
    }
  };
  // A run of spaces and commas is one separator, so "0,0  64 32" gives four numbers. After the
  // fourth, i has moved past trailing separators, and anything left there is a fifth token.
  for (skip(); i < value.size() && count < numbers.size(); skip()) {
    std::size_t end = i;
    while (end < value.size() && !isSeparator(value[end])) {
      ++end;
    }
    std::string_view token = value.substr(i, end - i);
    const std::optional<double> read = readNumber(token);
    // A failed read becomes NaN, so the single isfinite test refuses it too.
    const auto number = static_cast<float>(read.value_or(NAN));
    if (!std::isfinite(number)) {
      throw SceneError(file + ": the viewBox number \"" + shown(token) +
                       "\" is not a number a picture can have");
    }
    numbers[count++] = number;
    i = end;
  }
  if (count == 0) {
    throw SceneError(file + ": sprite has no viewBox");
  }
  if (count < numbers.size() || i < value.size()) {
    throw SceneError(file + ": the viewBox \"" + shown(value) + "\" is not four numbers");
  }
  ViewBox box{numbers[0], numbers[1], numbers[2], numbers[3]};
  for (float side : {box.width, box.height}) {
    // Both limits are allowed; zero and negative sides fail here. The origin is not restricted.
    if (!(side >= kSmallestSpritePixels && side <= kLargestSpritePixels)) {
      throw SceneError(file + ": the viewBox size \"" + shown(value) +
                       "\" is outside what a sprite can be (each side from 0.01 to 8192 pixels)");
    }
  }
  return box;
}

Vec2 svgSpriteSize(const ViewBox& box) {
  // A 1920 by 1080 box gives 19.2 by 10.8 units.
  return {box.width / 100.0f, box.height / 100.0f};
}

Vec2 svgSpriteSize(const std::filesystem::path& file) {
  std::string svg;
  try {
    svg = readFileText(file, kMaxSvgFileBytes);
  } catch (const FileError& error) {
    throw SceneError(error.what());
  }
  return svgSpriteSize(readViewBox(svg, file.string()));
}

}  // namespace engine
