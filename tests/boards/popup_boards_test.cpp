// The close-ups' task boards (the bedroom window's, the kitchen sink's, the
// toilet's) and the three behaviours that end a board panel's entrance.

#include "boards/popup_boards.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cleaning/closeup_fixture.hpp"
#include "engine/animation.hpp"
#include "engine/components.hpp"
#include "feedback/motion_helpers.hpp"

namespace popupboardtest {
namespace {

using closeuptest::CloseupFixture;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using holdertest::RefList;

using MakeBoard = PopupBoard& (*)(GameObject&);

template <class T>
PopupBoard& board(GameObject& o) {
  return o.addComponent<T>();
}

// A step's scene fields: its tool, and a list of targets or a single one.
struct StepFields {
  const char* tool;
  const char* targets = nullptr;
  const char* target = nullptr;
};

struct BoardCase {
  const char* name;
  MakeBoard make;
  const char* buttons;
  const char* operation;
  std::vector<StepFields> steps;
  bool armsTool;  // the toilet board only shows the tool
};

const BoardCase kWindowBoard{"PopUpGrid",
                             &board<PopUpGrid>,
                             "btns",
                             "OnClickBtn",
                             {{"weber", "weber_child"},
                              {"spray", "spray_childs"},
                              {"Soap", "Soap_childs"},
                              {"Duster", "Duster_childs"}},
                             true};
const BoardCase kSinkBoard{"KitchenPopGrid",
                           &board<KitchenPopGrid>,
                           "btns",
                           "OnClickGrid",
                           {{"Spray", "Spray_childs"}, {"Soap", "Saop_child"}},
                           true};
const BoardCase kToiletBoard{"ToiletCleaningGrid",
                             &board<ToiletCleaningGrid>,
                             "btn",
                             "OnClick",
                             {{"GermRemover"},
                              {"duster", nullptr, "duster_dust"},
                              {"harpic"},
                              {"stick", nullptr, "toiletdust"},
                              {"spray"}},
                             false};
const std::vector<const BoardCase*> kBoards{&kWindowBoard, &kSinkBoard, &kToiletBoard};

constexpr int kListedTargets = 2;

Vec2 buttonAt(std::size_t n) {
  return {-8.0f + 2.0f * static_cast<float>(n), 4};
}

// A close-up with its board panel: a button per step bound to the board's
// operation, each step's tool hidden where the scene placed it (shut: neither
// draggable nor touchable) and its targets shut. The scene holds every button
// pressable, or (`buttonsWait`) none, as the toilet's scene does.
class PopupBoardFixture : public CloseupFixture {
 protected:
  const BoardCase* c = nullptr;
  GameObject* panel = nullptr;
  PopupBoard* behaviour = nullptr;
  std::vector<GameObject*> buttons;
  std::vector<GameObject*> tools;
  std::vector<std::vector<GameObject*>> targets;  // per step

  void build(const BoardCase& board, bool buttonsWait = false) {
    c = &board;
    panel = &object("Board");
    behaviour = &board.make(*panel);
    RefList list;
    for (std::size_t n = 0; n < board.steps.size(); ++n) {
      auto& b = boardButton("Button " + std::to_string(n), buttonAt(n), !buttonsWait, panel,
                            board.operation, static_cast<int>(n));
      buttons.push_back(&b);
      list.emplace_back(&b);
      buildStep(n);
    }
    wire(*behaviour, board.buttons, list);
  }

