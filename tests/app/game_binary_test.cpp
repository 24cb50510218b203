// The real tidyhouse program, run headless on the game's own scenes (and on
// broken copies of them), driven through input scripts and read through its dumps.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/file_text.hpp"
#include "process.hpp"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kShampoo = "/Room/Things/Shampoo";
// The middle of the shampoo bottle, a loose thing of the bathroom, at its home.
constexpr const char* kShampooHome = "-2.2 -2.35";

// A newline at the end adds no empty last line, so "a\nb\n" gives two lines and an empty text
// gives none. The tests count dumps and error lines this way.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// Returns a reference into `dump`, so the dump must outlive the result. A missing path throws
// instead of giving a null, which StartScene uses to check that an object is gone.
const json& objectAt(const json& dump, const std::string& path) {
  for (const auto& object : dump.at("objects")) {
    if (object.at("path") == path) {
      return object;
    }
  }
  throw std::runtime_error("no object " + path + " in the dump");
}

// Compares only x and y. The tolerance is needed because the expected values are floats widened to
// double: -2.2f is not exactly -2.2.
void expectAt(const json& position, float x, float y) {
  EXPECT_NEAR(position.at(0).get<double>(), x, 1e-4) << position;
  EXPECT_NEAR(position.at(1).get<double>(), y, 1e-4) << position;
}

// A temporary asset folder that links the game's art and each of its scene
// files (so that a test can replace one scene without touching the others), a
// temporary data folder and home, no network, and the offscreen video and
// dummy audio drivers.
class GameBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the six X characters in place, so it needs a writable
    // buffer and `root_` may take the value only after the call.
    std::string pattern = (fs::temp_directory_path() / "tidyhouse-app-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(assets() / "scenes");
    fs::create_directories(root_ / "home");
    const fs::path source(TIDYHOUSE_SOURCE_DIR);
    fs::create_symlink(source / "art", assets() / "art");
    // The scenes folder is a real folder with one link per file. A link to the whole folder would
    // make replaceScene delete the game's own file.
    for (const auto& entry : fs::directory_iterator(source / "scenes")) {
      fs::create_symlink(entry.path(), assets() / "scenes" / entry.path().filename());
    }
  }
  // remove_all deletes the links themselves and does not follow them, so the game's art and scenes
  // stay untouched.
  void TearDown() override { fs::remove_all(root_); }

  fs::path assets() const { return root_ / "assets"; }
  fs::path file(const std::string& name) const { return root_ / name; }

  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // program that reads it is started. An existing file is overwritten.
  void writeFile(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Replaces the link to one of the game's scene files by a file of the test's
  // own (the link goes first, so the game's file is never written through it),
  // or only removes it when `text` is nullopt.
  void replaceScene(const std::string& name, const std::optional<std::string>& text) const {
    fs::remove(assets() / "scenes" / name);
    if (text) {
      writeFile(assets() / "scenes" / name, *text);
    }
  }

  // Builds the command shared by the tests without starting it, so a test can still change the
  // environment or hand it to InteractiveProcess. The test's own arguments come after the common
  // ones.
  ProcessSpec spec(const std::vector<std::string>& arguments) const {
    ProcessSpec spec;
    spec.arguments = {TIDYHOUSE_BINARY, "--data-dir", (root_ / "data").string(), "--network",
                      "offline"};
    spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
    // A nullopt takes the variable out of what the child inherits, so a data folder set in the
    // shell of whoever runs the tests does not reach the game.
    spec.environment = {
        {"SDL_VIDEODRIVER", "offscreen"},           {"SDL_AUDIODRIVER", "dummy"},
        {"TIDYHOUSE_ASSET_DIR", assets().string()}, {"TIDYHOUSE_DATA_DIR", std::nullopt},
        {"HOME", (root_ / "home").string()},        {"XDG_DATA_HOME", std::nullopt}};
    // Relative paths on the command line are resolved here, which is why "missing.txt" in the
    // command line cases names no file.
    spec.workDir = root_;
    return spec;
  }

  // Each call overwrites the captured output files in the temporary folder, but the result holds
  // their text, so earlier results stay valid. The data folder is kept between runs of the same
  // test.
  ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
    return runProcess(spec(arguments), input, root_);
  }

  // Runs a script file headless and returns its dumps; the run must succeed.
  std::vector<json> dumpsOf(const std::string& script, std::vector<std::string> arguments = {}) {
    writeFile(file("script.txt"), script);
    arguments.insert(arguments.end(), {"--headless", "--script", file("script.txt").string()});
    auto result = run(arguments);
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns one. The dumps written before a failure are still handed back.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<json> dumps;
    // Every line on standard output has to be JSON: parse throws on anything else, and that fails
    // the test.
    for (const auto& line : linesOf(result.out)) {
      dumps.push_back(json::parse(line));
    }
    return dumps;
  }

 private:
  fs::path root_;
};

