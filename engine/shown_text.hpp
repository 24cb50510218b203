#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Outside text (a feed's fields, file names, script lines, the contents of a damaged file) may
// hold newlines, terminal escapes or bytes that are no text at all. These two show it safely.

// The text with every byte that a terminal or a log reader could take for more than a character
// shown as an escape "\xNN": the control characters (C0, DEL and C1), and bytes that are not
// valid UTF-8. Letters of every script pass as they are. The log writes every line through it,
// so that no line can forge another or move the cursor.
std::string escapedText(std::string_view text);

// Input quoted in an error line: at most kShownInputCharacters characters followed by "...", and
// every byte other than printable ASCII shown escaped ("\x00", "\xc3"), quotes and backslashes
// too ("\"", "\\"). A line of a megabyte, or one with NUL bytes or terminal escapes, makes a short
// and harmless error line.
inline constexpr std::size_t kShownInputCharacters = 80;
std::string shownInput(std::string_view text);

}  // namespace engine
