#include "engine/svg_check.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/number_text.hpp"
#include "engine/shown_text.hpp"

namespace engine {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// One number of the text and the unit written after it ("px", "%", "em"; empty for none).
struct Number {
  double value = 0;
  std::string_view text;
  std::string_view unit;
};

// The length of the number at the start of `text` (sign, digits, point, exponent), 0 for none.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const std::size_t digitsFrom = i;
  while (i < text.size() && isDigit(text[i])) {
    ++i;
  }
  bool digits = i > digitsFrom;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionFrom = ++i;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
    }
    digits = digits || i > fractionFrom;
  }
  if (!digits) {
    return 0;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
      ++exponent;
    }
    if (exponent < text.size() && isDigit(text[exponent])) {
      i = exponent;
      while (i < text.size() && isDigit(text[i])) {
        ++i;
      }
    }
  }
  return i;
}

// Every number of `text`, in order; colours and fragment names after '#' are skipped.
std::vector<Number> numbersOf(std::string_view text) {
  std::vector<Number> numbers;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '#') {
      ++i;
      while (i < text.size() && isHexDigit(text[i])) {
        ++i;
      }
      continue;
    }
    const std::size_t length = numberLength(text.substr(i));
    if (length == 0) {
      ++i;
      continue;
    }
    std::string_view token = text.substr(i, length);
    std::string_view digits = token.front() == '+' ? token.substr(1) : token;
    // Out of a double's range is no number at all.
    const double value = readNumber(digits).value_or(INFINITY);
    i += length;
    const std::size_t unitFrom = i;
    while (i < text.size() && (isLetter(text[i]) || text[i] == '%')) {
      ++i;
    }
    numbers.push_back({value, token, text.substr(unitFrom, i - unitFrom)});
  }
  return numbers;
}

// The largest factor by which the 2 x 2 part of a transform stretches a length.
double stretchOf(double a, double b, double c, double d) {
  const double squares = a * a + b * b + c * c + d * d;
  const double determinant = a * d - b * c;
  const double root = std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant));
  return std::sqrt((squares + root) / 2);
}

