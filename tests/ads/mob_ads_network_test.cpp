/*
 * Runs the ad wrapper against a test ads SDK inside a stepped engine and checks which ads it
 * requests, what appears on screen and which callbacks it answers. The usual path is to start the
 * wrapper, step until the SDK has answered and the loads have finished, ask for an ad, then read
 * back the covers, the load list, the log and the rotation counter. Waits matter, because the SDK
 * answers start-up, loads and shows in later steps. Cases that need their own mode or settings
 * build a separate engine and reach its wrapper through the static MobAdsNetwork::instance; they
 * do not call wrapper() as well.
 */
#include "ads/mob_ads_network.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_mode.hpp"
#include "ads_fixture.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/settings.hpp"

namespace adstest {
namespace {

using Kind = ads::TestAdLoad::Kind;
using Status = MobAdsNetwork::CustumBannerStatus;

// The inherited constructors let a derived fixture pass its own list of interstitial units.
// Without one, the rotation runs through unit-x, unit-y and unit-z.
class MobAdsNetworkTest : public AdsFixture {
 protected:
  using AdsFixture::AdsFixture;

  // Counts the answers to rewarded requests.
  struct Answers {
    int successes = 0;
    int failures = 0;
  };
  // Both callbacks keep a reference to answers and may run in a later step, so answers has to
  // outlive the waiting that follows the request.
  void askForVideo(MobAdsNetwork& ads, Answers& answers) {
    ads.ShowRewardedAd([&answers] { ++answers.successes; }, [&answers] { ++answers.failures; });
  }
};

// Lifetime.

TEST_F(MobAdsNetworkTest, FirstWrapperSurvivesAndTheMenuCopyRemovesItself) {
  MobAdsNetwork& first = wrapper();
  EXPECT_EQ(first.BannerID, "banner-unit");
  engine.loadSceneNow(1);
  ASSERT_EQ(MobAdsNetwork::instance.get(), &first);

  // Loading the menu again brings a second wrapper with it. The instance must still be the first
  // one, even before the copy has gone.
  engine.loadSceneNow(0);
  EXPECT_EQ(MobAdsNetwork::instance.get(), &first);
  // The copies are counted only after a step, so the removal need not be complete as soon as the
  // load returns.
  step();
  int wrappers = 0;
  for (auto* o : engine.objectsInHierarchyOrder()) {
    wrappers += o->getComponent<MobAdsNetwork>() ? 1 : 0;
  }
  EXPECT_EQ(wrappers, 1);
  EXPECT_EQ(MobAdsNetwork::instance.get(), &first);
  // The copy must take only itself away and leave the rest of the menu standing.
  EXPECT_NE(engine.find("/Menu"), nullptr);
}

// Start-up.

TEST_F(MobAdsNetworkTest, InitialisationLoadsOneAdOfEachKindWithTheSameRequest) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  EXPECT_FALSE(ads.initialized);
  EXPECT_TRUE(sdk.loads().empty());
  // This wait covers the SDK's answer but not the loads it starts. That is enough here, because
  // loads() lists requests as they are made, finished or not.
  wait(sdk.settings().initializeSeconds);

