// The real tidyhouse program, run headless on scene files of the test's own
// asset folder, driven through input scripts and read through its dumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "process.hpp"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kSampleLogLine =
    "scenes/main_menu.json does not exist yet: starting the sample scene scenes/sample.json";
constexpr const char* kPlayButton = "/Canvas/Panel/Play Button";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

const json& objectAt(const json& dump, const std::string& path) {
  for (const auto& object : dump.at("objects")) {
    if (object.at("path") == path) {
      return object;
    }
  }
  throw std::runtime_error("no object " + path + " in the dump");
}

// The fields of the first behaviour of the object at `path`.
const json& fieldsOf(const json& dump, const std::string& path) {
  return objectAt(dump, path).at("behaviours").at(0).at("fields");
}

bool logHas(const json& dump, const std::string& line) {
  const auto& log = dump.at("log");
  return std::find(log.begin(), log.end(), line) != log.end();
}

void expectAt(const json& position, float x, float y) {
  EXPECT_NEAR(position.at(0).get<double>(), x, 1e-4) << position;
  EXPECT_NEAR(position.at(1).get<double>(), y, 1e-4) << position;
}

// A temporary asset folder with the game's art and the sample scene (and no
// scene of the game), a temporary data folder and home, and the offscreen
// video and dummy audio drivers.
class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tidyhouse-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(assets() / "scenes");
    fs::create_directories(root_ / "home");
    fs::create_symlink(fs::path(TIDYHOUSE_SOURCE_DIR) / "art", assets() / "art");
    fs::copy_file(fs::path(TIDYHOUSE_SOURCE_DIR) / "scenes" / "sample.json",
                  assets() / "scenes" / "sample.json");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path assets() const { return root_ / "assets"; }
  fs::path file(const std::string& name) const { return root_ / name; }

  void writeFile(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }

  ProcessSpec spec(const std::vector<std::string>& arguments) const {
    ProcessSpec spec;
    spec.arguments = {TIDYHOUSE_BINARY};
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    spec.environment = {{"SDL_VIDEODRIVER", "offscreen"},
                        {"SDL_AUDIODRIVER", "dummy"},
                        {"TIDYHOUSE_ASSET_DIR", assets().string()},
                        {"TIDYHOUSE_DATA_DIR", (root_ / "data").string()},
                        {"HOME", (root_ / "home").string()},
                        {"XDG_DATA_HOME", std::nullopt}};
    spec.workDir = root_;
    return spec;
  }

  ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
    return runProcess(spec(arguments), input, root_);
  }

  // Runs a script file headless and returns its dumps; the run must succeed.
  std::vector<json> dumpsOf(const std::string& script, std::vector<std::string> arguments = {}) {
    writeFile(file("script.txt"), script);
    arguments.insert(arguments.end(), {"--headless", "--network", "offline", "--script",
                                       file("script.txt").string()});
    auto result = run(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<json> dumps;
    for (const auto& line : linesOf(result.out)) {
      dumps.push_back(json::parse(line));
    }
    return dumps;
  }

 private:
  fs::path root_;
};

struct PngCase {
  std::vector<std::string> arguments;
  std::uint32_t width;
  std::uint32_t height;
};

class HeadlessScreenshot : public GameBinary, public ::testing::WithParamInterface<PngCase> {};

