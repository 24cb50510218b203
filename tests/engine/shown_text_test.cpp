#include "engine/shown_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/log.hpp"

namespace {

struct EscapeCase {
  const char* what;
  std::string text;
  std::string logged;  // what escapedText makes of it
};

// Outside text reaches the log with every byte that could end a line, steer a terminal or is no
// text at all shown as an escape; letters of every script stay as they are.
TEST(EscapedText, ShowsControlsAndBrokenUtf8AsEscapes) {
  const EscapeCase cases[] = {
      {"plain text", "promotion feed: 3 entries read", "promotion feed: 3 entries read"},
      {"a newline forging a line", "a\n[error] b", "a\\x0a[error] b"},
      {"a carriage return", "ok\rno", "ok\\x0dno"},
      {"a terminal escape", "\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"a C1 control (CSI) in UTF-8",
       "a\xc2\x9b"
       "2J",
       "a\\xc2\\x9b2J"},
      {"letters of other scripts", "Grüße Жук 😀 مرحبا", "Grüße Жук 😀 مرحبا"},
      {"no UTF-8 at all", "a\xff\xfe", "a\\xff\\xfe"},
      {"a cut sequence", "a\xe2\x82", "a\\xe2\\x82"},
      {"an overlong slash", "a\xc0\xaf", "a\\xc0\\xaf"},
      {"a surrogate", "a\xed\xa0\x80", "a\\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine::escapedText(c.text), c.logged);
    engine::LogCapture log;
    engine::Log::debug(c.text);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], c.logged) << "the log writes every line escaped";
  }
}

TEST(ShownInput, IsShortAndPrintableAscii) {
  EXPECT_EQ(engine::shownInput("say \"hi\"\\\n"), "say \\\"hi\\\"\\\\\\x0a");
  EXPECT_EQ(engine::shownInput(std::string(1000, 'x')),
            std::string(engine::kShownInputCharacters, 'x') + "...");
  EXPECT_EQ(engine::shownInput("ü"), "\\xc3\\xbc");
}

}  // namespace