// One screenshot run and the picture size it must give. The first case passes no --size and so
// pins the default of 1920x1080.
struct PngCase {
  std::vector<std::string> arguments;
  std::uint32_t width;
  std::uint32_t height;
};

class HeadlessScreenshot : public GameBinary, public ::testing::WithParamInterface<PngCase> {};

// Reads the size straight from the PNG header, so the test needs no image decoder. The picture's
// contents are not compared.
TEST_P(HeadlessScreenshot, IsAPngOfTheWindowSize) {
  auto arguments = GetParam().arguments;
  arguments.insert(arguments.end(), {"--screenshot", file("out.png").string()});
  auto result = run(arguments);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::ifstream in(file("out.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header fields used below end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk
  // type, 4 of width and 4 of height. Stopping here keeps the reads inside the string.
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // PNG stores its numbers with the highest byte first. A width of 1920 is 00 00 07 80, and the
  // loop builds 7 * 256 + 128 = 1920.
  auto bigEndian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      // The cast matters where char is signed: a byte such as 0x80 would otherwise be extended
      // with one bits and overwrite the higher bytes already collected.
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

// The real scenes as a player sees them, drawn only where they change, against every frame
// drawn whole: the pictures are the same, byte for byte, at every moment taken.
class RetainedScene : public GameBinary, public ::testing::WithParamInterface<const char*> {};

TEST_P(RetainedScene, LooksAsIfEveryFrameWereDrawnWhole) {
  std::string script;
  for (int shot = 0; shot < 4; ++shot) {
    script +=
        "wait 1.3\nscreenshot " + file("shot" + std::to_string(shot) + ".png").string() + "\n";
  }
  writeFile(file("shots.txt"), script);
  std::vector<std::string> pictures[2];
  for (int whole = 0; whole < 2; ++whole) {
    std::vector<std::string> arguments{"--headless",
                                       "--scene",
                                       GetParam(),
                                       "--size",
                                       "640x360",
                                       "--script",
                                       file("shots.txt").string()};
    if (whole == 1) {
      arguments.push_back("--full-redraw");
    }
    auto result = run(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (int shot = 0; shot < 4; ++shot) {
      std::ifstream in(file("shot" + std::to_string(shot) + ".png"), std::ios::binary);
      pictures[whole].emplace_back(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
    }
  }
  for (int shot = 0; shot < 4; ++shot) {
    EXPECT_EQ(pictures[0][static_cast<std::size_t>(shot)],
              pictures[1][static_cast<std::size_t>(shot)])
        << "picture " << shot << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(App, RetainedScene, ::testing::Values("0", "3"));

// Two processes get the same script and the same fixed time step, and their raw output is compared
// as text. Any dependence on real time, or on an unstable order of objects, would show as a
// difference.
TEST_F(GameBinary, ReplayingAScriptGivesByteIdenticalDumps) {
  const std::string script = std::string("frames 3\n") +
                             "dump\n"
                             "press " +
                             kShampooHome +
                             "\n"
                             "move -1 -1\n"
                             "move 0 0\n"
                             "dump\n"
                             "release\n"
                             "drag -7.9 -3.35 -3 0 0.5\n"  // the lotion
                             "click /HUD/Settings\n"
                             "wait 0.3\n"
                             "dump\n"
                             "frames 20\n"
                             "dump\n";
  writeFile(file("replay.txt"), script);
  std::vector<std::string> outputs;
  for (int run = 0; run < 2; ++run) {
    // `this->` is needed because the loop counter hides the method of the same name.
    auto result = this->run({"--headless", "--scene", "3", "--fixed-dt", "0.02", "--script",
                             file("replay.txt").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    outputs.push_back(result.out);
  }
  // Checked first because two empty outputs would also be equal.
  EXPECT_EQ(linesOf(outputs[0]).size(), 4u);
  EXPECT_EQ(outputs[0], outputs[1]);
}

// `dumpsBefore` is the number of dumps the run still prints before it stops, which tells a script
// refused as a whole from one that fails halfway.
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
  // The added newline makes the message end where the case says it does, so extra words after it
  // would fail the test.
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
                  "error: line 3: no object at /Room/Sofa", 1},
        // A file that cannot be written is a failure, never an "ok" with an empty file.
        BadScript{"frames 1\nscreenshot /dev/full\n",
                  "error: line 2: /dev/full: cannot write the screenshot (cannot write /dev/full: "
                  "No space left on device); the file is left as it was",
                  0},
        BadScript{"frames 1\nscreenshot no-such-folder/shot.png\n",
                  "error: line 2: no-such-folder/shot.png: cannot write the screenshot (cannot "
                  "create a file beside no-such-folder/shot.png: No such file or directory); the "
                  "file is left as it was",
                  0},
        BadScript{"frames 1\ndump /dev/full\n",
                  "error: line 2: cannot write /dev/full (cannot write /dev/full: No space left on "
                  "device); the file is left as it was",
                  0},
        BadScript{"frames 1\n" + std::string(5000, 'x') + "\n",
                  "error: line 2: longer than 4096 characters, more than any command needs", 0},
        BadScript{"frames 1\nclick /Room/\x1b]0;pwned\x07\n",
                  "error: line 2: no object at /Room/\\x1b]0;pwned\\x07", 0}));

// A disk that fills up half-way through a write (here: a limit on the size of files the game may
// write) leaves the file that was there before whole, and the error says so.
TEST_F(GameBinary, AWriteThatFailsKeepsTheOldFile) {
  for (const std::string command : {"dump", "screenshot"}) {
    SCOPED_TRACE(command);
    const fs::path target = file("kept." + command);
    writeFile(target, "the old file");
    writeFile(file("script.txt"), "frames 1\n" + command + " " + target.string() + "\n");
    ProcessSpec limited =
        spec({"--headless", "--scene", "3", "--script", file("script.txt").string()});
    limited.arguments.insert(limited.arguments.begin(),
                             {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$@\"", "-"});
    auto result = runProcess(limited, "", file("."));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("File too large); the file is left as it was\n"), std::string::npos)
        << result.err;
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the old file");
  }
}

// The mix file keeps step with the game's clock, not with the machine's: 30 frames of 0.02 s are
// 0.6 s of 16-bit stereo at 44.1 kHz after the 44-byte header, however fast the run went.
TEST_F(GameBinary, TheMixFileHoldsTheGameTimeThatWasPlayed) {
  const std::filesystem::path wav = file("mix.wav");
  auto result =
      run({"--headless", "--frames", "30", "--fixed-dt", "0.02", "--audio-out", wav.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(std::filesystem::file_size(wav), 44u + 26460u * 4u);
}

// The mix goes to a file beside the old one and takes its place when the run ends, leaving no
// temporary file behind.
TEST_F(GameBinary, AMixFileTakesThePlaceOfTheOldOneWhenTheRunEnds) {
  const std::filesystem::path wav = file("mix.wav");
  { std::ofstream(wav) << "the old mix"; }
  auto result =
      run({"--headless", "--frames", "3", "--fixed-dt", "0.02", "--audio-out", wav.string()});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(std::filesystem::file_size(wav), 44u + 2646u * 4u);
  for (const auto& entry : std::filesystem::directory_iterator(wav.parent_path())) {
    EXPECT_FALSE(engine::isTemporaryOf(wav, entry.path())) << entry.path();
  }
}

TEST_F(GameBinary, AMixFileThatCannotBeWrittenStopsTheStartNamingIt) {
  const std::string wav = (file("no such folder") / "mix.wav").string();
  auto result = run({"--headless", "--frames", "1", "--audio-out", wav});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(wav + ": cannot write the sound file"), std::string::npos)
      << result.err;
}

// A script file is read whole before the game starts, so a FIFO in its place would wait for a
// writer forever: it is refused before any read.
TEST_F(GameBinary, AScriptThatIsAFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(file("fifo.txt").c_str(), 0600), 0);
  auto result = run({"--headless", "--script", file("fifo.txt").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("fifo.txt: is not a regular file"), std::string::npos) << result.err;
}

// Every line sent gets exactly one line back, even a comment. The test must read each answer
// before it goes on, or the later answers would be matched with the wrong commands.
TEST_F(GameBinary, StandardInputAnswersEachLineAsItArrives) {
  InteractiveProcess game(spec({"--headless", "--scene", "3", "--script", "-"}),
                          file("stderr.txt"));
  game.writeLine("frames 1");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("# the shampoo should be at home");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("dump");
  // A dump is answered by its JSON in place of "ok". If no answer comes, "null" parses to a JSON
  // null, and the lookup in it throws and fails the test.
  auto before = json::parse(game.readLine().value_or("null"));
  expectAt(objectAt(before, kShampoo).at("position"), -2.2f, -2.35f);
  game.writeLine(std::string("press ") + kShampooHome);
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("move 0 0");
  EXPECT_EQ(game.readLine(), "ok");
  game.writeLine("dump");
  auto held = json::parse(game.readLine().value_or("null"));
  // The press was at the middle of the bottle, so there is no grab offset and the bottle lands
  // exactly on the pointer.
  expectAt(objectAt(held, kShampoo).at("position"), 0, 0);
  game.writeLine("quit");
  EXPECT_EQ(game.readLine(), "ok");
  // After the answer to quit the output ends, so there is no further line. Only then is the exit
  // status collected.
  EXPECT_EQ(game.readLine(), std::nullopt);
  EXPECT_EQ(game.wait(), 0);
}

// With input from a pipe the error comes back on standard output, in place of the "ok", where the
// sender is already listening. The valid first line has run by then, unlike in a script file,
// which is checked whole.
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
  // Both display variables are removed and the video driver is forced to x11, so the run fails the
  // same way on a desktop as on a machine with no screen.
  noDisplay.environment["DISPLAY"] = std::nullopt;
  noDisplay.environment["WAYLAND_DISPLAY"] = std::nullopt;
  noDisplay.environment["SDL_VIDEODRIVER"] = "x11";
  // file("") is the temporary folder itself; `root_` is private to the fixture and cannot be named
  // in a test body.
  auto result = runProcess(noDisplay, "", file(""));
  EXPECT_NE(result.exitCode, 0);
  auto lines = linesOf(result.err);
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

// The program copied into a prefix of its own, far from the build tree, as `cmake --install`
// or a package puts it: it finds the data beside its bin folder, and without it says where it
// looked instead of starting with something else.
TEST_F(GameBinary, AnInstalledProgramFindsItsDataBesideItsBinFolder) {
  const fs::path prefix = file("a/b/prefix");
  fs::create_directories(prefix / "bin");
  fs::copy_file(TIDYHOUSE_BINARY, prefix / "bin" / "tidyhouse");
  auto installed = spec({"--headless", "--script", file("script.txt").string()});
  installed.arguments[0] = (prefix / "bin" / "tidyhouse").string();
  installed.environment["TIDYHOUSE_ASSET_DIR"] = std::nullopt;
  writeFile(file("script.txt"), "frames 1\ndump\n");

  auto missing = runProcess(installed, "", file(""));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot find the game's data (scenes/ and art/) in " +
                             (prefix / "share" / "tidyhouse").string()),
            std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.out, "");

  fs::create_directories(prefix / "share");
  fs::create_symlink(assets(), prefix / "share" / "tidyhouse");
  auto found = runProcess(installed, "", file(""));
  ASSERT_EQ(found.exitCode, 0) << found.err;
  auto dump = json::parse(found.out);
  EXPECT_EQ(dump["scene"], 0);
  EXPECT_NO_THROW(objectAt(dump, "/Logo"));
}

TEST_F(GameBinary, TheDumpHasTheDocumentedShape) {
  auto dumps = dumpsOf("frames 1\ndump\ndump\n", {"--scene", "3"});
  ASSERT_EQ(dumps.size(), 2u);
  const json& dump = dumps[0];
  auto keysOf = [](const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) {
      keys.insert(item.key());
    }
    return keys;
  };
  EXPECT_EQ(keysOf(dump), (std::set<std::string>{"scene", "time", "log", "listenerVolume",
                                                 "musicVolume", "effectsVolume", "objects"}));
  EXPECT_EQ(dump["listenerVolume"], 1.0);
  EXPECT_EQ(dump["scene"], 3);
  EXPECT_NEAR(dump["time"].get<double>(), 1.0 / 60, 1e-9);
  ASSERT_TRUE(dump["log"].is_array());
  EXPECT_FALSE(dump["log"].empty()) << "the start-up logs";
  for (const auto& line : dump["log"]) {
    EXPECT_TRUE(line.is_string()) << line;
  }
  EXPECT_EQ(dumps[1]["log"], json::array()) << "a line is dumped once";

  const std::set<std::string> objectKeys{
      "path",  "name",   "tag",      "active", "activeInHierarchy", "position",   "localPosition",
      "scale", "sprite", "collider", "button", "audioSources",      "scrollView", "behaviours"};
  std::vector<std::string> paths;
  for (const auto& object : dump["objects"]) {
    EXPECT_EQ(keysOf(object), objectKeys) << object["path"];
    paths.push_back(object["path"]);
  }
  // Parents before children.
  auto indexOf = [&](const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) - paths.begin();
  };
  EXPECT_LT(indexOf("/Room"), indexOf("/Room/Things"));
  EXPECT_LT(indexOf("/Room/Things"), indexOf(kShampoo));
  EXPECT_LT(indexOf("/HUD"), indexOf("/HUD/Home"));

  const json& shampoo = objectAt(dump, kShampoo);
  EXPECT_EQ(shampoo["name"], "Shampoo");
  EXPECT_EQ(shampoo["tag"], "Shampoo");
  EXPECT_EQ(objectAt(dump, "/Room")["tag"], "Untagged");
  EXPECT_EQ(keysOf(shampoo["sprite"]),
            (std::set<std::string>{"alpha", "color", "sortingOrder", "enabled"}));
  EXPECT_EQ(keysOf(shampoo["collider"]), (std::set<std::string>{"enabled", "bounds"}));
  EXPECT_EQ(shampoo["collider"]["bounds"].size(), 4u);
  EXPECT_TRUE(shampoo["button"].is_null());
  ASSERT_EQ(shampoo["behaviours"].size(), 2u);
  EXPECT_EQ(shampoo["behaviours"][0]["type"], "Drag");
  EXPECT_EQ(shampoo["behaviours"][0]["enabled"], true);
  // A reference field is the path of its target.
  EXPECT_EQ(shampoo["behaviours"][1]["fields"]["parent"], "/Room/Outlines/Shampoo Outline");

  const json& home = objectAt(dump, "/HUD/Home");
  EXPECT_TRUE(home["sprite"].is_null());
  EXPECT_TRUE(home["collider"].is_null());
  EXPECT_EQ(
      home["button"],
      json({{"interactable", true},
            {"onClick", json::array({{{"target", "/Board"}, {"operation", "OnClickGome"}}})}}));
  EXPECT_EQ(home["audioSources"], json::array());

  // The music came along from the main menu and plays on.
  const json& music = objectAt(dump, "/BgSoundController")["audioSources"];
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(keysOf(music[0]), (std::set<std::string>{"clip", "loop", "playing", "volume"}));
  EXPECT_EQ(music[0]["clip"], "music");
  EXPECT_EQ(music[0]["playing"], true);
}

TEST_F(GameBinary, ADraggedThingFollowsThePointerAndGoesHomeWhenLetGoAwayFromItsOutline) {
  // The first release is followed by a dump with no frame between, so the bottle must be back home
  // at once. The last part tries the same with a timed drag that ends at 3 0.
  auto dumps = dumpsOf(std::string("frames 1\n") +
                           "dump\n"
                           "press " +
                           kShampooHome +
                           "\n"
                           "move -1 -1\n"
                           "move 0 0\n"
                           "dump\n"
                           "release\n"
                           "dump\n"
                           "press -2 -2\n"  // off centre: the grab point stays under the pointer
                           "move 1 0.5\n"
                           "dump\n"
                           "release\n"
                           "drag " +
                           kShampooHome +
                           " 3 0 0.5\n"
                           "frames 2\n"
                           "dump\n",
                       {"--scene", "3"});
  ASSERT_EQ(dumps.size(), 5u);
  const json& atHome = objectAt(dumps[0], kShampoo);
  expectAt(atHome["position"], -2.2f, -2.35f);
  const json held = objectAt(dumps[1], kShampoo);
  expectAt(held["position"], 0, 0);
  // Only the order relative to the resting value is checked while the thing is held; after the
  // release the old value must be back exactly.
  EXPECT_GT(held["sprite"]["sortingOrder"], atHome["sprite"]["sortingOrder"])
      << "a held thing is drawn above the room";
  const json& released = objectAt(dumps[2], kShampoo);
  expectAt(released["position"], -2.2f, -2.35f);
  EXPECT_EQ(released["sprite"]["sortingOrder"], atHome["sprite"]["sortingOrder"]);
  // The grab at -2 -2 is 0.2 right of and 0.35 above the middle at -2.2 -2.35. With the pointer at
  // 1 0.5 the middle is therefore at 0.8 0.15.
  expectAt(objectAt(dumps[3], kShampoo)["position"], 0.8f, 0.15f);
  const json& afterDrag = objectAt(dumps[4], kShampoo);
  expectAt(afterDrag["position"], -2.2f, -2.35f);
  EXPECT_EQ(afterDrag["behaviours"][0]["type"], "Drag") << "still loose, still draggable";
}

struct SceneStart {
  std::vector<std::string> arguments;
  int scene;
  std::vector<std::string> present;  // objects there after the start
  std::vector<std::string> absent;   // objects gone by then
};

class StartScene : public GameBinary, public ::testing::WithParamInterface<SceneStart> {};

// The script has no frames line, so the requested scene must already be loaded when the first
// command runs.
TEST_P(StartScene, LoadsTheSceneOfItsBuildIndexAfterTheMainMenu) {
  auto dumps = dumpsOf("dump\n", GetParam().arguments);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0]["scene"], GetParam().scene);
  for (const auto& path : GetParam().present) {
    // objectAt serves as the test for presence here: it throws when the path is not in the dump.
    EXPECT_NO_THROW(objectAt(dumps[0], path)) << path;
  }
  for (const auto& path : GetParam().absent) {
    EXPECT_THROW(objectAt(dumps[0], path), std::runtime_error) << path;
  }
}

