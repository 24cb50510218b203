#include "ads/test_ads_sdk.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads_fixture.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"

namespace adstest {
namespace {

// Counts what reaches the game: presses on its object and back keys.
class GameInput : public engine::Behaviour {
 public:
  // Polls once a frame, so a back key shows up here only after a step, and only if input passes it
  // on to the game in that frame.
  void update() override { backKeys += engine().input().backKeyDown() ? 1 : 0; }
  void onPointerDown() override { ++presses; }
  int presses = 0;
  int backKeys = 0;
};

class TestAdsSdkTest : public AdsFixture {
 protected:
  void SetUp() override {
    engine.loadSceneNow(1);
    engine::GameObject& thing = engine.createObject("Thing");
    thing.addComponent<engine::BoxCollider2D>().size = {2, 2};
    // Borrowed from the object in the scene; the test that loads a scene again does not touch it
    // afterwards.
    game = &thing.addComponent<GameInput>();
  }

  // Every event of an ad, in the order of arrival.
  std::vector<std::string> events;
  // Works for both kinds of ad: the requires test below is true only for event sets with
  // userEarnedReward, and the branch not taken is never compiled for the other type.
  template <class Events>
  void record(Events& e) {
    e.loaded = [this] { events.push_back("loaded"); };
    e.failedToLoad = [this](const std::string& m) { events.push_back("failedToLoad: " + m); };
    e.opening = [this] { events.push_back("opening"); };
    e.closed = [this] { events.push_back("closed"); };
    if constexpr (requires { e.userEarnedReward; }) {
      e.userEarnedReward = [this] { events.push_back("userEarnedReward"); };
      e.failedToShow = [this](const std::string& m) { events.push_back("failedToShow: " + m); };
    } else {
      e.leftApplication = [this] { events.push_back("leftApplication"); };
    }
  }

  // Comes back once the load has had time to end, so with default settings "loaded" is already the
  // first entry in events.
  std::unique_ptr<ads::InterstitialAd> loadedInterstitial() {
    auto ad = sdk.createInterstitial("unit");
    record(ad->events);
    ad->load({});
    waitForLoads();
    return ad;
  }
  std::unique_ptr<ads::RewardedAd> loadedVideo() {
    auto ad = sdk.createRewarded("unit");
    record(ad->events);
    ad->load({});
    waitForLoads();
    return ad;
  }
  // Presses and releases at the middle of the screen, over the game's object.
  void tapTheGame() { tap(engine::Vec2{0, 0}); }