  EXPECT_TRUE(ads.initialized);
  EXPECT_EQ(ads.interstitialCounter, 0);
  EXPECT_TRUE(sdk.iOSAppPauseOnBackground());
  EXPECT_EQ(loadedUnits(Kind::Interstitial), std::vector<std::string>{"unit-x"});
  EXPECT_EQ(loadedUnits(Kind::Banner), std::vector<std::string>{"banner-unit"});
  EXPECT_EQ(loadedUnits(Kind::Rewarded), std::vector<std::string>{"rewarded-unit"});
  for (const auto& load : sdk.loads()) {
    EXPECT_EQ(load.request.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(load.request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    // The players are children, whatever a grown-up agreed to.
    EXPECT_TRUE(load.request.childDirected);
    EXPECT_TRUE(load.request.underAgeOfConsent);
    EXPECT_EQ(load.request.maxContentRating, ads::AdContentRating::G);
  }
}

// Returning to the main menu asks again; once the SDK is ready that does nothing.
TEST_F(MobAdsNetworkTest, InitializeAdsOnceReadyDoesNothing) {
  MobAdsNetwork& ads = initialised();
  std::size_t loads = sdk.loads().size();
  ads.InitializeAds();
  // Waits as long as a real answer would take, so that loads started by a wrongly repeated request
  // would be counted below.
  wait(sdk.settings().initializeSeconds);
  EXPECT_EQ(sdk.initializeRequests(), 1);
  EXPECT_EQ(sdk.loads().size(), loads);
}

// Until the SDK has answered, each call asks it again, and each answer loads.
TEST_F(MobAdsNetworkTest, EveryAnswerToAnEarlyRepeatLoadsAgain) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  ads.InitializeAds();
  wait(sdk.settings().initializeSeconds);
  EXPECT_EQ(sdk.initializeRequests(), 2);
  EXPECT_EQ(loadedUnits(Kind::Banner).size(), 2u);
  // The second answer does not move the rotation on, so the same first unit is requested twice.
  EXPECT_EQ(loadedUnits(Kind::Interstitial), (std::vector<std::string>{"unit-x", "unit-x"}));
}

// The npa extra marks a non-personalised request: a missing key, 0 and 2 all keep it, and only 1
// drops it. The child settings must be the same in all four cases.
TEST_F(MobAdsNetworkTest, OnlyAConsentOfOneAsksForPersonalisedAds) {
  struct Case {
    const char* name;
    std::optional<int> consent;
    bool nonPersonalised;
  };
  for (const Case& c : {Case{"unset", std::nullopt, true}, Case{"agreed", 1, false},
                        Case{"refused", 0, true}, Case{"other", 2, true}}) {
    SCOPED_TRACE(c.name);
    engine::Engine run(options);
    ads::AdModeServices runAds(run, ads::AdMode::Fill, nullptr);
    ads::TestAdsSdk& testAds = *runAds.testAds();
    if (c.consent) {
      // Stored before the scene is loaded, so the value is in place at whatever point the wrapper
      // reads it.
      run.settings().setInt("ConsentSet", *c.consent);
    }
    run.loadSceneNow(0);
    run.step(kFrame);
    MobAdsNetwork::instance->InitializeAds();
    for (int i = 0; i < 60; ++i) {
      run.step(kFrame);
    }
    // An assertion rather than an expectation, because the loop below would pass without checking
    // anything if the list were empty.
    ASSERT_EQ(testAds.loads().size(), 3u);
    for (const auto& load : testAds.loads()) {
      EXPECT_EQ(load.request.extras.count("npa") == 1, c.nonPersonalised);
      EXPECT_EQ(load.request.keywords, std::vector<std::string>{"game"});
      EXPECT_TRUE(load.request.childDirected && load.request.underAgeOfConsent);
      EXPECT_EQ(load.request.maxContentRating, ads::AdContentRating::G);
    }
  }
}

TEST_F(MobAdsNetworkTest, WithoutAdsNoAdIsEverReady) {
  // Set up before InitializeAds is called, so the wrapper starts on an engine that has no SDK to
  // offer.
  ads::AdModeServices none(engine, ads::AdMode::None, nullptr);
  MobAdsNetwork& ads = wrapper();
  engine::LogCapture log;
  ads.InitializeAds();
  EXPECT_TRUE(log.contains("Ads SDK not available: no ads will be shown"));
  Answers answers;
  askForVideo(ads, answers);
  ads.showBanner();
  ads.ShowInterstitial();
  // Gives a late answer time to arrive. The banner and interstitial requests have no callback, so
  // the missing /Test Ads object is what shows that nothing was drawn for them.
  wait(2);
  EXPECT_FALSE(ads.initialized);
  EXPECT_EQ(answers.failures, 1);
  EXPECT_EQ(engine.find("/Test Ads"), nullptr);
}

// The wrapper's own PackageName wins over the application's package, which is used when the field
// is empty. Only when both are empty does the log ask for a name.
TEST_F(MobAdsNetworkTest, StartLogsThePackageOrAsksForOne) {
  struct Case {
    std::string field, app, line;
  };
  for (const Case& c :
       {Case{"", "com.example.app", "Package Name IS :com.example.app"},
        Case{"com.example.store", "com.example.app", "Package Name IS :com.example.store"},
        Case{"", "", "Enter a valid package name in inspector view!"}}) {
    SCOPED_TRACE(c.line);
    services.package = c.app;
    engine::Engine run(options);
    run.loadSceneNow(0);
    // The line is logged in the first step after the load, so the field has to be set and the log
    // captured before that step.
    MobAdsNetwork::instance->PackageName = c.field;
    engine::LogCapture log;
    run.step(kFrame);
    EXPECT_TRUE(log.contains(c.line));
    // The banner wish starts as show, without any call to showBanner.
    EXPECT_EQ(MobAdsNetwork::instance->custumBannerStatus, Status::show);
  }
}

// The store page waits behind the grown-ups' gate like every link out of the game.
TEST_F(MobAdsNetworkTest, RateUsAsksTheGateForTheStorePageOfThePackage) {
  services.package = "com.example.tidy";
  MobAdsNetwork& ads = wrapper();
  GrownUpsGate& gate = *engine.find("/Gate")->getComponent<GrownUpsGate>();
  // RateUs only hands the link to the gate. Nothing opens until the gate has been answered
  // correctly, and each further request needs an answer of its own.
  ads.RateUs();
  EXPECT_TRUE(services.openedUrls.empty());
  EXPECT_EQ(gate.waitingLink(), "market://details?id=com.example.tidy");
  gatetest::answer(gate, gatetest::rightAnswer(gate));

  ads.PackageName = "com.example.store";
  // Called by its name as a string, so renaming the method without its registered name would break
  // this call.
  ASSERT_TRUE(ads.invoke("RateUs"));
  gatetest::answer(gate, gatetest::rightAnswer(gate));
  EXPECT_EQ(services.openedUrls,
            (std::vector<std::string>{"market://details?id=com.example.tidy",
                                      "market://details?id=com.example.store"}));
}

// The wrapper outlives the menu; in a scene without a gate the link stays shut.
TEST_F(MobAdsNetworkTest, RateUsOpensNothingWhereThereIsNoGate) {
  MobAdsNetwork& ads = wrapper();
  engine.loadSceneNow(1);
  engine::LogCapture log;
  ads.RateUs();
  EXPECT_TRUE(services.openedUrls.empty());
  EXPECT_TRUE(log.contains("no grown-ups' gate in this scene; the link market://details?id=" +
                           services.package + " stays shut"));
}

// Banner.

TEST_F(MobAdsNetworkTest, BannerShowsOnceLoadedAndFollowsTheLastWish) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  wait(sdk.settings().initializeSeconds);
  EXPECT_EQ(banner(), nullptr) << "still loading";
  engine::LogCapture log;
  waitForLoads();
  ASSERT_NE(banner(), nullptr);
  EXPECT_TRUE(log.contains("HandleAdLoaded event received"));

