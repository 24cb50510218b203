/*
 * Builds scenes from JSON and checks the objects that result, the errors for bad input and the
 * JSON dump of a running engine. SceneBuilder takes parsed JSON or a file; the tests then find
 * objects by path and read their components, or catch a SceneError and search its text. Wired and
 * Keeper are probe behaviours: one shows which values arrived in its fields, the other counts how
 * often it woke. Tests that need files write them to a temporary directory that lasts for one
 * test, and the later ones take whole engines through scene changes, previews and resets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/components.hpp"
#include "engine/dump.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/registry.hpp"
#include "engine/scene_file.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Ref;
using nlohmann::json;

// A behaviour with one field of each kind a scene can set.
class Wired : public engine::Behaviour {
 public:
  Ref<GameObject> parent;
  std::vector<Ref<GameObject>> list;
  Ref<engine::Button> button;
  int count = 0;
  float rate = 1;
  bool flag = false;
  engine::Vec3 where;
  engine::ClipRef clip;
  int hidden = 7;

  // One list serves both directions: the names are the keys a scene uses to set the members and
  // the keys under which the dump shows them.
  void fields(engine::FieldVisitor& v) override {
    v.field("parent", parent);
    v.field("list", list);
    v.field("button", button);
    v.field("count", count);
    v.field("rate", rate);
    v.field("flag", flag);
    v.field("where", where);
    v.field("clip", clip);
    // Registered as state, the value appears in the dump but a scene may not set it; trying to is
    // one of the error cases below.
    v.state("hidden", hidden);
  }
  void Ping() {}
  // The body can stay empty because only the signature matters: a button bound to Pick must supply
  // an integer, one bound to Ping need not.
  void Pick(int) {}
  static void operations(engine::OperationTable<Wired>& ops) {
    ops.add("Ping", &Wired::Ping).add("Pick", &Wired::Pick);
  }
};
// Makes the class known by name, which lets a scene ask for it with "type": "Wired".
TIDYHOUSE_BEHAVIOUR(Wired);

// Wakes when created; on its first visit it marks its object to survive loads.
class Keeper : public engine::Behaviour {
 public:
  // Shared by all instances and across tests, so a test that reads it sets it to 0 first.
  static inline int awakes = 0;
  void awake() override {
    ++awakes;
    engine().surviveLoads(gameObject());
  }
};
TIDYHOUSE_BEHAVIOUR(Keeper);

class SceneTest : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("tidyhouse-scene-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // The name may contain a subdirectory, but that directory must already exist.
  fs::path write(const std::string& name, const json& content) {
    fs::path file = dir / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test loads it.
    std::ofstream(file) << content.dump(2);
    return file;
  }
};

// Covers overriding and wiring in one scene. Stain 2 repeats a component type and a child name
// from its template, which changes those parts instead of adding new ones: sortingOrder 3 becomes
// 9 and Hint turns active. Board refers to Next, which is listed after it, so references can only
// be resolved once all objects exist. The second list entry is a relative path: up from Board to
// the top level, then down through Room.
const json kGoodScene = json::parse(R"({
  "templates": {
    "Stain": {"name": "Stain", "tag": "Dirt",
              "components": [{"type": "SpriteRenderer", "size": [1, 1], "sortingOrder": 3},
                             {"type": "BoxCollider2D", "enabled": false}],
              "children": [{"name": "Hint", "active": false}]}
  },
  "objects": [
    {"name": "Room", "children": [
      {"template": "Stain", "name": "Stain 1", "position": [1, 2]},
      {"template": "Stain", "name": "Stain 2", "position": [3, 4],
       "components": [{"type": "SpriteRenderer", "sortingOrder": 9}],
       "children": [{"name": "Hint", "active": true}]}
    ]},
    {"name": "Board", "components": [
      {"type": "Wired", "parent": "/Room/Stain 1", "list": ["/Room/Stain 1", "../Room/Stain 2"],
       "button": "/Next", "count": 5, "rate": 1.5, "flag": true, "where": [1, 2, 3], "clip": "rub"}
    ]},
    {"name": "Next", "components": [
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "/Board", "operation": "Pick", "argument": 2}]}
    ]}
  ]
})");

TEST_F(SceneTest, BuildsObjectsFromTemplatesAndWiresReferences) {
  engine::Engine engine;
  // Must come before loading, because a scene's clip names are looked up during the load and an
  // unknown one is an error.
  engine.clips().add({"rub", 0.45});
  engine::SceneBuilder(engine).loadJson(kGoodScene, "good.json");

  auto* stain1 = engine.find("/Room/Stain 1");
  auto* stain2 = engine.find("/Room/Stain 2");
  ASSERT_TRUE(stain1 && stain2);
  EXPECT_EQ(stain1->tag(), "Dirt");
  EXPECT_EQ(stain1->getComponent<engine::SpriteRenderer>()->sortingOrder, 3);
  EXPECT_EQ(stain2->getComponent<engine::SpriteRenderer>()->sortingOrder, 9);
  EXPECT_FALSE(stain1->getComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FALSE(engine.find("/Room/Stain 1/Hint")->activeSelf());
  EXPECT_TRUE(engine.find("/Room/Stain 2/Hint")->activeSelf());
  // The scene gives only two coordinates, so z stays 0.
  EXPECT_EQ(stain2->localPosition(), (engine::Vec3{3, 4, 0}));

  auto* wired = engine.find("/Board")->getComponent<Wired>();
  ASSERT_TRUE(wired);
  EXPECT_EQ(wired->parent.get(), stain1);
  ASSERT_EQ(wired->list.size(), 2u);
  // Shows that the relative path ended at the same object as an absolute one would.
  EXPECT_EQ(wired->list[1].get(), stain2);
  EXPECT_EQ(wired->button.get(), engine.find("/Next")->getComponent<engine::Button>());
  EXPECT_EQ(wired->count, 5);
  EXPECT_FLOAT_EQ(wired->rate, 1.5f);
  EXPECT_EQ(wired->clip->name, "rub");

  auto* button = engine.find("/Next")->getComponent<engine::Button>();
  ASSERT_EQ(button->onClick.size(), 1u);
  EXPECT_EQ(button->onClick[0].target.get(), engine.find("/Board"));

  // The caller supplies the log lines; they come back unchanged under "log".
  json dump = engine::dumpState(engine, {"hello"});
  EXPECT_EQ(dump["log"], json::array({"hello"}));
  // Searches by path, so the check does not depend on the order in which objects are dumped.
  auto board = std::find_if(dump["objects"].begin(), dump["objects"].end(),
                            [](const json& o) { return o["path"] == "/Board"; });
  ASSERT_NE(board, dump["objects"].end());
  const json& fields = (*board)["behaviours"][0]["fields"];
  EXPECT_EQ((*board)["behaviours"][0]["type"], "Wired");
  // References are dumped as paths. The one to a Button shows the path of the object that carries
  // it.
  EXPECT_EQ(fields["parent"], "/Room/Stain 1");
  EXPECT_EQ(fields["button"], "/Next");
  EXPECT_EQ(fields["hidden"], 7);
  auto next = std::find_if(dump["objects"].begin(), dump["objects"].end(),
                           [](const json& o) { return o["path"] == "/Next"; });
  // The binding comes out with the same three keys the scene used to set it.
  EXPECT_EQ((*next)["button"]["onClick"][0],
            json({{"target", "/Board"}, {"operation", "Pick"}, {"argument", 2}}));
}

TEST_F(SceneTest, DumpsEverySoundSourceAndTheListenerVolume) {
  engine::Engine engine;
  engine.clips().add({"rub", 0.45});
  engine::SceneBuilder(engine).loadJson(json::parse(R"({"objects": [
    {"name": "Radio", "components": [
      {"type": "AudioSource", "clip": "rub", "loop": true, "playOnAwake": true, "volume": 0.5},
      {"type": "AudioSource"}]},
    {"name": "Quiet"}
  ]})"),
                                        "sound.json");
  engine.setListenerVolume(0.25f);

  json dump = engine::dumpState(engine, {});
  // 0.25 and the 0.5 below are exact in binary, so a float widened to double still compares equal.
  EXPECT_EQ(dump["listenerVolume"], 0.25);
  // Gives null for a path that is not in the dump. An object without sources gives an empty array
  // instead, so the check on /Quiet can't pass merely because the object is missing.
  auto sourcesOf = [&](const std::string& path) {
    for (const auto& object : dump["objects"]) {
      if (object["path"] == path) {
        return object["audioSources"];
      }
    }
    return json();
  };
  // No frame has run, so playOnAwake has already started the first source during the load. The
  // second source sets nothing and shows the defaults: no clip, no loop, silent, full volume.
  EXPECT_EQ(sourcesOf("/Radio"),
            json::parse(R"([{"clip": "rub", "loop": true, "playing": true, "volume": 0.5},
                            {"clip": null, "loop": false, "playing": false, "volume": 1.0}])"));
  EXPECT_EQ(sourcesOf("/Quiet"), json::array());

  // getComponent returns the first of Radio's two sources, the one at index 0 in the dump.
  engine.find("/Radio")->getComponent<engine::AudioSource>()->stop();
  EXPECT_EQ(engine::dumpState(engine, {})["objects"][0]["audioSources"][0]["playing"], false);
}

// One faulty scene with the error it must cause. what serves only to name the case when the scene
// loads after all.
struct BadScene {
  const char* what;
  const char* scene;
  const char* message;  // part of the error
};

// Adds the parameter to the existing fixture, so each case gets its own fresh directory.
class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadSceneTest, NamesFileObjectAndField) {
  engine::Engine engine;
  engine.clips().add({"rub", 0.45});
  const auto& bad = GetParam();
  // Parsed outside the try block: a typing mistake in a case's JSON fails the test instead of
  // passing for the expected error.
  fs::path file = write("bad.json", json::parse(bad.scene));
  try {
    // Loads from a file, not from parsed JSON, because the message has to contain the file's path.
    engine::SceneBuilder(engine).load(file);
    FAIL() << "loaded " << bad.what;
  } catch (const engine::SceneError& error) {
    std::string message = error.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(bad.message), std::string::npos) << message;
  }
  // Some faults, such as a dangling reference, can only show once objects have been built, so a
  // failed load has to take those back.
  EXPECT_TRUE(engine.roots().empty()) << "nothing of a bad file stays";
}

// Messages lead from the object to the field to the problem, as in "object /A: Wired.count:
// expected an integer"; a key on the object itself joins its path directly, as in "/A.colour".
// Expected texts are fragments, so a case may leave out the part it is not about. In "missing
// component on target" the path resolves, but the object lacks a Button. "missing argument" names
// no target and still gets as far as checking Pick's signature.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadSceneTest,
    ::testing::Values(
        BadScene{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
                 "object /A.colour: unknown field"},
        BadScene{
            "unknown component field",
            R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "colour": [1,1,1]}]}]})",
            "object /A: SpriteRenderer.colour: unknown field"},
        BadScene{
            "wrong type",
            R"({"objects": [{"name": "A", "components": [{"type": "Wired", "count": "five"}]}]})",
            "object /A: Wired.count: expected an integer"},
        BadScene{
            "dangling reference",
            R"({"objects": [{"name": "A", "components": [{"type": "Wired", "parent": "/Nowhere"}]}]})",
            "object /A: Wired.parent: no object at /Nowhere"},
        BadScene{
            "missing component on target",
            R"({"objects": [{"name": "A", "components": [{"type": "Wired", "button": "/A"}]}]})",
            "Wired.button: /A has no Button"},
        BadScene{"state field set",
                 R"({"objects": [{"name": "A", "components": [{"type": "Wired", "hidden": 1}]}]})",
                 "Wired.hidden: is kept by the behaviour itself"},
        BadScene{"unknown type",
                 R"({"objects": [{"name": "A", "components": [{"type": "Wizard"}]}]})",
                 "no component or behaviour type named \"Wizard\""},
        BadScene{
            "unknown clip",
            R"({"objects": [{"name": "A", "components": [{"type": "Wired", "clip": "boom"}]}]})",
            "Wired.clip: no sound clip named \"boom\""},
        BadScene{
            "unknown operation",
            R"({"objects": [{"name": "A", "components": [{"type": "Wired"}, {"type": "Button", "onClick": [{"target": "/A", "operation": "Pong"}]}]}]})",
            "has an operation Pong"},
        BadScene{
            "missing argument",
            R"({"objects": [{"name": "A", "components": [{"type": "Wired"}, {"type": "Button", "onClick": [{"operation": "Pick"}]}]}]})",
            "Pick needs an integer argument"},
        BadScene{"unknown template", R"({"objects": [{"template": "Ghost", "name": "A"}]})",
                 "no template named \"Ghost\""},
        BadScene{"object without a name", R"({"objects": [{"tag": "x"}]})", "needs a \"name\""},
        BadScene{
            "bad colour",
            R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "color": "red"}]}]})",
            "SpriteRenderer.color: expected a colour"}));

TEST_F(SceneTest, SharedTemplateFilesAreUsedAndTheScenesOwnTemplatesWin) {
  fs::create_directories(dir / "templates");
  write("templates/room.json", json::parse(R"({"templates": {
      "Hint": {"name": "Hint", "tag": "Shared"}, "Bin": {"name": "Bin", "tag": "Shared"}}})"));
  // The path under "uses" is relative to the scene file's own directory. The two objects give no
  // name and so take the one from their template.
  fs::path scene = write("room.json", json::parse(R"({"uses": ["templates/room.json"],
      "templates": {"Bin": {"name": "Bin", "tag": "Own"}},
      "objects": [{"template": "Hint"}, {"template": "Bin"}]})"));
  engine::Engine engine;
  engine::SceneBuilder(engine).load(scene);
  EXPECT_EQ(engine.find("/Hint")->tag(), "Shared");
  // Both files define Bin; the scene's own definition hides the shared one, while Hint is still
  // found in the shared file.
  EXPECT_EQ(engine.find("/Bin")->tag(), "Own");

  fs::path missing =
      write("lost.json", json::parse(R"({"uses": ["templates/none.json"], "objects": []})"));
  try {
    engine::SceneBuilder(engine).load(missing);
    FAIL();
  } catch (const engine::SceneError& error) {
    // The message must name the template file that could not be read, not just lost.json, which
    // asked for it.
    EXPECT_NE(std::string(error.what()).find("none.json"), std::string::npos);
  }
}

// A rain of confetti with two more rains as its children: the same template
// inside an object made from it is no cycle when the template itself never
// names itself.
TEST_F(SceneTest, ATemplateMayBeUsedAgainInsideAnObjectMadeFromIt) {
  engine::Engine engine;
  engine::SceneBuilder(engine).loadJson(json::parse(R"({
    "templates": {
      "Rain": {"name": "Rain", "position": [0, 1]},
      "Party": {"name": "Party", "children": [
        {"template": "Rain", "name": "Confetti", "children": [
          {"template": "Rain", "name": "Left"}, {"template": "Rain", "name": "Right"}]}]}
    },
    "objects": [{"template": "Party"}]})"),
                                        "party.json");
  // Left and Right belong to the Confetti object inside Party, not to Rain's definition, so
  // expanding Rain for them ends at once. A check that refused any template already in use further
  // up would reject this scene.
  EXPECT_NE(engine.find("/Party/Confetti/Left"), nullptr);
  EXPECT_NE(engine.find("/Party/Confetti/Right"), nullptr);
}

TEST_F(SceneTest, InvalidJsonAndMissingFileAreErrors) {
  engine::Engine engine;
  fs::path broken = dir / "broken.json";
  std::ofstream(broken) << "{\"objects\": [";
  // The JSON breaks off inside an array; the parser's own failure has to come out as a SceneError,
  // the same type as for a file that is absent.
  EXPECT_THROW(engine::SceneBuilder(engine).load(broken), engine::SceneError);
  EXPECT_THROW(engine::SceneBuilder(engine).load(dir / "absent.json"), engine::SceneError);
}

TEST_F(SceneTest, SpriteSizeComesFromTheSvgViewBoxAndAMissingSvgIsNamed) {
  fs::path art = dir / "art";
  fs::create_directories(art);
  std::ofstream(art / "mop.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 140 260"></svg>)";
  engine::Engine engine({.artDirectory = art});
  engine::SceneBuilder(engine).loadJson(
      json::parse(
          R"({"objects": [{"name": "Mop", "components": [{"type": "SpriteRenderer", "sprite": "mop.svg"}]}]})"),
      "mop.json");
  auto size = engine.find("/Mop")->getComponent<engine::SpriteRenderer>()->size;
  // The scene gives no size, so it follows from the drawing at 100 viewBox units to one world
  // unit: 140 by 260 becomes 1.4 by 2.6.
  EXPECT_FLOAT_EQ(size.x, 1.4f);
  EXPECT_FLOAT_EQ(size.y, 2.6f);
  try {
    engine::SceneBuilder(engine).loadJson(
        json::parse(
            R"({"objects": [{"name": "B", "components": [{"type": "SpriteRenderer", "sprite": "broom.svg"}]}]})"),
        "broom.json");
    FAIL();
  } catch (const engine::SceneError& error) {
    EXPECT_NE(std::string(error.what()).find("broom.svg"), std::string::npos);
  }
}

TEST_F(SceneTest, LoadingASceneReplacesItAndSurvivorsStay) {
  fs::path menu = write("menu.json", json::parse(R"({"objects": [
      {"name": "Music", "components": [{"type": "Keeper"}]}, {"name": "Logo"}]})"));
  fs::path room = write("room.json", json::parse(R"({"objects": [{"name": "Mop"}]})"));
  // Scenes are addressed by their position in this list: the menu is 0, the room 1.
  engine::Engine engine({.sceneFiles = {menu, room}});
  Keeper::awakes = 0;
  // Takes effect within the call, unlike loadScene below, which only requests a change that the
  // next step carries out.
  engine.loadSceneNow(0);
  // References follow the objects, not their paths, so they tell a survivor from a new object of
  // the same name.
  Ref<GameObject> music(engine.find("/Music"));
  Ref<GameObject> logo(engine.find("/Logo"));
  engine.loadScene(1);
  EXPECT_EQ(engine.sceneIndex(), 0);  // not before the end of the frame
  engine.step(1.0 / 60);
  EXPECT_EQ(engine.sceneIndex(), 1);
  EXPECT_TRUE(music);
  EXPECT_FALSE(logo);
  EXPECT_NE(engine.find("/Mop"), nullptr);
  // The survivor is the very same object and is still found under its old path.
  EXPECT_EQ(engine.find("/Music"), music.get());
  engine.loadScene(0);
  // Loads the menu a second time while the first Music is still there. Its new Keeper wakes as
  // well, which makes one awake for each of the two loads; the survivor is not woken again.
  engine.step(1.0 / 60);
  // The menu's own copy came back too: removing it is the behaviours' business.
  EXPECT_EQ(Keeper::awakes, 2);
  EXPECT_TRUE(music);
  EXPECT_FALSE(engine.find("/Mop"));
}

// A preview shows what a scene holds before it loads; nothing of it may run, or the game
// would hear from behaviours of a scene that is not there.
TEST_F(SceneTest, APreviewBuildsTheSceneWithoutWakingIt) {
  fs::path menu = write("menu.json", json::parse(R"({"objects": [
      {"name": "Music", "components": [{"type": "Keeper"},
        {"type": "SpriteRenderer", "sprite": "", "size": [2, 1]}]}]})"));
  engine::Engine preview({.sceneFiles = {menu}, .preview = true});
  Keeper::awakes = 0;
  auto roots = engine::SceneBuilder(preview).load(menu);
  // Guards the indexing of roots below.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(Keeper::awakes, 0);
  // Keeper asks to survive in awake, so an object that was never woken must not be marked.
  EXPECT_FALSE(preview.survivesLoads(*roots[0]));
  auto* sprite = roots[0]->getComponent<engine::SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  // Components are still filled in from the scene, even though no behaviour wakes.
  EXPECT_FLOAT_EQ(sprite->size.x, 2);
}

TEST_F(SceneTest, TheSceneToPrepareStandsUntilItLoads) {
  fs::path a = write("a.json", json::parse(R"({"objects": []})"));
  fs::path b = write("b.json", json::parse(R"({"objects": []})"));
  engine::Engine engine({.sceneFiles = {a, b}});
  // -1 means that no scene is waiting to be prepared.
  EXPECT_EQ(engine.sceneToPrepare(), -1);
  engine.prepareScene(1);
  // Loading a different scene leaves the request in place; only loading scene 1 itself clears it.
  engine.loadSceneNow(0);
  EXPECT_EQ(engine.sceneToPrepare(), 1);
  engine.loadSceneNow(1);
  EXPECT_EQ(engine.sceneToPrepare(), -1);
}

TEST_F(SceneTest, SceneResetsRunOnEveryLoad) {
  fs::path a = write("a.json", json::parse(R"({"objects": []})"));
  engine::Engine engine({.sceneFiles = {a}});
  static int resets = 0;
  // The registry is shared by the whole process and keeps the callback after this test ends, so
  // the counter is static too. The static initializer registers it only once, even if the test
  // runs repeatedly in one process.
  static bool registered = engine::BehaviourRegistry::instance().addSceneReset([] { ++resets; });
  (void)registered;
  // Counting from here keeps the result independent of loads in earlier runs. Loading the same
  // scene twice must still count as two.
  int before = resets;
  engine.loadSceneNow(0);
  engine.loadSceneNow(0);
  EXPECT_EQ(resets, before + 2);
}

}  // namespace
}  // namespace enginetest
