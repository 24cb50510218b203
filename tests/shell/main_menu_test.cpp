#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/web_requests.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "menu_world.hpp"

namespace menutest {
namespace {

using MainMenuTest = MenuWorld;

// Straight-line distance over all three axes, used for scales as well as positions, so z counts
// too: from {1, 1, 1} to {0.2, 0.2, 0} it is about 1.51. Tests hold it against a small tolerance
// because tweens end on computed floats.
float gap(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// --- The privacy notice -----------------------------------------------------------

TEST_F(MainMenuTest, TheNoticeCoversTheFirstRunUntilAcceptedAndNeverShowsAgain) {
  // The fixture has just emptied the data directory, so no acceptance is stored and this counts as
  // a first run.
  enter(kMenuScene);
  EXPECT_TRUE(shown("/Notice"));
  EXPECT_FALSE(shown("/Canvas/MoreGames"));

  click("/Notice/Accept");
  EXPECT_EQ(settings().getInt(shell::kPolicyAcceptedKey), shell::kPolicyAccepted);
  EXPECT_FALSE(shown("/Notice"));
  EXPECT_TRUE(shown("/Canvas/MoreGames"));

  // The engine is destroyed and a new one built over the same settings file, so the acceptance has
  // to come back from disk. References into the old engine are dead after this.
  restart();
  enter(kMenuScene);
  EXPECT_FALSE(shown("/Notice"));
  EXPECT_TRUE(shown("/Canvas/MoreGames"));
}

TEST_F(MainMenuTest, OnlyTheAcceptedValueCountsAsAccepted) {
  // A 1 is stored, yet the notice still shows: the stored number must equal kPolicyAccepted, and
  // being present or non-zero is not enough.
  settings().setInt(shell::kPolicyAcceptedKey, 1);
  enter(kMenuScene);
  EXPECT_TRUE(shown("/Notice"));
  // The back key must stay dead as well, so the notice and the key agree on what counts as
  // accepted.
  back();
  EXPECT_FALSE(shown("/Canvas/Exit"));
}

// Accepting replays the intro from wherever its targets are; effects already
// switched on stay on.
TEST_F(MainMenuTest, AcceptingReplaysTheIntro) {
  enter(kMenuScene);
  // Outlasts the longest intro tween, the logo's 3 s, whose end switches the jelly effect on.
  seconds(3.2);
  ASSERT_TRUE(at("/Logo").getComponent<engine::SpriteRenderer>()->jelly);
  click("/Notice/Accept");
  EXPECT_TRUE(engine().tweens().isTweening(at("/Logo")));
  EXPECT_TRUE(engine().tweens().isTweening(at("/Character")));
  // The replay starts with the effect still on, unlike the first run, where it comes on at the
  // end.
  EXPECT_TRUE(at("/Logo").getComponent<engine::SpriteRenderer>()->jelly);
  seconds(3.2);
  EXPECT_LT(gap(at("/Logo").position(), {-3.98f, -1.36f, 0}), 1e-3f);
}

// --- The back key -------------------------------------------------------------------

TEST_F(MainMenuTest, TheBackKeyDoesNothingBeforeTheNoticeIsAccepted) {
  enter(kMenuScene);
  // Capturing starts after the menu has loaded, so the check on the log covers just the key press
  // and the wait after it.
  engine::LogCapture log;
  back();
  seconds(0.6);
  EXPECT_FALSE(shown("/Canvas/Exit"));
  EXPECT_FALSE(Logo::isPanelActive);
  EXPECT_FALSE(log.contains("No"));
}

TEST_F(MainMenuTest, TheBackKeyOpensTheExitPanelAndThenClosesIt) {
  // Must be stored before the menu loads, or the notice covers the menu and the back key is
  // ignored.
  acceptPolicyBeforehand();
  enter(kMenuScene);
  // The lookup works although the panel above the box is still inactive. The reference holds as
  // long as this scene stays loaded.
  GameObject& box = at("/Canvas/Exit/Box");
  engine::LogCapture log;

  back();
  // The menu logs "No" when the key opens the exit panel and "yes" when it closes it, so the log
  // tells which way the press went.
  EXPECT_TRUE(log.contains("No"));
  EXPECT_TRUE(Logo::isPanelActive);
  EXPECT_TRUE(shown("/Canvas/Exit"));
  EXPECT_FALSE(shown("/Canvas/MoreGames"));
  seconds(0.55);
  EXPECT_LT(gap(box.localScale(), {1, 1, 1}), 1e-4f);

  // This press runs one frame itself. With the next wait that makes about 0.47 s, just short of
  // the 0.5 s shrink; the 0.1 s after it brings the total to about 0.57 s, just past it.
  back();
  EXPECT_TRUE(log.contains("yes"));
  // The flag drops and the more-games button returns at once, while the box is still shrinking.
  EXPECT_FALSE(Logo::isPanelActive);
  EXPECT_TRUE(shown("/Canvas/MoreGames"));
  // The box shrinks for 0.5 s before the panel goes.
  seconds(0.45);
  EXPECT_TRUE(shown("/Canvas/Exit"));
  seconds(0.1);
  EXPECT_FALSE(shown("/Canvas/Exit"));
  EXPECT_LT(gap(box.localScale(), {0.2f, 0.2f, 0}), 1e-4f);
}

// Opened again while it still shrinks, the panel stays open.
TEST_F(MainMenuTest, ReopeningTheExitPanelWhileItClosesKeepsItOpen) {
  acceptPolicyBeforehand();
  enter(kMenuScene);
  back();
  seconds(0.6);
  back();
  seconds(0.2);
  back();
  // The close was under way for 0.2 s of its 0.5 s when the panel was reopened. Waiting a full
  // second goes well past the moment when a leftover close would have hidden the panel.
  seconds(1);
  EXPECT_TRUE(shown("/Canvas/Exit"));
  EXPECT_LT(gap(at("/Canvas/Exit/Box").localScale(), {1, 1, 1}), 1e-4f);
}

TEST_F(MainMenuTest, TheBackKeyIsLeftToAnOpenMoreGamesPanel) {
  acceptPolicyBeforehand();
  enter(kMenuScene);
  // The flag is set by hand without opening the promotion panel, so the test covers just the
  // menu's check of it. Once it is cleared, the same key opens the exit panel.
  promo().Escape = true;
  back();
  EXPECT_FALSE(shown("/Canvas/Exit"));
  EXPECT_FALSE(Logo::isPanelActive);
  promo().Escape = false;
  back();
  EXPECT_TRUE(shown("/Canvas/Exit"));
}

TEST_F(MainMenuTest, ThePrivacyPanelLocksSettingsAndTheBackKeyClosesIt) {
  acceptPolicyBeforehand();
  enter(kMenuScene);
  click("/Canvas/PrivacyButton");
  EXPECT_TRUE(shown("/Canvas/Privacy"));
  EXPECT_TRUE(Logo::isPanelActive);
  EXPECT_FALSE(shown("/Canvas/MoreGames"));
  EXPECT_FALSE(button("/Canvas/Settings").interactable);

  // With the privacy panel open the key closes that panel and must not open the exit panel in the
  // same press.
  back();
  EXPECT_FALSE(shown("/Canvas/Privacy"));
  EXPECT_FALSE(shown("/Canvas/Exit"));
  EXPECT_FALSE(Logo::isPanelActive);
  EXPECT_TRUE(shown("/Canvas/MoreGames"));
  EXPECT_TRUE(button("/Canvas/Settings").interactable);
}

// Its own close button leaves the menu as the back key would: the more-games
// button is back, no panel counts as open, and the next back key opens the
// exit panel.
TEST_F(MainMenuTest, ClosingThePrivacyPanelByItsButtonLeavesNoPanelOpen) {
  acceptPolicyBeforehand();
  enter(kMenuScene);
  click("/Canvas/PrivacyButton");
  click("/Canvas/Privacy/Close");
  EXPECT_FALSE(shown("/Canvas/Privacy"));
  EXPECT_TRUE(button("/Canvas/Settings").interactable);
  EXPECT_FALSE(Logo::isPanelActive);
  EXPECT_TRUE(shown("/Canvas/MoreGames"));

  engine::LogCapture log;
  back();
  // This is the opening message, which shows that the close button left the panel flag down and
  // the key did not take its closing path.
  EXPECT_TRUE(log.contains("No"));
  EXPECT_TRUE(Logo::isPanelActive);
  seconds(0.6);
  EXPECT_TRUE(shown("/Canvas/Exit"));
}

TEST_F(MainMenuTest, ThePrivacyPanelCanShowAndHideItself) {
  enter(kMenuScene);
  // The component is found on an inactive object, and its operations are called directly, without
  // the menu's buttons. They have to keep the menu's shared panel flag in step by themselves.
  auto& policy = *at("/Canvas/Privacy").getComponent<PrivacyPolicy>();
  policy.OnEnablePolicy();
  EXPECT_TRUE(shown("/Canvas/Privacy"));
  EXPECT_TRUE(Logo::isPanelActive);
  policy.OnDisablePolicy();
  EXPECT_FALSE(shown("/Canvas/Privacy"));
  EXPECT_FALSE(Logo::isPanelActive);
}

// --- The intro ----------------------------------------------------------------------

struct IntroCase {
  const char* path;
  // Length of the target's tween in seconds, counted from the loading of the menu.
  double seconds;
  Vec3 rest;
  // True compares the local position. The play button sits under a canvas scaled by 0.01, so its
  // rest of {-23, -137} is in canvas pixels; the other two targets are measured in world units.
  bool local;
  bool engine::SpriteRenderer::*effect;  // switched on when the tween ends; null: none
};

// GoogleTest finds this by argument-dependent lookup and prints the path on a failure instead of
// the raw bytes of the struct.
void PrintTo(const IntroCase& c, std::ostream* os) {
  *os << c.path;
}

class IntroTest : public MenuWorld, public ::testing::WithParamInterface<IntroCase> {
 protected:
  float fromRest() {
    GameObject& target = at(GetParam().path);
    return gap(GetParam().local ? target.localPosition() : target.position(), GetParam().rest);
  }
  bool effectOn() {
    const IntroCase& c = GetParam();
    // The null test comes first and short-circuits, so a target without an effect never has the
    // member pointer applied. Otherwise the pointer picks one bool of the sprite renderer, shiny
    // or jelly.
    return c.effect && at(c.path).getComponent<engine::SpriteRenderer>()->*c.effect;
  }
};

TEST_P(IntroTest, EachTargetComesToRestOnTimeAndOnlyThenGetsItsEffect) {
  const IntroCase& c = GetParam();
  enter(kMenuScene);
  // Samples the tween halfway, 0.05 s before its end and 0.05 s after it. For the logo these are
  // 1.5, 2.95 and 3.05 s, plus the one frame that entering the scene has run; 0.05 s is three
  // frames, so that extra frame cannot carry the middle sample past the end.
  seconds(c.seconds / 2);
  EXPECT_GT(fromRest(), 0.1f);
  seconds(c.seconds / 2 - 0.05);
  EXPECT_FALSE(effectOn());
  seconds(0.1);
  EXPECT_LT(fromRest(), 1e-3f);
  // For the character both sides are false: it comes to rest and no effect is expected.
  EXPECT_EQ(effectOn(), c.effect != nullptr);
}

// No naming function is given, so the cases are numbered; the paths hold slashes, which GoogleTest
// does not allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Targets, IntroTest,
    ::testing::Values(
        IntroCase{"/Character", 1, {3, -0.48f, 0}, false, nullptr},
        IntroCase{"/Canvas/Play", 2, {-23, -137, 0}, true, &engine::SpriteRenderer::shiny},
        IntroCase{"/Logo", 3, {-3.98f, -1.36f, 0}, false, &engine::SpriteRenderer::jelly}));

// --- The start step -----------------------------------------------------------------

TEST_F(MainMenuTest, StartKeepsTheScreenOnStartsTheAdsAndAsksForTheBannerLater) {
  enter(kMenuScene);
  EXPECT_TRUE(services.keepScreenOn);
  EXPECT_EQ(game->sdk.initializeRequests(), 1);
  // As the loading scene leaves it.
  MobAdsNetwork& ads = *MobAdsNetwork::instance;
  // Set after the menu has started, so a later show can come only from the menu's delayed request.
  // With the entering frame counted, that request must fall between about 1.02 s and 1.17 s after
  // the load.
  ads.custumBannerStatus = MobAdsNetwork::CustumBannerStatus::hide;
  seconds(1.0);
  EXPECT_EQ(ads.custumBannerStatus, MobAdsNetwork::CustumBannerStatus::hide);
  seconds(0.15);
  EXPECT_EQ(ads.custumBannerStatus, MobAdsNetwork::CustumBannerStatus::show);
}

struct StartVolumeCase {
  const char* name;
  // Any negative value leaves the key unwritten, which is a different case from a stored 0.
  int stored;  // -1: nothing stored
  float before;
  float after;
};

void PrintTo(const StartVolumeCase& c, std::ostream* os) {
  *os << c.name;
}

class StartVolumeTest : public MenuWorld, public ::testing::WithParamInterface<StartVolumeCase> {};

TEST_P(StartVolumeTest, TheMenuSetsTheVolumeFromTheStoredSetting) {
  const StartVolumeCase& c = GetParam();
  if (c.stored >= 0) {
    settings().setInt(shell::kGameSoundKey, c.stored);
  }
  // Set before the menu loads. In the rows that mute or unmute it is the opposite of the expected
  // volume, so the menu itself must have changed it.
  engine().setListenerVolume(c.before);
  enter(kMenuScene);
  EXPECT_EQ(engine().listenerVolume(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Settings, StartVolumeTest,
                         ::testing::Values(StartVolumeCase{"NothingStoredLeavesIt", -1, 0, 0},
                                           StartVolumeCase{"OnUnmutes", 1, 0, 1},
                                           StartVolumeCase{"OffMutes", 0, 1, 0},
                                           StartVolumeCase{"AnythingElseMutes", 7, 1, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Buttons that leave the menu ------------------------------------------------------

TEST_F(MainMenuTest, PlayGoesToTheRoomSelection) {
  acceptPolicyBeforehand();
  enter(kMenuScene);
  // The button slides up for 2 s, from y = -760 to -137, so the click waits until it has come to
  // rest.
  seconds(2.1);
  click("/Canvas/Play");
  EXPECT_EQ(engine().sceneIndex(), kSelectionScene);
}

// The store page and the web site wait for a grown-up; quitting does not.
TEST_F(MainMenuTest, TheStorePageAndTheWebSiteGoThroughTheGateAndQuitGoesStraight) {
  services.store = true;
  enter(kMenuScene);
  GrownUpsGate& gate = *at("/Gate").getComponent<GrownUpsGate>();
  logo().OpenUrl();
  EXPECT_TRUE(gate.isOpen());
  EXPECT_EQ(gate.waitingLink(), "market://details?id=com.tidyhouse.game");
  gatetest::answer(gate, gatetest::rightAnswer(gate));
  logo().VisitWebsite();
  EXPECT_EQ(gate.waitingLink(), "https://studio.example/");
  EXPECT_EQ(services.openedUrls,
            (std::vector<std::string>{"market://details?id=com.tidyhouse.game"}));
  gatetest::answer(gate, gatetest::rightAnswer(gate));
  EXPECT_EQ(services.openedUrls, (std::vector<std::string>{"market://details?id=com.tidyhouse.game",
                                                           "https://studio.example/"}));
  EXPECT_FALSE(services.quitRequested);
  logo().AppExit();
  EXPECT_TRUE(services.quitRequested);
}

// A link's button shows only where its link has a page to open: "Rate us" where the target has
// an app store, or else an https rating page; the web site where it is an https address.
struct LinkCase {
  const char* name;
  bool store;
  const char* rateUrl;
  const char* websiteUrl;
  const char* rateLink;  // empty: no "Rate us"
  bool websiteShown;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class LinkButtonTest : public MainMenuTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkButtonTest, ShowsOnlyWhereThereIsAPageToOpen) {
  const LinkCase& c = GetParam();
  services.store = c.store;
  acceptPolicyBeforehand();
  engine().loadSceneNow(kMenuScene);
  logo().rateUrl = c.rateUrl;
  logo().websiteUrl = c.websiteUrl;
  step();
  const bool rateShown = *c.rateLink != '\0';
  EXPECT_EQ(at("/Canvas/Exit/Box/Rate").activeSelf(), rateShown);
  EXPECT_EQ(at("/Canvas/Privacy/Website").activeSelf(), c.websiteShown);
  EXPECT_EQ(at("/Canvas/Privacy/Website Label").activeSelf(), c.websiteShown);

  GrownUpsGate& gate = *at("/Gate").getComponent<GrownUpsGate>();
  logo().OpenUrl();
  EXPECT_EQ(gate.isOpen(), rateShown);
  EXPECT_EQ(gate.waitingLink(), c.rateLink);
  gate.Close();
  logo().VisitWebsite();
  EXPECT_EQ(gate.isOpen(), c.websiteShown);
  EXPECT_TRUE(services.openedUrls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LinkButtonTest,
    ::testing::Values(LinkCase{"NothingConfigured", false, "", "", "", false},
                      LinkCase{"AStoreAndASite", true, "", "https://studio.example/",
                               "market://details?id=com.tidyhouse.game", true},
                      LinkCase{"TheStoreBeforeARatingPage", true, "https://studio.example/rate", "",
                               "market://details?id=com.tidyhouse.game", false},
                      LinkCase{"ARatingPageWithoutAStore", false, "https://studio.example/rate",
                               "https://studio.example/", "https://studio.example/rate", true},
                      LinkCase{"PlainHttpIsNoPage", false, "http://studio.example/rate",
                               "http://studio.example/", "", false},
                      LinkCase{"NotAddresses", false, "https://", "javascript:alert(1)", "",
                               false}),
    [](const auto& test) { return std::string(test.param.name); });

// The gate sits over the exit panel; the back key shuts the gate and leaves
// the exit panel as it was.
TEST_F(MainMenuTest, TheBackKeyShutsAnOpenGateFirst) {
  services.store = true;
  acceptPolicyBeforehand();
  enter(kMenuScene);
  back();
  seconds(0.6);
  GrownUpsGate& gate = *at("/Gate").getComponent<GrownUpsGate>();
  logo().OpenUrl();
  back();
  EXPECT_FALSE(gate.isOpen());
  EXPECT_TRUE(Logo::isPanelActive);
  seconds(0.6);
  EXPECT_TRUE(shown("/Canvas/Exit"));
  EXPECT_TRUE(services.openedUrls.empty());
}

// --- The game's own main menu scene ------------------------------------------------------

const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;

class RealMainMenuTest : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // `store`: the target has an app store, which gives the menu its "Rate us".
  explicit RealMainMenuTest(bool store = false) : Driver(engine, kFrame) {
    services.store = store;
    Logo::isPanelActive = false;
    for (const char* clip : {"music", "click-1", "click-2", "pop"}) {
      engine.clips().add({.name = clip, .seconds = 1});
    }
    engine.loadSceneNow(0);
    engine.step(kFrame);
  }

  // Order matters for these three members: the options keep the address of the services, and the
  // engine is built from the options. Members are destroyed in reverse, so the services outlive
  // the engine.
  engine::RecordingServices services;
  engine::EngineOptions options = [this] {
    engine::EngineOptions o;
    o.sceneFiles = {kSourceDir / "scenes/main_menu.json"};
    o.artDirectory = kSourceDir / "art";
    o.services = &services;
    return o;
  }();
  engine::Engine engine{options};

  // Every button shown now.
  std::vector<engine::Button*> shownButtons() { return engine.active<engine::Button>(); }
};

// Every binding reaches an operation, and the menu's pieces are all wired.
TEST_F(RealMainMenuTest, LoadsWithEveryButtonBoundAndEveryPieceWired) {
  std::size_t bindings = 0;
  for (GameObject* object : engine.objectsInHierarchyOrder()) {
    for (auto* button : object->getComponents<engine::Button>()) {
      for (const engine::OperationCall& call : button->onClick) {
        ASSERT_TRUE(call.target) << object->path();
        bool found = false;
        for (auto* behaviour : call.target->getComponents<engine::Behaviour>()) {
          found = found || behaviour->hasOperation(call.operation);
        }
        EXPECT_TRUE(found) << object->path() << " -> " << call.operation;
        ++bindings;
      }
    }
  }
  EXPECT_GT(bindings, 10u);
  Logo& logo = *at("/Logo").getComponent<Logo>();
  for (bool wired :
       {bool(logo.btn), bool(logo.character), bool(logo.privacy), bool(logo.exitPanel),
        bool(logo.SoundOn), bool(logo.SoundOff), bool(logo.settingBtn), bool(logo.moregame)}) {
    EXPECT_TRUE(wired);
  }
  ASSERT_TRUE(ServerIconAD::serverAdInstance);
  EXPECT_EQ(ServerIconAD::serverAdInstance->moreGamesButton, logo.moregame);
  EXPECT_TRUE(MobAdsNetwork::instance);
  auto* music = at("/BgSoundController").getComponent<engine::AudioSource>();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(engine.survivesLoads(at("/BgSoundController")));
  EXPECT_TRUE(engine.survivesLoads(at("/MobAdsNetwork")));
}

// The game's own menu names no web site, no rating page and no feed: on a desktop or a page,
// which have no app store, it shows no "Rate us", no web-site button and no more-games button,
// whatever panel opens, and asks nobody for anything.
TEST_F(RealMainMenuTest, AFamilysMenuHasNoButtonThatLeadsNowhere) {
  Logo& logo = *at("/Logo").getComponent<Logo>();
  EXPECT_EQ(logo.websiteUrl, "");
  EXPECT_EQ(logo.rateUrl, "");
  EXPECT_EQ(ServerIconAD::serverAdInstance->fetchURL, "");
  const std::vector<std::string> deadEnds{
      "/Canvas/Exit Panel/Box/Rate", "/Canvas/Privacy Panel/Box/Website",
      "/Canvas/Privacy Panel/Box/Website Label", "/Canvas/More Games Button"};
  auto expectNoDeadEnds = [&](const char* state) {
    for (const std::string& path : deadEnds) {
      EXPECT_FALSE(at(path).activeSelf()) << state << ": " << path;
    }
  };
  expectNoDeadEnds("the privacy notice");
  click("/Privacy Notice/Box/Accept");
  seconds(3.2);
  expectNoDeadEnds("the menu");
  engine.input().pressBackKey();
  seconds(0.6);
  ASSERT_TRUE(at("/Canvas/Exit Panel").activeInHierarchy());
  expectNoDeadEnds("the exit panel");
  engine.input().pressBackKey();
  seconds(0.6);
  click("/Canvas/Privacy Button");
  expectNoDeadEnds("the privacy panel");
  EXPECT_EQ(ads::webRequests().pending(), 0u);
}

// A menu on a target with an app store, which has its "Rate us".
class RealStoreMenuTest : public RealMainMenuTest {
 protected:
  RealStoreMenuTest() : RealMainMenuTest(true) {}
};

// The parents' switch of the showing hand sits in the settings panel and
// keeps its choice.
TEST_F(RealMainMenuTest, TheHandSwitchTurnsTheShowingHandOffAndOn) {
  click("/Privacy Notice/Box/Accept");
  seconds(3.2);
  click("/Canvas/Settings");
  seconds(0.4);
  constexpr std::string_view kSwitch = "/Canvas/HandSwitch";
  ASSERT_TRUE(at(kSwitch).activeInHierarchy());
  EXPECT_EQ(component<engine::Image>(kSwitch).sprite, "common/button-hand-on.svg");
  click(kSwitch);
  EXPECT_EQ(engine.settings().getInt("ShowingHand", 1), 0);
  EXPECT_EQ(component<engine::Image>(kSwitch).sprite, "common/button-hand-off.svg");
  click(kSwitch);
  EXPECT_EQ(engine.settings().getInt("ShowingHand", 0), 1);
  EXPECT_EQ(component<engine::Image>(kSwitch).sprite, "common/button-hand-on.svg");
}

// The exit panel's way out is a door that must be held like a room's home
// button; its cross closes the panel and the game goes on.
TEST_F(RealMainMenuTest, TheDoorQuitsOnlyWhenHeldAndTheCrossStaysInTheGame) {
  click("/Privacy Notice/Box/Accept");
  seconds(3.2);
  engine.input().pressBackKey();
  seconds(0.6);
  ASSERT_TRUE(at("/Canvas/Exit Panel").activeInHierarchy());
  constexpr std::string_view kDoor = "/Canvas/Exit Panel/Box/Leave";
  EXPECT_EQ(component<engine::Image>(kDoor).sprite, "menu/button-door.svg");

  click(kDoor);
  const engine::Vec2 door = button(kDoor).bounds().center();
  press(door);
  seconds(0.5);
  release(door);
  seconds(1);
  EXPECT_FALSE(services.quitRequested) << "a tap and a short hold stay in the game";
  EXPECT_TRUE(at("/Canvas/Exit Panel").activeInHierarchy());

  click("/Canvas/Exit Panel/Box/Close");
  seconds(0.6);
  EXPECT_FALSE(at("/Canvas/Exit Panel").activeInHierarchy());
  EXPECT_FALSE(Logo::isPanelActive);
  EXPECT_FALSE(services.quitRequested);

  engine.input().pressBackKey();  // the back key opens it again, as always
  seconds(0.6);
  ASSERT_TRUE(at("/Canvas/Exit Panel").activeInHierarchy());
  holdButton(kDoor);
  EXPECT_TRUE(services.quitRequested);
}

// A child's finger: every button shown is at least 1.6 units across, in the
// menu and in each of its panels, and nothing but the background reaches into
// the banner's strip at the top.
TEST_F(RealStoreMenuTest, ButtonsAreBigAndTheBannerStripIsFree) {
  auto expectBigButtons = [this](const char* state) {
    for (engine::Button* button : shownButtons()) {
      engine::Rect box = button->bounds();
      EXPECT_GE(box.maxX - box.minX, 1.6f - 1e-4f) << state << ": " << button->gameObject().path();
      EXPECT_GE(box.maxY - box.minY, 1.6f - 1e-4f) << state << ": " << button->gameObject().path();
      EXPECT_LE(box.maxY, 4.1f) << state << ": " << button->gameObject().path();
    }
  };
  expectBigButtons("the privacy notice");
  click("/Privacy Notice/Box/Accept");
  seconds(3.2);
  click("/Canvas/Privacy Button");
  expectBigButtons("the privacy panel");
  click("/Canvas/Privacy Panel/Box/Close");
  engine.input().pressBackKey();  // no panel counts as open: the exit panel opens
  seconds(0.6);
  ASSERT_TRUE(at("/Canvas/Exit Panel").activeInHierarchy());
  expectBigButtons("the exit panel");
  click("/Canvas/Exit Panel/Box/Rate");
  ASSERT_TRUE(at("/Grown-ups Gate/Panel").activeInHierarchy());
  expectBigButtons("the grown-ups' gate");
  click("/Grown-ups Gate/Panel/Box/Close");
  EXPECT_FALSE(at("/Grown-ups Gate/Panel").activeInHierarchy());
  click("/Canvas/Exit Panel/Box/Keep Playing");
  seconds(0.6);
  click("/Canvas/Settings");
  seconds(0.4);
  expectBigButtons("the menu");
  for (auto* sprite : engine.active<engine::SpriteRenderer>()) {
    if (sprite->gameObject().name() != "Background") {
      EXPECT_LE(sprite->bounds().maxY, 4.1f) << sprite->gameObject().path();
    }
  }
  for (auto* image : engine.active<engine::Image>()) {
    EXPECT_LE(image->bounds().maxY, 4.1f) << image->gameObject().path();
  }
}

// Every way out of the real menu asks the gate, which is answered on its
// keypad with the pointer, as a mouse or a finger does it.
struct GateDoor {
  const char* name;
  bool backKeyFirst;                 // the exit panel holds the link
  std::vector<std::string> opening;  // buttons pressed to reach the link
  std::string link;
};

void PrintTo(const GateDoor& c, std::ostream* os) {
  *os << c.name;
}

class RealGateTest : public RealStoreMenuTest, public ::testing::WithParamInterface<GateDoor> {
 protected:
  // Presses one key per decimal digit and then the answer key: 42 becomes Key 4, Key 2, Answer.
  // The number must not be negative, as a minus sign would ask for a key named after it.
  void typeOnTheKeypad(int number) {
    for (char digit : std::to_string(number)) {
      click("/Grown-ups Gate/Panel/Box/Key " + std::string(1, digit));
    }
    click("/Grown-ups Gate/Panel/Box/Answer");
  }
  GrownUpsGate& gate() { return *at("/Grown-ups Gate").getComponent<GrownUpsGate>(); }
};

TEST_P(RealGateTest, TheRightAnswerOnTheKeypadOpensTheLinkAndAWrongOneNothing) {
  click("/Privacy Notice/Box/Accept");
  seconds(3.2);
  if (GetParam().backKeyFirst) {
    engine.input().pressBackKey();
    seconds(0.6);
  }
  for (const std::string& path : GetParam().opening) {
    // Each press waits for its panel to settle before the next. The web site needs two, the
    // privacy button and then the link inside the panel; the rating link needs one, after the back
    // key has opened the exit panel.
    click(path);
    seconds(0.6);
  }
  ASSERT_TRUE(gate().isOpen());
  EXPECT_EQ(at("/Grown-ups Gate/Panel/Box/Question").getComponent<engine::Text>()->text,
            "What is " + std::string(ads::numberInWords(gate().firstFactor())) + " times " +
                std::string(ads::numberInWords(gate().secondFactor())) + "?");
  // One more than the right answer is a wrong one whatever the factors are. It shuts the gate and
  // opens nothing.
  typeOnTheKeypad(gatetest::rightAnswer(gate()) + 1);
  EXPECT_FALSE(gate().isOpen());
  EXPECT_TRUE(services.openedUrls.empty());

  // Just the last button is pressed again, because the panel that holds it stayed open under the
  // gate.
  click(GetParam().opening.back());
  ASSERT_TRUE(gate().isOpen());
  // The digits of the failed try must be gone, or the new ones would be added to them.
  EXPECT_EQ(at("/Grown-ups Gate/Panel/Box/Typed Answer").getComponent<engine::Text>()->text, "?");
  // The answer is worked out again from the gate as it stands now, so the test does not rely on
  // the question staying the same between openings.
  typeOnTheKeypad(gatetest::rightAnswer(gate()));
  EXPECT_FALSE(gate().isOpen());
  // Comparing the whole list also shows that the link was opened once and that the wrong try added
  // nothing.
  EXPECT_EQ(services.openedUrls, std::vector<std::string>{GetParam().link});
}

INSTANTIATE_TEST_SUITE_P(
    Links, RealGateTest,
    ::testing::Values(GateDoor{
        "RateUs", true, {"/Canvas/Exit Panel/Box/Rate"}, "market://details?id=com.tidyhouse.game"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace menutest
