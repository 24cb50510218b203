// The kitchen as the player meets it: what the scene holds and how it is wired,
// where dirt and things lie, and every board task played with the finger from
// its button to its ending, the broom's ending with the sink left waiting; then
// the sink, the pipe under it and the fridge, played with the finger to the
// room's end, and the same in the real game by its script.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "boards/room_board.hpp"
#include "cleaning/dirt_spot.hpp"
#include "cleaning/drag.hpp"
#include "cleaning/hint_holders.hpp"
#include "cleaning/item_placement.hpp"
#include "cleaning/list_icon_drag.hpp"
#include "engine/animation.hpp"
#include "engine/fields.hpp"
#include "room_fixture.hpp"
#include "room_script.hpp"

namespace roomtest {
namespace {

using RefList = std::vector<engine::Ref<GameObject>>;

constexpr std::string_view kBoard = "/Board";
constexpr std::string_view kPanel = "/Board Canvas/grid";
constexpr std::string_view kNext = "/HUD/Next";
constexpr std::string_view kSink = "/Room/Window";
constexpr std::string_view kLoading = "/Loading";

// The play area and the floor, in world units.
constexpr float kPlayLeft = -8.5f;
constexpr float kPlayRight = 4.0f;
constexpr float kFloorTop = -1.5f;
constexpr float kFloorBottom = -5.0f;
constexpr float kScreenRight = 8.9f;

// One task of the kitchen board, as its row in the board's table names it.
struct Task {
  int number;
  std::string_view button;
  std::string_view tool;
  std::string_view targetType;  // the behaviour on each target
  std::string_view targetsField;
  std::string_view indicatorsField;
  bool item;         // dropped on the tool, not rubbed with it
  Vec2 parking;      // where the tool (or bin) goes when the task ends
  bool backToBoard;  // false for the broom, which leads on to the sink
};

const std::vector<Task> kTasks{
    {.number = 0,
     .button = "Dustbin Button",
     .tool = "/Tools/Dustbin",
     .targetType = "KitchenDustbin_childs",
     .targetsField = "Dustbin_childs",
     .indicatorsField = "DustBin_Indicator",
     .item = true,
     .parking = {13.31f, -3.75f},
     .backToBoard = true},
    {.number = 1,
     .button = "Mop Button",
     .tool = "/Tools/Mop",
     .targetType = "KitchenMopChild",
     .targetsField = "Mop_childs",
     .indicatorsField = "Mop_indicator",
     .item = false,
     .parking = {16.15f, -2.08f},
     .backToBoard = true},
    {.number = 2,
     .button = "Weber Button",
     .tool = "/Tools/weber",
     .targetType = "KitchenWeberChilds",
     .targetsField = "weber_child",
     .indicatorsField = "Web_indicator",
     .item = false,
     .parking = {13.49f, 1.44f},
     .backToBoard = true},
    {.number = 3,
     .button = "Broom Button",
     .tool = "/Tools/Broom",
     .targetType = "KitchenBroomChilds",
     .targetsField = "Broom_childs",
     .indicatorsField = "broom_indicator",
     .item = false,
     .parking = {16.15f, -2.08f},
     .backToBoard = false},
};
const Task& kBin = kTasks[0];
const Task& kMop = kTasks[1];
const Task& kBroom = kTasks[3];

std::string taskButton(const Task& task) {
  return std::string(kPanel) + "/" + std::string(task.button);
}

// Reads the object references a behaviour holds, by their scene names.
class ReferenceReader : public engine::FieldVisitor {
 public:
  void field(std::string_view, int&) override {}
  void field(std::string_view, float&) override {}
  void field(std::string_view, bool&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, Vec3&) override {}
  void field(std::string_view, engine::Color&) override {}
  void field(std::string_view name, engine::Ref<GameObject>& value) override {
    single[std::string(name)] = value.get();
  }
  void field(std::string_view name, RefList& value) override { lists[std::string(name)] = value; }
  void field(std::string_view, engine::ClipRef&) override {}
  void field(std::string_view, std::vector<engine::ClipRef>&) override {}
  void componentField(std::string_view, const engine::ComponentSlot&) override {}

