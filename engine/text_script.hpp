#pragma once

#include <string>
#include <string_view>

namespace engine {

// The characters of a UTF-8 text; a byte that starts no valid character reads as U+FFFD.
std::u32string codePoints(std::string_view utf8);

// The writing system of a text, by its letters, as ISO 15924 names it for the shaper.
enum class Script { Latin, Cyrillic, Greek, Arabic };
Script scriptOf(std::string_view utf8);
const char* scriptCode(Script script);  // "Latn", "Cyrl", "Grek", "Arab"

// Whether a text runs right to left: it has an Arabic letter.
bool writtenRightToLeft(std::string_view utf8);

// How a text is aligned in its box: a language read right to left mirrors left and right, so
// that a text placed at the start of its line starts at the right.
template <class Align>
Align alignAsRead(Align align, bool rightToLeft) {
  if (!rightToLeft || align == Align::Center) {
    return align;
  }
  return align == Align::Left ? Align::Right : Align::Left;
}

}  // namespace engine