  // Hiding and showing both go through the registered names, whose case counts: HideBanner but
  // showBanner.
  ASSERT_TRUE(ads.invoke("HideBanner"));
  EXPECT_EQ(banner(), nullptr);
  EXPECT_EQ(ads.custumBannerStatus, Status::hide);
  ASSERT_TRUE(ads.invoke("showBanner"));
  EXPECT_NE(banner(), nullptr);
  EXPECT_EQ(loadedUnits(Kind::Banner).size(), 1u) << "the one banner is shown again, not reloaded";
}

TEST_F(MobAdsNetworkTest, BannerHiddenBeforeItLoadsStaysHidden) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  wait(sdk.settings().initializeSeconds);
  // This falls between the load request and its completion. The finished load must therefore
  // follow the latest wish instead of simply showing the banner.
  ads.HideBanner();
  waitForLoads();
  EXPECT_EQ(banner(), nullptr);
  EXPECT_EQ(ads.custumBannerStatus, Status::hide);
}

// Before start-up the wish is only remembered; the banner that start-up loads obeys it.
TEST_F(MobAdsNetworkTest, BannerAskedForBeforeStartUpShowsWhenItLoads) {
  for (Status wish : {Status::show, Status::hide}) {
    SCOPED_TRACE(static_cast<int>(wish));
    engine::Engine run(options);
    ads::AdModeServices runAds(run, ads::AdMode::Fill, nullptr);
    ads::TestAdsSdk& testAds = *runAds.testAds();
    run.loadSceneNow(0);
    run.step(kFrame);
    MobAdsNetwork& ads = *MobAdsNetwork::instance;
    wish == Status::show ? ads.showBanner() : ads.HideBanner();
    EXPECT_TRUE(testAds.loads().empty());
    ads.InitializeAds();
    // These frames cover both the SDK's start-up and the load that follows it.
    for (int i = 0; i < 120; ++i) {
      run.step(kFrame);
    }
    engine::GameObject* strip = run.find("/Test Ads/Banners/Banner");
    // A strip that is missing and one that is there but inactive both count as hidden.
    EXPECT_EQ(strip && strip->activeInHierarchy(), wish == Status::show);
  }
}

