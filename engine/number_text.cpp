#include "engine/number_text.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

// Floating-point to_chars and from_chars came to the standard libraries late; the feature macro
// says whether this one has them.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define TIDYHOUSE_FLOATING_CHARCONV 1
#else
#define TIDYHOUSE_FLOATING_CHARCONV 0
#endif

namespace {

// The C library reads numbers with the current locale's decimal point; the texts here always
// use '.', so it is swapped for the locale's mark before reading.
char localeDecimalPoint() {
  const char* point = std::localeconv()->decimal_point;
  return point && point[0] ? point[0] : '.';
}

}  // namespace

std::string shortestTextFallback(float value) {
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-inf" : "inf";
  }
  // The fewest significant digits that read back to the same float (nine always do).
  std::array<char, 48> text{};
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(text.data(), text.size(), "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(text.data(), nullptr) == value) {
      break;
    }
  }
  // text is "[-]d[<point>ddd]e<sign>dd"; keep its digits and exponent.
  std::string_view written(text.data());
  const bool negative = written.front() == '-';
  std::string digits;
  auto e = written.find('e');
  for (char c : written.substr(0, e)) {
    if (c >= '0' && c <= '9') {
      digits += c;
    }
  }
  const int exponent = std::atoi(text.data() + e + 1);
  std::string sign = negative ? "-" : "";
  if (value == 0) {
    return sign + "0";
  }

  // Like the standard, the shorter of the fixed and the scientific texts; fixed on a tie.
  std::string scientific = sign + digits.substr(0, 1);
  if (digits.size() > 1) {
    scientific += "." + digits.substr(1);
  }
  scientific += std::string("e") + (exponent < 0 ? "-" : "+") +
                (std::abs(exponent) < 10 ? "0" : "") + std::to_string(std::abs(exponent));
  std::string fixed = sign;
  const int count = static_cast<int>(digits.size());
  if (exponent < 0) {
    fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 >= count) {
    // A whole number is written with all its digits, exactly as it is held, like "%.0f" does.
    std::snprintf(text.data(), text.size(), "%.0f", static_cast<double>(std::fabs(value)));
    fixed += text.data();
  } else {
    fixed += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
             digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::optional<double> readNumberFallback(std::string_view text) {
  if (text.empty() || text.front() == '+' || text.front() == ' ' ||
      text.find_first_of("xX \t\n\r\f\v") != std::string_view::npos) {
    return std::nullopt;
  }
  std::string copy(text);
  const char point = localeDecimalPoint();
  if (point != '.') {
    for (char& c : copy) {
      c = c == '.' ? point : c;
    }
  }
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE) {
    return std::nullopt;
  }
  return value;
}

#if TIDYHOUSE_FLOATING_CHARCONV

std::string shortestText(float value) {
  std::array<char, 32> text{};
  auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? std::string(text.data(), end) : "0";
}

std::optional<double> readNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

#else

std::string shortestText(float value) {
  return shortestTextFallback(value);
}

std::optional<double> readNumber(std::string_view text) {
  return readNumberFallback(text);
}

#endif

}  // namespace engine