// The ad wrapper and the music come from the main menu and survive into every
// scene: a room started directly has them only if the menu loaded first.
INSTANTIATE_TEST_SUITE_P(
    App, StartScene,
    ::testing::Values(
        SceneStart{{}, 0, {"/Logo", "/MobAdsNetwork", "/BgSoundController"}, {"/Room"}},
        SceneStart{{"--scene", "0"}, 0, {"/Logo", "/MobAdsNetwork", "/BgSoundController"}, {}},
        SceneStart{{"--scene", "3"},
                   3,
                   {"/MobAdsNetwork", "/BgSoundController", kShampoo},
                   {"/Logo", "/Privacy Notice"}},
        SceneStart{
            {"--scene", "6"}, 6, {"/MobAdsNetwork", "/BgSoundController", "/Room"}, {"/Logo"}}));

// A family's game, started as the desktop starts it (no --ads, no --feed), shows no ad in any
// scene, fetches nothing, has no more-games button and has every room open: no lock is drawn over
// the kitchen and the bedroom, whose pictures take presses at once, and nothing on the selection
// speaks of videos.
TEST_F(GameBinary, TheDefaultGameShowsNoAdsAndOpensEveryRoom) {
  for (int scene = 0; scene <= 6; ++scene) {
    SCOPED_TRACE(scene);
    auto dumps = dumpsOf("wait 3\ndump\n", {"--scene", std::to_string(scene), "--network", "wifi"});
    ASSERT_EQ(dumps.size(), 1u);
    for (const auto& object : dumps[0].at("objects")) {
      EXPECT_FALSE(object.at("path").get<std::string>().starts_with("/Test Ads"))
          << object.at("path");
    }
    // Nothing is asked of the network: no ad, and no promotion feed, which nobody configured.
    for (const auto& line : dumps[0].at("log")) {
      EXPECT_EQ(line.get<std::string>().find("event received"), std::string::npos) << line;
      EXPECT_EQ(line.get<std::string>().find("promotion feed"), std::string::npos) << line;
    }
    if (scene == 0) {
      EXPECT_FALSE(objectAt(dumps[0], "/Canvas/More Games Button").at("active").get<bool>());
    }
    if (scene != 1) {
      continue;
    }
    for (const char* lock : {"/UI/Locks/KitchenLock", "/UI/Locks/BedroomLock"}) {
      EXPECT_FALSE(objectAt(dumps[0], lock).at("activeInHierarchy").get<bool>()) << lock;
    }
    for (const char* room : {"/KiTchen/Icon", "/GameObject/Icon"}) {
      EXPECT_TRUE(objectAt(dumps[0], room).at("collider").at("enabled").get<bool>()) << room;
    }
    for (const auto& object : dumps[0].at("objects")) {
      if (object.at("activeInHierarchy").get<bool>()) {
        EXPECT_EQ(object.at("path").get<std::string>().find("Video"), std::string::npos)
            << object.at("path");
      }
    }
  }
}