TEST_F(MobAdsNetworkTest, BannerThatFailedToLoadIsKeptAndNotAskedForAgain) {
  // Set before start-up, so that the very first banner load is the one that fails.
  sdk.settings().load = ads::TestLoadOutcome::NoFill;
  engine::LogCapture log;
  MobAdsNetwork& ads = initialised();
  EXPECT_TRUE(log.contains("HandleFailedToReceiveAd event received with message: No fill"));
  // Asking for the banner again must not start a new load, so the count below stays at the one
  // request from start-up.
  ads.HideBanner();
  ads.showBanner();
  waitForLoads();
  EXPECT_EQ(loadedUnits(Kind::Banner).size(), 1u);
  EXPECT_EQ(banner(), nullptr);
}

TEST_F(MobAdsNetworkTest, TappingTheBannerRaisesItsEvents) {
  initialised();
  ASSERT_NE(banner(), nullptr);
  // Captured only once the banner is up; otherwise its loaded event would be in the log and break
  // the exact comparison below.
  engine::LogCapture log;
  click(*banner());
  step();
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"HandleAdOpened event received",
                                                   "HandleAdLeftApplication event received",
                                                   "HandleAdClosed event received"}));
}

// Interstitials.

TEST_F(MobAdsNetworkTest, EachClosedInterstitialLoadsTheNextUnitInTurn) {
  // Start-up loads unit-x with the counter at 0. The first close moves it to 1 and loads unit-y,
  // the second to 2 and loads unit-z, and the third wraps to 0 and loads unit-x again.
  MobAdsNetwork& ads = initialised();
  std::vector<int> counters;
  for (int shown = 0; shown < 3; ++shown) {
    ads.ShowInterstitial();
    step();
    ASSERT_NE(interstitialCover(), nullptr) << shown;
    engine::LogCapture log;
    closeCover(*interstitialCover());
    EXPECT_TRUE(log.contains("HandleInterstitialClosed event received"));
    counters.push_back(ads.interstitialCounter);
    // Without this wait the next show request would find nothing loaded, and that alone moves the
    // rotation on, which would upset the counters.
    waitForLoads();
  }
  EXPECT_EQ(counters, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(loadedUnits(Kind::Interstitial),
            (std::vector<std::string>{"unit-x", "unit-y", "unit-z", "unit-x"}));
}

TEST_F(MobAdsNetworkTest, ShowRightAfterAFailedLoadShowsNothingAndLoadsTheNextUnit) {
  sdk.settings().load = ads::TestLoadOutcome::Error;
  engine::LogCapture log;
  MobAdsNetwork& ads = initialised();
  EXPECT_TRUE(
      log.contains("HandleInterstitialFailedToLoad event received with message: Internal error"));
  EXPECT_EQ(loadedUnits(Kind::Interstitial), std::vector<std::string>{"unit-x"})
      << "a failed load waits for the next show request";

  // Restored before the show request, because that request starts the next load, which has to
  // succeed.
  sdk.settings().load = ads::TestLoadOutcome::Fill;
  ads.ShowInterstitial();
  step();
  EXPECT_EQ(interstitialCover(), nullptr);
  // The request that found nothing moved the counter from 0 to 1 and asked for unit-y, which the
  // second request then shows.
  EXPECT_EQ(ads.interstitialCounter, 1);
  waitForLoads();
  ads.ShowInterstitial();
  step();
  ASSERT_NE(interstitialCover(), nullptr);
  // Showing an ad does not load another; the next load waits for the close, so there are still two
  // requests.
  EXPECT_EQ(loadedUnits(Kind::Interstitial), (std::vector<std::string>{"unit-x", "unit-y"}));
}

// A show request that finds nothing moves the rotation on only with a network
// and a ready SDK.
TEST_F(MobAdsNetworkTest, ShowWithNothingLoadedNeedsNetworkAndStartUp) {
  // The expected loads are one from start-up plus one from the show request: 1 + 1 with a network,
  // 1 + 0 offline, and 0 + 0 when the SDK was not started.
  struct Case {
    const char* name;
    engine::Reachability network;
    bool startUp;
    std::size_t interstitialLoads;
  };
  for (const Case& c : {Case{"wifi", engine::Reachability::ViaLocalAreaNetwork, true, 2},
                        Case{"carrier", engine::Reachability::ViaCarrier, true, 2},
                        Case{"offline", engine::Reachability::NotReachable, true, 1},
                        Case{"before start-up", engine::Reachability::ViaCarrier, false, 0}}) {
    SCOPED_TRACE(c.name);
    engine::Engine run(options);
    ads::AdModeServices runAds(run, ads::AdMode::NoFill, nullptr);
    ads::TestAdsSdk& testAds = *runAds.testAds();
    run.loadSceneNow(0);
    run.step(kFrame);
    MobAdsNetwork& ads = *MobAdsNetwork::instance;
    if (c.startUp) {
      ads.InitializeAds();
    }
    for (int i = 0; i < 120; ++i) {
      run.step(kFrame);
    }
    // Changed only after start-up has done its loads, so the case tests the show request alone.
    services.network = c.network;
    ads.ShowInterstitial();
    // Counted without another step, since the wrapper asks for the next unit within the show call
    // itself.
    std::size_t loads = 0;
    for (const auto& load : testAds.loads()) {
      loads += load.kind == Kind::Interstitial ? 1 : 0;
    }
    EXPECT_EQ(loads, c.interstitialLoads);
    // The services belong to the fixture and are shared by all the cases, so the network is put
    // back before the next one starts up.
    services.network = engine::Reachability::ViaLocalAreaNetwork;
  }
}

// With a single unit the counter wraps from 0 straight back to 0. Two closes after start-up make
// three loads of the same unit.
class OneInterstitialUnitTest : public MobAdsNetworkTest {
 protected:
  OneInterstitialUnitTest() : MobAdsNetworkTest({"only-unit"}) {}
};

TEST_F(OneInterstitialUnitTest, RotationAlwaysReloadsTheOnlyUnit) {
  MobAdsNetwork& ads = initialised();
  for (int shown = 0; shown < 2; ++shown) {
    ads.ShowInterstitial();
    step();
    ASSERT_NE(interstitialCover(), nullptr);
    closeCover(*interstitialCover());
    EXPECT_EQ(ads.interstitialCounter, 0);
    waitForLoads();
  }
  EXPECT_EQ(loadedUnits(Kind::Interstitial),
            (std::vector<std::string>{"only-unit", "only-unit", "only-unit"}));
}

// An empty list leaves the counter no unit to point at, so start-up and a show request must both
// cope without picking one.
class NoInterstitialUnitTest : public MobAdsNetworkTest {
 protected:
  NoInterstitialUnitTest() : MobAdsNetworkTest(std::vector<std::string>{}) {}
};

TEST_F(NoInterstitialUnitTest, NoInterstitialIsEverLoaded) {
  MobAdsNetwork& ads = initialised();
  ads.ShowInterstitial();
  waitForLoads();
  EXPECT_TRUE(loadedUnits(Kind::Interstitial).empty());
  EXPECT_EQ(interstitialCover(), nullptr);
}

// A caller that asks for an interstitial and loads a scene in the same step
// reaches the new scene, whether or not an ad was there to show.
TEST_F(MobAdsNetworkTest, InterstitialRequestWithNothingLoadedNeverHoldsUpASceneLoad) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  // No step has passed since InitializeAds, so the SDK has not answered and there is no ad to
  // show.
  ads.ShowInterstitial();
  engine.loadScene(1);
  step();
  EXPECT_EQ(engine.sceneIndex(), 1);
  EXPECT_NE(engine.find("/Room"), nullptr);
  EXPECT_EQ(interstitialCover(), nullptr);
  // A modal root left behind without a cover would keep input from the new scene.
  EXPECT_EQ(engine.input().modalRoot(), nullptr);
}

