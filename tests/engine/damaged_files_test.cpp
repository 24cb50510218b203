// Scene and art files as a broken disk or a hostile download could leave them: each is refused
// with an error that names the file and says what is wrong, and nothing of it stays loaded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/scene_file.hpp"
#include "engine/svg_check.hpp"
#include "engine/svg_view_box.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own under the system's temporary folder. The process id in the
// name keeps test programs that run at the same time apart; within one program the tests run one
// after another, so they can share the name. The folder is made before the test body and deleted
// with its contents after it, even when the body failed, so no test finds files that an earlier
// one wrote.
class DamagedFiles : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("tidyhouse-damaged-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir / "templates"); }
  void TearDown() override { fs::remove_all(dir); }

  // Writes `text` to `name` below the test folder and returns the full path. `name` may hold
  // folders, as in "templates/shared.json".
  fs::path write(const std::string& name, const std::string& text) {
    fs::path file = dir / name;
    // A file stream makes no folders, so they must exist before it opens. The case "scene.json/x"
    // relies on this: it turns scene.json itself into a folder.
    fs::create_directories(file.parent_path());
    // Binary mode keeps line ends and control bytes as they are given. The stream is a temporary
    // that closes at the end of this statement, so the text is on disk before the path is
    // returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
};

// Returns an empty string when `times` is zero or less, which the builders below need for a chain
// of one.
std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

// `levels` objects, each the only child of the one before.
std::string nestedChildren(int levels) {
  // For 2 levels this gives {"objects": [{"name": "A", "children": [{"name": "A"}]}]}. The
  // innermost object has no children, hence `levels - 1` openings and as many closings. Each
  // further object costs two levels of JSON, its braces and its list, so 10,000 of them pass the
  // 128 level limit of the text, while 32 objects need only 65 levels.
  return R"({"objects": [)" + repeated(R"({"name": "A", "children": [)", levels - 1) +
         R"({"name": "A"})" + repeated("]}", levels - 1) + "]}";
}

// Templates T0 ... T(n-1), each an object whose one child is made from the next.
std::string templateChain(int count) {
  // For a count of 2 the templates are "T0": {"name": "N", "children": [{"template": "T1"}]},
  // "T1": {"name": "N"}. They stand side by side in the file, so the JSON stays shallow however
  // long the chain is. Only the objects made from it are deep, which lets a test reach the limit
  // on objects without meeting the one on JSON first.
  std::string templates;
  for (int i = 0; i < count; ++i) {
    // The comma goes before each template but the first, and the last one gets no children, which
    // ends the chain.
    templates +=
        (i ? ", " : "") + ("\"T" + std::to_string(i) + "\": {\"name\": \"N\"") +
        (i + 1 < count ? ", \"children\": [{\"template\": \"T" + std::to_string(i + 1) + "\"}]"
                       : "") +
        "}";
  }
  // The scene asks for T0 alone; the others come in through it.
  return R"({"templates": {)" + templates + R"(}, "objects": [{"template": "T0"}]})";
}

// Templates T0 ... T(n-1), each made from the next.
std::string baseChain(int count) {
  std::string templates;
  // Stops one short of `count`: the last template has no base to name and is added below, so each
  // comma written here is followed by another entry. A count of 2 gives "T0": {"template": "T1"},
  // "T1": {"name": "N"}. The result is a single object without children, so only the length of the
  // chain can be at fault. `count` must be at least 1.
  for (int i = 0; i + 1 < count; ++i) {
    templates +=
        "\"T" + std::to_string(i) + "\": {\"template\": \"T" + std::to_string(i + 1) + "\"}, ";
  }
  templates += "\"T" + std::to_string(count - 1) + "\": {\"name\": \"N\"}";
  return R"({"templates": {)" + templates + R"(}, "objects": [{"template": "T0"}]})";
}

// One broken scene and the error it must give. The parts of the message are looked for one by one,
// so their order in the error is not tested.
struct DamagedScene {
  const char* what;
  std::map<std::string, std::string> files;  // name in the folder -> text; "scene.json" loads
  std::vector<std::string> message;          // parts of the error; "@name" is that file's path
};

// The folder fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DamagedSceneTest : public DamagedFiles, public ::testing::WithParamInterface<DamagedScene> {};

// Writes the files of one case, loads its scene and compares the error. Only a SceneError is
// caught: an exception of another type leaves the body, and gtest counts that as a failure.
TEST_P(DamagedSceneTest, IsAnErrorNamingTheFileAndLeavesNothing) {
  for (const auto& [name, text] : GetParam().files) {
    write(name, text);
  }
  // Declared outside the try block so that it outlives the builder and the exception and can be
  // looked at afterwards.
  engine::Engine engine;
  try {
    engine::SceneBuilder(engine).load(dir / "scene.json");
    FAIL() << "loaded " << GetParam().what;
  } catch (const engine::SceneError& error) {
    const std::string message = error.what();
    // Guards against errors that quote their input at length. A message that listed each of the
    // 10,000 chained templates would be far over this limit.
    EXPECT_LT(message.size(), 1000u) << "an error is one short line";
    // Taken by value, as the loop below rewrites it and the parameter is const.
    for (std::string part : GetParam().message) {
      // Puts the full path in place of each "@name". In "@scene.json: uses[0]:
      // @templates/gone.json: cannot open" both names are replaced, the second found by searching
      // on from just after the start of the first.
      for (auto at = part.find('@'); at != std::string::npos; at = part.find('@', at + 1)) {
        // A name ends at a closing bracket, a quote or a space. A colon is not among them, so
        // "@scene.json: " yields "scene.json:"; the colon is carried through the path join and is
        // still in its place behind the file name.
        auto end = part.find_first_of(")\" ", at);
        // A name that ends the part, as in "@templates", has no such character after it.
        end = end == std::string::npos ? part.size() : end;
        part.replace(at, end - at, (dir / part.substr(at + 1, end - at - 1)).string());
      }
      EXPECT_NE(message.find(part), std::string::npos) << "no \"" << part << "\" in " << message;
    }
  }
  // An object made before the error was found would still be a root here, so this checks that a
  // half-built scene is taken back.
  EXPECT_TRUE(engine.roots().empty());
}

// Several cases sit just past one limit and inside the others. The 40 deep template chain is
// shallow JSON, so it meets the limit of 32 objects. The padding is 5 MiB against a limit of 4.
// 1e39 fits a double but not a float, whose largest value is about 3.4e38; hence the key at -3e38
// passes and the one at -4e38 is named. 4294967296 is 2 to the power 32, which cut to 32 bits
// would become 0 and look like a valid order.
INSTANTIATE_TEST_SUITE_P(
    Scenes, DamagedSceneTest,
    ::testing::Values(
        DamagedScene{
            "a template that is its own base",
            {{"scene.json",
              R"({"templates": {"A": {"template": "A"}}, "objects": [{"template": "A"}]})"}},
            {"@scene.json", "templates that use themselves: \"A\" (@scene.json) -> \"A\""}},
        DamagedScene{
            "a template with itself as a child",
            {{"scene.json",
              R"({"templates": {"A": {"name": "a", "children": [{"template": "A"}]}},
                  "objects": [{"name": "Room", "children": [{"template": "A"}]}]})"}},
            {"object /Room/a", "templates that use themselves: \"A\" (@scene.json) -> \"A\""}},
        DamagedScene{"two templates that use each other, in two files",
                     {{"templates/shared.json",
                       R"({"templates": {"B": {"name": "b", "children": [{"template": "A"}]}}})"},
                      {"scene.json",
                       R"({"uses": ["templates/shared.json"],
                           "templates": {"A": {"name": "a", "children": [{"template": "B"}]}},
                           "objects": [{"template": "A"}]})"}},
                     {"\"A\" (@scene.json) -> \"B\" (@templates/shared.json) -> \"A\""}},
        DamagedScene{"100,000 levels of position arrays",
                     {{"scene.json", R"({"objects": [{"name": "A", "position": )" +
                                         repeated("[", 100'000) + repeated("]", 100'000) + "}]}"}},
                     {"@scene.json", "nested deeper than 128 levels"}},
        DamagedScene{"10,000 levels of children",
                     {{"scene.json", nestedChildren(10'000)}},
                     {"@scene.json", "nested deeper than 128 levels"}},
        DamagedScene{"objects 40 deep through templates",
                     {{"scene.json", templateChain(40)}},
                     {"@scene.json", "objects nested deeper than 32 levels"}},
        DamagedScene{
            "a scene that is a folder", {{"scene.json/x", ""}}, {"@scene.json", "is a folder"}},
        DamagedScene{"a chain of 10,000 templates, each the base of the one before",
                     {{"scene.json", baseChain(10'000)}},
                     {"@scene.json", "more than 64 templates in use within one another"}},
        DamagedScene{"a shared template file that is missing",
                     {{"scene.json", R"({"uses": ["templates/gone.json"], "objects": []})"}},
                     {"@scene.json: uses[0]: @templates/gone.json: cannot open"}},
        DamagedScene{"a shared template file that is a folder",
                     {{"scene.json", R"({"uses": ["templates"], "objects": []})"}},
                     {"@templates", "is a folder, not a file"}},
        DamagedScene{
            "a scene file larger than any scene",
            {{"scene.json", R"({"objects": [], "padding": ")" + std::string(5 << 20, 'x') + "\"}"}},
            {"@scene.json", "is larger than 4 MiB"}},
        // A call is made on its target: a null one once crashed the loader.
        DamagedScene{"a button bound to a null target",
                     {{"scene.json", R"({"objects": [{"name": "A", "components": [
                         {"type": "Button", "onClick": [{"target": null, "operation": "Go"}]}]}]})"}},
                     {"@scene.json: object /A: Button.onClick[0].target: a call needs an object"}},
        DamagedScene{
            "an animation event with a null target",
            {{"scene.json", R"({"objects": [{"name": "A", "components": [
                         {"type": "Animator", "clip": {"length": 1, "events": [
                           {"time": 0.5, "target": null, "operation": "Go"}]}}]}]})"}},
            {"@scene.json: object /A: Animator.clip.events[0].target", "a call needs an object"}},
        DamagedScene{
            "a number beyond a double's range",
            {{"scene.json", "{\"objects\": [{\"name\": \"A\",\n \"position\": [1, 1e400]}]}"}},
            {"@scene.json: objects[0].position[1]: not valid JSON", "1e400", "line 2"}},
        DamagedScene{
            "a number beyond a float's range",
            {{"scene.json", R"({"objects": [{"name": "A", "scale": 1e39}]})"}},
            {"@scene.json: object /A.scale: the number 1e+39 is beyond what a field can hold"}},
        DamagedScene{
            "an integer beyond an int's range",
            {{"scene.json", R"({"objects": [{"name": "A", "components": [
                         {"type": "SpriteRenderer", "sortingOrder": 4294967296}]}]})"}},
            {"@scene.json: object /A: SpriteRenderer.sortingOrder: the integer 4294967296"}},
        DamagedScene{"a key frame beyond a float's range",
                     {{"scene.json", R"({"objects": [{"name": "A", "components": [
                         {"type": "Animator", "clip": {"length": 1, "curves": [
                           {"property": "alpha", "keys": [[0, -3e38], [1, -4e38]]}]}}]}]})"}},
                     {"@scene.json: object /A: Animator.clip.curves.keys: the number -4e+38"}},
        DamagedScene{"not JSON at all",
                     {{"scene.json", "{\"objects\": [\n  {\"name\": tru}]}"}},
                     {"@scene.json: objects[0].name: not valid JSON", "line 2, column"}},
        DamagedScene{
            "an object without a name",
            {{"scene.json", R"({"objects": [{"name": "A", "children": [{"tag": "B"}]}]})"}},
            {"@scene.json: object /A.children[0].name: every object needs a \"name\""}},
        DamagedScene{"an object that is a number",
                     {{"scene.json", R"({"objects": [7]})"}},
                     {"@scene.json: objects[0]: expected an object"}},
        DamagedScene{
            "a component without a type",
            {{"scene.json", R"({"objects": [{"name": "A", "components": [{}, {"t": 1}]}]})"}},
            {"@scene.json: object /A.components[0].type: every component needs a type"}},
        DamagedScene{"a template that is not an object",
                     {{"scene.json", R"({"templates": {"T": 5}, "objects": [{"template": "T"}]})"}},
                     {"@scene.json: objects[0].template: the template \"T\" is not an object"}},
        DamagedScene{"a template whose children are not a list",
                     {{"scene.json", R"({"templates": {"T": {"name": "t", "children": 5}},
                         "objects": [{"template": "T", "children": [{"name": "c"}]}]})"}},
                     {"@scene.json: objects[0].children: expected a list"}},
        DamagedScene{"a child override whose components are not a list",
                     {{"scene.json", R"({"templates": {"T": {"name": "t", "children": [
                         {"name": "c", "components": 3}]}},
                         "objects": [{"template": "T", "children": [{"name": "c", "components": []}]}]})"}},
                     {"@scene.json: objects[0].children[\"c\"].components: expected a list"}}));