  std::map<std::string, GameObject*> single;
  std::map<std::string, RefList> lists;
};

class KitchenTest : public RoomFixture {
 protected:
  void SetUp() override {
    warningSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) {
        warnings_.emplace_back(line);
      }
    });
    loadRoom(kKitchen);
    step();
  }
  void TearDown() override { engine::Log::removeSink(warningSink_); }

  static engine::Behaviour* behaviourOf(const GameObject& object, std::string_view type) {
    for (auto* behaviour : object.getComponents<engine::Behaviour>()) {
      if (behaviour->typeName() == type) {
        return behaviour;
      }
    }
    return nullptr;
  }
  ReferenceReader referencesOf(std::string_view path, std::string_view type) const {
    ReferenceReader reader;
    engine::Behaviour* behaviour = behaviourOf(at(path), type);
    if (!behaviour) {
      throw std::runtime_error(std::string(path) + " has no " + std::string(type));
    }
    behaviour->fields(reader);
    return reader;
  }
  ReferenceReader board() const { return referencesOf(kBoard, "KitchenMainGridController"); }

  bool panelShown() const { return at(kPanel).activeInHierarchy(); }
  float alphaOf(const GameObject& object) const {
    return object.getComponent<engine::SpriteRenderer>()->color.a;
  }

  // Presses the task's button and waits for its tool to arrive.
  void startTask(const Task& task) {
    clickTask(taskButton(task));
    seconds(RoomBoard::kGlideSeconds + 0.1);
  }
  void playTargets(const Task& task) {
    GameObject& tool = at(task.tool);
    for (GameObject* target : withBehaviour(task.targetType)) {
      if (task.item) {
        dropOn(*target, tool);
      } else {
        // Kitchen dirt fades in two thirds of a second of brisk rubbing.
        rub(tool, *target, 1.0);
      }
    }
  }
  void playTask(const Task& task) {
    startTask(task);
    playTargets(task);
    // The last piece's hop, the trip away and, after the broom, the loading overlay.
    seconds(task.backToBoard ? 2.2 : 3.6);
  }

  // Each thing with the outline it belongs on, from the board's two lists.
  std::vector<std::pair<GameObject*, GameObject*>> thingsAndOutlines() const {
    const ReferenceReader refs = board();
    const RefList& things = refs.lists.at("things");
    const RefList& outlines = refs.lists.at("things_shadow");
    std::vector<std::pair<GameObject*, GameObject*>> out;
    for (std::size_t i = 0; i < things.size() && i < outlines.size(); ++i) {
      out.emplace_back(things[i].get(), outlines[i].get());
    }
    return out;
  }
  void placeAllThings() {
    for (auto [thing, outline] : thingsAndOutlines()) {
      drag(grabPoint(*thing), grabPoint(*outline), 0.3);
    }
  }

  std::vector<std::string> warnings_;

 private:
  int warningSink_ = 0;
};

// --- What the scene holds --------------------------------------------------------

// The board's arrays are the scene's targets, each with its own first child as
// its hint, and the tool's holder lists exactly those hints.
TEST_F(KitchenTest, TheBoardKnowsEveryTargetWithItsHint) {
  const ReferenceReader refs = board();
  struct Holder {
    const Task& task;
    const RefList* list;
  };
  const Holder holders[] = {
      {kTasks[0], &KitchenDustbin_childs::indicator},
      {kTasks[1], &KitchenMop::indicator},
      {kTasks[2], &KitchenWeber::indicator},
      {kTasks[3], &KitchenBroom::indicator},
  };
  for (const auto& [task, list] : holders) {
    SCOPED_TRACE(std::string(task.targetsField));
    const auto targets = withBehaviour(task.targetType);
    const RefList& fieldTargets = refs.lists.at(std::string(task.targetsField));
    const RefList& fieldHints = refs.lists.at(std::string(task.indicatorsField));
    ASSERT_EQ(fieldTargets.size(), targets.size());
    ASSERT_EQ(fieldHints.size(), targets.size());
    ASSERT_EQ(list->size(), targets.size());
    EXPECT_EQ(refs.single.at(std::string(task.tool.substr(task.tool.rfind('/') + 1))),
              &at(task.tool));
    for (std::size_t i = 0; i < targets.size(); ++i) {
      GameObject* hint = fieldTargets[i]->child(0);
      ASSERT_NE(hint, nullptr) << fieldTargets[i]->path();
      EXPECT_EQ(fieldHints[i].get(), hint) << "hint " << i << " is not its target's";
      EXPECT_NE(hint->getComponent<fadeinout>(), nullptr) << hint->path();
      EXPECT_FALSE(hint->activeSelf()) << hint->path() << " shows before its task";
      EXPECT_EQ((*list)[i].get(), hint) << hint->path() << " is not held by the holder";
    }
  }
}