// An interstitial shown at a scene change stays above the new scene until it is closed.
TEST_F(MobAdsNetworkTest, InterstitialShownAtASceneChangeCoversTheNextScene) {
  MobAdsNetwork& ads = initialised();
  ASSERT_TRUE(ads.invoke("ShowInterstitial"));
  // No step lies between the show request and the scene change, so both take effect in the same
  // step.
  engine.loadScene(1);
  step();
  EXPECT_EQ(engine.sceneIndex(), 1);
  ASSERT_NE(engine.find("/Room"), nullptr);
  ASSERT_NE(interstitialCover(), nullptr);
  // The ads must come last among the roots, after those of the new scene, to stay on top. The
  // modal root keeps input on the cover until it is closed.
  EXPECT_EQ(engine.roots().back()->name(), "Test Ads");
  EXPECT_EQ(engine.input().modalRoot(), interstitialCover());
  closeCover(*interstitialCover());
  EXPECT_EQ(engine.input().modalRoot(), nullptr);
}

// Rewarded videos.

TEST_F(MobAdsNetworkTest, VideoWatchedToTheEndSucceedsOnceAndClosingLoadsTheNext) {
  MobAdsNetwork& ads = initialised();
  Answers answers;
  askForVideo(ads, answers);
  step();
  ASSERT_NE(videoCover(), nullptr);
  // Stops half a second before the end; the wait of one second after it then runs to half a second
  // past the end, so the reward must fall in between.
  wait(sdk.settings().rewardedSeconds - 0.5);
  EXPECT_EQ(answers.successes, 0) << "the reward comes at the end";
  wait(1);
  EXPECT_EQ(answers.successes, 1);

  engine::LogCapture log;
  closeCover(*videoCover());
  EXPECT_TRUE(log.contains("RewardedAdClosed event received"));
  waitForLoads();
  EXPECT_EQ(answers.successes, 1);
  EXPECT_EQ(answers.failures, 0);
  // One request from start-up and one from the close.
  EXPECT_EQ(loadedUnits(Kind::Rewarded).size(), 2u);
}