// The other side of the depth limit: trees of exactly kMaxObjectDepth objects must load, both
// written out in full and made through templates. Without this, a check that refused one level too
// early would go unnoticed.
TEST_F(DamagedFiles, TheDeepestTreesAllowedStillLoad) {
  for (const auto& [name, text] : std::map<std::string, std::string>{
           {"children.json", nestedChildren(engine::kMaxObjectDepth)},
           {"templates.json", templateChain(engine::kMaxObjectDepth)}}) {
    // Names the tree in a failure, since both go through the same lines.
    SCOPED_TRACE(name);
    engine::Engine engine;
    auto roots = engine::SceneBuilder(engine).load(write(name, text));
    // An assertion, not an expectation, because the walk below reads roots[0].
    ASSERT_EQ(roots.size(), 1u);
    // The root counts as one, and each step down to a first child adds one: a tree of three levels
    // takes two steps and gives 3. Following the first child is enough, as both builders give an
    // object at most one.
    int depth = 1;
    for (engine::GameObject* object = roots[0]; !object->children().empty();
         object = object->children()[0]) {
      ++depth;
    }
    EXPECT_EQ(depth, engine::kMaxObjectDepth);
  }
}

// One broken picture and the error that asking for its size must give.
struct DamagedSprite {
  std::string svg;
  std::string message;  // part of the error after the file's name
};