TEST_F(KitchenTest, EveryThingFitsOnlyItsOwnOutline) {
  const auto pairs = thingsAndOutlines();
  ASSERT_EQ(pairs.size(), 8u);
  bool breadPot = false;
  for (auto [thing, outline] : pairs) {
    SCOPED_TRACE(thing->path());
    breadPot = breadPot || thing->name() == "bread pot";
    EXPECT_EQ(referencesOf(thing->path(), "KitchenThingsPlacment").single.at("parent"), outline);
    EXPECT_EQ(thing->tag(), outline->tag());
    for (auto [other, otherOutline] : pairs) {
      if (other != thing) {
        EXPECT_NE(thing->tag(), otherOutline->tag()) << "also fits " << otherOutline->path();
      }
    }
    // The outline is the thing's own shape, drawn where the thing belongs.
    const auto thingBox = thing->getComponent<engine::SpriteRenderer>()->bounds();
    const auto outlineBox = outline->getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_FLOAT_EQ(thingBox.maxX - thingBox.minX, outlineBox.maxX - outlineBox.minX);
    EXPECT_FLOAT_EQ(thingBox.maxY - thingBox.minY, outlineBox.maxY - outlineBox.minY);
  }
  EXPECT_TRUE(breadPot) << "no thing is named \"bread pot\"";
}

// --- Where things are ------------------------------------------------------------