// How much a transform list ("translate(3 4) scale(2) rotate(30)") stretches at most: the product
// of each function's stretch, which bounds the stretch of their product.
double transformStretch(std::string_view text) {
  double stretch = 1;
  constexpr double kDegree = 3.14159265358979323846 / 180;
  for (std::size_t open = text.find('('); open != std::string_view::npos;
       open = text.find('(', open + 1)) {
    std::size_t nameFrom = open;
    while (nameFrom > 0 && isLetter(text[nameFrom - 1])) {
      --nameFrom;
    }
    const std::string_view name = text.substr(nameFrom, open - nameFrom);
    const std::size_t close = text.find(')', open);
    std::vector<Number> arguments = numbersOf(
        text.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
    const auto argument = [&](std::size_t i, double fallback) {
      return i < arguments.size() ? arguments[i].value : fallback;
    };
    if (name == "matrix") {
      stretch *= stretchOf(argument(0, 1), argument(1, 0), argument(2, 0), argument(3, 1));
    } else if (name == "scale") {
      const double x = argument(0, 1);
      stretch *= std::max(std::abs(x), std::abs(argument(1, x)));
    } else if (name == "skewX" || name == "skewY") {
      stretch *= stretchOf(1, 0, std::tan(argument(0, 0) * kDegree), 1);
    }
  }
  return stretch;
}

// The attributes the rasteriser takes lengths of a shape from.
bool isGeometry(std::string_view name) {
  static constexpr std::array<std::string_view, 15> kNames{"d",  "points", "x",  "y",     "x1",
                                                           "y1", "x2",     "y2", "width", "height",
                                                           "r",  "rx",     "ry", "cx",    "cy"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

class SvgCheck {
 public:
  SvgCheck(const ViewBox& box, const std::string& file) : box_(box), file_(file) {}

  void check(std::string_view svg) {
    // No text holds one; the rasteriser's parser would stop there and leak what it had begun.
    if (const std::size_t nul = svg.find('\0'); nul != std::string_view::npos) {
      throw SceneError(file_ + ": a NUL byte at " + std::to_string(nul) + ", which no SVG holds");
    }
    // The rasteriser's parser: a tag starts at '<' in the text and ends at the next '>'.
    bool inTag = false;
    std::size_t mark = 0;
    for (std::size_t i = 0; i < svg.size(); ++i) {
      if (svg[i] == '<' && !inTag) {
        styleSheet(svg.substr(mark, i - mark));
        mark = i + 1;
        inTag = true;
      } else if (svg[i] == '>' && inTag) {
        element(svg.substr(mark, i - mark));
        mark = i + 1;
        inTag = false;
      }
    }
    if (elements_ == 0) {
      throw SceneError(file_ + ": not an SVG file (no <svg> element)");
    }
    for (std::size_t gradient = 0; gradient < stops_.size(); ++gradient) {
      if (stops_[gradient] == 1) {
        fail("a gradient of a single stop", gradientNames_[gradient], "stop");
      }
    }
    // A path is no longer than eight times the sum of its numbers (its points, control points
    // and radii), and a transform stretches its dashes at least half as much as its length.
    const double dashes = 2 * 8 * geometry_ / smallestDashPeriod_;
    if (std::isfinite(smallestDashPeriod_) && dashes > kMostSvgDashes) {
      fail("dash arrays that would make " + std::to_string(static_cast<long long>(dashes)) +
               " dashes, more than " + std::to_string(static_cast<long long>(kMostSvgDashes)),
           dashElement_, "stroke-dasharray");
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what, const std::string& element,
                         std::string_view attribute) const {
    throw SceneError(file_ + ": " + what + " (" + element +
                     (attribute.empty() ? "" : ", " + shownInput(attribute)) + ")");
  }

  // Style sheets between tags hold declarations too; a transform among them may apply to any
  // element.
  void styleSheet(std::string_view text) {
    if (text.find(':') == std::string_view::npos) {
      return;
    }
    declarations(text, "a style sheet", sheetStretch_);
    sheetStretch_ = std::max(sheetStretch_, 1.0);
  }

  // "name: value; name: value" (a style attribute, or the rules of a style sheet).
  void declarations(std::string_view text, const std::string& element, double& stretch) {
    while (!text.empty()) {
      const std::size_t end = text.find_first_of(";{}");
      const std::string_view declaration = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      const std::size_t colon = declaration.find(':');
      if (colon == std::string_view::npos) {
        continue;
      }
      attribute(trimmed(declaration.substr(0, colon)), declaration.substr(colon + 1), element,
                stretch);
    }
  }

  void element(std::string_view tag) {
    tag = trimmed(tag);
    const bool closing = !tag.empty() && tag.front() == '/';
    if (closing) {
      tag.remove_prefix(1);
    }
    if (tag.empty() || tag.front() == '?' || tag.front() == '!') {
      return;  // comments, declarations and processing instructions
    }
    std::size_t nameEnd = 0;
    while (nameEnd < tag.size() && !isSpace(tag[nameEnd])) {
      ++nameEnd;
    }
    const std::string_view name = tag.substr(0, nameEnd);
    if (closing) {
      if (name == "g" && !groups_.empty()) {
        groups_.pop_back();
      }
      return;
    }
    if (++elements_ > kMostSvgElements) {
      fail("more than " + std::to_string(kMostSvgElements) + " elements", describe(name), "");
    }
    // Without a root <svg> the rasteriser makes no picture and leaks what it had made.
    if (elements_ == 1 && name != "svg") {
      fail("the first element is not <svg>", describe(name), "");
    }
    const std::string where = describe(name);
    if (name == "linearGradient" || name == "radialGradient") {
      stops_.push_back(0);
      gradientNames_.push_back(where);
    }
    if (name == "stop" && !stops_.empty() && ++stops_.back() > kMostSvgStops) {
      fail("a gradient of more than " + std::to_string(kMostSvgStops) + " stops", where, "stop");
    }
    double stretch = 1;
    bool selfClosing = false;
    std::string_view rest = tag.substr(nameEnd);
    // Attributes as the rasteriser reads them: a name up to a space or '=', then whatever lies
    // between the next pair of like quotes.
    while (true) {
      while (!rest.empty() && isSpace(rest.front())) {
        rest.remove_prefix(1);
      }
      if (rest.empty()) {
        break;
      }
      if (rest.front() == '/') {
        selfClosing = true;
        break;
      }
      std::size_t attributeEnd = 0;
      while (attributeEnd < rest.size() && !isSpace(rest[attributeEnd]) &&
             rest[attributeEnd] != '=') {
        ++attributeEnd;
      }
      const std::string_view attributeName = rest.substr(0, attributeEnd);
      const std::size_t quote = rest.find_first_of("\"'", attributeEnd);
      if (quote == std::string_view::npos) {
        break;
      }
      const std::size_t valueEnd = rest.find(rest[quote], quote + 1);
      const std::string_view value = rest.substr(
          quote + 1, valueEnd == std::string_view::npos ? valueEnd : valueEnd - quote - 1);
      rootHasViewBox_ = rootHasViewBox_ || (elements_ == 1 && attributeName == "viewBox");
      if (elements_ == 1 && (attributeName == "width" || attributeName == "height")) {
        rootSide(value, where, attributeName);
      }
      if (attributeName == "style") {
        declarations(value, where, stretch);
      } else {
        attribute(attributeName, value, where, stretch);
      }
      rest = valueEnd == std::string_view::npos ? std::string_view() : rest.substr(valueEnd + 1);
    }
    // The rasteriser sizes the picture by the root's own viewBox, as the game does: one written
    // anywhere else would give the two different sizes (and the rasteriser leaks without one).
    if (elements_ == 1 && !rootHasViewBox_) {
      fail("the <svg> element has no viewBox of its own", where, "viewBox");
    }
    const double above = groups_.empty() ? 1.0 : groups_.back();
    const double total = above * stretch * sheetStretch_;
    if (!(total <= kLargestSvgScale)) {
      fail("transforms that enlarge it more than " +
               std::to_string(static_cast<int>(kLargestSvgScale)) + " times",
           where, "transform");
    }
    if (name == "g" && !selfClosing) {
      if (groups_.size() >= kMostSvgGroupDepth) {
        fail("groups nested more than " + std::to_string(kMostSvgGroupDepth) + " deep", where, "");
      }
      groups_.push_back(above * stretch);
    }
  }

  void attribute(std::string_view name, std::string_view value, const std::string& where,
                 double& stretch) {
    const std::vector<Number> numbers = numbersOf(value);
    numbers_ += numbers.size();
    if (numbers_ > kMostSvgNumbers) {
      fail("more than " + std::to_string(kMostSvgNumbers) + " numbers", where, name);
    }
    for (const Number& number : numbers) {
      if (!(std::abs(number.value) <= kLargestSvgNumber)) {
        fail("the number \"" + shownInput(number.text) + "\" is beyond what a picture can have",
             where, name);
      }
      if (isGeometry(name)) {
        geometry_ += std::abs(number.value);
      }
    }
    if (name == "transform" || name == "gradientTransform") {
      stretch *= transformStretch(value);
    } else if (name == "offset") {
      offset(numbers, where);
    } else if (name == "stroke-dasharray") {
      dashArray(numbers, where);
    }
  }

  // The picture's own width or height, when it gives one: a size, more than nothing.
  void rootSide(std::string_view value, const std::string& where, std::string_view name) const {
    const std::vector<Number> numbers = numbersOf(value);
    if (numbers.size() != 1 || !(numbers[0].value > 0)) {
      fail("the picture's " + std::string(name) + " \"" + shownInput(value) + "\" is no size",
           where, name);
    }
  }

  void offset(const std::vector<Number>& numbers, const std::string& where) const {
    for (const Number& number : numbers) {
      const double limit = number.unit == "%" ? 100 : 1;
      if (!(number.value >= 0 && number.value <= limit)) {
        fail("the gradient offset \"" + shownInput(number.text) + shownInput(number.unit) +
                 "\" is outside 0 to 1 (0% to 100%)",
             where, "offset");
      }
    }
  }

  // The rasteriser reads at most eight dashes and repeats an odd number of them twice.
  void dashArray(const std::vector<Number>& numbers, const std::string& where) {
    constexpr std::size_t kMostDashes = 8;
    double period = 0;
    const double diagonal =
        std::sqrt(box_.width * box_.width + box_.height * box_.height) / std::sqrt(2.0);
    for (std::size_t i = 0; i < numbers.size() && i < kMostDashes; ++i) {
      const Number& number = numbers[i];
      if (!number.unit.empty() && number.unit != "px" && number.unit != "%") {
        fail("dash lengths in \"" + shownInput(number.unit) + "\" are not drawn", where,
             "stroke-dasharray");
      }
      period += std::abs(number.value) * (number.unit == "%" ? diagonal / 100 : 1.0);
    }
    if (std::min(numbers.size(), kMostDashes) % 2 == 1) {
      period *= 2;
    }
    // A period of (almost) nothing is drawn as no dashes at all.
    if (period > 1e-6 && period < smallestDashPeriod_) {
      smallestDashPeriod_ = period;
      dashElement_ = where;
    }
  }

  std::string describe(std::string_view name) const {
    return "<" + shownInput(name) + "> element " + std::to_string(elements_);
  }

  const ViewBox& box_;
  const std::string& file_;
  std::size_t elements_ = 0;
  bool rootHasViewBox_ = false;
  std::size_t numbers_ = 0;
  std::vector<double> groups_;  // the stretch of each open group, its parents' included
  double sheetStretch_ = 1;
  std::vector<std::size_t> stops_;  // of each gradient so far; a stop joins the latest one
  std::vector<std::string> gradientNames_;
  double geometry_ = 0;
  double smallestDashPeriod_ = INFINITY;
  std::string dashElement_;
};

}  // namespace

void checkSvgForRaster(std::string_view svg, const ViewBox& box, const std::string& file) {
  SvgCheck(box, file).check(svg);
}

}  // namespace engine
