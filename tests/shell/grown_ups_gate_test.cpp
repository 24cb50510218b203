// The grown-ups' gate on a fixture scene: what opens a link and what does
// not, the questions it asks, and a check of the game's sources that no link
// leaves the game around it.

#include "ads/grown_ups_gate.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/services.hpp"
#include "feedback/scene_files.hpp"
#include "support/gate_fixture.hpp"

namespace {

using nlohmann::json;

constexpr const char* kLink = "https://store.example/details?id=com.example.app";

// Each test runs a one-scene engine holding just the gate object. Links the gate lets through land
// in `services.openedUrls` instead of a browser, so the tests judge the gate by that list.
class GrownUpsGateTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the engine already has its options when scene 0,
  // the only one, is loaded.
  GrownUpsGateTest() { game.loadSceneNow(0); }

  GrownUpsGate& gate() { return *game.find("/Gate")->getComponent<GrownUpsGate>(); }
  std::string question() {
    return game.find("/Gate/Panel/Question")->getComponent<engine::Text>()->text;
  }
  std::string shownAnswer() {
    return game.find("/Gate/Panel/Answer")->getComponent<engine::Text>()->text;
  }

  // Declaration order matters from here down: `options` writes the scene through `files` and
  // points at `services`, and `game` is built from `options`. Destruction runs backwards, so the
  // engine goes before the services it points to.
  feedbacktest::SceneFiles files{"gate"};
  engine::RecordingServices services;
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.sceneFiles = files.write({json{{"objects", json::array({gatetest::gateObject()})}}});
    o.services = &services;
    return o;
  }();
  engine::Engine game{options};
};

// What a grown-up (or a child) does once the gate asks, and whether the link opens.
struct Attempt {
  const char* name;
  std::function<void(GrownUpsGate&)> act;
  bool opens;
  // Whether the gate is still asking after `act`; a wrong answer closes it just as a right one
  // does.
  bool staysOpen;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Attempt& a, std::ostream* os) {
  *os << a.name;
}

class GateAttemptTest : public GrownUpsGateTest, public ::testing::WithParamInterface<Attempt> {};

TEST_P(GateAttemptTest, OnlyTheRightAnswerOpensTheLinkThatAsked) {
  gate().ask(kLink);
  GetParam().act(gate());
  EXPECT_EQ(services.openedUrls.empty(), !GetParam().opens);
  if (GetParam().opens) {
    // Comparing the whole list also proves that the link opened exactly once.
    EXPECT_EQ(services.openedUrls, std::vector<std::string>{kLink});
  }
  EXPECT_EQ(gate().isOpen(), GetParam().staysOpen);
  if (!GetParam().staysOpen) {
    // A closed gate must not keep its link, or a later answer could still open it.
    EXPECT_EQ(gate().waitingLink(), "");
  }
}