TEST_F(KitchenTest, DirtGarbageAndThingsLieWhereAChildLooksForThem) {
  struct Zone {
    std::string_view behaviour;
    float minX, maxX, minY, maxY;  // where each object's centre must lie
  };
  const Zone zones[] = {
      {"KitchenMopChild", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"KitchenBroomChilds", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"KitchenDustbin_childs", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      {"KitchenThingsPlacment", kPlayLeft, kPlayRight, kFloorBottom, kFloorTop},
      // Cobwebs hang high on the walls; things belong on the worktops and shelves.
      {"KitchenWeberChilds", kPlayLeft, kPlayRight, 2.0f, 5.0f},
      {"KitchenThingsShadows", kPlayLeft, kPlayRight, 0.0f, 3.5f},
  };
  for (const auto& zone : zones) {
    for (GameObject* object : withBehaviour(zone.behaviour)) {
      const Vec3 p = object->position();
      EXPECT_TRUE(p.x >= zone.minX && p.x <= zone.maxX && p.y >= zone.minY && p.y <= zone.maxY)
          << object->path() << " at (" << p.x << ", " << p.y << ")";
    }
  }
}

// Dirt is drawn above the furniture, and no loose item or waiting tool lies
// over it.
TEST_F(KitchenTest, NothingHidesTheDirt) {
  std::vector<const engine::SpriteRenderer*> dirt;
  for (std::string_view type : {"KitchenMopChild", "KitchenWeberChilds", "KitchenBroomChilds"}) {
    for (GameObject* spot : withBehaviour(type)) {
      dirt.push_back(spot->getComponent<engine::SpriteRenderer>());
    }
  }
  for (GameObject* piece : at("/Room").children()) {
    const auto* furniture = piece->getComponent<engine::SpriteRenderer>();
    for (const auto* spot : dirt) {
      if (furniture->bounds().overlaps(spot->bounds())) {
        EXPECT_LT(furniture->sortingOrder, spot->sortingOrder)
            << spot->gameObject().path() << " under " << piece->path();
      }
    }
  }
  for (std::string_view type : {"KitchenDustbin_childs", "KitchenThingsPlacment"}) {
    for (GameObject* item : withBehaviour(type)) {
      const auto box = item->getComponent<engine::SpriteRenderer>()->bounds();
      for (const auto* spot : dirt) {
        EXPECT_FALSE(box.overlaps(spot->bounds()))
            << item->path() << " covers " << spot->gameObject().path();
      }
    }
  }
  for (GameObject* tool : at("/Tools").children()) {
    EXPECT_GT(tool->getComponent<engine::SpriteRenderer>()->bounds().minX, kScreenRight)
        << tool->path() << " waits in sight";
  }
}

// While the board shows, every outline stays in view, so a child carrying a
// thing sees where it goes.
TEST_F(KitchenTest, TheBoardPanelLeavesTheOutlinesInView) {
  const auto panel = component<engine::Image>(kPanel).bounds();
  for (GameObject* outline : withBehaviour("KitchenThingsShadows")) {
    EXPECT_FALSE(panel.overlaps(outline->getComponent<engine::SpriteRenderer>()->bounds()))
        << outline->path();
  }
  for (GameObject* taskButton : at(kPanel).children()) {
    const auto box = taskButton->getComponent<engine::Button>()->bounds();
    EXPECT_GE(box.maxX - box.minX, 1.6f - 1e-4f) << taskButton->path();
    EXPECT_GE(box.maxY - box.minY, 1.6f - 1e-4f) << taskButton->path();
  }
}

// --- Playing the board -------------------------------------------------------------

TEST_F(KitchenTest, EveryTaskPlaysFromItsButtonToItsEnding) {
  EXPECT_FALSE(button(kNext).interactable);
  for (const Task& task : kTasks) {
    SCOPED_TRACE(std::string(task.button));
    ASSERT_TRUE(panelShown());
    playTask(task);
    for (GameObject* target : withBehaviour(task.targetType)) {
      if (task.item) {
        EXPECT_EQ(target->parent(), &at(task.tool)) << target->path() << " is not in the bin";
      } else {
        EXPECT_LE(alphaOf(*target), 0) << target->path();
        EXPECT_FALSE(target->getComponent<engine::BoxCollider2D>()->enabled()) << target->path();
      }
    }
    const Vec3 parked = at(task.tool).position();
    EXPECT_FLOAT_EQ(parked.x, task.parking.x);
    EXPECT_FLOAT_EQ(parked.y, task.parking.y);
    EXPECT_EQ(panelShown(), task.backToBoard);
    // The last task opens once every other one is played.
    const int count = static_cast<int>(kTasks.size());
    const bool lastOpen = task.number + 2 >= count;
    for (const Task& other : kTasks) {
      const bool last = other.number + 1 == count;
      EXPECT_EQ(button(taskButton(other)).interactable,
                other.number > task.number && (!last || lastOpen))
          << other.button;
    }
    if (task.backToBoard) {
      EXPECT_TRUE(button(kNext).interactable);
    }
  }
  EXPECT_FALSE(at(kLoading).activeSelf());
  EXPECT_TRUE(component<engine::Animator>(kSink).enabled());
  EXPECT_TRUE(collider(kSink).enabled());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// Each tool arrives in the dock strip at the right, never over the room.
TEST_F(KitchenTest, ToolsArriveInTheDockStrip) {
  for (const Task& task : kTasks) {
    SCOPED_TRACE(std::string(task.button));
    startTask(task);
    const auto toolBox = at(task.tool).getComponent<engine::SpriteRenderer>()->bounds();
    EXPECT_GE(toolBox.minX, kPlayRight);
    EXPECT_LE(toolBox.maxX, kScreenRight);
    playTargets(task);
    seconds(task.backToBoard ? 2.2 : 3.6);
  }
}

// The broom's ending shows the loading overlay and only then lets the sink
// pulse and take presses; the board stays away, whatever was done before.
TEST_F(KitchenTest, TheBroomEndsWithTheOverlayAndThenArmsTheSink) {
  playTask(kMop);
  startTask(kBroom);
  playTargets(kBroom);
  EXPECT_FALSE(collider(kSink).enabled());
  seconds(1.1);  // the broom's trip away
  EXPECT_TRUE(at(kLoading).activeSelf());
  EXPECT_FALSE(component<engine::Animator>(kSink).enabled()) << "armed while the overlay shows";
  EXPECT_FALSE(collider(kSink).enabled());
  seconds(2.1);
  EXPECT_FALSE(at(kLoading).activeSelf());
  EXPECT_TRUE(component<engine::Animator>(kSink).enabled());
  EXPECT_TRUE(collider(kSink).enabled());
  EXPECT_FALSE(panelShown()) << "the board came back after the broom";
  seconds(0.6);  // half way through the pulse
  EXPECT_GT(at(kSink).localScale().x, 1.0f) << "the sink does not pulse";
}

// --- Putting things back ---------------------------------------------------------

TEST_F(KitchenTest, ThingsSnapOntoTheirOutlinesWithTheBreadPotBehind) {
  const auto pairs = thingsAndOutlines();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    auto [thing, outline] = pairs[i];
    SCOPED_TRACE(thing->path());
    EXPECT_TRUE(thing->getComponent<engine::SpriteRenderer>()->shiny);
    drag(grabPoint(*thing), grabPoint(*outline), 0.3);
    EXPECT_EQ(thing->position(), outline->position());
    const auto* sprite = thing->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->sortingOrder, thing->name() == "bread pot" ? 3 : 4);
    EXPECT_FALSE(sprite->shiny);
    EXPECT_EQ(thing->getComponent<Drag>(), nullptr);
    EXPECT_FALSE(outline->activeSelf()) << "the kitchen hides an outline once filled";
    // A placed thing stays put when pressed again.
    drag(grabPoint(*thing), {0, -3}, 0.2);
    EXPECT_EQ(thing->position(), outline->position());
  }
  EXPECT_TRUE(panelShown());
}