TEST_F(MobAdsNetworkTest, VideoClosedEarlyAnswersNothingAndLoadsTheNext) {
  MobAdsNetwork& ads = initialised();
  Answers answers;
  askForVideo(ads, answers);
  wait(1);
  ASSERT_NE(videoCover(), nullptr);
  closeCover(*videoCover());
  // Waits for the full length of a video, so a reward still being timed after the early close
  // would be noticed.
  wait(sdk.settings().rewardedSeconds);
  EXPECT_EQ(answers.successes, 0);
  EXPECT_EQ(answers.failures, 0);
  EXPECT_EQ(loadedUnits(Kind::Rewarded).size(), 2u);
}

TEST_F(MobAdsNetworkTest, VideoThatFailsToShowFailsOnceAndLoadsTheNext) {
  MobAdsNetwork& ads = initialised();
  // Set after start-up, so the video has loaded properly and only showing it fails.
  sdk.settings().failToShow = true;
  Answers answers;
  engine::LogCapture log;
  askForVideo(ads, answers);
  EXPECT_EQ(answers.failures, 0) << "the failure comes as an event";
  step();
  EXPECT_EQ(answers.failures, 1);
  EXPECT_TRUE(log.contains(
      "RewardedAdFailedToShow event received with message: The ad could not be shown"));
  wait(sdk.settings().rewardedSeconds);
  EXPECT_EQ(answers.successes, 0);
  EXPECT_EQ(answers.failures, 1);
  // The failed show has to trigger the next load itself, as there is no cover whose close could do
  // it.
  EXPECT_EQ(loadedUnits(Kind::Rewarded).size(), 2u);
}

