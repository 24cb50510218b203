#include "ads/test_ads_sdk.hpp"

#include <optional>
#include <utility>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"
#include "engine/routine.hpp"
#include "engine/translation.hpp"

namespace ads {

namespace {

// Canvas units are pixels of a screen 1000 units high.
constexpr float kCanvasUnitsPerWorldUnit = 100;
constexpr float kBannerHeight = 100;
// Covers are drawn larger than the screen, so that their rounded corners fall
// well outside it.
constexpr float kCoverMargin = 600;
constexpr float kCloseButtonSize = 130;

const engine::Color kAdInk{1, 1, 1, 1};
const engine::Color kBannerColour{0.15f, 0.2f, 0.25f, 0.95f};
// Opaque, as a real full-screen ad is: the game under it is neither seen nor drawn.
const engine::Color kCoverColour{0.1f, 0.13f, 0.18f, 1.0f};
const engine::Color kCloseColour{0.92f, 0.92f, 0.92f, 1};
const engine::Color kCloseInk{0.1f, 0.13f, 0.18f, 1};

// Calls a copy of the handler: it may unsubscribe itself, or drop the very
// ad that raised it, while it runs.
template <class Handler, class... Args>
void fire(Handler handler, const Args&... args) {
  if (handler) {
    handler(args...);
  }
}

}  // namespace

namespace testads {

// What the test ads share with every ad they made: the engine they draw in,
// their settings and what they were asked for. Ads keep it alive, since the
// game may drop them after the SDK is gone.
struct Stage {
  Stage(engine::Engine& e, TestAdsSettings s) : engine(e), settings(s) {}

  engine::Engine& engine;
  TestAdsSettings settings;
  std::vector<TestAdLoad> loads;
  int initializeRequests = 0;
  bool pauseOnBackground = false;
  engine::Ref<engine::GameObject> layer;
  engine::Ref<engine::GameObject> banners;
  engine::Ref<engine::GameObject> covers;
  engine::Ref<TestAdsLayer> clock;

  // True once the layer exists and for as long as its engine does.
  bool drawing() const { return static_cast<bool>(layer); }

  engine::GameObject& layerObject() {
    if (!layer) {
      engine::GameObject& root = engine.createObject("Test Ads");
      root.addComponent<engine::Canvas>();
      clock = root.addComponent<TestAdsLayer>();
      // Banners first, so that a full-screen ad covers them.
      banners = engine.createObject("Banners", &root);
      covers = engine.createObject("Full Screen", &root);
      engine.surviveLoads(root);
      layer = root;
    }
    place();
    return *layer;
  }

  // Over the camera, above every scene's UI.
  void place() {
    engine::GameObject& root = *layer;
    engine::Vec2 centre;
    if (engine::Camera* camera = engine.mainCamera()) {
      centre = camera->gameObject().position().xy();
    }
    root.setLocalPosition({centre.x, centre.y, 0});
    float scale = 1 / kCanvasUnitsPerWorldUnit;
    root.setLocalScale({scale, scale, 1});
    engine.bringToFront(root);
  }

  engine::Vec2 screenSize() const {
    engine::Camera* camera = engine.mainCamera();
    engine::Vec2 view = camera ? camera->viewSize() : engine::Camera().viewSize();
    return view * kCanvasUnitsPerWorldUnit;
  }

  // Runs `event` at the start of the frame after `seconds` of real time.
  engine::RoutineHandle after(double seconds, std::function<void()> event) {
    layerObject();
    engine::Engine* e = &engine;
    return engine.routines().start(*clock).waitRealtime(seconds).then(
        [e, event = std::move(event)] { e->post(event); });
  }

  // Why a load asked for now fails, if it does.
  std::optional<std::string> loadFailure() const {
    if (engine.services().reachability() == engine::Reachability::NotReachable) {
      return kNoNetworkMessage;
    }
    switch (settings.load) {
      case TestLoadOutcome::Fill:
        return std::nullopt;
      case TestLoadOutcome::NoFill:
        return kNoFillMessage;
      case TestLoadOutcome::Error:
        return kLoadErrorMessage;
    }
    return std::nullopt;
  }