class DamagedSpriteTest : public DamagedFiles,
                          public ::testing::WithParamInterface<DamagedSprite> {};

// The returned size matters only when the picture is wrongly accepted; then the failure prints it.
TEST_P(DamagedSpriteTest, IsAnErrorNamingTheFile) {
  fs::path file = write("sprite.svg", GetParam().svg);
  try {
    engine::Vec2 size = engine::svgSpriteSize(file);
    FAIL() << "a sprite of " << size.x << " x " << size.y;
  } catch (const engine::SceneError& error) {
    const std::string message = error.what();
    // Searching backwards from position 0 can match only at the very start, so this means "begins
    // with the path".
    EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
    EXPECT_LT(message.size(), 1000u);
  }
}

// The text goes between double quotes as it is, so it must not hold one itself.
std::string svgWithViewBox(const std::string& viewBox) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=")" + viewBox + R"("></svg>)";
}

// The sizes cover both ends: too large in both directions, too wide only, zero and negative.
// "1e50" is well formed but too large for a float, and is reported like the plain "e". Three and
// five numbers stand on either side of the four needed. The run of 1 MiB of spaces stays under the
// file limit on purpose, so that it reaches the search for the viewBox; the 5 MiB one has a good
// viewBox and can fail by its size alone.
INSTANTIATE_TEST_SUITE_P(
    Sprites, DamagedSpriteTest,
    ::testing::Values(
        DamagedSprite{svgWithViewBox("0 0 100000 100000"), "outside what a sprite can be"},
        DamagedSprite{svgWithViewBox("0 0 10000000 1"), "outside what a sprite can be"},
        DamagedSprite{svgWithViewBox("0 0 1000000000 1"), "outside what a sprite can be"},
        DamagedSprite{svgWithViewBox("0 0 0 10"), "outside what a sprite can be"},
        DamagedSprite{svgWithViewBox("0 0 10 -10"), "outside what a sprite can be"},
        DamagedSprite{svgWithViewBox("0 0 e e"), "the viewBox number \"e\" is not a number"},
        DamagedSprite{svgWithViewBox("0 0 1e50 10"), "the viewBox number \"1e50\" is not a number"},
        DamagedSprite{svgWithViewBox("0 0 10"), "is not four numbers"},
        DamagedSprite{svgWithViewBox("0 0 10 10 10"), "is not four numbers"},
        DamagedSprite{R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)", "sprite has no viewBox"},
        // A long run of spaces once overflowed the stack of the pattern matcher.
        DamagedSprite{"<svg viewBox" + std::string(1 << 20, ' ') + "></svg>",
                      "sprite has no viewBox"},
        DamagedSprite{"<svg viewBox=\"0 0 10 10\">" + std::string(5 << 20, ' ') + "</svg>",
                      "is larger than 4 MiB"}));