  void buildStep(std::size_t n) {
    const StepFields& fields = c->steps[n];
    const float x = -6.0f + 3.0f * static_cast<float>(n);
    auto& tool = pickable(std::string("Tool ") + fields.tool, {x, -3, 0}, 5);
    tool.addComponent<Drag>().setEnabled(false);
    engine::setColliderEnabled(tool, false);
    tool.setActive(false);
    wire(*behaviour, fields.tool, tool);
    tools.push_back(&tool);
    targets.emplace_back();
    const int count = fields.targets ? kListedTargets : fields.target ? 1 : 0;
    RefList list;
    for (int i = 0; i < count; ++i) {
      auto& t = pickable("Target " + std::to_string(n) + "." + std::to_string(i),
                         {x + static_cast<float>(i), 0, 0});
      engine::setColliderEnabled(t, false);
      targets.back().push_back(&t);
      list.emplace_back(&t);
    }
    if (fields.targets) {
      wire(*behaviour, fields.targets, list);
    } else if (fields.target) {
      wire(*behaviour, fields.target, *targets.back().front());
    }
  }

  // No step has begun: every tool hidden and shut, every target shut.
  void expectNoStepBegun() {
    for (std::size_t n = 0; n < tools.size(); ++n) {
      EXPECT_FALSE(tools[n]->activeSelf()) << n;
      EXPECT_FALSE(draggable(*tools[n])) << n;
      for (GameObject* t : targets[n]) {
        EXPECT_FALSE(colliderOn(*t)) << t->name();
      }
    }
  }
};

// --- Every step of every board --------------------------------------------------

struct StepOfBoard {
  const BoardCase* board;
  std::size_t n;
};

void PrintTo(const StepOfBoard& s, std::ostream* out) {
  *out << s.board->name << " step " << s.n;
}

std::vector<StepOfBoard> everyStep() {
  std::vector<StepOfBoard> all;
  for (const BoardCase* b : kBoards) {
    for (std::size_t n = 0; n < b->steps.size(); ++n) {
      all.push_back({b, n});
    }
  }
  return all;
}

std::string stepName(const ::testing::TestParamInfo<StepOfBoard>& info) {
  return std::string(info.param.board->name) + "_" + std::to_string(info.param.n);
}

class PopupBoardStepTest : public PopupBoardFixture,
                           public ::testing::WithParamInterface<StepOfBoard> {};

// The step's button is pressable here as the close-up's cleaning would leave
// it when the step before has ended, and it pulses.
TEST_P(PopupBoardStepTest, TheButtonShowsItsToolArmsOnlyItsTargetsAndIsSpent) {
  const std::size_t n = GetParam().n;
  build(*GetParam().board);
  step();
  engine::setInteractable(*buttons[n], true);
  buttons[n]->getComponent<ScaleBtnEffect>()->startTween();
  seconds(0.3);
  tap(buttonAt(n));

  EXPECT_FALSE(interactable(*buttons[n]));
  for (std::size_t m = 0; m < tools.size(); ++m) {
    SCOPED_TRACE("step " + std::to_string(m));
    const bool begun = m == n;
    EXPECT_EQ(tools[m]->activeSelf(), begun);
    EXPECT_EQ(draggable(*tools[m]), begun && c->armsTool);
    EXPECT_EQ(colliderOn(*tools[m]), begun && c->armsTool);
    for (GameObject* t : targets[m]) {
      EXPECT_EQ(colliderOn(*t), begun) << t->name();
    }
  }
  EXPECT_EQ(tools[n]->position(), Vec3(-6.0f + 3.0f * static_cast<float>(n), -3, 0))
      << "the tool stays where the scene put it";
  if (!c->armsTool) {
    EXPECT_FALSE(breathing(*buttons[n]));
    EXPECT_EQ(buttons[n]->localScale(), Vec3(1, 1, 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, PopupBoardStepTest, ::testing::ValuesIn(everyStep()), stepName);

class PopupBoardTest : public PopupBoardFixture,
                       public ::testing::WithParamInterface<const BoardCase*> {};

void PrintTo(const BoardCase* c, std::ostream* out) {
  *out << c->name;
}

std::string boardName(const ::testing::TestParamInfo<const BoardCase*>& info) {
  return info.param->name;
}

TEST_P(PopupBoardTest, AStepNumberOutsideTheBoardDoesNothing) {
  build(*GetParam());
  step();
  std::vector<bool> before;
  for (GameObject* b : buttons) {
    before.push_back(interactable(*b));
  }
  const int size = static_cast<int>(GetParam()->steps.size());
  for (int n : {-1, size, 99}) {
    EXPECT_TRUE(behaviour->invoke(GetParam()->operation, n)) << n;
  }
  step();
  expectNoStepBegun();
  for (std::size_t n = 0; n < buttons.size(); ++n) {
    EXPECT_EQ(interactable(*buttons[n]), before[n]) << n;
  }
}

TEST_P(PopupBoardTest, ASpentButtonCannotBeginItsStepAgain) {
  build(*GetParam());
  step();
  engine::setInteractable(*buttons[0], true);
  tap(buttonAt(0));
  // The step's tool is used up and put away by its cleaning.
  tools[0]->setActive(false);
  tap(buttonAt(0));
  EXPECT_FALSE(tools[0]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Boards, PopupBoardTest, ::testing::ValuesIn(kBoards), boardName);

// --- How each board starts ---------------------------------------------------

// Out of order is impossible: only the first step can begin, and the later
// buttons wait for the window's cleaning to open them, even after step 0.
TEST_F(PopupBoardFixture, TheWindowBoardLetsOnlyItsFirstStepBegin) {
  build(kWindowBoard);
  step();
  EXPECT_TRUE(interactable(*buttons[0]));
  for (std::size_t n = 1; n < buttons.size(); ++n) {
    EXPECT_FALSE(interactable(*buttons[n])) << n;
    tap(buttonAt(n));
  }
  expectNoStepBegun();

  tap(buttonAt(0));
  for (std::size_t n = 1; n < buttons.size(); ++n) {
    EXPECT_FALSE(interactable(*buttons[n])) << n;
    tap(buttonAt(n));
    EXPECT_FALSE(tools[n]->activeSelf()) << n;
  }
}

TEST_F(PopupBoardFixture, TheSinkBoardLeavesItsButtonsAsTheSceneSetThem) {
  build(kSinkBoard);
  engine::setInteractable(*buttons[1], false);
  seconds(3);
  EXPECT_TRUE(interactable(*buttons[0]));
  EXPECT_FALSE(interactable(*buttons[1]));
  EXPECT_FALSE(breathing(*buttons[0]));
}

// The scene holds every toilet button; 2 s after the board first shows, the
// first one opens and pulses, and it pulses until it is pressed.
TEST_F(PopupBoardFixture, TheToiletBoardOpensItsFirstButtonTwoSecondsAfterItShows) {
  build(kToiletBoard, true);
  panel->setActive(false);
  seconds(3);  // the close-up is still shut: the board has not started
  EXPECT_FALSE(interactable(*buttons[0]));

  panel->setActive(true);
  seconds(1.9);
  EXPECT_FALSE(interactable(*buttons[0]));
  EXPECT_FALSE(breathing(*buttons[0]));
  tap(buttonAt(0));
  expectNoStepBegun();

  seconds(0.1);
  EXPECT_TRUE(interactable(*buttons[0]));
  EXPECT_TRUE(breathing(*buttons[0]));
  seconds(6);
  EXPECT_TRUE(breathing(*buttons[0]));
  EXPECT_LT(buttons[0]->localScale().x, 1.0f);  // mid-breath, shrunk below rest

  tap(buttonAt(0));
  EXPECT_TRUE(tools[0]->activeSelf());
  EXPECT_FALSE(breathing(*buttons[0]));
  EXPECT_EQ(buttons[0]->localScale(), Vec3(1, 1, 1));
}

TEST_F(PopupBoardFixture, TheToiletBoardLetsNoLaterStepBeginOutOfOrder) {
  build(kToiletBoard, true);
  seconds(2.5);
  for (std::size_t n = 1; n < buttons.size(); ++n) {
    EXPECT_FALSE(interactable(*buttons[n])) << n;
    EXPECT_FALSE(breathing(*buttons[n])) << n;
    tap(buttonAt(n));
  }
  expectNoStepBegun();
  tap(buttonAt(0));
  for (std::size_t n = 1; n < buttons.size(); ++n) {
    tap(buttonAt(n));
    EXPECT_FALSE(tools[n]->activeSelf()) << n;
    for (GameObject* t : targets[n]) {
      EXPECT_FALSE(colliderOn(*t)) << t->name();
    }
  }
}

// --- Picking up the sink's things ----------------------------------------------

TEST_F(PopupBoardFixture, TheSinkBoardOpensEachThingAndItsOutlineOnly) {
  build(kSinkBoard);
  RefList things;
  RefList outlines;
  constexpr int kThings = 2;
  for (int i = 0; i <= kThings; ++i) {  // one outline more than things
    auto& outline = pickable("Outline " + std::to_string(i), {static_cast<float>(i), 2, 0});
    engine::setColliderEnabled(outline, false);
    outlines.emplace_back(&outline);
    if (i < kThings) {
      auto& thing = pickable("Thing " + std::to_string(i), {static_cast<float>(i), -1, 0});
      thing.addComponent<Drag>().setEnabled(false);
      engine::setColliderEnabled(thing, false);
      things.emplace_back(&thing);
    }
  }
  wire(*behaviour, "things", things);
  wire(*behaviour, "things_shadow", outlines);
  step();
  EXPECT_TRUE(behaviour->invoke("PickUpThings"));
  for (int i = 0; i < kThings; ++i) {
    EXPECT_TRUE(draggable(*things[i])) << i;
    EXPECT_TRUE(colliderOn(*things[i])) << i;
    EXPECT_TRUE(colliderOn(*outlines[i])) << i;
    EXPECT_FALSE(things[i]->getComponent<engine::SpriteRenderer>()->shiny) << i;
  }
  EXPECT_FALSE(colliderOn(*outlines[kThings])) << "an outline without a thing stays shut";
  expectNoStepBegun();
}

// --- The end of a panel's entrance ---------------------------------------------

struct EntranceCase {
  const char* name;
  void (*make)(GameObject&);
  const char* operation;
};

template <class T>
void entrance(GameObject& o) {
  o.addComponent<T>();
}

const std::vector<EntranceCase> kEntrances{
    {"Grid", &entrance<Grid>, "compeleteAnime"},
    {"Grid1", &entrance<Grid1>, "compeleteAnime"},
    {"DinningPopGridController", &entrance<DinningPopGridController>, "OnCompelete"},
};

void PrintTo(const EntranceCase& c, std::ostream* out) {
  *out << c.name;
}

class EntranceTest : public CloseupFixture, public ::testing::WithParamInterface<EntranceCase> {};

// A looping entrance too: the end event stops it before it starts over.
TEST_P(EntranceTest, ThePanelStaysInTheLastPoseOfItsEntrance) {
  for (bool loops : {false, true}) {
    SCOPED_TRACE(loops ? "looping" : "played once");
    auto& panel = object("Panel");
    GetParam().make(panel);
    auto& animator = panel.addComponent<engine::Animator>();
    animator.clip = endingIn(0.5f, GetParam().operation);
    animator.clip.loop = loops;
    animator.clip.curves.push_back(
        {engine::AnimationCurve::Property::LocalScale, {{0, {0, 0, 1}}, {0.5f, {1, 1, 1}}}});
    seconds(0.3);
    EXPECT_TRUE(animator.enabled());
    seconds(1);
    EXPECT_FALSE(animator.enabled());
    EXPECT_EQ(panel.localScale(), Vec3(1, 1, 1));
  }
}

std::string entranceName(const ::testing::TestParamInfo<EntranceCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Panels, EntranceTest, ::testing::ValuesIn(kEntrances), entranceName);

}  // namespace
}  // namespace popupboardtest