  GameInput* game = nullptr;
};

TEST_F(TestAdsSdkTest, LoadsEndAfterTheirLatencyAsTheSettingsSay) {
  struct Case {
    const char* name;
    ads::TestLoadOutcome outcome;
    engine::Reachability network;
    std::string event;
  };
  // The offline row asks for Fill and still expects a network error: reachability overrides the
  // outcome in the settings. Each round sets every value it depends on, because the sdk and
  // services are shared between rounds.
  for (const Case& c : {
           Case{"fill", ads::TestLoadOutcome::Fill, engine::Reachability::ViaCarrier, "loaded"},
           Case{"no fill", ads::TestLoadOutcome::NoFill, engine::Reachability::ViaCarrier,
                "failedToLoad: No fill"},
           Case{"error", ads::TestLoadOutcome::Error, engine::Reachability::ViaCarrier,
                "failedToLoad: Internal error"},
           Case{"offline", ads::TestLoadOutcome::Fill, engine::Reachability::NotReachable,
                "failedToLoad: Network error"},
       }) {
    SCOPED_TRACE(c.name);
    events.clear();
    sdk.settings().load = c.outcome;
    sdk.settings().loadSeconds = 2;
    services.network = c.network;
    auto ad = sdk.createInterstitial("unit");
    record(ad->events);
    ad->load({});
    // With a latency of 2 s, 1.9 s must bring nothing and 2.1 s in total exactly one event.
    wait(1.9);
    EXPECT_TRUE(events.empty());
    wait(0.2);
    EXPECT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_EQ(ad->isLoaded(), c.event == "loaded");
  }
}

TEST_F(TestAdsSdkTest, StartUpAnswersAfterItsLatency) {
  bool ready = false;
  sdk.initialize([&] { ready = true; });
  EXPECT_FALSE(ready);
  wait(sdk.settings().initializeSeconds);
  EXPECT_TRUE(ready);
  EXPECT_EQ(sdk.initializeRequests(), 1);
}

// The events of a load arrive at the start of a frame, before any behaviour
// of that frame runs.
TEST_F(TestAdsSdkTest, EventsArriveAtTheStartOfAFrame) {
  struct Watcher : engine::Behaviour {
    void update() override { ++updates; }
    int updates = 0;
  };
  auto& watcher = engine.createObject("Watcher").addComponent<Watcher>();
  auto ad = sdk.createRewarded("unit");
  int updatesBeforeLoad = -1;
  // Takes a copy of the update count at the moment of delivery, which tells whether that frame's
  // updates had run yet.
  ad->events.loaded = [&] { updatesBeforeLoad = watcher.updates; };
  ad->load({});
  int framesRun = 0;
  // The bound of 200 frames makes a lost event fail the comparison below instead of looping
  // forever.
  while (updatesBeforeLoad < 0 && framesRun < 200) {
    step();
    ++framesRun;
  }
  // If the tenth step delivers the event, the watcher has had nine updates by then: 10 - 1.
  EXPECT_EQ(updatesBeforeLoad, framesRun - 1) << "the frame that delivered it had no update yet";
}

TEST_F(TestAdsSdkTest, InterstitialCoversTheGameUntilItsCloseButton) {
  auto ad = loadedInterstitial();
  int nextClicks = 0;
  engine.find("/Canvas/Next")->getComponent<engine::Button>()->addListener([&] { ++nextClicks; });
  tapTheGame();
  // Proves that the tap does hit the object, so that an unchanged count further down means the
  // cover stopped it.
  ASSERT_EQ(game->presses, 1);

  ad->show();
  EXPECT_FALSE(ad->isLoaded()) << "an ad shows once";
  step();
  engine::GameObject* cover = interstitialCover();
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(engine.input().modalRoot(), cover);
  tapTheGame();
  engine.input().pressBackKey();
  step();
  click(*engine.find("/Canvas/Next"));
  EXPECT_EQ(game->presses, 1);
  EXPECT_EQ(game->backKeys, 0);
  EXPECT_EQ(nextClicks, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));

  closeCover(*cover);
  EXPECT_EQ(interstitialCover(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  tapTheGame();
  // The count goes from 0 to 1, not 2: the back key pressed under the ad was dropped, not kept for
  // later.
  engine.input().pressBackKey();
  step();
  EXPECT_EQ(game->presses, 2);
  EXPECT_EQ(game->backKeys, 1);
}

TEST_F(TestAdsSdkTest, RewardedVideoCountsDownRewardsAtItsEndThenWaitsToBeClosed) {
  sdk.settings().rewardedSeconds = 3;
  auto ad = loadedVideo();
  ad->show();
  step();
  engine::GameObject* cover = videoCover();
  ASSERT_NE(cover, nullptr);
  auto countdown = [&] {
    return cover->findChild("Countdown")->getComponent<engine::Text>()->text;
  };
  EXPECT_EQ(countdown(), "Reward in 3 seconds");
  wait(1);
  EXPECT_EQ(countdown(), "Reward in 2 seconds");
  wait(1.5);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
  wait(1);
  EXPECT_EQ(countdown(), "Reward earned");
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "userEarnedReward"}));

  wait(3);
  ASSERT_EQ(videoCover(), cover) << "it waits for its close button";
  closeCover(*cover);
  EXPECT_EQ(videoCover(), nullptr);
  EXPECT_EQ(engine.input().modalRoot(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "userEarnedReward", "closed"}));
}

