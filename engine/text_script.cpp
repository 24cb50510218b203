/*
 * Decodes UTF-8 into code points and picks a text's writing system from them. Direction follows
 * from the script: scriptOf runs on codePoints, and writtenRightToLeft on scriptOf, so damaged
 * bytes reach the range tests as U+FFFD, which lies in none of them.
 */
#include "engine/text_script.hpp"

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

std::u32string codePoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > utf8.size()) {
      out += kReplacement;
      ++at;
      continue;
    }
    // The shift leaves just the lead byte's payload bits: 0xD0 0x96 has length 2, so the mask is
    // 0x1F, and 0x10 followed by 0x16 makes U+0416.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + static_cast<std::size_t>(i)]);
      valid = valid && (next >> 6) == 0x2;
      c = (c << 6) | (next & 0x3F);
    }
    out += valid ? c : kReplacement;
    // After a bad sequence only the lead is skipped, so a good character right behind it is still
    // decoded.
    at += valid ? static_cast<std::size_t>(length) : 1;
  }
  return out;
}

Script scriptOf(std::string_view utf8) {
  // The first letter in a listed range decides; Latin letters, digits and punctuation are passed
  // over, and empty text is Latin.
  for (char32_t c : codePoints(utf8)) {
    if (isArabic(c)) {
      return Script::Arabic;
    }
    if (c >= 0x0400 && c <= 0x052F) {
      return Script::Cyrillic;
    }
    if (c >= 0x0370 && c <= 0x03FF) {
      return Script::Greek;
    }
  }
  return Script::Latin;
}

const char* scriptCode(Script script) {
  switch (script) {
    case Script::Cyrillic:
      return "Cyrl";
    case Script::Greek:
      return "Grek";
    case Script::Arabic:
      return "Arab";
    case Script::Latin:
      break;
  }
  return "Latn";
}

bool writtenRightToLeft(std::string_view utf8) {
  return scriptOf(utf8) == Script::Arabic;
}

}  // namespace engine