  void setModal(engine::GameObject* root) { engine.input().setModalRoot(root); }
  bool isModal(const engine::GameObject& root) const { return engine.input().modalRoot() == &root; }
};

// What the three kinds of test ad share: a unit, a load with latency, and UI
// that goes with the ad.
class TestAd : public engine::Object {
 public:
  TestAd(std::shared_ptr<Stage> stage, TestAdLoad::Kind kind, std::string adUnitId)
      : stage_(std::move(stage)), kind_(kind), adUnitId_(std::move(adUnitId)) {}
  ~TestAd() override { retire(); }
  TestAd(const TestAd&) = delete;
  TestAd& operator=(const TestAd&) = delete;

 protected:
  // Records the request; the ad hears how it ended once the latency has passed.
  template <class Self>
  void startLoad(Self& self, const AdRequest& request) {
    stage_->loads.push_back({kind_, adUnitId_, request});
    loaded_ = false;
    loading_.stop();
    loading_ = stage_->after(stage_->settings.loadSeconds,
                             [ad = engine::Ref<Self>(self), failure = stage_->loadFailure()] {
                               if (ad) {
                                 ad->finishLoad(failure);
                               }
                             });
  }

  // Tells the ad's own events how its load ended.
  template <class Events>
  void reportLoad(Events& events, const std::optional<std::string>& failure) {
    if (failure) {
      fire(events.failedToLoad, *failure);
      return;
    }
    loaded_ = true;
    fire(events.loaded);
  }

  // Posts an event of this ad; it is dropped if the ad is gone by then.
  template <class Self, class Event>
  void post(Self& self, Event event) {
    stage_->engine.post([ad = engine::Ref<Self>(self), event = std::move(event)] {
      if (Self* live = ad.get()) {
        event(*live);
      }
    });
  }

  engine::GameObject& makeUi(const std::string& name, bool cover) {
    stage_->layerObject();
    engine::GameObject& parent = cover ? *stage_->covers : *stage_->banners;
    engine::GameObject& ui = stage_->engine.createObject(name, &parent);
    ui_ = ui;
    return ui;
  }

  static engine::Text& addText(engine::GameObject& parent, const std::string& name,
                               const std::string& text, float fontSize, engine::Vec2 at,
                               engine::Vec2 size) {
    engine::GameObject& object = parent.engine().createObject(name, &parent);
    object.setLocalPosition({at.x, at.y, 0});
    auto& label = object.addComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = kAdInk;
    label.size = size;
    return label;
  }

  // A full-screen cover with its title, caption and close button, which
  // keeps every press and the back key from the game while it shows.
  engine::GameObject& makeCover(const std::string& name, const std::string& caption) {
    engine::GameObject& cover = makeUi(name, true);
    engine::Vec2 screen = stage_->screenSize();
    auto& image = cover.addComponent<engine::Image>();
    image.color = kCoverColour;
    image.size = {screen.x + kCoverMargin, screen.y + kCoverMargin};
    addText(cover, "Title", std::string(engine::tr("Test ad")), 120, {0, 160}, {screen.x, 180});
    addText(cover, "Caption", caption, 48, {0, 20}, {screen.x, 80});
    // The ad unit is the system's own name, never translated, on a line of its own so that a
    // caption in any script stays in one font.
    addText(cover, "Ad Unit", adUnitId(), 36, {0, -50}, {screen.x, 60});

    engine::GameObject& close = stage_->engine.createObject("Close", &cover);
    close.setLocalPosition({screen.x / 2 - kCloseButtonSize, screen.y / 2 - kCloseButtonSize, 0});
    auto& closeImage = close.addComponent<engine::Image>();
    closeImage.color = kCloseColour;
    closeImage.size = {kCloseButtonSize, kCloseButtonSize};
    close.addComponent<engine::Button>();
    addText(close, "Label", "X", 72, {}, {kCloseButtonSize, kCloseButtonSize}).color = kCloseInk;
    stage_->setModal(&cover);
    return cover;
  }

  engine::Button& closeButton() const {
    return *ui_->findChild("Close")->getComponent<engine::Button>();
  }

  // Takes the ad's UI away and stops its timers; the game gets its input back.
  void retire() {
    if (!stage_->drawing()) {
      return;  // the engine is gone, and everything of the ad with it
    }
    loading_.stop();
    if (engine::GameObject* ui = ui_.get()) {
      if (stage_->isModal(*ui)) {
        stage_->setModal(nullptr);
      }
      stage_->engine.destroy(*ui);
    }
    ui_.reset();
  }

