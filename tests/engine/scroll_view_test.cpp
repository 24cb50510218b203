/*
 * Plays finger presses, moves and releases against a ScrollView and checks how far its content
 * travels and which object hears the press. The parameterised tests run once per entry of kAxes,
 * whose vectors let one test body serve both directions. Each calls build() first, which lays a
 * floor, the list and its items under the pointer, then compares scrolled() with onward(). Probes
 * on the floor and the items report into the shared journal pokes. The scene tests instead load a
 * ScrollView from JSON and check the resulting component, its dump and the refusal of bad
 * settings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/components.hpp"
#include "engine/dump.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "engine/scene_file.hpp"
#include "fixture.hpp"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::ScrollView;
using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

// Shared by every probe and outlives a single test, so SetUp empties it; otherwise entries from
// the previous axis would show up in the next run.
Journal pokes;

class ScrollProbe : public engine::Behaviour {
 public:
  std::string label;
  void onPointerDown() override { pokes.add(label + " down"); }
  void onPointerUp() override { pokes.add(label + " up"); }
};
TIDYHOUSE_BEHAVIOUR(ScrollProbe);

struct AxisCase {
  const char* name;
  ScrollView::Axis axis;
  Vec2 viewport;    // 4 units along the axis, 2 across
  Vec2 firstItem;   // eight 1-unit items from the near edge on
  // Also gives the scrolling direction: onward() negates it, because content has to move against
  // the row to bring later items into view.
  Vec2 itemStep;    // from one item to the next
  Vec2 background;  // a point of the viewport beside the items
};

const AxisCase kAxes[] = {
    {"Vertical", ScrollView::Axis::Vertical, {2, 4}, {0, 1.5f}, {0, -1}, {0.8f, 0}},
    {"Horizontal", ScrollView::Axis::Horizontal, {4, 2}, {-1.5f, 0}, {1, 0}, {0, 0.8f}},
};

// A list drawn at sorting order 44 over a floor that takes every press it is
// given; its content holds `items` pieces in a row, the first at the near edge.
class ScrollViewTest : public EngineFixture, public ::testing::WithParamInterface<AxisCase> {
 protected:
  void SetUp() override { pokes.entries.clear(); }

  void build(int items = 8) {
    const AxisCase& c = GetParam();
    auto& floor = object("Floor");
    floor.addComponent<engine::SpriteRenderer>();
    // Large enough to lie under the items beyond the viewport too, so a press that the list and
    // the items let through is still heard.
    collider(floor, {40, 40});
    listen(floor, "floor");
    list = &object("List");
    list->addComponent<engine::SpriteRenderer>().sortingOrder = 44;
    view = &list->addComponent<ScrollView>();
    view->axis = c.axis;
    view->size = c.viewport;
    // Content starts at offset zero under the list, which is what lets scrolled() read its
    // position directly as the distance scrolled.
    content = &object("Content", {}, list);
    view->content = *content;
    for (int i = 0; i < items; ++i) {
      const Vec2 at = c.firstItem + c.itemStep * static_cast<float>(i);
      auto& item = object("Item " + std::to_string(i), {at.x, at.y, 0}, content);
      // One above the list's 44, so an item is reached before the list behind it.
      item.addComponent<engine::SpriteRenderer>().sortingOrder = 45;
      collider(item);
      listen(item, "item " + std::to_string(i));
    }
    step();
  }
  void listen(GameObject& o, const std::string& label) {
    o.addComponent<ScrollProbe>().label = label;
  }
  // The way toward the far end of the list: the finger pushes the list back.
  Vec2 onward(float units) const { return GetParam().itemStep * -units; }
  // Reads the item's present position, so the same index gives another point once the list has
  // scrolled: item 6 is at y = -4.5 at first and at -0.5 after four units.
  Vec2 itemAt(int i) const { return content->child(static_cast<std::size_t>(i))->position().xy(); }
  Vec2 background() const { return GetParam().background; }
  Vec2 scrolled() const { return content->position().xy(); }

  GameObject* list = nullptr;
  GameObject* content = nullptr;
  ScrollView* view = nullptr;
};

TEST_P(ScrollViewTest, ADragOnTheBackgroundMovesTheListWithTheFingerAlongItsAxisOnly) {
  build();
  press(background());
  // Sideways movement that must be ignored. In the vertical case the finger ends at (1.5, 1.5),
  // outside the 2-unit-wide viewport, so the drag must also go on after the finger has left it.
  const Vec2 across = GetParam().itemStep.y != 0 ? Vec2{0.7f, 0} : Vec2{0, 0.7f};
  moveTo(background() + onward(1.5f) + across);
  EXPECT_EQ(scrolled(), onward(1.5f));
  moveTo(background() + onward(0.5f));
  EXPECT_EQ(scrolled(), onward(0.5f)) << "and back, still under the finger";
  release(background() + onward(0.5f));
  EXPECT_TRUE(pokes.entries.empty()) << "neither the floor nor a piece heard the list's drag";
  EXPECT_EQ(scrolled(), onward(0.5f)) << "the list stays where the finger left it";
}

// Eight items, four showing: the list goes four units on and none back.
TEST_P(ScrollViewTest, TheListStopsAtBothEnds) {
  build();
  press(background());
  // Ten units are asked for, but eight units of items in a window of four leave only 8 - 4 = 4 to
  // travel.
  moveTo(background() + onward(10));
  EXPECT_EQ(scrolled(), onward(4));
  moveTo(background() + onward(-10));
  EXPECT_EQ(scrolled(), onward(0));
  release(background());
  press(background());
  moveTo(background() + onward(3));
  release(background() + onward(3));
  // The first drag left the list at 3. Three more would make 6, cut to 4; a drag counted from zero
  // would end at 3 and be caught.
  press(background());
  moveTo(background() + onward(3));
  EXPECT_EQ(scrolled(), onward(4)) << "a second drag counts from where the first left it";
}

// The content starts 0.3 units short of the near edge. That position, not zero, is the lower limit
// of the scroll range, while the upper limit stays at 4.
TEST_P(ScrollViewTest, AListPutWithAMarginAtItsStartGoesBackToItsStartNoFurther) {
  build();
  const Vec2 start = onward(-0.3f);
  content->setLocalPosition({start.x, start.y, 0});
  press(background());
  moveTo(background() + onward(10));
  EXPECT_EQ(scrolled(), onward(4)) << "the far end still stops at the viewport's edge";
  release(background() + onward(10));
  press(background());
  // From 4, twenty units back would reach -16; the list has to stop at -0.3.
  moveTo(background() + onward(-20));
  EXPECT_NEAR(scrolled().x, start.x, 1e-5f);
  EXPECT_NEAR(scrolled().y, start.y, 1e-5f);
}

TEST_P(ScrollViewTest, AListThatShowsAllOfItselfDoesNotMove) {
  // Three units of items fit in a viewport of four, so there is no distance to scroll and the drag
  // has no effect.
  build(3);
  press(background());
  moveTo(background() + onward(2));
  EXPECT_EQ(scrolled(), onward(0));
}

TEST_P(ScrollViewTest, APressOnAPieceGoesToThePieceAndTheListKeepsStill) {
  build();
  const Vec2 piece = itemAt(1);
  press(piece);
  moveTo(piece + onward(2));
  // The finger is now two units from where it went down, well off item 1, yet the release still
  // goes to the item that took the press.
  release(piece + onward(2));
  EXPECT_EQ(pokes.entries, (std::vector<std::string>{"item 1 down", "item 1 up"}));
  EXPECT_EQ(scrolled(), onward(0));
}

// Item 6 lies beyond the viewport: neither it nor the list takes the press,
// which goes on to the floor.
TEST_P(ScrollViewTest, APieceOutsideTheViewportIsOutOfReach) {
  build();
  press(itemAt(6));
  EXPECT_EQ(pokes.entries, (std::vector<std::string>{"floor down"}));
  release(itemAt(6));
  pokes.entries.clear();

  press(background());
  moveTo(background() + onward(4));
  release(background() + onward(4));
  // itemAt(6) now lies within the viewport, at 4.5 - 4 = 0.5 units from its middle.
  press(itemAt(6));
  EXPECT_EQ(pokes.entries.back(), "item 6 down") << "scrolled into view, it takes presses";
}

// The cover's order of 60 beats the list's 44, so a drag that starts on it neither scrolls the
// list nor reaches the floor.
TEST_P(ScrollViewTest, SomethingDrawnAboveTheListTakesThePressFirst) {
  build();
  auto& cover = object("Cover", {background().x, background().y, 0});
  cover.addComponent<engine::SpriteRenderer>().sortingOrder = 60;
  collider(cover, {0.2f, 0.2f});
  listen(cover, "cover");
  press(background());
  moveTo(background() + onward(1));
  EXPECT_EQ(pokes.entries, (std::vector<std::string>{"cover down"}));
  EXPECT_EQ(scrolled(), onward(0));
}

TEST_P(ScrollViewTest, SwitchedOffTheListTakesNoPressAndADragUnderWayStops) {
  build();
  // With the component off, its viewport no longer catches presses, and the background press falls
  // through to the floor.
  view->setEnabled(false);
  press(background());
  moveTo(background() + onward(1));
  EXPECT_EQ(pokes.entries, (std::vector<std::string>{"floor down"}));
  EXPECT_EQ(scrolled(), onward(0));
  release(background());

  view->setEnabled(true);
  press(background());
  moveTo(background() + onward(1));
  // Switched off in mid-drag at one unit: the next move, to two units, must leave the list at one.
  view->setEnabled(false);
  moveTo(background() + onward(2));
  EXPECT_EQ(scrolled(), onward(1));
  view->setEnabled(true);
  release(background() + onward(2));
}

// The generated names end in Vertical or Horizontal; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Axes, ScrollViewTest, ::testing::ValuesIn(kAxes),
                         [](const auto& axis) { return std::string(axis.param.name); });

class ScrollViewSceneTest : public EngineFixture {
 protected:
  // Takes the ScrollView's settings by value and adds the type, so a caller passes just the fields
  // under test. Content is a child of List, while Elsewhere is a root object that serves as a
  // target outside it.
  json scene(json scrollView) {
    scrollView["type"] = "ScrollView";
    // nlohmann::json turns a braced list into an object when each element is a pair starting with
    // a string; the extra braces around the objects keep the outer lists arrays.
    return {{"objects",
             {{{"name", "List"},
               {"position", {1, 0, 0}},
               {"components", {scrollView}},
               {"children", {{{"name", "Content"}}}}},
              {{"name", "Elsewhere"}}}}};
  }
};

TEST_F(ScrollViewSceneTest, TheSceneSetsAxisViewportAndContentAndTheDumpShowsThem) {
  engine::SceneBuilder(engine).loadJson(
      scene({{"axis", "horizontal"}, {"size", {4, 2}}, {"content", "Content"}}), "list.json");
  auto* view = engine.find("/List")->getComponent<ScrollView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->axis, ScrollView::Axis::Horizontal);
  EXPECT_EQ(view->content.get(), engine.find("/List/Content"));

  json dump = engine::dumpState(engine, {});
  const json& list = dump["objects"][0];
  ASSERT_EQ(list["path"], "/List");
  // The viewport is left, bottom, right, top in world units: List stands at x = 1, so a 4 by 2
  // size spans 1 - 2 = -1 to 1 + 2 = 3 across and -1 to 1 upward.
  EXPECT_EQ(list["scrollView"], (json{{"enabled", true},
                                      {"axis", "horizontal"},
                                      {"content", "/List/Content"},
                                      {"viewport", {-1.0, -1.0, 3.0, 1.0}}}));
  // Indexing a mutable json with an absent key yields null, so this holds whether the dump leaves
  // the field out or writes null.
  EXPECT_TRUE(dump["objects"][1]["scrollView"].is_null());
}

TEST_F(ScrollViewSceneTest, AnOlderSceneWithABareScrollViewStillLoads) {
  engine::SceneBuilder(engine).loadJson(scene(json::object()), "old.json");
  auto* view = engine.find("/List")->getComponent<ScrollView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->axis, ScrollView::Axis::Vertical);
  EXPECT_FALSE(view->content);
}

TEST_F(ScrollViewSceneTest, ABadAxisOrContentOutsideTheListIsRefusedByName) {
  // An unknown axis, an object outside the list, and the list itself, which may not be its own
  // content.
  const json bad[] = {
      scene({{"axis", "diagonal"}}),
      scene({{"content", "/Elsewhere"}}),
      scene({{"content", "/List"}}),
  };
  for (const json& s : bad) {
    try {
      engine::SceneBuilder(engine).loadJson(s, "bad.json");
      ADD_FAILURE() << s.dump();
    } catch (const engine::SceneError& error) {
      EXPECT_NE(std::string(error.what()).find("List"), std::string::npos) << error.what();
    }
    // The same engine serves each round, so a leftover List would also spoil the next case.
    EXPECT_EQ(engine.find("/List"), nullptr) << "nothing of a bad file stays";
  }
}

}  // namespace
}  // namespace enginetest
