#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The main menu: where every run starts. The logo, the play button and the
// character fly in, the ads start and the banner is asked for, and the back
// key opens and closes the exit panel. Until a grown-up has accepted the
// privacy notice once, the notice covers the menu and the back key and the
// more-games button do nothing.
namespace shell {
inline constexpr int kMainMenuScene = 0;
// "PolicyOff" holds this once the privacy notice was accepted; nothing clears it.
inline constexpr std::string_view kPolicyAcceptedKey = "PolicyOff";
inline constexpr int kPolicyAccepted = 100;
}  // namespace shell

// Sits on the logo object, which is the first of the three intro tweens' targets.
class Logo : public engine::Behaviour {
 public:
  static constexpr double kBannerDelaySeconds = 1.1;
  static constexpr float kExitBoxSeconds = 0.5f;

  // True while the exit panel or the privacy panel counts as open; it decides
  // what the back key does. It keeps its value for the whole run.
  static inline bool isPanelActive = false;

  void fields(engine::FieldVisitor& v) override;
  // The parents' music and effects switches hold from the first frame of a run, wherever it
  // starts.
  void awake() override;
  void start() override;
  void update() override;

  static void operations(engine::OperationTable<Logo>& ops);

  void OnclickPlay();
  void OnClickPrivacyBtn();
  void OnClickOkay();
  void ActivateExit();
  void NoExit();
  void AppExit();
  void OpenUrl();
  void VisitWebsite();
  void CustomShowBanner();
  // Applies the stored sound setting and starts the intro tweens.
  void PlayFunction();
  void SettingBtnClicked();
  void MusicBtnClicked();

  engine::Ref<engine::GameObject> btn;  // the menu play button
  engine::Ref<engine::GameObject> character;
  engine::Ref<engine::GameObject> privacy;
  // Its first child is the box that pops in and out.
  engine::Ref<engine::GameObject> exitPanel;
  engine::Ref<engine::GameObject> SoundOn;
  engine::Ref<engine::GameObject> SoundOff;
  engine::Ref<engine::Button> settingBtn;
  engine::Ref<engine::GameObject> moregame;
  // The parents' music and effects switches, shown with the sound switch.
  std::vector<engine::Ref<engine::GameObject>> soundSwitches;
  // The studio's web site. It belongs to the scene, not to the settings store,
  // which keeps numbers only.
  std::string websiteUrl;
  // Where "Rate us" leads on a target without an app store: an https page, or empty for none.
  std::string rateUrl;
  // The objects of each link (its button and label), shown only where the link has a page to
  // open: "Rate us" on a target with a store or with an https rateUrl, the web site when
  // websiteUrl is an https address.
  std::vector<engine::Ref<engine::GameObject>> rateUsButton;
  std::vector<engine::Ref<engine::GameObject>> websiteButton;

 private:
  void setSettingsInteractable(bool interactable);
  void setMoreGamesShown(bool shown);
  // The page "Rate us" opens here: the store's where there is a store, else rateUrl if it is an
  // https address; empty when neither.
  std::string rateLink() const;
};

// The privacy notice: a panel over the menu with an accept button. Accepted
// once, it never shows again.
class AdsConsent : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void start() override;

  static void operations(engine::OperationTable<AdsConsent>& ops);

  void ButtonTapped();

  engine::Ref<engine::Button> PolicyButton;
  // The menu's Logo, found when the notice starts.
  engine::Ref<Logo> lG;
};

// A panel that shows and hides itself and tells the menu whether it counts as open.
class PrivacyPolicy : public engine::Behaviour {
 public:
  static void operations(engine::OperationTable<PrivacyPolicy>& ops);

  void OnEnablePolicy();
  void OnDisablePolicy();
};