// --- The close-ups -------------------------------------------------------------

constexpr std::string_view kFridge = "/Room/Fridge";
constexpr std::string_view kSinkCloseup = "/Sink Closeup";
constexpr std::string_view kSinkBoard = "/Board Canvas/Sink Board";
constexpr std::string_view kPipeCloseup = "/Pipe Closeup";
constexpr std::string_view kPipeList = "/Pipe Closeup/KitchenPipeGrid";
constexpr std::string_view kFridgeCloseup = "/Fridge Closeup";
constexpr std::string_view kEnd = "/Finale";
constexpr int kPlacedOrder = 17;  // a dish or a food on its outline

std::string under(std::string_view root, std::string_view rest) {
  return std::string(root) + "/" + std::string(rest);
}

class KitchenCloseupTest : public KitchenTest {
 protected:
  void cleanTheRoom() {
    placeAllThings();
    for (const Task& task : kTasks) {
      playTask(task);
    }
  }
  std::vector<GameObject*> childrenOf(std::string_view path) const { return at(path).children(); }

  void soapAndShower() {
    click(under(kSinkBoard, "Soap Button"));
    for (GameObject* spot : childrenOf(under(kSinkCloseup, "Foam"))) {
      rub(at(under(kSinkCloseup, "Tools/Soap")), *spot, 1.5);
    }
    click(under(kSinkBoard, "Spray Button"));
    for (GameObject* spot : childrenOf(under(kSinkCloseup, "Dirt"))) {
      rub(at(under(kSinkCloseup, "Tools/Shower")), *spot, 1.5);
    }
  }
  // Each thing of a close-up onto the outline of its name.
  void putAway(std::string_view things, std::string_view outlines) {
    for (GameObject* thing : childrenOf(things)) {
      drag(grabPoint(*thing), at(under(outlines, thing->name())).position().xy(), 0.4);
    }
  }
  // A piece is placed once its dummy has been on its slot for a frame.
  void fitPiece(GameObject& icon) {
    const Vec2 from = grabPoint(icon);
    const Vec2 to = at(under(kPipeCloseup, "Slots/" + icon.name())).position().xy();
    press(from);
    glide(from, to, 0.4);
    moveTo(to);
    moveTo(to);
    release();
  }
  void fitThePipe() {
    for (GameObject* icon : childrenOf(kPipeList)) {
      fitPiece(*icon);
    }
  }
  void openThePipe() {
    cleanTheRoom();
    tap(kSink);
    soapAndShower();
    putAway(under(kSinkCloseup, "Tray"), under(kSinkCloseup, "Outlines"));
    seconds(PlacementBehaviour::kCloseDelay + 0.1);
  }
};

