/*
 * Turns outside bytes into text that can be shown, in two ways that share one "\xNN" writer. One
 * walks whole UTF-8 sequences and keeps the printable ones; the other goes byte by byte, keeps
 * printable ASCII and cuts long input short.
 */
#include "engine/shown_text.hpp"

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendEscaped(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0f];
}

// The length of the valid UTF-8 sequence at the start of `text` that is no control character
// (C1 controls are U+0080 to U+009F), or 0.
std::size_t printableSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) {
    return i < text.size() && (byte(i) & 0xc0) == 0x80;
  };
  // Reads the first byte unchecked, so `text` must not be empty; the later bytes are
  // bounds-checked, and a sequence cut off at the end gives 0.
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f) {
    return 1;
  }
  if (lead >= 0xc2 && lead <= 0xdf && continuation(1)) {
    return lead == 0xc2 && byte(1) < 0xa0 ? 0 : 2;
  }
  if (lead >= 0xe0 && lead <= 0xef && continuation(1) && continuation(2)) {
    // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
    const bool valid = (lead != 0xe0 || byte(1) >= 0xa0) && (lead != 0xed || byte(1) < 0xa0);
    return valid ? 3 : 0;
  }
  if (lead >= 0xf0 && lead <= 0xf4 && continuation(1) && continuation(2) && continuation(3)) {
    // F0 80..8F would be overlong, and F4 90 and above lies past U+10FFFF.
    const bool valid = (lead != 0xf0 || byte(1) >= 0x90) && (lead != 0xf4 || byte(1) < 0x90);
    return valid ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string escapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = printableSequence(text);
    if (length == 0) {
      appendEscaped(out, static_cast<unsigned char>(text[0]));
      // Dropping one byte lets decoding resume at the next: C2 9B (U+009B) comes out as
      // "\xc2\x9b".
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

std::string shownInput(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts input bytes, not output: 80 bytes pass whole, 81 gain "...", and escapes can make the
    // result longer.
    if (i == kShownInputCharacters) {
      return shown + "...";
    }
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      shown += '\\';
      shown += static_cast<char>(byte);
    } else if (byte < 0x20 || byte > 0x7e) {
      appendEscaped(shown, byte);
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown;
}

}  // namespace engine