TEST_F(TestAdsSdkTest, VideoClosedEarlyNeverRewards) {
  auto ad = loadedVideo();
  ad->show();
  wait(1);
  closeCover(*videoCover());
  // Waits a whole video length after closing, so a countdown that was still running would show up
  // as a reward.
  wait(sdk.settings().rewardedSeconds);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(TestAdsSdkTest, AdsThatFailToShowShowNothing) {
  auto interstitial = loadedInterstitial();
  auto video = loadedVideo();
  events.clear();
  sdk.settings().failToShow = true;
  interstitial->show();
  video->show();
  EXPECT_TRUE(events.empty()) << "failures are events of a later frame";
  step();
  // Two ads fail but one entry is expected: record hooks failedToShow only for rewarded ads, so
  // this one is the video's.
  EXPECT_EQ(events, std::vector<std::string>{"failedToShow: The ad could not be shown"});
  EXPECT_EQ(interstitialCover(), nullptr);
  EXPECT_EQ(videoCover(), nullptr);
  EXPECT_EQ(engine.input().modalRoot(), nullptr);
}

TEST_F(TestAdsSdkTest, AdThatIsNotLoadedDoesNotShow) {
  auto ad = sdk.createInterstitial("unit");
  ad->show();
  ad->load({});
  // Neither the show before the load nor this one during it may be remembered; the wait below
  // would otherwise end with a cover on screen.
  ad->show();
  waitForLoads();
  EXPECT_EQ(interstitialCover(), nullptr);
}

TEST_F(TestAdsSdkTest, DroppingAShowingVideoTakesItsCoverAndItsEventsAway) {
  auto ad = loadedVideo();
  ad->show();
  step();
  ASSERT_NE(videoCover(), nullptr);
  // Destroying the ad while it shows must not report "closed". The list belongs to the fixture, so
  // it can still be read afterwards.
  ad.reset();
  step();
  EXPECT_EQ(videoCover(), nullptr);
  EXPECT_EQ(engine.input().modalRoot(), nullptr);
  wait(sdk.settings().rewardedSeconds);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
}

TEST_F(TestAdsSdkTest, BannerIsAStripAcrossTheTopShownOrHiddenAsAsked) {
  // This local hides the fixture's banner() lookup, hence this->banner() for the strip in the
  // scene.
  auto banner = sdk.createBanner("unit", ads::AdSize::SmartBanner, ads::AdPosition::Top);
  banner->hide();
  banner->load({});
  waitForLoads();
  EXPECT_EQ(this->banner(), nullptr) << "hidden before it loaded";

  banner->show();
  engine::GameObject* strip = this->banner();
  ASSERT_NE(strip, nullptr);
  engine::Rect box = strip->getComponent<engine::Image>()->bounds();
  engine::Vec2 view = engine.mainCamera()->viewSize();
  // World coordinates with the view centred on the origin: for a view 10 units high, the strip's
  // top must be at 5 and its bottom above 3.5.
  EXPECT_LE(box.minX, -view.x / 2);
  EXPECT_GE(box.maxX, view.x / 2);
  EXPECT_NEAR(box.maxY, view.y / 2, 1e-3);
  EXPECT_GT(box.minY, view.y / 2 - 1.5f);
  EXPECT_EQ(strip->findChild("Label")->getComponent<engine::Text>()->text, "Test ad");

  banner->destroy();
  step();
  EXPECT_EQ(this->banner(), nullptr);
  banner->show();
  EXPECT_EQ(this->banner(), nullptr) << "a destroyed banner stays gone";
}

TEST_F(TestAdsSdkTest, AdsStayAboveTheUiOfEveryNewScene) {
  auto banner = sdk.createBanner("unit", ads::AdSize::SmartBanner, ads::AdPosition::Top);
  banner->load({});
  waitForLoads();
  ASSERT_NE(this->banner(), nullptr);
  engine.loadSceneNow(1);
  EXPECT_NE(this->banner(), nullptr);
  ASSERT_NE(engine.find("/Canvas"), nullptr);
  // The last root must still be the ads' one after the new scene has added its canvas.
  EXPECT_EQ(engine.roots().back()->name(), "Test Ads");
}

TEST_F(TestAdsSdkTest, AdsOutliveTheSdkThatMadeThem) {
  std::unique_ptr<ads::RewardedAd> ad;
  {
    // Gone at the end of the block, before the ad is even loaded; the ad must manage its load
    // without it, on the engine that lives on.
    ads::TestAdsSdk shortLived(engine);
    ad = shortLived.createRewarded("unit");
  }
  record(ad->events);
  ad->load({});
  waitForLoads();
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
}

}  // namespace
}  // namespace adstest