TEST_F(KitchenCloseupTest, PlaysFromTheFirstTaskThroughSinkPipeAndFridgeToTheEnd) {
  cleanTheRoom();
  ASSERT_TRUE(collider(kSink).enabled());
  EXPECT_FALSE(collider(kFridge).enabled()) << "the fridge waits for the pipe";

  tap(kSink);
  EXPECT_TRUE(at(kSinkCloseup).activeSelf());
  EXPECT_TRUE(at(kSinkBoard).activeSelf());
  EXPECT_FALSE(collider(kSink).enabled()) << "opened once";
  EXPECT_TRUE(button(under(kSinkBoard, "Soap Button")).interactable);
  EXPECT_FALSE(button(under(kSinkBoard, "Spray Button")).interactable);

  soapAndShower();
  EXPECT_FALSE(at(kSinkBoard).activeSelf());
  EXPECT_TRUE(at(under(kSinkCloseup, "Tray")).activeSelf());
  EXPECT_TRUE(at(under(kSinkCloseup, "Outlines")).activeSelf());
  for (GameObject* spot : childrenOf(under(kSinkCloseup, "Foam"))) {
    EXPECT_LT(sprite(spot->path()).color.a, 1e-3f) << spot->path() << " foam left";
  }
  putAway(under(kSinkCloseup, "Tray"), under(kSinkCloseup, "Outlines"));
  for (GameObject* dish : childrenOf(under(kSinkCloseup, "Tray"))) {
    const Vec3 outline = at(under(kSinkCloseup, "Outlines/" + dish->name())).position();
    EXPECT_LT(engine::distance(dish->position(), outline), 1e-4f) << dish->path();
    EXPECT_EQ(sprite(dish->path()).sortingOrder, kPlacedOrder);
  }
  EXPECT_FALSE(at(kPipeCloseup).activeSelf()) << "the sink stays a moment";
  seconds(PlacementBehaviour::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kSinkCloseup).activeSelf());
  ASSERT_TRUE(at(kPipeCloseup).activeSelf());
  EXPECT_TRUE(at(under(kPipeCloseup, "Drip")).activeSelf());

  fitThePipe();
  for (GameObject* slot : childrenOf(under(kPipeCloseup, "Slots"))) {
    EXPECT_TRUE(slot->child(0)->activeInHierarchy()) << slot->path() << " has no piece";
  }
  EXPECT_TRUE(at(under(kPipeCloseup, "Drip")).activeSelf()) << "the drip stops with the close-up";
  seconds(DumoDrag::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kPipeCloseup).activeSelf());
  EXPECT_FALSE(at(under(kPipeCloseup, "Drip")).activeSelf());
  ASSERT_TRUE(collider(kFridge).enabled());
  EXPECT_TRUE(component<engine::Animator>(kFridge).enabled());
  seconds(0.6);
  EXPECT_GT(at(kFridge).localScale().x, 1.0f) << "the fridge does not pulse";

  tap(kFridge);
  EXPECT_TRUE(at(kFridgeCloseup).activeSelf());
  EXPECT_FALSE(collider(kFridge).enabled());
  EXPECT_EQ(at(kFridge).localScale(), (Vec3{1, 1, 1}));
  putAway(under(kFridgeCloseup, "Food"), under(kFridgeCloseup, "Outlines"));
  for (GameObject* food : childrenOf(under(kFridgeCloseup, "Food"))) {
    const Vec3 outline = at(under(kFridgeCloseup, "Outlines/" + food->name())).position();
    EXPECT_LT(engine::distance(food->position(), outline), 1e-4f) << food->path();
  }
  EXPECT_FALSE(at(kEnd).activeSelf());
  seconds(PlacementBehaviour::kCloseDelay + 0.1);
  EXPECT_FALSE(at(kFridgeCloseup).activeSelf());
  EXPECT_TRUE(at(kEnd).activeInHierarchy());
  EXPECT_TRUE(warnings_.empty()) << warnings_.front();
}

// The soap comes first: the shower's button stays shut until the fourth spot
// is foamed, and pressing it early does nothing.
TEST_F(KitchenCloseupTest, TheShowerWaitsForTheSoap) {
  cleanTheRoom();
  tap(kSink);
  click(under(kSinkBoard, "Spray Button"));
  EXPECT_FALSE(at(under(kSinkCloseup, "Tools/Shower")).activeSelf());
  click(under(kSinkBoard, "Soap Button"));
  EXPECT_FALSE(button(under(kSinkBoard, "Soap Button")).interactable);
  const auto foam = childrenOf(under(kSinkCloseup, "Foam"));
  for (std::size_t i = 0; i + 1 < foam.size(); ++i) {
    rub(at(under(kSinkCloseup, "Tools/Soap")), *foam[i], 1.5);
  }
  EXPECT_FALSE(button(under(kSinkBoard, "Spray Button")).interactable);
  rub(at(under(kSinkCloseup, "Tools/Soap")), *foam.back(), 1.5);
  EXPECT_TRUE(button(under(kSinkBoard, "Spray Button")).interactable);
  EXPECT_FALSE(at(under(kSinkCloseup, "Tools/Soap")).activeSelf());
}

