/*
 * Loads small scenes built in memory as JSON and checks which component fields are accepted,
 * refused and dumped. The refusals run as a table: each row puts one bad component on object A,
 * and the error must name the component, the field and the reason. The accepting test sets many
 * fields in one scene, reads the live components back, then compares the state dump key by key.
 * Each test makes its own engine, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/components.hpp"
#include "engine/dump.hpp"
#include "engine/engine.hpp"
#include "engine/scene_file.hpp"

namespace enginetest {
namespace {

using nlohmann::json;

// The engine's own components are read and dumped through their one field
// declaration: what it makes of each kind of field, and where it refuses.
json sceneWith(const json& components, const json& children = json::array()) {
  return {{"objects", {{{"name", "A"}, {"components", components}, {"children", children}}}}};
}

// One refused component list. The text in what is printed only when the scene loads although it
// should not.
struct BadComponent {
  const char* what;
  json components;
  const char* message;  // part of the error
};

class BadComponentTest : public ::testing::TestWithParam<BadComponent> {};

// Object A gets the bad components and a child, and B stands beside it as a second root. B has to
// exist for the ScrollView row: "/B" must fail because it is not below A, not because it cannot be
// found.
TEST_P(BadComponentTest, SaysWhichComponentAndField) {
  engine::Engine engine;
  const auto& bad = GetParam();
  json scene = sceneWith(bad.components, json::array({{{"name", "Child"}}}));
  scene["objects"].push_back({{"name", "B"}});
  try {
    engine::SceneBuilder(engine).loadJson(scene, "bad.json");
    FAIL() << "loaded " << bad.what;
  } catch (const engine::SceneError& error) {
    EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
  }
  // A failed load leaves no objects behind, neither A, whose component was refused, nor its
  // sibling B.
  EXPECT_TRUE(engine.roots().empty());
}

// The first row also checks the "object /A: " prefix; the others start at the component name.
// Nested fields are reported by their dotted path, as in Animator.clip.events. json::array is
// spelled out so that a list of one component stays a list.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadComponentTest,
    ::testing::Values(
        BadComponent{"a worked-out box set",
                     json::array({{{"type", "BoxCollider2D"}, {"bounds", {0, 0, 1, 1}}}}),
                     "object /A: BoxCollider2D.bounds: is kept by the component itself"},
        BadComponent{"a sprite's alpha set",
                     json::array({{{"type", "SpriteRenderer"}, {"alpha", 1}}}),
                     "SpriteRenderer.alpha: is kept by the component itself"},
        BadComponent{"an unknown alignment", json::array({{{"type", "Text"}, {"align", "middle"}}}),
                     "Text.align: expected left, center or right"},
        BadComponent{"an alignment that is no string",
                     json::array({{{"type", "Text"}, {"align", 1}}}),
                     "Text.align: expected a string"},
        BadComponent{"an unknown axis",
                     json::array({{{"type", "ScrollView"}, {"axis", "diagonal"}}}),
                     "ScrollView.axis: expected horizontal or vertical"},
        BadComponent{"content outside the list",
                     json::array({{{"type", "ScrollView"}, {"content", "/B"}}}),
                     "ScrollView.content: /B is not below /A"},
        BadComponent{"no colours",
                     json::array({{{"type", "ParticleSystem"}, {"colors", json::array()}}}),
                     "ParticleSystem.colors: expected a list of colours"},
        BadComponent{"calls that are no list", json::array({{{"type", "Button"}, {"onClick", 3}}}),
                     "Button.onClick: expected a list of calls"},
        BadComponent{"events that are no list",
                     json::array({{{"type", "Animator"}, {"clip", {{"events", 1}}}}}),
                     "Animator.clip.events: expected a list of events"},
        BadComponent{"a clip that is no name",
                     json::array({{{"type", "AudioSource"}, {"clip", 2}}}),
                     "AudioSource.clip: expected a clip name"},
        BadComponent{"a size of three numbers",
                     json::array({{{"type", "Button"}, {"size", {1, 2, 3}}}}),
                     "Button.size: expected [x, y]"}));

// Returns a set, so comparisons ignore order but fail on a surplus key as well as on a missing
// one.
std::set<std::string> keysOf(const json& object) {
  std::set<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    keys.insert(it.key());
  }
  return keys;
}

// Settings and dumped fields are different sets: size, flipX and jelly can be set but are not
// dumped, while bounds and alpha are dumped but refused in a scene.
TEST(ComponentFields, ScenesSetTheSettingsAndTheDumpShowsWhatScriptsWatch) {
  engine::Engine engine;
  json components =
      json::array({{{"type", "SpriteRenderer"},
                    {"sprite", "a.svg"},
                    {"size", {2, 3}},
                    {"flipX", true},
                    {"jelly", true},
                    {"color", "#ff000080"},
                    {"sortingOrder", 4}},
                   {{"type", "BoxCollider2D"}, {"size", {2, 2}}, {"offset", {1, 0}}},
                   {{"type", "Button"}, {"size", {5, 6}}, {"interactable", false}},
                   {{"type", "Text"}, {"align", "right"}},
                   {{"type", "ScrollView"}, {"axis", "horizontal"}, {"content", "Child"}}});
  engine::SceneBuilder(engine).loadJson(sceneWith(components, json::array({{{"name", "Child"}}})),
                                        "good.json");
  auto& a = *engine.find("/A");
  const auto* sprite = a.getComponent<engine::SpriteRenderer>();
  EXPECT_EQ(sprite->sprite, "a.svg");
  EXPECT_FLOAT_EQ(sprite->size.y, 3);
  EXPECT_TRUE(sprite->flipX && sprite->jelly && !sprite->shiny);
  EXPECT_FLOAT_EQ(a.getComponent<engine::BoxCollider2D>()->offset.x, 1);
  EXPECT_FLOAT_EQ(a.getComponent<engine::Button>()->size->y, 6);
  EXPECT_EQ(a.getComponent<engine::Text>()->align, engine::Text::Align::Right);
  const auto* list = a.getComponent<engine::ScrollView>();
  EXPECT_EQ(list->axis, engine::ScrollView::Axis::Horizontal);
  // The scene says "Child", which is looked up from the object that holds the ScrollView.
  EXPECT_EQ(list->content.get(), engine.find("/A/Child"));

  const json dumped = engine::dumpState(engine, {})["objects"][0];
  using Keys = std::set<std::string>;
  EXPECT_EQ(keysOf(dumped["sprite"]), (Keys{"alpha", "color", "enabled", "sortingOrder"}));
  // The colour "#ff000080" ends in the alpha byte 0x80, which is 128 of 255.
  EXPECT_FLOAT_EQ(dumped["sprite"]["alpha"].get<float>(), 128.0f / 255.0f);
  EXPECT_EQ(keysOf(dumped["collider"]), (Keys{"bounds", "enabled"}));
  // Smallest x and y, then largest x and y: a 2 x 2 box moved by (1, 0) from the origin spans x 0
  // to 2 and y -1 to 1.
  EXPECT_EQ(dumped["collider"]["bounds"], json::array({0.0f, -1.0f, 2.0f, 1.0f}));
  EXPECT_EQ(keysOf(dumped["button"]), (Keys{"interactable", "onClick"}));
  EXPECT_EQ(keysOf(dumped["scrollView"]), (Keys{"axis", "content", "enabled", "viewport"}));
  EXPECT_EQ(dumped["scrollView"]["axis"], "horizontal");
  // The relative "Child" from the scene comes out as a full path.
  EXPECT_EQ(dumped["scrollView"]["content"], "/A/Child");
}

}  // namespace
}  // namespace enginetest
