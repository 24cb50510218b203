#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Numbers to and from text the same way on every target. The standard library's floating-point
// to_chars and from_chars are used where the library has them; where it does not (the web
// build's), a fallback gives the same results: the locale never matters, a leading '+' or
// whitespace is refused, and writing gives the shortest text that reads back to the same float.

// The shortest decimal text that reads back to exactly `value` (fixed or scientific, whichever is
// shorter); "inf", "-inf" or "nan" for a value that is not finite.
std::string shortestText(float value);

// The whole of `text` read as a decimal number; nullopt for anything else (empty, trailing
// characters, a leading '+' or whitespace, a hexadecimal number, out of range of a double).
std::optional<double> readNumber(std::string_view text);

// The fallbacks themselves, so that tests on any target can hold them against the standard.
std::string shortestTextFallback(float value);
std::optional<double> readNumberFallback(std::string_view text);

}  // namespace engine