// A piece let go away from its slot goes back into the list; its slot hides.
TEST_F(KitchenCloseupTest, APieceDroppedAwayFromItsSlotGoesBackToTheList) {
  openThePipe();
  GameObject& icon = *childrenOf(kPipeList).front();
  const Vec3 home = icon.position();
  const Vec2 from = grabPoint(icon);
  press(from);
  glide(from, {0, 1.8f}, 0.3);
  GameObject& slot = at(under(kPipeCloseup, "Slots/" + icon.name()));
  EXPECT_TRUE(slot.activeSelf()) << "the slot shows while its piece is held";
  release();
  EXPECT_EQ(icon.position(), home);
  EXPECT_FALSE(slot.activeSelf());
  EXPECT_EQ(DumoDrag::counter, 0);
  fitPiece(icon);
  EXPECT_EQ(DumoDrag::counter, 1);
}

// The fridge's things count from 0 again: the sink's count went back with its
// close-up, so seven foods, not fewer, close the fridge.
TEST_F(KitchenCloseupTest, TheFridgeCountsItsOwnSevenFoods) {
  openThePipe();
  fitThePipe();
  seconds(DumoDrag::kCloseDelay + 0.1);
  tap(kFridge);
  const auto food = childrenOf(under(kFridgeCloseup, "Food"));
  for (std::size_t i = 0; i + 1 < food.size(); ++i) {
    drag(grabPoint(*food[i]),
         at(under(kFridgeCloseup, "Outlines/" + food[i]->name())).position().xy(), 0.4);
  }
  seconds(PlacementBehaviour::kCloseDelay + 0.1);
  EXPECT_TRUE(at(kFridgeCloseup).activeSelf()) << "closed before the seventh food";
  EXPECT_FALSE(at(kEnd).activeSelf());
}

// The room's loose things lie below the close-ups' dim: a thing left lying
// about is neither seen over the sink nor taken through it.
TEST_F(KitchenCloseupTest, ThingsLeftInTheRoomWaitUnderTheCloseup) {
  for (const Task& task : kTasks) {
    playTask(task);
  }
  tap(kSink);
  GameObject& thing = *thingsAndOutlines().front().first;
  GameObject& outline = *thingsAndOutlines().front().second;
  const Vec3 lying = thing.position();
  drag(grabPoint(thing), grabPoint(outline), 0.3);
  EXPECT_EQ(thing.position(), lying);
  EXPECT_NE(thing.getComponent<Drag>(), nullptr);
}

// Everything a finger takes is at least 1.6 units across, the close-ups keep
// their content inside the panel, and what is placed lies above the tray.
TEST_F(KitchenCloseupTest, TheCloseupsAreLaidOutForSmallFingers) {
  for (std::string_view root : {kSinkCloseup, kPipeCloseup, kFridgeCloseup}) {
    at(root).setActive(true);
  }
  at(under(kSinkCloseup, "Tray")).setActive(true);
  at(under(kSinkCloseup, "Outlines")).setActive(true);
  at(kSinkBoard).setActive(true);
  step();
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    const std::string path = object->path();
    const bool inCloseup = path.starts_with(kSinkCloseup) || path.starts_with(kPipeCloseup) ||
                           path.starts_with(kFridgeCloseup);
    if (!inCloseup) {
      continue;
    }
    const auto* grab = object->getComponent<engine::BoxCollider2D>();
    const bool taken = object->getComponent<Drag>() || object->getComponent<DumoDrag>();
    if (taken) {
      EXPECT_GE(std::min(grab->bounds().width(), grab->bounds().height()), 1.6f - 1e-4f) << path;
    }
    const auto* drawn = object->getComponent<engine::SpriteRenderer>();
    const bool frame = object->name() == "Dim" || object->name() == "Panel";
    if (drawn && !frame && object->activeInHierarchy()) {
      const auto box = drawn->bounds();
      EXPECT_TRUE(box.minX >= -7.1f && box.maxX <= 7.1f && box.minY >= -4.5f && box.maxY <= 2.5f)
          << path << " leaves the panel";
    }
  }
  for (GameObject* button : childrenOf(kSinkBoard)) {
    const auto box = button->getComponent<engine::Button>()->bounds();
    EXPECT_GE(std::min(box.width(), box.height()), 1.6f - 1e-4f) << button->path();
  }
  // The sink's and the fridge's things lie above their trays once placed and
  // below the hints and tools; the room's loose things lie below the dim.
  EXPECT_LT(sprite(under(kSinkCloseup, "Tray")).sortingOrder, kPlacedOrder);
  EXPECT_LT(sprite(under(kFridgeCloseup, "Fridge")).sortingOrder, kPlacedOrder);
  for (std::string_view root : {kSinkCloseup, kFridgeCloseup}) {
    for (std::string_view part : {"Dim", "Panel"}) {
      EXPECT_LT(sprite(under(root, part)).sortingOrder, kPlacedOrder) << root << "/" << part;
    }
  }
  const int dim = sprite(under(kSinkCloseup, "Dim")).sortingOrder;
  for (GameObject* thing : withBehaviour("KitchenThingsPlacment")) {
    EXPECT_LT(sprite(thing->path()).sortingOrder, dim) << thing->path();
  }
  for (GameObject* outline : withBehaviour("KitchenThingsShadows")) {
    EXPECT_LT(sprite(outline->path()).sortingOrder, dim) << outline->path();
  }
}