  const std::string& adUnitId() const { return adUnitId_; }
  std::shared_ptr<Stage> stage_;
  engine::Ref<engine::GameObject> ui_;
  engine::RoutineHandle loading_;
  bool loaded_ = false;

 private:
  TestAdLoad::Kind kind_;
  std::string adUnitId_;
};

class TestBanner : public BannerView, public TestAd {
 public:
  TestBanner(std::shared_ptr<Stage> stage, const std::string& adUnitId, AdPosition position)
      : TestAd(std::move(stage), TestAdLoad::Kind::Banner, adUnitId), position_(position) {}

  void load(const AdRequest& request) override {
    if (!destroyed_) {
      startLoad(*this, request);
    }
  }
  void show() override {
    visible_ = true;
    refresh();
  }
  void hide() override {
    visible_ = false;
    refresh();
  }
  void destroy() override {
    destroyed_ = true;
    retire();
  }

  void finishLoad(const std::optional<std::string>& failure) {
    if (failure) {
      fire(events.failedToLoad, *failure);
      return;
    }
    loaded_ = true;
    // Shown in the same step as the loaded event, so a handler that hides
    // it again leaves no frame with the banner on screen.
    refresh();
    fire(events.loaded);
  }

 private:
  void refresh() {
    bool seen = loaded_ && visible_ && !destroyed_;
    if (seen && !ui_) {
      build();
    }
    if (engine::GameObject* ui = ui_.get()) {
      ui->setActive(seen);
    }
  }

  void build() {
    engine::GameObject& strip = makeUi("Banner", false);
    engine::Vec2 screen = stage_->screenSize();
    float edge = (screen.y - kBannerHeight) / 2;
    strip.setLocalPosition({0, position_ == AdPosition::Top ? edge : -edge, 0});
    auto& image = strip.addComponent<engine::Image>();
    image.color = kBannerColour;
    // Its rounded ends lie beyond the screen's sides.
    image.size = {screen.x + kCoverMargin, kBannerHeight};
    addText(strip, "Label", std::string(engine::tr("Test ad")), 52, {},
            {screen.x / 2, kBannerHeight});
    // A tap on a banner opens the advertiser's page, which leaves the game
    // for a while; the test banner only says so.
    strip.addComponent<engine::Button>().addListener([ad = engine::Ref<TestBanner>(this)] {
      if (ad) {
        ad->post(*ad, [](TestBanner& b) { fire(b.events.opening); });
        ad->post(*ad, [](TestBanner& b) { fire(b.events.leftApplication); });
        ad->post(*ad, [](TestBanner& b) { fire(b.events.closed); });
      }
    });
  }

  AdPosition position_;
  bool visible_ = true;
  bool destroyed_ = false;
};

class TestInterstitial : public InterstitialAd, public TestAd {
 public:
  TestInterstitial(std::shared_ptr<Stage> stage, const std::string& adUnitId)
      : TestAd(std::move(stage), TestAdLoad::Kind::Interstitial, adUnitId) {}

  void load(const AdRequest& request) override {
    if (!destroyed_ && !ui_) {
      startLoad(*this, request);
    }
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || ui_) {
      return;
    }
    loaded_ = false;
    if (stage_->settings.failToShow) {
      engine::Log::warning(std::string("Test ads: ") + kShowErrorMessage);
      return;
    }
    makeCover("Interstitial", std::string(engine::tr("Interstitial")));
    closeButton().addListener([ad = engine::Ref<TestInterstitial>(this)] {
      if (ad) {
        ad->retire();
        ad->post(*ad, [](TestInterstitial& a) { fire(a.events.closed); });
      }
    });
    post(*this, [](TestInterstitial& ad) { fire(ad.events.opening); });
  }
  void destroy() override {
    destroyed_ = true;
    retire();
  }

  void finishLoad(const std::optional<std::string>& failure) { reportLoad(events, failure); }

 private:
  bool destroyed_ = false;
};

class TestRewarded : public RewardedAd, public TestAd {
 public:
  TestRewarded(std::shared_ptr<Stage> stage, const std::string& adUnitId)
      : TestAd(std::move(stage), TestAdLoad::Kind::Rewarded, adUnitId) {}
  ~TestRewarded() override {
    if (stage_->drawing()) {
      ticking_.stop();
    }
  }
  TestRewarded(const TestRewarded&) = delete;
  TestRewarded& operator=(const TestRewarded&) = delete;