// Art the rasteriser would crash on or take minutes over is refused before it is given any.
struct HostileSvg {
  // Shown in failures, and also compared below to choose the opening tag for "a picture of no
  // size", so that name must be changed in both places together.
  const char* what;
  std::string body;     // inside <svg viewBox="0 0 100 100">
  std::string message;  // part of the error after the file's name
};

// Works on text in memory: "art/x.svg" is no file here, just the name that the errors must begin
// with.
TEST(HostileSvgTest, IsRefusedBeforeTheRasteriser) {
  // 5000 curves of six numbers each make 30,000, half as many again as the 20,000 allowed. Each
  // curve is relative and ends at 0 0, back where it began, so the path stays small and only its
  // count of numbers is extreme.
  const std::string manyCurves = [] {
    std::string d;
    for (int i = 0; i < 5000; ++i) {
      d += "c 90 -90 -90 90 0 0";
    }
    return "<path d=\"M0 0" + d + "\"/>";
  }();
  // Element numbers in the errors count from the root: <svg> is 1, the gradient 2 and its stops 3
  // and 4. The two nested transforms enlarge 30 and 40 times, each within the limit of 1000, but
  // 1200 together; the tangent of 89.99 degrees is about 5730, so one skew is enough. The NUL byte
  // is at 31, counted from 0, because the opening tag has 27 characters and "<g/>" four. Its
  // string is built with an explicit length of 9, as it would otherwise end at that byte.
  const HostileSvg cases[] = {
      {"an absurd gradient offset",
       R"svg(<linearGradient id="g"><stop offset="0"/><stop offset="1e39%"/></linearGradient>)svg",
       "the number \"1e39\" is beyond what a picture can have (<stop> element 4, offset)"},
      {"a gradient offset past its end",
       R"svg(<linearGradient id="g"><stop offset="0"/><stop offset="150%"/></linearGradient>)svg",
       "the gradient offset \"150%\" is outside 0 to 1"},
      {"a negative offset in a style",
       R"svg(<linearGradient id="g"><stop style="offset: -0.5"/><stop offset="1"/></linearGradient>)svg",
       "the gradient offset \"-0.5\" is outside 0 to 1 (0% to 100%) (<stop> element 3, offset)"},
      {"a gradient of one stop",
       R"svg(<radialGradient id="g"><stop offset="0.5"/></radialGradient>)svg",
       "a gradient of a single stop (<radialGradient> element 2, stop)"},
      {"a stray stop that joins a closed gradient",
       R"svg(<linearGradient id="g"/><g><stop offset="0"/></g>)svg", "a gradient of a single stop"},
      {"a comment the rasteriser reads into",
       R"svg(<!-- > <stop offset="7"/> --><linearGradient/>)svg", "the gradient offset \"7\""},
      {"tiny dashes on a long path",
       R"svg(<path d="M0 0 L 99999 99999 L 0 0 L 99999 99999" stroke-dasharray="0.001"/>)svg",
       "dash arrays that would make"},
      {"tiny dashes in a style sheet",
       "<style>.a { stroke-dasharray: 0.01 0.01 }</style><path class=\"a\" d=\"M0 0 H 90000\"/>",
       "dash arrays that would make"},
      {"dashes in font sizes", R"svg(<path d="M0 0 H 9" stroke-dasharray="1em"/>)svg",
       "dash lengths in \"em\" are not drawn"},
      {"a number beyond a double", R"svg(<rect width="1e400" height="1"/>)svg",
       "the number \"1e400\" is beyond"},
      {"transforms that compound",
       R"svg(<g transform="scale(30)"><g transform="matrix(0 40 -40 0 0 0)"><path d="M0 0 H1"/></g></g>)svg",
       "transforms that enlarge it more than 1000 times (<g> element 3, transform)"},
      {"a skew of almost 90 degrees", R"svg(<path transform="skewX(89.99)" d="M0 0 H1"/>)svg",
       "transforms that enlarge it"},
      {"groups 100 deep",
       [] {
         // The groups are opened and not closed; the error expected is the one for depth, which
         // the opening tags alone bring about.
         std::string g;
         for (int i = 0; i < 100; ++i) {
           g += "<g>";
         }
         return g;
       }(),
       "groups nested more than 64 deep"},
      {"curves by the thousand", manyCurves, "more than 20000 numbers"},
      // Found by fuzzing: the rasteriser leaks on each of these.
      {"a NUL byte", std::string("<g/>\0<g/>", 9), "a NUL byte at 31, which no SVG holds"},
      {"a picture of no size", R"svg(<rect width="1" height="1"/>)svg", "no size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // `what` is a plain character pointer, so it is made a string to compare the text and not the
    // address. The negative height leaves the picture without a size although its viewBox is
    // sound, and it has to be on the root tag, which `body` cannot reach.
    const std::string root = std::string(c.what) == "a picture of no size"
                                 ? R"svg(<svg height="-6" viewBox="0 0 100 100">)svg"
                                 : R"svg(<svg viewBox="0 0 100 100">)svg";
    const std::string svg = root + c.body + "</svg>";
    try {
      // readViewBox runs first, as an argument, and may throw the same type of error. The text
      // compared below is what tells which complaint was made.
      engine::checkSvgForRaster(svg, engine::readViewBox(svg, "art/x.svg"), "art/x.svg");
      FAIL() << "passed the check";
    } catch (const engine::SceneError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("art/x.svg: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

// The view box is handed over ready made instead of being read from the text, so an error here can
// only come from the check itself. The cases show that "<svgx" is not taken for <svg>, and that a
// viewBox on an inner element does not count for the root.
TEST(HostileSvgTest, ThePictureMustBeAnSvgWithAViewBoxOfItsOwn) {
  const std::pair<std::string, std::string> cases[] = {
      {R"svg(<svgx viewBox="0 0 9 9"></svgx>)svg", "the first element is not <svg>"},
      {R"svg(<svg width="9"><g viewBox="0 0 9 9"/></svg>)svg",
       "the <svg> element has no viewBox of its own"},
      {"no element at all", "not an SVG file (no <svg> element)"},
  };
  for (const auto& [svg, message] : cases) {
    SCOPED_TRACE(svg);
    try {
      engine::checkSvgForRaster(svg, engine::ViewBox{0, 0, 9, 9}, "art/x.svg");
      FAIL() << "passed the check";
    } catch (const engine::SceneError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

// The counterpart to the refusals: limits drawn too tightly would turn away the game's own art,
// and this is where it would show. A missing art folder makes the iterator throw, which fails the
// test as well.
TEST(HostileSvgTest, EverySpriteOfTheGamePasses) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(TIDYHOUSE_SOURCE_DIR) / "art")) {
    if (entry.path().extension() != ".svg") {
      continue;
    }
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path());
    // Stream buffer iterators copy each character, white space included. The brackets around the
    // first argument keep the line from being read as the declaration of a function.
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading the view box is inside the check too, so a sprite without a proper one fails here
    // under its own path.
    EXPECT_NO_THROW(engine::checkSvgForRaster(svg, engine::readViewBox(svg, "art"), "art"));
  }
}

// Compares the whole message, where the parameterised sprite cases look only for its start and a
// part of it.
TEST_F(DamagedFiles, ASpriteThatIsAFolderIsNamed) {
  fs::create_directories(dir / "folder.svg");
  try {
    engine::svgSpriteSize(dir / "folder.svg");
    FAIL();
  } catch (const engine::SceneError& error) {
    EXPECT_EQ(std::string(error.what()),
              (dir / "folder.svg").string() + ": is a folder, not a file");
  }
}

// View boxes that must be accepted, so that the refusals above cannot be met by refusing too much.
// They mix spaces, commas and a tab as separators, blanks at both ends and around the equals sign,
// single quotes, and exponents with either letter: 1e1 is 10 and 1E2 is 100. The second box is
// 8192 wide and only 0.01 high.
TEST(ViewBox, ReadsSpacesCommasAndTheLargestSizes) {
  struct Case {
    std::string svg;
    engine::ViewBox box;
  };
  const Case cases[] = {
      {svgWithViewBox("0 0 140 260"), {0, 0, 140, 260}},
      {svgWithViewBox(" -5,2.5 , 8192\t0.01 "), {-5, 2.5f, 8192, 0.01f}},
      {"<svg viewBox = '1e1 0 1E2 20'/>", {10, 0, 100, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.svg);
    engine::ViewBox box = engine::readViewBox(c.svg, "test.svg");
    EXPECT_FLOAT_EQ(box.left, c.box.left);
    EXPECT_FLOAT_EQ(box.top, c.box.top);
    EXPECT_FLOAT_EQ(box.width, c.box.width);
    EXPECT_FLOAT_EQ(box.height, c.box.height);
  }
}

}  // namespace
}  // namespace enginetest