// One way to break a scene file and the arguments that make the game load it.
struct FailedStart {
  std::vector<std::string> arguments;
  std::string scene;                // the scene file of the case
  std::optional<std::string> text;  // what that file holds; nullopt: it is missing
};

class FailedStartTest : public GameBinary, public ::testing::WithParamInterface<FailedStart> {};

TEST_P(FailedStartTest, SaysWhichFileInOneErrorLine) {
  replaceScene(GetParam().scene, GetParam().text);
  auto arguments = GetParam().arguments;
  arguments.insert(arguments.end(), {"--headless", "--frames", "1"});
  auto result = run(arguments);
  EXPECT_EQ(result.exitCode, 1);
  auto lines = linesOf(result.err);
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 matches only at the start of the line. Other output may come before the
  // error, but there must be exactly one error line and it must be the last.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("error: ", 0) == 0; }),
            1)
      << result.err;
  // The path expected is the one inside the temporary asset folder, as the game was given it, not
  // the target of a link.
  const std::string sceneFile = (assets() / "scenes" / GetParam().scene).string();
  EXPECT_EQ(lines.back().rfind("error: " + sceneFile + ": ", 0), 0u) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    App, FailedStartTest,
    ::testing::Values(
        FailedStart{{}, "main_menu.json", std::nullopt},
        FailedStart{{"--scene", "3"}, "bathroom.json", std::nullopt},
        // The menu loads first even when the game starts in a room.
        FailedStart{{"--scene", "3"}, "main_menu.json", std::nullopt},
        FailedStart{{}, "main_menu.json", R"({"objects": [{"name": "Menu", "colour": 1}]})"},
        FailedStart{{"--scene", "5"}, "kitchen.json", "{not json"},
        // Damaged beyond a mistake: each is still one error line and exit 1.
        FailedStart{{},
                    "main_menu.json",
                    R"({"templates": {"A": {"template": "A"}},
                                      "objects": [{"template": "A"}]})"},
        FailedStart{{},
                    "main_menu.json",
                    R"({"objects": [{"name": "A", "position": )" + std::string(100'000, '[') +
                        std::string(100'000, ']') + "}]}"}));

// `onStandardOutput` picks the stream to search: help and version go to standard output, errors to
// standard error.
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
  // Status 2 stands for a wrong command line, which must be answered by one line and nothing else.
  // A script file that cannot be read gives 1 instead.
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
        CommandLineRun{{"--ads", "maybe"}, 2, false, "error: --ads expects none|fill|nofill|fail"},
        CommandLineRun{{"--headless", "--script", "missing.txt"},
                       1,
                       false,
                       "error: cannot read the script file missing.txt"},
        CommandLineRun{{"--headless", "--script", "/"},
                       1,
                       false,
                       "error: cannot read the script file /: is a folder, not a file"},
        CommandLineRun{{"--headless", "--frames", "1", "--screenshot", "/dev/full"},
                       1,
                       false,
                       "error: /dev/full: cannot write the screenshot (cannot write /dev/full: No "
                       "space left on device); the file is left as it was"},
        // A file name is shown with its control characters escaped, never sent to the terminal.
        CommandLineRun{{"--headless", "--script", "no\x1b[2J\nfile"},
                       1,
                       false,
                       "error: cannot read the script file no\\x1b[2J\\x0afile: cannot open"},
        CommandLineRun{{"--headless", "--script", "/dev/null"},
                       1,
                       false,
                       "error: cannot read the script file /dev/null: is not a regular file"},
        CommandLineRun{{"--headless", "--frames", "1", "--data-dir", ""},
                       2,
                       false,
                       "error: --data-dir expects a folder, not an empty name"}));

}  // namespace
}  // namespace apptest
