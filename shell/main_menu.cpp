#include "shell/main_menu.hpp"

#include <string>
#include <utility>
#include <vector>

#include "ads/cross_promotion.hpp"
#include "ads/grown_ups_gate.hpp"
#include "ads/mob_ads_network.hpp"
#include "ads/web_requests.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/settings.hpp"
#include "engine/tween.hpp"
#include "shell/language_choice.hpp"
#include "shell/room_selection.hpp"
#include "shell/settings_panel.hpp"
#include "shell/sound_switch.hpp"

namespace {

// Where the intro tweens end. The play button's is in its parent's units.
constexpr engine::Vec3 kLogoRest{-3.98f, -1.36f, 0};
constexpr engine::Vec3 kPlayButtonRest{-23, -137, 0};
constexpr engine::Vec3 kCharacterRest{3, -0.48f, 0};
constexpr float kLogoSeconds = 3;
constexpr float kPlayButtonSeconds = 2;
constexpr float kCharacterSeconds = 1;

constexpr engine::Vec3 kExitBoxOpen{1, 1, 1};
constexpr engine::Vec3 kExitBoxClosed{0.2f, 0.2f, 0};

constexpr std::string_view kStorePagePrefix = "market://details?id=";

bool policyAccepted(engine::Engine& engine) {
  return engine.settings().getInt(shell::kPolicyAcceptedKey) == shell::kPolicyAccepted;
}

// The more-games button shows only where a feed is configured.
bool moreGamesOffered() {
  ServerIconAD* promo = ServerIconAD::serverAdInstance.get();
  return promo && promo->offersMoreGames();
}

void setMoreGamesButtonShown(bool shown) {
  ServerIconAD* promo = ServerIconAD::serverAdInstance.get();
  if (promo && promo->moreGamesButton) {
    promo->moreGamesButton->setActive(shown && moreGamesOffered());
  }
}

// A page that a link of the menu may open on every target: an https address with a host.
bool isWebPage(const std::string& address) {
  return address.starts_with("https://") && !ads::resolveWebAddress({}, address).empty();
}

void setAllActive(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& object : objects) {
    if (object) {
      object->setActive(active);
    }
  }
}

template <auto Effect>
void switchOnEffect(const engine::Ref<engine::GameObject>& object) {
  if (!object) {
    return;
  }
  if (auto* sprite = object->getComponent<engine::SpriteRenderer>()) {
    sprite->*Effect = true;
  }
}

}  // namespace

// --- Logo: fields --------------------------------------------------------------

void Logo::fields(engine::FieldVisitor& v) {
  v.field("btn", btn);
  v.field("character", character);
  v.field("privacy", privacy);
  v.field("exitPanel", exitPanel);
  v.field("SoundOn", SoundOn);
  v.field("SoundOff", SoundOff);
  v.field("settingBtn", settingBtn);
  v.field("moregame", moregame);
  v.field("soundSwitches", soundSwitches);
  v.field("websiteUrl", websiteUrl);
  v.field("rateUrl", rateUrl);
  v.field("rateUsButton", rateUsButton);
  v.field("websiteButton", websiteButton);
  v.state("isPanelActive", isPanelActive);
}

// --- Logo: start step ----------------------------------------------------------

void Logo::awake() {
  shell::applyStoredSoundSwitches(engine());
}

// The engine follows one finger only, so there is no multi-touch to switch off.
void Logo::start() {
  engine().services().setKeepScreenOn(true);
  // The play button leads there; its pictures are made while the menu waits.
  engine().prepareScene(shell::kRoomSelectionScene);
  setAllActive(rateUsButton, !rateLink().empty());
  setAllActive(websiteButton, isWebPage(websiteUrl));
  PlayFunction();
  MobAdsNetwork* ads = MobAdsNetwork::instance.get();
  if (!ads) {
    warnMissing("the ad wrapper (MobAdsNetwork)");
    return;
  }
  ads->InitializeAds();
  // On every visit: this is how the banner comes back after the loading scene hid it.
  engine().routines().start(*this).wait(kBannerDelaySeconds).then([this] { CustomShowBanner(); });
}

// --- Logo: frame update (the back key) ------------------------------------------