// The factors run from 3 to 9, so a right answer lies between 9 and 81 and the wrong one, one
// less, between 8 and 80: both fit the two digits the gate takes.
INSTANTIATE_TEST_SUITE_P(
    Attempts, GateAttemptTest,
    ::testing::Values(
        Attempt{.name = "RightAnswer",
                .act = [](GrownUpsGate& g) { gatetest::answer(g, gatetest::rightAnswer(g)); },
                .opens = true,
                .staysOpen = false},
        Attempt{.name = "WrongAnswer",
                .act = [](GrownUpsGate& g) { gatetest::answer(g, gatetest::rightAnswer(g) - 1); },
                .opens = false,
                .staysOpen = false},
        Attempt{.name = "CloseButton",
                .act = [](GrownUpsGate& g) { g.Close(); },
                .opens = false,
                .staysOpen = false},
        Attempt{.name = "AnswerKeyWithNothingTyped",
                .act = [](GrownUpsGate& g) { g.Answer(); },
                .opens = false,
                .staysOpen = true},
        Attempt{.name = "TypoErased",
                .act =
                    [](GrownUpsGate& g) {
                      // A 0 that survived the erasing would hold one of the two places and spoil
                      // the answer typed next.
                      g.Digit(0);
                      g.Erase();
                      gatetest::answer(g, gatetest::rightAnswer(g));
                    },
                .opens = true,
                .staysOpen = false},
        Attempt{.name = "DigitsBeyondTheLongestAnswerAreIgnored",
                .act =
                    [](GrownUpsGate& g) {
                      for (int digit : {1, 2, 3, 4}) {
                        g.Digit(digit);
                      }
                      // Keys 1 and 2 fill both places, so 3 and 4 are dropped rather than pushing
                      // out earlier digits.
                      EXPECT_EQ(g.typed(), "12");
                      g.Close();
                    },
                .opens = false,
                .staysOpen = false},
        Attempt{.name = "KeysOutOfRangeAreIgnored",
                .act =
                    [](GrownUpsGate& g) {
                      // -1 and 10 are the nearest values outside the keys 0 to 9.
                      g.Digit(-1);
                      g.Digit(10);
                      EXPECT_EQ(g.typed(), "");
                      gatetest::answer(g, gatetest::rightAnswer(g));
                    },
                .opens = true,
                .staysOpen = false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GrownUpsGateTest, EveryOpeningAsksANewQuestionOfTwoNumbersFromThreeToNine) {
  std::set<std::pair<int, int>> seen;
  // No factor is below 3, so this start value cannot equal the first question.
  std::pair<int, int> last{0, 0};
  for (int time = 0; time < 60; ++time) {
    ads::openLinkForGrownUps(game, kLink);
    const std::pair<int, int> asked{gate().firstFactor(), gate().secondFactor()};
    EXPECT_NE(asked, last) << "the same question twice in a row";
    for (int factor : {asked.first, asked.second}) {
      EXPECT_GE(factor, 3);
      EXPECT_LE(factor, 9);
    }
    EXPECT_EQ(question(), "What is " + std::string(ads::numberInWords(asked.first)) + " times " +
                              std::string(ads::numberInWords(asked.second)) + "?");
    EXPECT_EQ(shownAnswer(), "?");
    seen.insert(asked);
    last = asked;
    gate().Close();
  }
  // Ordered pairs of 3 to 9 give 7 x 7 = 49 questions. Sixty even draws would show about 35 of
  // them, so 15 leaves wide room for chance while still catching a gate that cycles through a few.
  EXPECT_GT(seen.size(), 15u);
  EXPECT_TRUE(services.openedUrls.empty());
}

TEST_F(GrownUpsGateTest, TheTypedDigitsShowAndALaterLinkReplacesTheWaitingOne) {
  ads::openLinkForGrownUps(game, "https://first.example/");
  gate().Digit(4);
  EXPECT_EQ(shownAnswer(), "4");
  // Asked while the gate is still open with a 4 typed: the new request must drop both that digit
  // and the first link.
  ads::openLinkForGrownUps(game, kLink);
  EXPECT_EQ(gate().typed(), "");
  gatetest::answer(gate(), gatetest::rightAnswer(gate()));
  EXPECT_EQ(services.openedUrls, std::vector<std::string>{kLink});
}

TEST_F(GrownUpsGateTest, ThePanelsButtonsReachTheGateOnlyWhileItAsks) {
  // Nothing has called `ask` yet, so the digit must not be stored for a later question.
  gate().Digit(5);
  gate().Answer();
  EXPECT_EQ(gate().typed(), "");
  EXPECT_TRUE(services.openedUrls.empty());
}

// Every place in the game that opens a link is in the gate: the game's
// folders call the platform's open-URL service from the gate's file only.
TEST(GrownUpsGateSources, NoLinkLeavesTheGameAroundTheGate) {
  const std::filesystem::path source = TIDYHOUSE_SOURCE_DIR;
  std::vector<std::string> callers;
  // A folder missing from the source tree makes the directory iterator throw, so renaming one
  // fails this test until the list follows.
  for (const char* folder : {"shell", "boards", "cleaning", "feedback", "ads", "app"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".hpp") {
        continue;
      }
      std::ifstream file(entry.path());
      const std::string text{std::istreambuf_iterator<char>(file), {}};
      // This is a plain text search, so a mention in a comment or a declaration counts like a
      // call.
      for (std::size_t at = text.find("openUrl("); at != std::string::npos;
           at = text.find("openUrl(", at + 1)) {
        callers.push_back(std::filesystem::relative(entry.path(), source).string());
      }
    }
  }
  // Each occurrence adds an entry, so even a second one inside the gate's own file fails here.
  EXPECT_EQ(callers, std::vector<std::string>{"ads/grown_ups_gate.cpp"});
}

}  // namespace
