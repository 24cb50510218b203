/*
 * These tests run script commands against a real engine and check what reaches the game, how many
 * frames pass and what is answered. FakeHost steps the engine by a fixed time and can be told to
 * close, to fail on a frame or to refuse screenshots, while PointerJournal turns the pointer calls
 * an object receives into text that can be compared. The fixture joins host, log and runner, and
 * its run() parses a single line and executes it. Other tests pass a whole script to runScript or
 * a stream to runInteractive, then look at how the run ended and what was written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/script_runner.hpp"
#include "engine/components.hpp"

namespace apptest {
namespace {

using nlohmann::json;

// Runs engine frames at a fixed time and counts them; the window "closes" after
// `framesBeforeClose` frames when that is set.
class FakeHost : public app::FrameHost {
 public:
  explicit FakeHost(double frameSeconds) : frameSeconds_(frameSeconds) {}

  engine::Engine& engine() override { return engine_; }
  double frameSeconds() const override { return frameSeconds_; }
  // The counter holds completed frames and is compared before the step. With framesBeforeClose at
  // 3 the fourth call returns false, and so does each call after it, because the counter no longer
  // moves.
  bool runFrame() override {
    if (framesBeforeClose && frames == *framesBeforeClose) {
      return false;
    }
    // An empty optional never equals a number, so nothing is thrown unless a test sets it. The
    // number counts from zero: 2 makes the third frame throw.
    if (failingFrame == frames) {
      throw std::runtime_error("art/common/broken.svg: not an SVG");
    }
    engine_.step(frameSeconds_);
    ++frames;
    return true;
  }
  // Failure is reported by the return value and the text in `error`, not by an exception. No file
  // is written; a successful call only records the path.
  bool screenshot(const std::filesystem::path& file, std::string& error) override {
    if (failScreenshots) {
      error = "cannot write " + file.string();
      return false;
    }
    screenshots.push_back(file);
    return true;
  }

  int frames = 0;
  // Left empty, the window stays open for the whole test.
  std::optional<int> framesBeforeClose;
  std::optional<int> failingFrame;
  bool failScreenshots = false;
  std::vector<std::filesystem::path> screenshots;

 private:
  engine::Engine engine_;
  double frameSeconds_;
};

// Writes down the pointer calls its object receives, with where the pointer was.
class PointerJournal : public engine::Behaviour {
 public:
  std::vector<std::string> entries;
  void onPointerDown() override { add("down"); }
  void onPointerDrag() override { add("drag"); }
  void onPointerUp() override { add("up"); }

 private:
  // Reads the pointer during the callback, so an entry holds the position at that very call. The
  // stream prints at most six significant digits, which gives short text such as "drag 0.5 0.25"
  // and hides tiny rounding differences.
  void add(const std::string& what) {
    auto p = engine().input().pointerWorld();
    std::ostringstream entry;
    entry << what << ' ' << p.x << ' ' << p.y;
    entries.push_back(entry.str());
  }
};

class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Frames of a tenth of a second keep the counts small: a drag of 0.4 seconds makes four moves.
  FakeHost host{0.1};
  engine::LogCapture log;
  // Declared after the host and the log because members are built in order and the runner is given
  // both.
  app::ScriptRunner runner{host, log};

  // The line must hold a command, since the optional is dereferenced unchecked; a blank or comment
  // line must not be passed. `number` is the line that error messages name.
  app::ScriptRunner::Outcome run(const std::string& line, int number = 1) {
    return runner.execute(*app::parseScriptLine(line, number));
  }

  // A 4 x 4 target centred at (0, 0) that records its pointer calls.
  PointerJournal& target() {
    // The box reaches from -2 to 2 on both axes, so the presses at (1, 1) and (0, 0) in the tests
    // below land on it.
    auto& object = host.engine().createObject("Target");
    object.addComponent<engine::BoxCollider2D>().size = {4, 4};
    return object.addComponent<PointerJournal>();
  }
};

// `frames` is the count expected for a wait of `seconds` when each frame lasts `frameSeconds`.
struct WaitCase {
  double frameSeconds;
  double seconds;
  double timeScale;
  int frames;
};

class WaitTest : public ::testing::TestWithParam<WaitCase> {};

// Builds its own host instead of using the fixture, because the frame length differs from row to
// row.
TEST_P(WaitTest, RunsFramesUntilItsGameTimeHasPassed) {
  const auto& c = GetParam();
  FakeHost host(c.frameSeconds);
  engine::LogCapture log;
  app::ScriptRunner runner(host, log);
  host.engine().time().timeScale = c.timeScale;
  app::ScriptCommand wait;
  wait.kind = app::ScriptCommand::Kind::Wait;
  wait.seconds = c.seconds;
  runner.execute(wait);
  EXPECT_EQ(host.frames, c.frames);
}

// A wait ends with the first frame that reaches its time: 0.25 seconds at 0.1 a frame takes 3
// frames, as two have only covered 0.2. A wait of 0 runs none. The counts are exact, so rounding
// in a sum of sixty steps of 1/60 must not add or drop a frame.
INSTANTIATE_TEST_SUITE_P(Script, WaitTest,
                         ::testing::Values(WaitCase{1.0 / 60, 1, 1, 60},
                                           WaitCase{1.0 / 60, 0, 1, 0}, WaitCase{0.1, 0.25, 1, 3},
                                           WaitCase{0.02, 0.1, 1, 5},
                                           // Half speed: half a second of game time takes a second.
                                           WaitCase{1.0 / 60, 0.5, 0.5, 60},
                                           // Frozen game time: the wait counts real time.
                                           WaitCase{1.0 / 60, 0.5, 0, 30}));

// A release has no coordinates of its own, so it is reported where the last move left the pointer.
TEST_F(ScriptRunnerTest, PressMoveAndReleaseTakeOneFrameEach) {
  auto& journal = target();
  run("press 1 1");
  run("move 1.5 -1");
  run("release");
  EXPECT_EQ(host.frames, 3);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"down 1 1", "drag 1.5 -1", "up 1.5 -1"}));
}

// At 0.1 seconds a frame, 0.4 seconds are four moves, each a quarter of the way from (0, 0) to (2,
// 1). The press and the release add one frame each, six in all.
TEST_F(ScriptRunnerTest, DragPressesMovesAFrameAtATimeInAStraightLineAndReleases) {
  auto& journal = target();
  run("drag 0 0 2 1 0.4");
  EXPECT_EQ(host.frames, 1 + 4 + 1);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"down 0 0", "drag 0.5 0.25", "drag 1 0.5",
                                                       "drag 1.5 0.75", "drag 2 1", "up 2 1"}));
}

// Zero seconds leave no time for moving, yet one move to the end point must come before the
// release, or the object would never get a drag call.
TEST_F(ScriptRunnerTest, AnInstantDragStillMovesOnce) {
  auto& journal = target();
  run("drag 0 0 1 1 0");
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"down 0 0", "drag 1 1", "up 1 1"}));
}

// The centre is the position plus the collider's offset, (1, 1) + (1, 0) = (2, 1). The pointer
// does not move between press and release, so no drag is journalled.
TEST_F(ScriptRunnerTest, ClickPressesAndReleasesOnTheCentreOfTheCollider) {
  auto& object = host.engine().createObject("Sofa");
  object.setLocalPosition({1, 1, 0});
  auto& collider = object.addComponent<engine::BoxCollider2D>();
  collider.size = {2, 2};
  collider.offset = {1, 0};
  auto& journal = object.addComponent<PointerJournal>();
  run("click /Sofa");
  EXPECT_EQ(host.frames, 2);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"down 2 1", "up 2 1"}));
}

// The canvas scale takes part in finding the point: (300, -200) times 0.01 is (3, -2), compared
// with a tolerance because 0.01f is not exact. The path also works without a leading slash.
TEST_F(ScriptRunnerTest, ClickOnAUiButtonClicksIt) {
  auto& canvas = host.engine().createObject("Canvas");
  canvas.setLocalScale({0.01f, 0.01f, 1});
  canvas.addComponent<engine::Canvas>();
  auto& object = host.engine().createObject("Play", &canvas);
  object.setLocalPosition({300, -200, 0});
  object.addComponent<engine::Image>().size = {100, 100};
  int clicks = 0;
  object.addComponent<engine::Button>().addListener([&] { ++clicks; });
  run("click Canvas/Play");
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(host.engine().input().pointerWorld().x, 3, 1e-5);
  EXPECT_NEAR(host.engine().input().pointerWorld().y, -2, 1e-5);
}

TEST_F(ScriptRunnerTest, ClickOnAnObjectWithoutABoxUsesItsPosition) {
  host.engine().createObject("Marker").setLocalPosition({-4, 2.5f, 0});
  run("click /Marker");
  EXPECT_EQ(host.engine().input().pointerWorld(), (engine::Vec2{-4, 2.5f}));
}

// The object is looked up before anything is pressed, so a wrong path leaves the frame count at 0.
TEST_F(ScriptRunnerTest, ClickWhereThereIsNoObjectNamesTheLineAndRunsNoFrame) {
  try {
    run("click /Room/Sofa", 12);
    FAIL() << "clicked nothing";
  } catch (const app::ScriptError& error) {
    EXPECT_EQ(std::string(error.what()), "line 12: no object at /Room/Sofa");
  }
  EXPECT_EQ(host.frames, 0);
}

// The three extra frames would raise the count to 4 if the key stayed down after its own frame.
TEST_F(ScriptRunnerTest, BackPressesTheBackKeyForOneFrame) {
  struct BackWatcher : engine::Behaviour {
    int seen = 0;
    void update() override { seen += engine().input().backKeyDown() ? 1 : 0; }
  };
  auto& watcher = host.engine().createObject("Watcher").addComponent<BackWatcher>();
  run("back");
  run("frames 3");
  EXPECT_EQ(watcher.seen, 1);
}

// A dump takes the captured lines with it, oldest first. With nothing logged since, the next one
// holds an empty array and not null.
TEST_F(ScriptRunnerTest, EachDumpCarriesTheLogLinesSinceThePreviousOne) {
  engine::Log::info("first");
  engine::Log::warning("second");
  auto dump = json::parse(*run("dump").dump);
  EXPECT_EQ(dump["log"], json({"first", "second"}));
  EXPECT_EQ(json::parse(*run("dump").dump)["log"], json::array());
}

// The outcome carries no text when the dump goes to a file. The second getline has to fail, which
// proves that the JSON has no line breaks inside.
TEST_F(ScriptRunnerTest, DumpToAFileWritesOneLineAndAnswersNothing) {
  auto file = std::filesystem::path(::testing::TempDir()) / "runner-dump.json";
  host.engine().createObject("Room");
  auto outcome = run("dump " + file.string());
  EXPECT_FALSE(outcome.dump.has_value());
  std::ifstream in(file);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(json::parse(line)["objects"][0]["path"], "/Room");
  EXPECT_FALSE(std::getline(in, line)) << "more than one line";
}

// The host's own error text is kept and only gets the line number in front.
TEST_F(ScriptRunnerTest, FilesThatCannotBeWrittenStopTheScriptAtTheirLine) {
  EXPECT_THROW(run("dump /nonexistent-folder/state.json", 3), app::ScriptError);
  host.failScreenshots = true;
  try {
    run("screenshot shot.png", 5);
    FAIL() << "a failed screenshot went unnoticed";
  } catch (const app::ScriptError& error) {
    EXPECT_EQ(std::string(error.what()), "line 5: cannot write shot.png");
  }
}

// Each dump is one line, so counting newlines counts dumps. The frame counts show that nothing
// runs after the end: ignoring the quit would give 6 frames instead of 1. A dump made before a
// failure stays in the output.
TEST(ScriptRun, RunsToItsEndQuitOrFirstFailure) {
  struct Case {
    std::string script;
    app::ScriptResult::End end;
    int frames;
    int dumps;
  };
  const Case cases[] = {
      {"frames 2\ndump\nframes 1\n", app::ScriptResult::End::Finished, 3, 1},
      {"frames 1\nquit\nframes 5\ndump\n", app::ScriptResult::End::Quit, 1, 0},
      {"frames 1\ndump\nclick /Nowhere\nframes 5\n", app::ScriptResult::End::Failed, 1, 1},
  };
  for (const auto& c : cases) {
    // A fresh host, log and runner for each case keep frames and log lines from carrying over.
    FakeHost host(0.1);
    engine::LogCapture log;
    app::ScriptRunner runner(host, log);
    std::ostringstream out;
    auto result = app::runScript(app::parseScript(c.script), runner, out);
    EXPECT_EQ(result.end, c.end) << c.script;
    EXPECT_EQ(host.frames, c.frames) << c.script;
    std::string dumps = out.str();
    EXPECT_EQ(std::count(dumps.begin(), dumps.end(), '\n'), c.dumps) << c.script;
  }
}

TEST_F(ScriptRunnerTest, AFrameThatFailsIsBlamedOnTheCommandThatRanIt) {
  host.failingFrame = 2;
  run("frames 2", 1);
  try {
    run("wait 1", 2);
    FAIL() << "the failing frame went unnoticed";
  } catch (const app::ScriptError& error) {
    EXPECT_EQ(std::string(error.what()), "line 2: art/common/broken.svg: not an SVG");
  }
}

TEST_F(ScriptRunnerTest, AFailureSaysWhichLine) {
  std::ostringstream out;
  auto result = app::runScript(app::parseScript("frames 1\n\nclick /Nowhere\n"), runner, out);
  EXPECT_EQ(result.error, "line 3: no object at /Nowhere");
}

// Only three of the ten frames run, and the dump after them is skipped, so the output stays empty.
// A closed window is an end of its own, not a failure.
TEST_F(ScriptRunnerTest, AClosedWindowEndsTheScriptInTheMiddleOfACommand) {
  host.framesBeforeClose = 3;
  std::ostringstream out;
  auto result = app::runScript(app::parseScript("frames 10\ndump\n"), runner, out);
  EXPECT_EQ(result.end, app::ScriptResult::End::WindowClosed);
  EXPECT_EQ(host.frames, 3);
  EXPECT_EQ(out.str(), "");
}

// Blank and comment lines are answered too, so a program on the other side can read one line for
// each it sends. A dump's JSON is its whole answer, with no "ok" after it. The quit is answered,
// but "frames 9" behind it gets no answer and runs no frame.
TEST_F(ScriptRunnerTest, StandardInputGetsOneAnswerPerLine) {
  std::istringstream in("frames 2\n\n# look first\ndump\nscreenshot a.png\nquit\nframes 9\n");
  std::ostringstream out;
  auto result = app::runInteractive(in, runner, out);
  EXPECT_EQ(result.end, app::ScriptResult::End::Quit);
  EXPECT_EQ(host.frames, 2);
  std::istringstream answers(out.str());
  std::vector<std::string> lines;
  for (std::string line; std::getline(answers, line);) {
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "ok");
  EXPECT_EQ(lines[1], "ok");
  EXPECT_EQ(lines[2], "ok");
  // Two frames of 0.1 seconds, compared with a tolerance because the time is a sum of doubles.
  EXPECT_NEAR(json::parse(lines[3])["time"].get<double>(), 0.2, 1e-9);
  EXPECT_EQ(lines[4], "ok");
  EXPECT_EQ(lines[5], "ok");
  EXPECT_EQ(host.screenshots, (std::vector<std::filesystem::path>{"a.png"}));
}

// Lines are parsed as they are reached, so "frames 1" has already run when "jump" turns out to be
// wrong; parseScript would have refused the whole text first. The error takes the place of "ok",
// and the third line is not run.
TEST_F(ScriptRunnerTest, OnStandardInputAnErrorIsTheAnswerAndTheEnd) {
  std::istringstream in("frames 1\njump\nframes 5\n");
  std::ostringstream out;
  auto result = app::runInteractive(in, runner, out);
  EXPECT_EQ(result.end, app::ScriptResult::End::Failed);
  EXPECT_EQ(out.str(), "ok\nerror: line 2: unknown command \"jump\"\n");
  EXPECT_EQ(host.frames, 1);
}

}  // namespace
}  // namespace apptest
