/*
 * Tests the more-games corner from the feed request to the opened store page, with real HTTP
 * requests to a local server, and then the feed reader, the identifier check and the URL encoding
 * on their own. A fixture test registers the server's answers, starts an engine on a generated
 * menu scene and runs frames until the state it wants appears. Retry waits are measured in game
 * time while the server answers in real time, so frames do a little of both. The request service,
 * the icon decoder and the feed override are global, and the fixture puts them back after each
 * test.
 */
#include "ads/cross_promotion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "ads/web_requests.hpp"
#include "engine/components.hpp"
#include "engine/downloaded_images.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "feedback/scene_files.hpp"
#include "local_server.hpp"
#include "support/gate_fixture.hpp"

namespace adstest {
namespace {

using nlohmann::json;

// The package the recording services report as the running game; a feed entry with this identifier
// is left out of the icons.
constexpr const char* kOwnPackage = "com.tidyhouse.game";

// The game's decoder lives in the platform, which these tests do not link; this one reads
// "picture WxH" as a picture of that size and refuses anything else.
class TestPictures : public engine::IconDecoder {
 public:
  bool decode(std::string_view bytes, engine::DecodedImage& image,
              std::string& error) const override {
    int width = 0;
    int height = 0;
    // Both numbers must be read: "picture 4x3" gives width 4 and height 3, while "not a picture"
    // matches nothing and is refused. The copy into a string supplies the terminating null that
    // sscanf needs and a string_view does not promise.
    if (std::sscanf(std::string(bytes).c_str(), "picture %dx%d", &width, &height) != 2) {
      error = "not a test picture";
      return false;
    }
    image.width = width;
    image.height = height;
    // Four bytes a pixel, all 0xFF: a 4x3 picture takes 48 bytes.
    image.rgba.assign(static_cast<std::size_t>(width * height * 4), 0xFF);
    return true;
  }
};

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& test) {
  // GoogleTest puts this into the test's name, so a case name may hold only letters, digits and
  // underscores and must be unique in its suite.
  return test.param.name;
}

// Builds a well-formed feed entry. Tests vary the identifier, which leads to the store page, the
// active flag and the icon's address in image_link; image_url and hit_link carry a filler that no
// expectation looks for.
json entry(const std::string& bundle, bool active = true, const std::string& icon = "/icons/a") {
  return {{"id", 7},          {"bundle_id", bundle}, {"image_url", "unused"},
          {"active", active}, {"image_link", icon},  {"hit_link", "unused"}};
}

// The main menu's more-games corner (scene 0) and an empty scene (1), with a promotion server
// on 127.0.0.1 and real libcurl requests.
class CrossPromotionTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  CrossPromotionTest() {
    ads::setWebRequests(&requests);
    engine::setIconDecoder(&pictures);
    services.network = engine::Reachability::ViaLocalAreaNetwork;
    services.package = kOwnPackage;
  }
  ~CrossPromotionTest() override {
    // The engine goes first, while the request service and the decoder that its scene uses are
    // still installed and alive.
    game.reset();
    ads::setWebRequests(nullptr);
    engine::setIconDecoder(nullptr);
    // The override is static and would otherwise send the next test's scene to this test's
    // address.
    ServerIconAD::setFeedAddressOverride({});
  }

  // Builds the menu with one slot per placement, slot i asking for entry i. ServerIconAD names its
  // panel, placements and button by paths below its own object, the Canvas, as in "More
  // Games/Placement 0"; the close button names its target from the root.
  json menuScene(int placements) const {
    json placementObjects = json::array();
    json placementPaths = json::array();
    for (int i = 0; i < placements; ++i) {
      std::string name = "Placement " + std::to_string(i);
      placementPaths.push_back("More Games/" + name);
      placementObjects.push_back(
          {{"name", name},
           {"children",
            json::array(
                {{{"name", "Slot"},
                  {"components", json::array({{{"type", "Image"}},
                                              {{"type", "Button"}},
                                              {{"type", "TSIconAds"}, {"indexOfAd", i}}})}}})}});
    }
    placementObjects.push_back(
        {{"name", "Close"},
         {"components",
          json::array({{{"type", "Image"}},
                       {{"type", "Button"},
                        {"onClick", json::array({{{"target", "/Canvas"},
                                                  {"operation", "CancelMoreGames"}}})}}})}});
    json serverIconAd = {{"type", "ServerIconAD"},
                         {"fetchURL", sceneFeed},
                         {"AdsPanel", "More Games"},
                         {"iconsPlacements", placementPaths},
                         {"moreGamesButton", "More Games Button"}};
    // The panel starts inactive, so its slots do not start with the scene. The gate belongs to the
    // scene because an icon's link waits there for an answer, and the ads wrapper because closing
    // the panel asks it for the banner.
    return {{"objects",
             json::array(
                 {{{"name", "Main Camera"},
                   {"position", {2, 0, -10}},
                   {"components", json::array({{{"type", "Camera"}}})}},
                  {{"name", "Ads"}, {"components", json::array({{{"type", "MobAdsNetwork"}}})}},
                  {{"name", "Canvas"},
                   {"scale", 0.01},
                   {"components", json::array({{{"type", "Canvas"}}, serverIconAd})},
                   {"children", json::array({{{"name", "More Games Button"},
                                              {"components", json::array({{{"type", "Image"}},
                                                                          {{"type", "Button"}}})}},
                                             {{"name", "More Games"},
                                              {"active", false},
                                              {"children", placementObjects}}})}},
                  gatetest::gateObject()})}};
  }

