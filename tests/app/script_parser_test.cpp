/*
 * These tests pin down how text becomes script commands: app::parseScriptLine answers one line
 * with a command, with an empty optional or with a thrown ScriptError, and app::parseScript does
 * the same for a whole text. Accepted and rejected lines sit in tables of GoodLine and BadLine
 * rows, each run through one parameterised test. Error messages are compared in full, so a change
 * of wording in the parser needs a change in the tables. The two tests at the end check that
 * commands and errors keep their place in a longer script.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/script.hpp"

namespace apptest {
namespace {

using app::ScriptCommand;
using Kind = ScriptCommand::Kind;

// Rows fill these fields by position, so inserting or reordering a field shifts the values of the
// rows. A field that a row leaves out keeps its default, which is why a press row writes 0, 0 for
// seconds and frames to reach its point.
struct GoodLine {
  std::string text;
  Kind kind;
  double seconds = 0;
  std::int64_t frames = 0;
  engine::Vec2 point;
  engine::Vec2 end;
  std::string argument;
};

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

// Compares every field, including those the command has no use for: "wait 1.5" must also come back
// with 0 frames and an empty argument.
TEST_P(GoodLines, ParseIntoTheirCommand) {
  const auto& expected = GetParam();
  auto command = app::parseScriptLine(expected.text, 7);
  // An assertion and not an expectation, because the lines below dereference the optional.
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(command->kind, expected.kind);
  EXPECT_EQ(command->line, 7);
  EXPECT_DOUBLE_EQ(command->seconds, expected.seconds);
  EXPECT_EQ(command->frames, expected.frames);
  EXPECT_EQ(command->point, expected.point);
  EXPECT_EQ(command->end, expected.end);
  EXPECT_EQ(command->argument, expected.argument);
}

// A path or file name keeps its inner spaces ("Play Button") but loses the spaces and the comment
// after it ("Room/Mop   # grab it" gives "Room/Mop"). A # needs no space before it, so "quit#now"
// is a plain quit. The rows with 3600 and 216000 show that the limits are inclusive; the Bounds
// rows refuse 3600.5 and 216001.
INSTANTIATE_TEST_SUITE_P(
    Script, GoodLines,
    ::testing::Values(
        GoodLine{"wait 1.5", Kind::Wait, 1.5}, GoodLine{"wait 0", Kind::Wait, 0},
        GoodLine{"frames 12", Kind::Frames, 0, 12}, GoodLine{"frames 0", Kind::Frames},
        GoodLine{"press -3.5 2", Kind::Press, 0, 0, {-3.5f, 2}},
        GoodLine{"move 1e-1 -0.25", Kind::Move, 0, 0, {0.1f, -0.25f}},
        GoodLine{"release", Kind::Release},
        GoodLine{"drag 5 -2.2 0 0 0.5", Kind::Drag, 0.5, 0, {5, -2.2f}, {0, 0}},
        GoodLine{"click /Canvas/Panel/Play Button",
                 Kind::Click,
                 0,
                 0,
                 {},
                 {},
                 "/Canvas/Panel/Play Button"},
        GoodLine{"click Room/Mop   # grab it", Kind::Click, 0, 0, {}, {}, "Room/Mop"},
        GoodLine{"back", Kind::Back}, GoodLine{"dump", Kind::Dump},
        GoodLine{"dump out/state 1.json", Kind::Dump, 0, 0, {}, {}, "out/state 1.json"},
        GoodLine{"screenshot shot.png", Kind::Screenshot, 0, 0, {}, {}, "shot.png"},
        GoodLine{"quit", Kind::Quit},
        // Tabs, surrounding spaces and the carriage return of a file written on another system.
        GoodLine{"\t press\t1  2 \r", Kind::Press, 0, 0, {1, 2}},
        // The longest a command may reach.
        GoodLine{"wait 3600", Kind::Wait, 3600}, GoodLine{"frames 216000", Kind::Frames, 0, 216000},
        GoodLine{"drag 0 0 1 1 3600", Kind::Drag, 3600, 0, {0, 0}, {1, 1}},
        GoodLine{"quit#now", Kind::Quit}));

// Such lines give an empty optional and no error, so a caller has to check the result before using
// it. The carriage return counts as white space here too.
TEST(ScriptParser, BlankAndCommentLinesAreNoCommands) {
  for (const char* text : {"", "   ", "\t\r", "# a comment", "   # indented comment"}) {
    EXPECT_FALSE(app::parseScriptLine(text, 1).has_value()) << '"' << text << '"';
  }
}

// The text is a std::string so that a row can hold a zero byte, as the one built with an explicit
// length of 4 does.
struct BadLine {
  std::string text;
  std::string reason;  // what the error says after "line 4: "
};

// Instantiated twice below, so the prefixes Script and Bounds must stay different. The Bounds rows
// also fix how bad input is quoted: control and non-ASCII bytes become \xNN, quotes and
// backslashes get a backslash, and a million characters are cut to 80 and "...".
class BadLines : public ::testing::TestWithParam<BadLine> {};

// Catches the error itself instead of using EXPECT_THROW, since both its line number and its text
// are checked. Any other exception type escapes the handler and fails the test.
TEST_P(BadLines, NameTheirLineAndTheMistake) {
  try {
    app::parseScriptLine(GetParam().text, 4);
    FAIL() << "accepted \"" << GetParam().text << '"';
  } catch (const app::ScriptError& error) {
    EXPECT_EQ(error.line(), 4);
    EXPECT_EQ(std::string(error.what()), "line 4: " + GetParam().reason);
  }
}

// The kind of mistake decides the message. A wrong number of words gets only the usage ("move 1,2"
// has one word after the command, as a comma does not separate), an unreadable word is quoted
// before the usage, and a readable but negative time gets a message of its own. Command names are
// case-sensitive, so "Wait" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Script, BadLines,
    ::testing::Values(
        BadLine{"jump", "unknown command \"jump\""}, BadLine{"Wait 1", "unknown command \"Wait\""},
        BadLine{"wait", "expected \"wait S\""}, BadLine{"wait 1 2", "expected \"wait S\""},
        BadLine{"wait soon", "\"soon\" is not a number (expected \"wait S\")"},
        BadLine{"wait -1", "wait: seconds must not be negative"},
        BadLine{"wait nan", "\"nan\" is not a number (expected \"wait S\")"},
        BadLine{"wait inf", "\"inf\" is not a number (expected \"wait S\")"},
        BadLine{"frames 1.5", "\"1.5\" is not a whole number of frames (expected \"frames N\")"},
        BadLine{"frames -2", "\"-2\" is not a whole number of frames (expected \"frames N\")"},
        BadLine{"press 1", "expected \"press X Y\""},
        BadLine{"press 1 2 3", "expected \"press X Y\""},
        BadLine{"move left 2", "\"left\" is not a number (expected \"move X Y\")"},
        BadLine{"move 1,2", "expected \"move X Y\""},
        BadLine{"release now", "expected \"release\""},
        BadLine{"drag 0 0 1 1", "expected \"drag X1 Y1 X2 Y2 S\""},
        BadLine{"drag 0 0 1 1 -0.5", "drag: seconds must not be negative"},
        BadLine{"click", "expected \"click PATH\""},
        BadLine{"click   # nothing", "expected \"click PATH\""},
        BadLine{"back 2", "expected \"back\""},
        BadLine{"screenshot", "expected \"screenshot FILE\""},
        BadLine{"quit please", "expected \"quit\""}));

// Numbers that would make a run endless, or overflow on the way, and input that would make the
// error line itself harmful.
INSTANTIATE_TEST_SUITE_P(
    Bounds, BadLines,
    ::testing::Values(
        BadLine{"wait 1e300", "wait: at most 3600 seconds, not 1e300"},
        BadLine{"wait 3600.5", "wait: at most 3600 seconds, not 3600.5"},
        BadLine{"wait 1e400", "\"1e400\" is not a number (expected \"wait S\")"},
        BadLine{"frames 216001", "frames: at most 216000 frames, not 216001"},
        BadLine{"frames 9223372036854775807",
                "frames: at most 216000 frames, not 9223372036854775807"},
        BadLine{"frames 99999999999999999999",
                "frames: at most 216000 frames, not 99999999999999999999"},
        BadLine{"drag 0 0 1 1 1e15", "drag: at most 3600 seconds, not 1e15"},
        BadLine{"drag 0 0 1 1 1e300", "drag: at most 3600 seconds, not 1e300"},
        BadLine{std::string("jm\0p", 4), "unknown command \"jm\\x00p\""},
        BadLine{"\x1b[2J \"\\", "unknown command \"\\x1b[2J\""},
        BadLine{"wait \"5\\\"", "\"\\\"5\\\\\\\"\" is not a number (expected \"wait S\")"},
        BadLine{"press \xc3\xa9 1", "\"\\xc3\\xa9\" is not a number (expected \"press X Y\")"},
        BadLine{std::string(1'000'000, 'x'),
                "unknown command \"" + std::string(80, 'x') + "...\""}));

TEST(ScriptParser, AWholeScriptKeepsTheLineNumbersOfItsCommands) {
  auto commands = app::parseScript("# start\n\nframes 2\n  # wait a bit\nwait 1\nquit\n");
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 3);
  EXPECT_EQ(commands[1].line, 5);
  EXPECT_EQ(commands[2].line, 6);
  EXPECT_TRUE(app::parseScript("").empty());
}

TEST(ScriptParser, AWholeScriptStopsAtItsFirstBadLine) {
  try {
    app::parseScript("frames 1\n# fine\r\nwait x\njump\n");
    FAIL() << "a bad script was accepted";
  } catch (const app::ScriptError& error) {
    EXPECT_EQ(error.line(), 3);
  }
}

}  // namespace
}  // namespace apptest