  void load(const AdRequest& request) override {
    if (!ui_) {
      startLoad(*this, request);
    }
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || ui_) {
      return;
    }
    loaded_ = false;
    if (stage_->settings.failToShow) {
      post(*this, [](TestRewarded& ad) { fire(ad.events.failedToShow, kShowErrorMessage); });
      return;
    }
    engine::GameObject& cover =
        makeCover("Rewarded Video", std::string(engine::tr("Rewarded video")));
    int seconds = stage_->settings.rewardedSeconds;
    countdown_ = &addText(cover, "Countdown", countdownText(seconds), 64, {0, -140},
                          {stage_->screenSize().x, 100});
    closeButton().addListener([ad = engine::Ref<TestRewarded>(this)] {
      if (ad) {
        ad->ticking_.stop();
        ad->retire();
        ad->post(*ad, [](TestRewarded& a) { fire(a.events.closed); });
      }
    });
    post(*this, [](TestRewarded& ad) { fire(ad.events.opening); });

    ticking_ = stage_->engine.routines().start(*stage_->clock);
    for (int left = seconds - 1; left >= 0; --left) {
      ticking_.waitRealtime(1).then([ad = engine::Ref<TestRewarded>(this), left] {
        if (ad) {
          ad->tick(left);
        }
      });
    }
  }

  void finishLoad(const std::optional<std::string>& failure) { reportLoad(events, failure); }

 private:
  static std::string countdownText(int secondsLeft) {
    const std::string count = std::to_string(secondsLeft);
    return engine::fillIn(engine::trn("Reward in %d second", "Reward in %d seconds",
                                      static_cast<unsigned long>(secondsLeft)),
                          {count});
  }

  void tick(int secondsLeft) {
    if (engine::Text* text = countdown_.get()) {
      text->text =
          secondsLeft > 0 ? countdownText(secondsLeft) : std::string(engine::tr("Reward earned"));
    }
    if (secondsLeft == 0) {
      post(*this, [](TestRewarded& ad) { fire(ad.events.userEarnedReward); });
    }
  }

  engine::Ref<engine::Text> countdown_;
  engine::RoutineHandle ticking_;
};

}  // namespace testads

TestAdsSdk::TestAdsSdk(engine::Engine& engine, TestAdsSettings settings)
    : stage_(std::make_shared<testads::Stage>(engine, settings)) {
  // Every scene load puts the ads back above the new scene's UI.
  engine.addSceneLoadedListener([weak = std::weak_ptr<testads::Stage>(stage_)](int) {
    if (auto stage = weak.lock(); stage && stage->drawing()) {
      stage->place();
    }
  });
}

TestAdsSdk::~TestAdsSdk() = default;

TestAdsSettings& TestAdsSdk::settings() {
  return stage_->settings;
}

void TestAdsSdk::initialize(std::function<void()> done) {
  ++stage_->initializeRequests;
  stage_->after(stage_->settings.initializeSeconds, [done = std::move(done)] { fire(done); });
}

void TestAdsSdk::setiOSAppPauseOnBackground(bool pause) {
  stage_->pauseOnBackground = pause;
}

std::unique_ptr<BannerView> TestAdsSdk::createBanner(const std::string& adUnitId, AdSize /*size*/,
                                                     AdPosition position) {
  // Smart banners are the only size there is: as wide as the screen.
  return std::make_unique<testads::TestBanner>(stage_, adUnitId, position);
}

std::unique_ptr<InterstitialAd> TestAdsSdk::createInterstitial(const std::string& adUnitId) {
  return std::make_unique<testads::TestInterstitial>(stage_, adUnitId);
}

std::unique_ptr<RewardedAd> TestAdsSdk::createRewarded(const std::string& adUnitId) {
  return std::make_unique<testads::TestRewarded>(stage_, adUnitId);
}

const std::vector<TestAdLoad>& TestAdsSdk::loads() const {
  return stage_->loads;
}

int TestAdsSdk::initializeRequests() const {
  return stage_->initializeRequests;
}

bool TestAdsSdk::iOSAppPauseOnBackground() const {
  return stage_->pauseOnBackground;
}

TIDYHOUSE_BEHAVIOUR(TestAdsLayer);

}  // namespace ads