void Logo::update() {
  if (!policyAccepted(engine()) || !engine().input().backKeyDown()) {
    return;
  }
  // The gate sits over everything else: the back key shuts it and does no more.
  if (GrownUpsGate* gate = ads::findGrownUpsGate(engine()); gate && gate->isOpen()) {
    gate->Close();
    return;
  }
  // So does the language choice, which lies over the menu as the gate does.
  for (LanguageChoice* choice : engine().active<LanguageChoice>()) {
    if (choice->isOpen()) {
      choice->Close();
      return;
    }
  }
  ServerIconAD* promo = ServerIconAD::serverAdInstance.get();
  if (promo && promo->Escape) {
    return;  // the more-games panel is open and closes by its own button
  }
  if (isPanelActive) {
    setMoreGamesShown(true);
    engine::Log::info("yes");
    setSettingsInteractable(true);
    NoExit();
  } else {
    setMoreGamesShown(false);
    engine::Log::info("No");
    ActivateExit();
  }
}

// --- Logo: operations ------------------------------------------------------------

void Logo::operations(engine::OperationTable<Logo>& ops) {
  ops.add("OnclickPlay", &Logo::OnclickPlay)
      .add("OnClickPrivacyBtn", &Logo::OnClickPrivacyBtn)
      .add("OnClickOkay", &Logo::OnClickOkay)
      .add("ActivateExit", &Logo::ActivateExit)
      .add("NoExit", &Logo::NoExit)
      .add("AppExit", &Logo::AppExit)
      .add("OpenUrl", &Logo::OpenUrl)
      .add("VisitWebsite", &Logo::VisitWebsite)
      .add("CustomShowBanner", &Logo::CustomShowBanner)
      .add("PlayFunction", &Logo::PlayFunction)
      .add("SettingBtnClicked", &Logo::SettingBtnClicked)
      .add("MusicBtnClicked", &Logo::MusicBtnClicked);
}

// No ad on the way to the room selection.
void Logo::OnclickPlay() {
  engine().loadScene(shell::kRoomSelectionScene);
}

void Logo::OnClickPrivacyBtn() {
  setSettingsInteractable(false);
  isPanelActive = true;
  setMoreGamesShown(false);
  if (!privacy) {
    warnMissing("privacy");
    return;
  }
  privacy->setActive(true);
}

// Closing the panel by its own button leaves the menu as the back key would:
// the more-games button shows again and no panel counts as open, so the next
// back key opens the exit panel.
void Logo::OnClickOkay() {
  if (privacy) {
    privacy->setActive(false);
  }
  isPanelActive = false;
  setMoreGamesShown(true);
  setSettingsInteractable(true);
}

void Logo::ActivateExit() {
  isPanelActive = true;
  engine::GameObject* box = exitPanel ? exitPanel->child(0) : nullptr;
  if (!box) {
    warnMissing("exitPanel or its box");
    return;
  }
  exitPanel->setActive(true);
  // A close still under way would hide the panel again as it ends.
  engine().tweens().killAll(*box);
  engine().tweens().scaleTo(*box, kExitBoxOpen, kExitBoxSeconds);
}

void Logo::NoExit() {
  isPanelActive = false;
  setMoreGamesShown(true);
  if (engine::GameObject* box = exitPanel ? exitPanel->child(0) : nullptr) {
    engine().tweens().killAll(*box);
    engine()
        .tweens()
        .scaleTo(*box, kExitBoxClosed, kExitBoxSeconds)
        .onComplete([panel = exitPanel] {
          if (panel) {
            panel->setActive(false);
          }
        });
  } else {
    warnMissing("exitPanel or its box");
  }
  if (privacy) {
    privacy->setActive(false);
  }
}

void Logo::AppExit() {
  engine().services().quit();
}

// The store page and the web site leave the game: a grown-up answers the gate first. Their
// buttons are hidden where there is nothing to open, so these only warn if pressed anyway.
void Logo::OpenUrl() {
  std::string link = rateLink();
  if (link.empty()) {
    warnMissing("a store or an https rateUrl");
    return;
  }
  ads::openLinkForGrownUps(engine(), std::move(link));
}

void Logo::VisitWebsite() {
  if (!isWebPage(websiteUrl)) {
    warnMissing("an https websiteUrl");
    return;
  }
  ads::openLinkForGrownUps(engine(), websiteUrl);
}

void Logo::CustomShowBanner() {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
    ads->showBanner();
  }
}