TEST_P(HeadlessScreenshot, IsAPngOfTheWindowSize) {
  auto arguments = GetParam().arguments;
  arguments.insert(arguments.end(), {"--screenshot", file("out.png").string()});
  auto result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::ifstream in(file("out.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  auto bigEndian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
  };
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian(16), GetParam().width);
  EXPECT_EQ(bigEndian(20), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(
    App, HeadlessScreenshot,
    ::testing::Values(PngCase{{"--headless", "--frames", "60"}, 1920, 1080},
                      PngCase{{"--headless", "--frames", "2", "--size", "640x360"}, 640, 360}));

TEST_F(GameBinary, ReplayingAScriptGivesByteIdenticalDumps) {
  const std::string script =
      "frames 3\n"
      "dump\n"
      "drag 5 -2.2 -3 -3 0.5\n"
      "click /Canvas/Panel/Play Button\n"
      "wait 0.3\n"
      "dump\n"
      "frames 20\n"
      "dump\n";
  writeFile(file("replay.txt"), script);
  std::vector<std::string> outputs;
  for (int run = 0; run < 2; ++run) {
    auto result = this->run({"--headless", "--network", "offline", "--fixed-dt", "0.02", "--script",
                             file("replay.txt").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    outputs.push_back(result.out);
  }
  EXPECT_EQ(linesOf(outputs[0]).size(), 3u);
  EXPECT_EQ(outputs[0], outputs[1]);
}

struct BadScript {
  std::string script;
  std::string error;
  std::size_t dumpsBefore;
};

class BadScriptLine : public GameBinary, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScriptLine, StopsTheRunNamingTheLine) {
  writeFile(file("bad.txt"), GetParam().script);
  auto result = run({"--headless", "--script", file("bad.txt").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(GetParam().error + "\n"), std::string::npos) << result.err;
  EXPECT_EQ(linesOf(result.out).size(), GetParam().dumpsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    App, BadScriptLine,
    ::testing::Values(
        // A file is checked whole first: nothing of it runs.
        BadScript{"frames 1\ndump\n# then\nwait x\n",
                  "error: line 4: \"x\" is not a number (expected \"wait S\")", 0},
        BadScript{"dump\njump 3\n", "error: line 2: unknown command \"jump\"", 0},
        // Some mistakes only show while the script runs.
        BadScript{"frames 1\ndump\nclick /Room/Sofa\ndump\n",
                  "error: line 3: no object at /Room/Sofa", 1}));

TEST_F(GameBinary, StandardInputAnswersEachLineAsItArrives) {
  InteractiveProcess game(spec({"--headless", "--network", "offline", "--script", "-"}),
                          file("stderr.txt"));
  game.writeLine("frames 1");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("# the mop should be at home");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("dump");
  auto before = json::parse(game.readLine().value_or("null"));
  expectAt(objectAt(before, "/Room/Mop").at("position"), 5, -2.2f);
  game.writeLine("press 5 -2.2");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("move 0 0");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("dump");
  auto held = json::parse(game.readLine().value_or("null"));
  expectAt(objectAt(held, "/Room/Mop").at("position"), 0, 0);
  game.writeLine("quit");
  EXPECT_EQ(game.readLine(), "ok");
  EXPECT_EQ(game.readLine(), std::nullopt);
  EXPECT_EQ(game.wait(), 0);
}

TEST_F(GameBinary, OnStandardInputABadLineIsAnsweredAndEndsTheRun) {
  InteractiveProcess game(spec({"--headless", "--script", "-"}), file("stderr.txt"));
  game.writeLine("frames 2");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("press here 1");
  EXPECT_EQ(game.readLine(), "error: line 2: \"here\" is not a number (expected \"press X Y\")");
  EXPECT_EQ(game.readLine(), std::nullopt);
  EXPECT_EQ(game.wait(), 1);
}

TEST_F(GameBinary, WithoutADisplayItSaysSoInOneLineNamingHeadless) {
  auto noDisplay = spec({"--frames", "1"});
  noDisplay.environment["DISPLAY"] = std::nullopt;
  noDisplay.environment["WAYLAND_DISPLAY"] = std::nullopt;
  noDisplay.environment["SDL_VIDEODRIVER"] = "x11";
  auto result = runProcess(noDisplay, "", file(""));
  EXPECT_NE(result.exitCode, 0);
  auto lines = linesOf(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

TEST_F(GameBinary, TheDumpHasTheDocumentedShape) {
  auto dumps = dumpsOf("frames 1\ndump\ndump\n");
  ASSERT_EQ(dumps.size(), 2u);
  const json& dump = dumps[0];
  auto keysOf = [](const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) {
      keys.insert(item.key());
    }
    return keys;
  };
  EXPECT_EQ(keysOf(dump), (std::set<std::string>{"scene", "time", "log", "objects"}));
  EXPECT_EQ(dump["scene"], -1) << "the sample scene has no build index";
  EXPECT_NEAR(dump["time"].get<double>(), 1.0 / 60, 1e-9);
  EXPECT_TRUE(logHas(dump, kSampleLogLine)) << dump["log"];
  EXPECT_EQ(dumps[1]["log"], json::array()) << "a line is dumped once";

  const std::set<std::string> objectKeys{
      "path",  "name",   "tag",      "active", "activeInHierarchy", "position", "localPosition",
      "scale", "sprite", "collider", "button", "behaviours"};
  std::vector<std::string> paths;
  for (const auto& object : dump["objects"]) {
    EXPECT_EQ(keysOf(object), objectKeys) << object["path"];
    paths.push_back(object["path"]);
  }
  // Parents before children.
  auto indexOf = [&](const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) - paths.begin();
  };
  EXPECT_LT(indexOf("/Room"), indexOf("/Room/Mop"));
  EXPECT_LT(indexOf("/Canvas/Panel"), indexOf(kPlayButton));

  const json& mop = objectAt(dump, "/Room/Mop");
  EXPECT_EQ(mop["name"], "Mop");
  EXPECT_EQ(mop["tag"], "Untagged");
  EXPECT_EQ(keysOf(mop["sprite"]),
            (std::set<std::string>{"alpha", "color", "sortingOrder", "enabled"}));
  EXPECT_EQ(mop["sprite"]["sortingOrder"], 10);
  EXPECT_EQ(keysOf(mop["collider"]), (std::set<std::string>{"enabled", "bounds"}));
  EXPECT_EQ(mop["collider"]["bounds"].size(), 4u);
  EXPECT_TRUE(mop["button"].is_null());
  EXPECT_EQ(mop["behaviours"][0]["type"], "SampleDrag");
  EXPECT_EQ(mop["behaviours"][0]["enabled"], true);

  const json& button = objectAt(dump, kPlayButton);
  EXPECT_TRUE(button["sprite"].is_null());
  EXPECT_EQ(
      button["button"],
      json({{"interactable", true},
            {"onClick", json::array({{{"target", "/Effects"}, {"operation", "PlayBurst"}}})}}));
  // A reference field is the path of its target.
  EXPECT_EQ(fieldsOf(dump, "/Effects")["burst"], "/Effects/Burst");
}

TEST_F(GameBinary, ADraggedObjectFollowsThePointerAndGoesHomeOnRelease) {
  auto dumps = dumpsOf(
      "press 5 -2.2\n"
      "move 2 -1\n"
      "move 0 0\n"
      "dump\n"
      "release\n"
      "wait 1\n"
      "dump\n"
      "drag 4.6 -1.2 -2 1.5 0.5\n"  // grabbed off centre: the grab point stays under the pointer
      "dump\n"
      "wait 1\n"
      "dump\n");
  ASSERT_EQ(dumps.size(), 4u);
  expectAt(objectAt(dumps[0], "/Room/Mop")["position"], 0, 0);
  EXPECT_EQ(fieldsOf(dumps[0], "/Room/Mop")["held"], true);
  expectAt(objectAt(dumps[1], "/Room/Mop")["position"], 5, -2.2f);
  EXPECT_EQ(fieldsOf(dumps[1], "/Room/Mop")["held"], false);
  expectAt(objectAt(dumps[2], "/Room/Mop")["position"], -1.6f, 0.5f);
  EXPECT_EQ(fieldsOf(dumps[2], "/Room/Mop")["held"], false);
  expectAt(objectAt(dumps[3], "/Room/Mop")["position"], 5, -2.2f);
}

TEST_F(GameBinary, TheSampleButtonPlaysTheBurst) {
  auto dumps = dumpsOf("frames 1\nclick /Canvas/Panel/Play Button\ndump\n");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(fieldsOf(dumps[0], "/Effects")["bursts"], 1);
}

struct SceneStart {
  std::vector<std::string> arguments;
  int scene;
  std::vector<std::string> paths;  // of the objects after the start
};

class StartScene : public GameBinary, public ::testing::WithParamInterface<SceneStart> {};

TEST_P(StartScene, LoadsTheSceneOfItsBuildIndex) {
  writeFile(assets() / "scenes" / "main_menu.json", R"({"objects": [{"name": "Menu"}]})");
  writeFile(assets() / "scenes" / "bathroom.json", R"({"objects": [{"name": "Bath"}]})");
  auto dumps = dumpsOf("dump\n", GetParam().arguments);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["scene"], GetParam().scene);
  std::vector<std::string> paths;
  for (const auto& object : dumps[0]["objects"]) {
    paths.push_back(object["path"]);
  }
  EXPECT_EQ(paths, GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(App, StartScene,
                         ::testing::Values(SceneStart{{}, 0, {"/Menu"}},
                                           SceneStart{{"--scene", "0"}, 0, {"/Menu"}},
                                           // The main menu comes first and is replaced.
                                           SceneStart{{"--scene", "3"}, 3, {"/Bath"}}));

TEST_F(GameBinary, AStartSceneThatDoesNotExistYetIsStoodInForByTheSample) {
  writeFile(assets() / "scenes" / "main_menu.json", R"({"objects": [{"name": "Menu"}]})");
  auto dumps = dumpsOf("dump\n", {"--scene", "5"});
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_TRUE(logHas(dumps[0],
                     "scenes/kitchen.json does not exist yet: starting the sample scene "
                     "scenes/sample.json"))
      << dumps[0]["log"];
  EXPECT_NO_THROW(objectAt(dumps[0], "/Room/Mop"));
  EXPECT_THROW(objectAt(dumps[0], "/Menu"), std::runtime_error);
}

struct FailedStart {
  std::string mainMenu;  // scenes/main_menu.json; empty: none, and no sample either
  std::string error;     // the start of the one line on standard error
};

class FailedStartTest : public GameBinary, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, SaysWhyInOneLine) {
  if (GetParam().mainMenu.empty()) {
    fs::remove(assets() / "scenes" / "sample.json");
  } else {
    writeFile(assets() / "scenes" / "main_menu.json", GetParam().mainMenu);
  }
  auto result = run({"--headless", "--frames", "1"});
  EXPECT_EQ(result.exitCode, 1);
  auto lines = linesOf(result.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind(GetParam().error, 0), 0u) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    App, FailedStartTest,
    ::testing::Values(FailedStart{"", "error: no scenes exist yet"},
                      FailedStart{R"({"objects": [{"name": "Menu", "colour": 1}]})", "error: "},
                      FailedStart{"{not json", "error: "}));

struct CommandLineRun {
  std::vector<std::string> arguments;
  int exitCode;
  bool onStandardOutput;
  std::string text;  // what that output contains
};

class CommandLineRuns : public GameBinary, public ::testing::WithParamInterface<CommandLineRun> {};

TEST_P(CommandLineRuns, ExitWithTheirStatus) {
  auto result = run(GetParam().arguments);
  EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
  const std::string& output = GetParam().onStandardOutput ? result.out : result.err;
  EXPECT_NE(output.find(GetParam().text), std::string::npos) << output;
  if (GetParam().exitCode == 2) {
    EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    App, CommandLineRuns,
    ::testing::Values(
        CommandLineRun{{"--help"}, 0, true, "--headless"},
        CommandLineRun{{"--version"}, 0, true, "tidyhouse "},
        CommandLineRun{{"--frobnicate"}, 2, false, "error: unknown option --frobnicate"},
        CommandLineRun{{"--headless"}, 2, false, "error: --headless needs --frames N or --script"},
        CommandLineRun{{"--ads", "maybe"}, 2, false, "error: --ads expects fill|nofill|fail"},
        CommandLineRun{{"--headless", "--script", "missing.txt"},
                       1,
                       false,
                       "error: cannot read the script file missing.txt"}));

}  // namespace
}  // namespace apptest