  // Loads the scene without running a frame, so a test can still change limits or indexes before
  // the first one. On a second call the assignment destroys the old engine before the new scene
  // loads, so the old scene's ServerIconAD is not there beside the new one.
  void start(int placements = 3) {
    options.sceneFiles = files.write({menuScene(placements), json{{"objects", json::array()}}});
    options.services = &services;
    game = std::make_unique<engine::Engine>(options);
    game->loadSceneNow(0);
  }
  engine::Engine& engine() { return *game; }
  // Valid only after start(), which loads the scene that holds the instance.
  ServerIconAD& promo() { return *ServerIconAD::serverAdInstance; }
  engine::GameObject& object(const std::string& path) {
    engine::GameObject* found = game->find(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  engine::GameObject& slot(int i) {
    return object("/Canvas/More Games/Placement " + std::to_string(i) + "/Slot");
  }
  // Waits for the feed, then opens the panel as the more-games button does: the slots start
  // once they are first on screen.
  bool openPanelOnceFetched() {
    // False when ten seconds pass without a fetched feed; the tests assert on it, so they stop
    // before they index into fetchedAds.
    if (!runUntil([&] { return promo().adsFetched; })) {
      return false;
    }
    promo().MoreGamesClicked();
    return true;
  }
  // The slot is on screen with its entry's icon.
  bool shows(int i) {
    engine::GameObject& s = slot(i);
    // All three are needed: a slot can be active in an open panel and still have no entry, or have
    // its image component switched off.
    return s.activeInHierarchy() && s.getComponent<TSIconAds>()->showingAd &&
           s.getComponent<engine::Image>()->isActiveAndEnabled();
  }
  std::vector<std::string> bundles() {
    std::vector<std::string> out;
    for (const IconAd& ad : promo().fetchedAds) {
      out.push_back(ad.bundle_id);
    }
    return out;
  }

  // Frames in game time, each followed by a short real pause so that the server can answer.
  void frame() {
    // The pause gives the server's threads real time to work. Without it thousands of game frames
    // could pass before one answer arrives.
    game->step(kFrame);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  void runFor(double seconds) {
    // Counts game seconds: runFor(3) is about 180 frames, whose pauses add up to only some 54 ms
    // of real time.
    for (double t = 0; t < seconds; t += kFrame) {
      frame();
    }
  }
  // Frames until `done`, for at most ten seconds of real time.
  template <class Done>
  bool runUntil(Done done) {
    // The limit is real time because a stalled request would not be noticed in game time. The
    // condition is tested before the first frame, so one that already holds costs no frame.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      frame();
    }
    return true;
  }
  int logCount(const std::string& line) const {
    // Counts lines equal to the whole text, whereas logHas accepts a match anywhere in a line.
    return static_cast<int>(std::count(log.lines().begin(), log.lines().end(), line));
  }
  bool logHas(const std::string& part) const {
    return std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  }

  // Declared first because sceneFeed below asks it for its address; it is therefore also destroyed
  // after the other members.
  LocalServer server;
  // The scene's feed address: the test server's, unless a test configures none.
  std::string sceneFeed = server.url("/feed");
  ads::CurlWebRequests requests;
  TestPictures pictures;
  engine::RecordingServices services;
  feedbacktest::SceneFiles files{"promo"};
  engine::EngineOptions options;
  // Stands before the engine, so lines logged while the scene loads are captured too.
  engine::LogCapture log;
  std::unique_ptr<engine::Engine> game;
};

// The game's own entry comes first and leaves no gap when it is dropped: alpha takes placement 0,
// beta placement 1, and placement 2 has nothing to show.
TEST_F(CrossPromotionTest, GoodFeedShowsIconsInFeedOrderWithoutTheGamesOwnEntry) {
  // Pretty-printed, with an object and a "}" inside an entry: still the array it is.
  json feed = json::array({entry(kOwnPackage), entry("com.example.alpha", true, "/icons/a"),
                           entry("com.example.beta", true, "/icons/b")});
  feed[1]["extra"] = {{"note", "} not the end"}};
  server.serve("/feed", feed.dump(2));
  server.serve("/icons/a", "picture 4x3", 200, "image/png");
  server.serve("/icons/b", "picture 2x2", 200, "image/png");
  start();

  ASSERT_TRUE(openPanelOnceFetched());
  ASSERT_TRUE(runUntil([&] { return shows(0) && shows(1); }));
  EXPECT_EQ(bundles(), (std::vector<std::string>{"com.example.alpha", "com.example.beta"}));
  EXPECT_TRUE(promo().adsFetched);
  EXPECT_TRUE(object("/Canvas/More Games/Placement 1").activeSelf());
  EXPECT_FALSE(object("/Canvas/More Games/Placement 2").activeSelf());
  EXPECT_EQ(promo().attachedObjects.size(), 2u);
  EXPECT_TRUE(log.contains("fetched 0"));
  EXPECT_TRUE(log.contains("fetched 1"));

  // The sprite is a name that stands for a downloaded picture. Looking it up must give the 4x3
  // picture served for alpha, not the 2x2 one served for beta.
  const std::string sprite = slot(0).getComponent<engine::Image>()->sprite;
  ASSERT_TRUE(engine::isDownloadedSprite(sprite)) << sprite;
  const auto* picture = engine::DownloadedImages::instance().find(sprite);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->image->width, 4);
  EXPECT_EQ(picture->image->height, 3);

  // The icon asks the grown-ups' gate for its store page; the answer opens it.
  slot(1).getComponent<engine::Button>()->click();
  EXPECT_TRUE(services.openedUrls.empty());
  GrownUpsGate& gate = *object("/Gate").getComponent<GrownUpsGate>();
  EXPECT_EQ(gate.waitingLink(), std::string(kStoreDetailsAddress) + "?id=com.example.beta");
  gatetest::answer(gate, gatetest::rightAnswer(gate));
  ASSERT_EQ(services.openedUrls.size(), 1u);
  EXPECT_EQ(services.openedUrls[0], std::string(kStoreDetailsAddress) + "?id=com.example.beta");

  // Placements beyond the entries stay hidden, and the pictures go with the scene.
  runFor(3);
  EXPECT_FALSE(object("/Canvas/More Games/Placement 2").activeInHierarchy());
  game->loadSceneNow(1);
  EXPECT_EQ(engine::DownloadedImages::instance().find(sprite), nullptr);
  EXPECT_EQ(server.hits("/feed"), 1);
}

TEST_F(CrossPromotionTest, MoreEntriesThanPlacementsShowOnlyThePlacements) {
  server.serve(
      "/feed",
      json::array({entry("com.example.a"), entry("com.example.b"), entry("com.example.c")}).dump());
  server.serve("/icons/a", "picture 1x1", 200, "image/png");
  start(2);
  ASSERT_TRUE(openPanelOnceFetched());
  ASSERT_TRUE(runUntil([&] { return shows(0) && shows(1); }));
  // The third entry is kept in the list although no placement is left for it; only the showing is
  // limited to two.
  EXPECT_EQ(promo().fetchedAds.size(), 3u);
  EXPECT_TRUE(object("/Canvas/More Games/Placement 0").activeSelf());
  EXPECT_TRUE(object("/Canvas/More Games/Placement 1").activeSelf());
}

TEST_F(CrossPromotionTest, SlotPastTheLastEntryStaysHiddenForGood) {
  server.serve("/feed", json::array({entry("com.example.alpha")}).dump());
  server.serve("/icons/a", "picture 1x1", 200, "image/png");
  start();
  // Set after the scene has loaded but before the panel opens, so the slot starts with index 1
  // while the feed's single entry has index 0.
  slot(0).getComponent<TSIconAds>()->indexOfAd = 1;
  ASSERT_TRUE(openPanelOnceFetched());
  // Waits until the entry's icon is ready, so that an empty slot afterwards cannot be explained by
  // a download still under way.
  ASSERT_TRUE(runUntil([&] { return promo().fetchedAds[0].ready; }));
  runFor(3);
  EXPECT_FALSE(shows(0));
  EXPECT_FALSE(slot(0).getComponent<engine::Image>()->enabled());
  EXPECT_FALSE(slot(0).getComponent<engine::Button>()->enabled());
  // Even a click sent straight to the disabled button must open nothing.
  slot(0).getComponent<engine::Button>()->click();
  EXPECT_TRUE(services.openedUrls.empty());
}

TEST_F(CrossPromotionTest, PanelOpensOverTheButtonAndClosingAsksForTheBanner) {
  server.serve("/feed", json::array({entry("com.example.alpha")}).dump());
  server.serve("/icons/a", "picture 1x1", 200, "image/png");
  start();
  ASSERT_TRUE(runUntil([&] { return promo().adsFetched; }));
  // Hidden beforehand, so the "show" expected at the end can only follow from closing the panel;
  // opening it must leave the banner hidden.
  MobAdsNetwork::instance->HideBanner();

  promo().MoreGamesClicked();
  EXPECT_TRUE(object("/Canvas/More Games").activeSelf());
  EXPECT_FALSE(object("/Canvas/More Games Button").activeSelf());
  EXPECT_TRUE(promo().Escape);
  EXPECT_EQ(MobAdsNetwork::instance->custumBannerStatus, MobAdsNetwork::CustumBannerStatus::hide);

  object("/Canvas/More Games/Close").getComponent<engine::Button>()->click();
  EXPECT_FALSE(object("/Canvas/More Games").activeSelf());
  EXPECT_TRUE(object("/Canvas/More Games Button").activeSelf());
  EXPECT_FALSE(promo().Escape);
  EXPECT_EQ(MobAdsNetwork::instance->custumBannerStatus, MobAdsNetwork::CustumBannerStatus::show);
}

struct EmptyFeedCase {
  std::string name;
  json feed;
};

class EmptyFeedTest : public CrossPromotionTest,
                      public ::testing::WithParamInterface<EmptyFeedCase> {};

// Covers feeds that are read without error but leave no entry to show. Such a feed still counts as
// fetched, so it is not asked for again: the hit count stays at 1. A press on the button then
// changes neither the panel nor the button.
TEST_P(EmptyFeedTest, NothingIsShownAndThePanelStaysClosed) {
  server.serve("/feed", GetParam().feed.dump());
  start();
  ASSERT_TRUE(runUntil([&] { return promo().adsFetched; }));
  EXPECT_TRUE(promo().fetchedAds.empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(object("/Canvas/More Games/Placement " + std::to_string(i)).activeSelf());
  }
  promo().MoreGamesClicked();
  EXPECT_FALSE(object("/Canvas/More Games").activeSelf());
  EXPECT_TRUE(object("/Canvas/More Games Button").activeSelf());
  EXPECT_FALSE(promo().Escape);
  EXPECT_EQ(server.hits("/feed"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, EmptyFeedTest,
    ::testing::Values(EmptyFeedCase{"EmptyArray", json::array()},
                      EmptyFeedCase{"AllInactive", json::array({entry("com.example.a", false),
                                                                entry("com.example.b", false)})},
                      EmptyFeedCase{"OnlyTheGameItself", json::array({entry(kOwnPackage)})}),
    caseName<EmptyFeedCase>);

TEST_F(CrossPromotionTest, FailingServerIsAskedAgainAfterGrowingWaits) {
  // The first two requests get status 500 and the third an empty array, which is a good answer and
  // ends the retries.
  server.route("/feed", [](int hit, httplib::Response& response) {
    response.status = hit <= 2 ? 500 : 200;
    response.set_content(hit <= 2 ? "oops" : "[]", "application/json");
  });
  start();
  std::vector<double> failedAt;
  std::vector<double> askedAt;
  ASSERT_TRUE(runUntil([&] {
    int failures = logCount("webRequest.isNetworkError");
    // Runs after each frame and notes the game time whenever the count of logged failures, or of
    // requests seen by the server, has grown.
    if (static_cast<int>(failedAt.size()) < failures) {
      failedAt.push_back(engine().time().time);
    }
    if (static_cast<int>(askedAt.size()) < server.hits("/feed")) {
      askedAt.push_back(engine().time().time);
    }
    return promo().adsFetched;
  }));
  ASSERT_EQ(failedAt.size(), 2u);
  ASSERT_EQ(askedAt.size(), 3u);
  // The wait starts at 1 s and grows by 1 s a time: the second request comes at least 1 s after
  // the first failure, the third at least 2 s after the second, and waitTime stands at 3.
  EXPECT_GE(askedAt[1] - failedAt[0], 1.0);
  EXPECT_GE(askedAt[2] - failedAt[1], 2.0);
  EXPECT_TRUE(log.contains("HTTP status 500"));
  EXPECT_EQ(promo().waitTime, 3);
}

struct BadAnswerCase {
  std::string name;
  LocalServer::Answer first;  // the answer to the first request; later ones are good
  std::string logged;         // part of a line logged for it
};

class BadAnswerTest : public CrossPromotionTest,
                      public ::testing::WithParamInterface<BadAnswerCase> {};

// Each case spoils only the first answer. The failure has to be logged with its reason, leave the
// feed unfetched and lead to a second request after the usual first wait of 1 s, which then
// succeeds.
TEST_P(BadAnswerTest, IsLoggedAndAskedAgainAfterAWait) {
  server.route("/feed", [&](int hit, httplib::Response& response) {
    if (hit == 1) {
      GetParam().first(hit, response);
      return;
    }
    response.set_content(json::array({entry("com.example.alpha")}).dump(), "application/json");
  });
  start();
  // Tightened before the first frame runs, so that the bad answers break the limits quickly: the
  // hanging server needs 1 s against 300 ms, and the huge body has 100,002 bytes against 4096.
  promo().feedLimits.totalTimeoutMs = 300;
  promo().feedLimits.maxBodyBytes = 4096;
  ASSERT_TRUE(runUntil([&] { return logHas(GetParam().logged); }));
  double failedAt = engine().time().time;
  EXPECT_FALSE(promo().adsFetched);
  // Counted on the server, so the measured gap ends when the second request has arrived there and
  // not when the game decides to send it.
  ASSERT_TRUE(runUntil([&] { return server.hits("/feed") == 2; }));
  EXPECT_GE(engine().time().time - failedAt, 1.0);
  ASSERT_TRUE(runUntil([&] { return promo().adsFetched; }));
  EXPECT_EQ(bundles(), std::vector<std::string>{"com.example.alpha"});
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BadAnswerTest,
    ::testing::Values(BadAnswerCase{"HangingServer",
                                    [](int, httplib::Response& response) {
                                      std::this_thread::sleep_for(std::chrono::seconds(1));
                                      response.set_content("[]", "application/json");
                                    },
                                    "timed out"},
                      BadAnswerCase{"HugeBody",
                                    [](int, httplib::Response& response) {
                                      response.set_content("[" + std::string(100'000, ' ') + "]",
                                                           "application/json");
                                    },
                                    "body larger than 4096 bytes"},
                      BadAnswerCase{"MalformedJson",
                                    [](int, httplib::Response& response) {
                                      // Ends in the middle of an entry, as a transfer cut short
                                      // would.
                                      response.set_content(R"([{"id": 1, "bundle_id": )",
                                                           "application/json");
                                    },
                                    "promotion feed: not JSON"},
                      // The parser reports this as out of range, not as a parse error: it once
                      // escaped and ended the game.
                      BadAnswerCase{"NumberBeyondADouble",
                                    [](int, httplib::Response& response) {
                                      response.set_content(R"([{"id": 1e400}])",
                                                           "application/json");
                                    },
                                    "promotion feed: not JSON"},
                      BadAnswerCase{"JsonButNoArray",
                                    [](int, httplib::Response& response) {
                                      // Parses without error, so the check on the kind of the root
                                      // value has to catch it.
                                      response.set_content(R"({"error": "maintenance"})",
                                                           "application/json");
                                    },
                                    "promotion feed: a JSON object, not an array"}),
    caseName<BadAnswerCase>);

TEST_F(CrossPromotionTest, NoNetworkWaitsLongerEachTimeThenFetchesOnceItComes) {
  server.serve("/feed", json::array({entry("com.example.alpha")}).dump());
  server.serve("/icons/a", "picture 1x1", 200, "image/png");
  services.network = engine::Reachability::NotReachable;
  start();
  // Attempts at 0 s, 1 s (then waiting 2 s) and 3 s (then waiting 3 s).
  runFor(4);
  EXPECT_EQ(server.hits("/feed"), 0);
  // The wait is raised only once it has passed: at 4 s the game is still inside the 3 s wait that
  // began at 3 s.
  EXPECT_EQ(promo().waitTime, 3);
  EXPECT_FALSE(shows(0));
  promo().MoreGamesClicked();
  EXPECT_FALSE(object("/Canvas/More Games").activeSelf());

  services.network = engine::Reachability::ViaCarrier;
  ASSERT_TRUE(runUntil([&] { return server.hits("/feed") == 1; }));
  // The network comes back at about 4 s, but the running wait is not cut short; the next attempt
  // falls at 3 + 3 = 6 s. By then waitTime has grown to 4, and success does not reset it.
  EXPECT_GE(engine().time().time, 6.0);
  ASSERT_TRUE(openPanelOnceFetched());
  ASSERT_TRUE(runUntil([&] { return shows(0); }));
  EXPECT_EQ(promo().waitTime, 4);
}

TEST_F(CrossPromotionTest, UnusableEntriesAreSkippedAndLogged) {
  // Entries are numbered from 0 in the log, with the good one as entry 0. Numbers 1, 2 and 5 fail
  // while the feed is read, for a missing field, a wrong type and a non-object; 3, 4 and 6 read
  // well and are dropped for their identifiers.
  json feed = json::array({entry("com.example.good")});
  feed.push_back({{"bundle_id", "com.example.noactive"}, {"image_link", "/icons/a"}});
  feed.push_back({{"bundle_id", 5}, {"active", true}, {"image_link", "/icons/a"}});
  // Put into the store address unchecked, this would add a second id parameter to the query.
  feed.push_back(entry("com.example.x&id=evil"));
  feed.push_back(entry("https://evil.example.org/"));
  feed.push_back("not an object");
  // Newlines and terminal escapes would forge log lines or steer the terminal.
  feed.push_back(entry("com.example\n[error] forged line\x1b[2J\xc2\x9b"));
  server.serve("/feed", feed.dump());
  server.serve("/icons/a", "picture 1x1", 200, "image/png");
  start();
  ASSERT_TRUE(openPanelOnceFetched());
  ASSERT_TRUE(runUntil([&] { return shows(0); }));
  EXPECT_EQ(bundles(), std::vector<std::string>{"com.example.good"});
  EXPECT_TRUE(log.contains("promotion feed: entry 1 skipped: \"active\" is missing"));
  EXPECT_TRUE(log.contains("promotion feed: entry 2 skipped: \"bundle_id\" is not a string"));
  EXPECT_TRUE(log.contains("promotion feed: entry 5 skipped: not an object"));
  EXPECT_TRUE(log.contains(
      "promotion feed: entry dropped: \"com.example.x&id=evil\" is not a package identifier"));
  EXPECT_TRUE(log.contains(
      "promotion feed: entry dropped: \"https://evil.example.org/\" is not a package identifier"));
  EXPECT_TRUE(
      log.contains("promotion feed: entry dropped: \"com.example\\x0a[error] forged "
                   "line\\x1b[2J\\xc2\\x9b\" is not a package identifier"));
  // Beyond the expected texts, no logged line may hold a raw newline or escape byte; they appear
  // spelled out, as in \x0a and \x1b.
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
  }
}

TEST_F(CrossPromotionTest, ASlotTakesTheNextEntryWhoseIconDecoded) {
  // Three entries fail in different ways: an icon that does not decode, one the server does not
  // have and one whose address is not http. Entries 3 and 4 therefore fill slots 0 and 1, and slot
  // 2 finds nothing.
  server.serve("/feed", json::array({entry("com.example.broken", true, "/icons/broken"),
                                     entry("com.example.missing", true, "/icons/missing"),
                                     entry("com.example.elsewhere", true, "ftp://example.org/a"),
                                     entry("com.example.good", true, "/icons/good"),
                                     entry("com.example.fine", true, "/icons/good")})
                            .dump());
  server.serve("/icons/broken", "\x89PNG garbage", 200, "image/png");
  server.serve("/icons/good", "picture 1x1", 200, "image/png");
  start(3);
  ASSERT_TRUE(openPanelOnceFetched());
  ASSERT_TRUE(runUntil([&] { return shows(0) && shows(1); }));
  // Gives a late change the chance to happen before the test says that slot 2 stays hidden.
  runFor(3);
  EXPECT_EQ(promo().entryOfSlot(0), 3u);
  EXPECT_EQ(promo().entryOfSlot(1), 4u);
  EXPECT_FALSE(shows(2));
  EXPECT_FALSE(object("/Canvas/More Games/Placement 2").activeSelf());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(promo().fetchedAds[static_cast<std::size_t>(i)].ready) << i;
  }
  // Each slot's icon asks the gate for the store page of the entry it shows.
  GrownUpsGate& gate = *object("/Gate").getComponent<GrownUpsGate>();
  for (int i = 0; i < 2; ++i) {
    slot(i).getComponent<engine::Button>()->click();
    // The right answer is worked out anew for each link, from what the gate is asking at that
    // moment.
    gatetest::answer(gate, gatetest::rightAnswer(gate));
  }
  EXPECT_EQ(services.openedUrls,
            (std::vector<std::string>{std::string(kStoreDetailsAddress) + "?id=com.example.good",
                                      std::string(kStoreDetailsAddress) + "?id=com.example.fine"}));
  EXPECT_TRUE(log.contains("promotion icon 0: not a test picture"));
  // The missing icon and the ftp address count as failed requests; the broken picture arrived well
  // and is logged by the decoder's message instead.
  EXPECT_GE(logCount("www.isNetworkError || www.isHttpError"), 2);
  EXPECT_TRUE(log.contains("HTTP status 404"));
  EXPECT_TRUE(log.contains("not an http or https address: \"ftp://example.org/a\""));
}

// How many icon requests the server holds at once, at most.
struct IconTraffic {
  std::atomic<int> now{0};
  std::atomic<int> most{0};
};

void serveCountedIcon(LocalServer& server, const std::string& path, const std::string& body,
                      const std::shared_ptr<IconTraffic>& traffic) {
  // The handler shares ownership of the counters, because the server belongs to the fixture and
  // outlives the test body that made them.
  server.route(path, [traffic, body](int, httplib::Response& response) {
    int now = ++traffic->now;
    // Raises the maximum without a lock. When another thread has changed it, the failed exchange
    // loads the new value into the local copy, and the loop ends once that is at least this
    // thread's count.
    for (int most = traffic->most; now > most && !traffic->most.compare_exchange_weak(most, now);) {
    }
    // Long enough for the game to start every download it means to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Counted down before the answer is handed over, so the next download, started on receiving
    // it, is not counted together with this one.
    --traffic->now;
    response.set_content(body, "image/png");
  });
}

TEST_F(CrossPromotionTest, AHugeFeedCostsOnlyTheIconsThatShowAFewAtATime) {
  // Thousands of entries, the first four with icons that do not decode.
  json feed = json::array();
  for (int i = 0; i < 3300; ++i) {
    feed.push_back({{"bundle_id", "com.e.a" + std::to_string(i)},
                    {"active", true},
                    {"image_link", i < 4 ? "/icons/broken" : "/icons/good"}});
  }
  // The body must stay under the default size limit, so that the limit on entries is what gets
  // tested.
  ASSERT_LT(feed.dump().size(), ads::WebLimits{}.maxBodyBytes);
  server.serve("/feed", feed.dump());
  auto traffic = std::make_shared<IconTraffic>();
  serveCountedIcon(server, "/icons/broken", "not a picture", traffic);
  serveCountedIcon(server, "/icons/good", "picture 1x1", traffic);
  start(3);
  ASSERT_TRUE(openPanelOnceFetched());
  ASSERT_TRUE(runUntil([&] { return shows(0) && shows(1) && shows(2); }));
  // Extra frames after the slots are filled, so that a download too many would show up in the hit
  // counts below.
  runFor(2);

  EXPECT_EQ(promo().fetchedAds.size(), ServerIconAD::kMostFeedEntries);
  // 3300 entries less the 64 that are kept leaves 3236.
  EXPECT_TRUE(log.contains("promotion feed: 3236 entries past the first 64 ignored"));
  // The four broken icons, then one for each slot: no more.
  EXPECT_EQ(server.hits("/icons/broken"), 4);
  EXPECT_EQ(server.hits("/icons/good"), 3);
  // The maximum must stay within the limit and also reach 2; with one download at a time the upper
  // bound would hold without testing anything.
  EXPECT_LE(traffic->most.load(), static_cast<int>(ServerIconAD::kConcurrentIconDownloads));
  EXPECT_GE(traffic->most.load(), 2) << "downloads overlap";
  for (int i = 0; i < 3; ++i) {
    // Entries 0 to 3 have broken icons, so slot 0 shows entry 4, slot 1 entry 5 and slot 2 entry
    // 6.
    EXPECT_EQ(promo().entryOfSlot(i), static_cast<std::size_t>(4 + i));
  }
}

TEST_F(CrossPromotionTest, SlotsKeepFeedOrderWhateverIconArrivesFirst) {
  server.serve("/feed", json::array({entry("com.example.slow", true, "/icons/slow"),
                                     entry("com.example.quick", true, "/icons/quick")})
                            .dump());
  server.route("/icons/slow", [](int, httplib::Response& response) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    response.set_content("picture 1x1", "image/png");
  });
  server.serve("/icons/quick", "picture 1x1", 200, "image/png");
  start(2);
  ASSERT_TRUE(openPanelOnceFetched());
  // Entry 1 is ready while the server still holds back entry 0 for a second. Giving slot 0 the
  // quick icon now would break the feed's order, so the slot has no entry yet.
  ASSERT_TRUE(runUntil([&] { return promo().fetchedAds[1].ready; }));
  EXPECT_FALSE(promo().entryOfSlot(0)) << "the quick icon waits for the slow one before it";
  ASSERT_TRUE(runUntil([&] { return shows(0) && shows(1); }));
  EXPECT_EQ(promo().entryOfSlot(0), 0u);
  EXPECT_EQ(promo().entryOfSlot(1), 1u);
}

TEST_F(CrossPromotionTest, FeedAddressOverrideReplacesTheScenes) {
  server.serve("/feed", "[]");
  server.serve("/local-feed.json", json::array({entry("com.example.local")}).dump());
  // Set before start(), since the scene may ask for its feed as soon as it runs. Both addresses
  // have an answer, so the hit count tells which one was asked.
  ServerIconAD::setFeedAddressOverride(server.url("/local-feed.json"));
  start();
  ASSERT_TRUE(runUntil([&] { return promo().adsFetched; }));
  EXPECT_EQ(server.hits("/feed"), 0);
  EXPECT_EQ(bundles(), std::vector<std::string>{"com.example.local"});
}

// A game with no feed configured asks nobody for one and shows no more-games button, which
// could only ever keep its panel shut; --feed is what brings both.
TEST_F(CrossPromotionTest, WithoutAFeedNothingIsFetchedAndThereIsNoButton) {
  server.serve("/feed", json::array({entry("com.example.one")}).dump());
  // Must come before start(), which writes this address into the scene file.
  sceneFeed.clear();
  start();
  // 300 frames are 5 s of game time, enough for the first retry waits of 1 s and 2 s to have shown
  // themselves as requests.
  for (int i = 0; i < 300; ++i) {
    frame();
  }
  EXPECT_FALSE(promo().offersMoreGames());
  EXPECT_EQ(server.hits("/feed"), 0);
  EXPECT_EQ(ads::webRequests().pending(), 0u);
  EXPECT_FALSE(object("/Canvas/More Games Button").activeSelf());
  EXPECT_FALSE(promo().adsFetched);

  ServerIconAD::setFeedAddressOverride(server.url("/feed"));
  start();
  EXPECT_TRUE(promo().offersMoreGames());
  EXPECT_TRUE(object("/Canvas/More Games Button").activeSelf());
  ASSERT_TRUE(runUntil([&] { return promo().adsFetched; }));
  EXPECT_EQ(server.hits("/feed"), 1);
}

TEST_F(CrossPromotionTest, SecondInstanceRemovesItself) {
  server.serve("/feed", "[]");
  start();
  ServerIconAD& first = promo();
  engine::GameObject& copy = engine().createObject("Copy");
  // Made through the registry by its type name, with no feed address or paths set. The copy has to
  // go, object included, within one frame, leaving the first instance in place and its single
  // request alone.
  copy.addComponent(engine::BehaviourRegistry::instance().create("ServerIconAD"));
  frame();
  EXPECT_EQ(engine().find("/Copy"), nullptr);
  EXPECT_EQ(&promo(), &first);
  ASSERT_TRUE(runUntil([&] { return promo().adsFetched; }));
  EXPECT_EQ(server.hits("/feed"), 1);
}

TEST_F(CrossPromotionTest, ScaleIconsFitsTheCameraWhenEnabled) {
  server.serve("/feed", "[]");
  start();
  engine::GameObject& icons = engine().createObject("Icons");
  icons.setPosition({3, 1.5f, 0});
  auto behaviour = engine::BehaviourRegistry::instance().create("ScaleIcons");
  auto& scale = static_cast<ScaleIcons&>(*behaviour);
  icons.addComponent(std::move(behaviour));
  // Camera at x 2, half height 5, 16:9: the left edge is at 2 - 5 * 16 / 9.
  EXPECT_FLOAT_EQ(icons.localScale().x, 900);
  EXPECT_FLOAT_EQ(icons.localScale().y, 900);
  EXPECT_NEAR(icons.position().x, 2 - 5 * 16.0f / 9, 1e-4);
  EXPECT_FLOAT_EQ(icons.position().y, 1.5f);

  // The fit is made on enabling, so the component is switched off and on to take up the new camera
  // size. The scale follows the half height, 180 for each unit: 5 gives 900 and 2 gives 360.
  engine().mainCamera()->orthographicSize = 2;
  scale.setEnabled(false);
  scale.setEnabled(true);
  EXPECT_FLOAT_EQ(icons.localScale().x, 360);
}

// Reading feed bodies -------------------------------------------------------

struct FeedCase {
  std::string name;
  std::string body;
  bool readable;
  std::vector<std::string> bundles;
  // How many entries were skipped with a message. Entries past maxEntries are counted in ignored
  // instead.
  std::size_t problems;
  std::size_t maxEntries = ServerIconAD::kMostFeedEntries;
  std::size_t ignored = 0;
};

class ReadPromotionFeedTest : public ::testing::TestWithParam<FeedCase> {};

// The reader checks only form and field types: the inactive "c.d" and the identifier "}" both come
// through here. Dropping those that are inactive or badly named is a later step, seen in the
// fixture tests above.
TEST_P(ReadPromotionFeedTest, ReadsTheArrayItIs) {
  const FeedCase& c = GetParam();
  FeedReading reading = readPromotionFeed(c.body, c.maxEntries);
  EXPECT_EQ(reading.readable, c.readable) << reading.error;
  EXPECT_EQ(reading.ignored, c.ignored);
  std::vector<std::string> bundles;
  for (const IconAd& ad : reading.entries) {
    bundles.push_back(ad.bundle_id);
  }
  EXPECT_EQ(bundles, c.bundles);
  EXPECT_EQ(reading.problems.size(), c.problems);
}

// In MistypedFields five entries each have one bad field: active as text, image_link as a number,
// an id of 1.5, an id of 4294967296, which is 2^32 and too big for 32 bits, and a null hit_link.
// The unknown field "extra" does no harm. DeeplyNested is a readable array whose single element is
// an array and not an object, hence one problem. With a limit of 2, the last case reads "a.b" and
// one broken entry and ignores the other three.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ReadPromotionFeedTest,
    ::testing::Values(
        FeedCase{"CutAtBraceForm",
                 R"([{"id":1,"bundle_id":"a.b","active":true,"image_link":"x"},)"
                 R"( {"id":2,"bundle_id":"c.d","active":false,"image_link":"y"}])",
                 true,
                 {"a.b", "c.d"},
                 0},
        FeedCase{"SpaceBeforeCommasAndNesting",
                 "\n[ {\"bundle_id\": \"a.b\", \"active\": true, \"image_link\": \"x\", "
                 "\"more\": {\"k\": [1, {}]}} , {\"bundle_id\": \"}\", \"active\": true, "
                 "\"image_link\": \"y\"} ]\n",
                 true,
                 {"a.b", "}"},
                 0},
        FeedCase{"Empty", "[]", true, {}, 0},
        FeedCase{"MistypedFields",
                 R"([{"bundle_id":"a.b","active":"yes","image_link":"x"},)"
                 R"({"bundle_id":"a.b","active":true,"image_link":3},)"
                 R"({"id":1.5,"bundle_id":"a.b","active":true,"image_link":"x"},)"
                 R"({"id":4294967296,"bundle_id":"a.b","active":true,"image_link":"x"},)"
                 R"({"bundle_id":"a.b","active":true,"image_link":"x","hit_link":null},)"
                 R"({"bundle_id":"ok.one","active":true,"image_link":"x","extra":1}])",
                 true,
                 {"ok.one"},
                 5},
        FeedCase{"TrailingText", R"([]garbage)", false, {}, 0},
        FeedCase{"NotJson", "<html>maintenance</html>", false, {}, 0},
        FeedCase{"EmptyBody", "", false, {}, 0},
        FeedCase{"Object", R"({"bundle_id":"a.b"})", false, {}, 0},
        FeedCase{"NumberBeyondADouble", R"([{"id": -1e999, "bundle_id":"a.b"}])", false, {}, 0},
        FeedCase{"NotUtf8", "[{\"bundle_id\": \"a.\xff\"}]", false, {}, 0},
        FeedCase{
            "DeeplyNested", std::string(100'000, '[') + std::string(100'000, ']'), true, {}, 1},
        // What lies past the limit is not even looked at: its broken entry is no problem.
        FeedCase{"OnlyTheFirstEntriesAreRead",
                 R"([{"bundle_id":"a.b","active":true,"image_link":"x"},)"
                 R"("broken",)"
                 R"({"bundle_id":"c.d","active":true,"image_link":"x"},)"
                 R"("broken", "broken"])",
                 true,
                 {"a.b"},
                 1,
                 2,
                 3}),
    caseName<FeedCase>);

// An identifier needs at least two parts joined by dots, each beginning with a letter and going on
// with ASCII letters, digits or underscores. So "com" is too short, "com._a" begins a part
// wrongly, and accented letters are refused.
TEST(PackageIdentifierTest, AcceptsOnlyStoreIdentifiers) {
  for (const char* good : {"com.example.app", "a.b", "Com.Example_2.x9", "org.a_b.c"}) {
    EXPECT_TRUE(isPackageIdentifier(good)) << good;
  }
  for (const char* bad :
       {"", "com", "com.", ".com.a", "com..a", "com.1app", "com._a", "com.a-b", "com.a b",
        "com.a&id=x", "com.a/../b", "https://x.y", "com.a%20b", "com.\xc3\xa9t\xc3\xa9"}) {
    EXPECT_FALSE(isPackageIdentifier(bad)) << bad;
  }
  // Well formed in every part but 302 characters long, so it is the length that gets it refused.
  EXPECT_FALSE(isPackageIdentifier("a." + std::string(300, 'b')));
}

TEST(StoreLinkTest, IdentifierIsUrlEncoded) {
  IconAd ad;
  ad.bundle_id = "com.example.app";
  EXPECT_EQ(ad.storeLink(), std::string(kStoreDetailsAddress) + "?id=com.example.app");
  // Letters and the marks ~ _ - . stay as they are. A space becomes %20 and not a plus sign, and
  // the percent sign is itself encoded as %25, so the text decodes back to what it was.
  EXPECT_EQ(urlEncode("a&b=c d/e?f#g%~_-."), "a%26b%3Dc%20d%2Fe%3Ff%23g%25~_-.");
  // Encoding goes byte by byte: the two UTF-8 bytes of one accented letter give two escapes.
  EXPECT_EQ(urlEncode("\xc3\xa9"), "%C3%A9");
}

}  // namespace
}  // namespace adstest