// Run again when the notice is accepted: the tweens then start over from
// wherever their targets are.
void Logo::PlayFunction() {
  shell::applyStoredSound(engine());
  if (!btn || !character) {
    warnMissing("btn or character");
    return;
  }
  auto& tweens = engine().tweens();
  tweens.moveTo(gameObject(), kLogoRest, kLogoSeconds)
      .setEase(engine::Ease::ElasticIn)
      .onComplete([self = engine::Ref<engine::GameObject>(gameObject())] {
        switchOnEffect<&engine::SpriteRenderer::jelly>(self);
      });
  tweens.moveLocalTo(*btn, kPlayButtonRest, kPlayButtonSeconds)
      .setEase(engine::Ease::ElasticIn)
      .onComplete([button = btn] { switchOnEffect<&engine::SpriteRenderer::shiny>(button); });
  tweens.moveTo(*character, kCharacterRest, kCharacterSeconds).setEase(engine::Ease::ElasticIn);
}

void Logo::SettingBtnClicked() {
  if (!shell::toggleSettingsPanel(engine(),
                                  {settingBtn, SoundOn, SoundOff, nullptr, soundSwitches})) {
    warnMissing("settingBtn, SoundOn or SoundOff");
  }
}

void Logo::MusicBtnClicked() {
  if (!shell::switchSound(engine(), {settingBtn, SoundOn, SoundOff, nullptr})) {
    warnMissing("SoundOn or SoundOff");
  }
}

// --- Logo: helpers -------------------------------------------------------------------

void Logo::setSettingsInteractable(bool interactable) {
  if (settingBtn) {
    settingBtn->interactable = interactable;
  }
}

void Logo::setMoreGamesShown(bool shown) {
  if (moregame) {
    moregame->setActive(shown && moreGamesOffered());
  }
}

std::string Logo::rateLink() const {
  if (engine().services().hasStore()) {
    return std::string(kStorePagePrefix) + engine().services().packageIdentifier();
  }
  return isWebPage(rateUrl) ? rateUrl : std::string();
}

// --- AdsConsent ------------------------------------------------------------------------

void AdsConsent::fields(engine::FieldVisitor& v) {
  v.field("PolicyButton", PolicyButton);
  engine::Ref<engine::GameObject> logo = lG ? &lG->gameObject() : nullptr;
  v.state("lG", logo);
}

void AdsConsent::start() {
  auto logos = engine().active<Logo>();
  lG = logos.empty() ? nullptr : logos.front();
  if (PolicyButton) {
    PolicyButton->addListener([self = engine::Ref<AdsConsent>(this)] {
      if (self) {
        self->ButtonTapped();
      }
    });
  } else {
    engine::Log::warning("AdsConsent on " + gameObject().path() +
                         ": PolicyButton is missing; the notice cannot be accepted");
  }
  if (policyAccepted(engine())) {
    gameObject().setActive(false);
    setMoreGamesButtonShown(true);
  } else {
    setMoreGamesButtonShown(false);
  }
}

void AdsConsent::operations(engine::OperationTable<AdsConsent>& ops) {
  ops.add("ButtonTapped", &AdsConsent::ButtonTapped);
}

void AdsConsent::ButtonTapped() {
  if (Logo* logo = lG.get()) {
    logo->PlayFunction();
  }
  engine().settings().setInt(shell::kPolicyAcceptedKey, shell::kPolicyAccepted);
  gameObject().setActive(false);
  setMoreGamesButtonShown(true);
}

// --- PrivacyPolicy ----------------------------------------------------------------------

void PrivacyPolicy::operations(engine::OperationTable<PrivacyPolicy>& ops) {
  ops.add("OnEnablePolicy", &PrivacyPolicy::OnEnablePolicy)
      .add("OnDisablePolicy", &PrivacyPolicy::OnDisablePolicy);
}

void PrivacyPolicy::OnEnablePolicy() {
  gameObject().setActive(true);
  Logo::isPanelActive = true;
}

void PrivacyPolicy::OnDisablePolicy() {
  gameObject().setActive(false);
  Logo::isPanelActive = false;
}

TIDYHOUSE_BEHAVIOUR(Logo);
TIDYHOUSE_BEHAVIOUR(AdsConsent);
TIDYHOUSE_BEHAVIOUR(PrivacyPolicy);