// --- The real game, played by its script ---------------------------------------

// The script kept beside these tests plays the whole kitchen in the real
// binary: its first dump shows the room clean and the sink waiting, its last
// one the three close-ups done and the next button glowing.
TEST(KitchenScript, PlaysEveryTaskAndTheThreeCloseUpsInTheRealGame) {
  std::vector<std::map<std::string, nlohmann::json>> dumps;
  for (const nlohmann::json& dump : playRoomScript(kKitchen, "kitchen-all-tasks.txt")) {
    auto& byPath = dumps.emplace_back();
    for (const auto& object : dump.at("objects")) {
      byPath[object.at("path")] = object;
    }
  }
  ASSERT_EQ(dumps.size(), 2u);
  const auto shown = [](const std::map<std::string, nlohmann::json>& dump, std::string_view path) {
    return dump.at(std::string(path)).at("activeInHierarchy").get<bool>();
  };
  const auto position = [](const nlohmann::json& object) {
    return Vec2{object.at("position").at(0).get<float>(), object.at("position").at(1).get<float>()};
  };

  const auto& before = dumps.front();
  for (const auto& [path, object] : before) {
    for (const auto& behaviour : object.at("behaviours")) {
      const std::string type = behaviour.at("type");
      if (type == "KitchenMopChild" || type == "KitchenWeberChilds" ||
          type == "KitchenBroomChilds") {
        EXPECT_LE(object.at("sprite").at("alpha").get<float>(), 0) << path;
      }
    }
  }
  EXPECT_TRUE(before.at(std::string(kSink)).at("collider").at("enabled").get<bool>());
  EXPECT_FALSE(before.at(std::string(kFridge)).at("collider").at("enabled").get<bool>());
  EXPECT_FALSE(shown(before, kSinkCloseup));

  const auto& after = dumps.back();
  for (std::string_view root : {kSinkCloseup, kPipeCloseup, kFridgeCloseup}) {
    EXPECT_FALSE(shown(after, root)) << root;
  }
  EXPECT_TRUE(shown(after, kEnd));
  EXPECT_FALSE(after.at(std::string(kSink)).at("collider").at("enabled").get<bool>());
  EXPECT_FALSE(after.at(std::string(kFridge)).at("collider").at("enabled").get<bool>());
  EXPECT_FALSE(after.at(under(kPipeCloseup, "Drip")).at("active").get<bool>());
  int placed = 0;
  for (const auto& [path, object] : after) {
    for (std::string_view things : {"/Sink Closeup/Tray/", "/Fridge Closeup/Food/"}) {
      if (path.starts_with(things)) {
        const std::string outline =
            path.substr(0, path.find('/', 1)) + "/Outlines/" + path.substr(things.size());
        const Vec2 home = position(after.at(outline));
        EXPECT_NEAR(position(object).x, home.x, 1e-4) << path;
        EXPECT_NEAR(position(object).y, home.y, 1e-4) << path;
        EXPECT_EQ(object.at("sprite").at("sortingOrder").get<int>(), 17) << path;
        ++placed;
      }
    }
    if (path.starts_with("/Pipe Closeup/Slots/") && path.ends_with("/Piece")) {
      EXPECT_TRUE(object.at("active").get<bool>()) << path;
      ++placed;
    }
  }
  EXPECT_EQ(placed, 21);
}

}  // namespace
}  // namespace roomtest