TEST_F(MobAdsNetworkTest, AskingTwiceWithNoVideoFailsEachTime) {
  struct Case {
    const char* name;
    engine::Reachability network;
    std::size_t loadsPerRequest;
  };
  for (const Case& c : {Case{"online", engine::Reachability::ViaCarrier, 1},
                        Case{"offline", engine::Reachability::NotReachable, 0}}) {
    SCOPED_TRACE(c.name);
    engine::Engine run(options);
    ads::AdModeServices runAds(run, ads::AdMode::NoFill, nullptr);
    ads::TestAdsSdk& testAds = *runAds.testAds();
    run.loadSceneNow(0);
    run.step(kFrame);
    MobAdsNetwork& ads = *MobAdsNetwork::instance;
    ads.InitializeAds();
    for (int i = 0; i < 120; ++i) {
      run.step(kFrame);
    }
    services.network = c.network;
    std::size_t loads = testAds.loads().size();
    Answers answers;
    for (int request = 1; request <= 2; ++request) {
      askForVideo(ads, answers);
      // The failure arrives within the call when no video is there, so no step is needed before
      // counting.
      EXPECT_EQ(answers.failures, request);
      // Online, the total grows to the starting count plus 1, then plus 2, as each refused request
      // starts a new load. Offline it stays where it was.
      EXPECT_EQ(testAds.loads().size(),
                loads + c.loadsPerRequest * static_cast<std::size_t>(request));
    }
    services.network = engine::Reachability::ViaLocalAreaNetwork;
  }
}

TEST_F(MobAdsNetworkTest, VideoAskedForWhileLoadingFailsAndSaysItIsNotReady) {
  MobAdsNetwork& ads = wrapper();
  ads.InitializeAds();
  // Leaves the SDK ready but the video still loading, the state in which the wrapper logs that the
  // ad is not ready.
  wait(sdk.settings().initializeSeconds);
  Answers answers;
  engine::LogCapture log;
  askForVideo(ads, answers);
  EXPECT_EQ(answers.failures, 1);
  EXPECT_TRUE(log.contains("Rewarded ad is not ready yet"));
}

TEST_F(MobAdsNetworkTest, VideoAskedForBeforeStartUpFailsAtOnce) {
  MobAdsNetwork& ads = wrapper();
  Answers answers;
  engine::LogCapture log;
  askForVideo(ads, answers);
  EXPECT_EQ(answers.failures, 1);
  EXPECT_TRUE(sdk.loads().empty());
  // That message belongs to a started SDK; before start-up the request fails without it.
  EXPECT_FALSE(log.contains("Rewarded ad is not ready yet"));
}

// The failure handler may ask again straight away; the wrapper then replaces
// the handler that is still running, which must stay intact until it returns.
TEST_F(MobAdsNetworkTest, FailCallbackMayAskForAnotherVideo) {
  MobAdsNetwork& ads = wrapper();
  std::vector<std::string> notes;
  // The note is long enough that common string implementations keep it on the heap, so a handler
  // destroyed while running would lose it. The handler also refers to itself by reference and must
  // outlive the calls.
  std::function<void()> retryOnce = [&, note = std::string(100, 'n')] {
    // Lets only the first run ask again; without it each failure would start another request
    // without end.
    if (notes.empty()) {
      notes.push_back("retry");
      ads.ShowRewardedAd({}, retryOnce);
    }
    notes.push_back(note);
  };
  ads.ShowRewardedAd({}, retryOnce);
  // The SDK was not started, so both requests fail within the call. The outer run notes the retry,
  // the inner run adds its note and returns, and the outer run then adds its own, still intact.
  EXPECT_EQ(notes,
            (std::vector<std::string>{"retry", std::string(100, 'n'), std::string(100, 'n')}));
}

}  // namespace
}  // namespace adstest
