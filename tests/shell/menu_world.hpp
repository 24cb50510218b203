#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_mode.hpp"
#include "ads/cross_promotion.hpp"
#include "ads/mob_ads_network.hpp"
#include "ads/test_ads_sdk.hpp"
#include "boards/room_board.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/services.hpp"
#include "engine/settings.hpp"
#include "feedback/scene_files.hpp"
#include "shell/main_menu.hpp"
#include "shell/settings_panel.hpp"
#include "support/driver.hpp"
#include "support/gate_fixture.hpp"

namespace menutest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using nlohmann::json;

constexpr int kMenuScene = 0;
constexpr int kSelectionScene = 1;
constexpr int kFirstRoomScene = 3;

// A board class of the rooms and the name its scene gives the home button.
struct BoardCase {
  const char* type;
  const char* homeField;
  const char* homeOperation;
  int scene;
};

inline void PrintTo(const BoardCase& c, std::ostream* os) {
  *os << c.type;
}

inline const std::vector<BoardCase> kBoards{
    {"GridsBtnsController", "home", "OnClickGome", 3},
    {"DinningMainGrid", "Home", "OnClickHome", 4},
    {"KitchenMainGridController", "Home", "OnClickHome", 5},
    {"BedRoomGridController", "Home", "OnClickHome", 6},
};

inline json image() {
  return {{"type", "Image"}, {"size", {160, 160}}};
}

inline json buttonTo(const std::string& target, const std::string& operation) {
  return {{"type", "Button"},
          {"onClick", json::array({{{"target", target}, {"operation", operation}}})}};
}

// A UI button at `x`, `y` canvas pixels bound to `operation` of `target`.
inline json uiButton(const std::string& name, float x, float y, const std::string& target,
                     const std::string& operation) {
  return {{"name", name},
          {"position", {x, y, 0}},
          {"components", json::array({image(), buttonTo(target, operation)})}};
}

// The settings button and its hidden sound switch, as every scene lays them out.
inline json withHiddenSwitch(json canvasChildren, const std::string& target) {
  canvasChildren.push_back(uiButton("Settings", -790, 320, target, "SettingBtnClicked"));
  for (const char* name : {"SoundOn", "SoundOff"}) {
    json sound = uiButton(name, -610, 320, target, "MusicBtnClicked");
    sound["active"] = false;
    sound["scale"] = 0;
    canvasChildren.push_back(sound);
  }
  return canvasChildren;
}

// The main menu, laid out as the game's: the intro's three targets away from
// where they come to rest, the panels closed, the privacy notice on top.
inline json menuScene() {
  json play = {
      {"name", "Play"},
      {"position", {-23, -760, 0}},
      {"components",
       json::array(
           {{{"type", "SpriteRenderer"}, {"size", {280, 280}}},
            {{"type", "Button"},
             {"size", {280, 280}},
             {"onClick", json::array({{{"target", "/Logo"}, {"operation", "OnclickPlay"}}})}}})}};
  json canvasChildren = json::array(
      {play,
       uiButton("MoreGames", 790, -400, "/Promo", "MoreGamesClicked"),
       uiButton("PrivacyButton", -790, -400, "/Logo", "OnClickPrivacyBtn"),
       {{"name", "Exit"},
        {"active", false},
        {"children",
         json::array({{{"name", "Box"},
                       {"scale", 0.2},
                       {"children", json::array({uiButton("Rate", 0, 0, "/Logo", "OpenUrl")})}}})}},
       {{"name", "Privacy"},
        {"active", false},
        {"components", json::array({{{"type", "PrivacyPolicy"}}})},
        {"children", json::array({uiButton("Close", 470, 270, "/Logo", "OnClickOkay"),
                                  uiButton("Website", -170, -220, "/Logo", "VisitWebsite"),
                                  {{"name", "Website Label"}}})}}});
  json logo = {{"type", "Logo"},
               {"btn", "/Canvas/Play"},
               {"character", "/Character"},
               {"privacy", "/Canvas/Privacy"},
               {"exitPanel", "/Canvas/Exit"},
               {"SoundOn", "/Canvas/SoundOn"},
               {"SoundOff", "/Canvas/SoundOff"},
               {"settingBtn", "/Canvas/Settings"},
               {"moregame", "/Canvas/MoreGames"},
               {"websiteUrl", "https://studio.example/"},
               {"rateUsButton", {"/Canvas/Exit/Box/Rate"}},
               {"websiteButton", {"/Canvas/Privacy/Website", "/Canvas/Privacy/Website Label"}}};
  return {
      {"objects",
       json::array(
           {{{"name", "Logo"},
             {"position", {-3.98, 8, 0}},
             {"components", json::array({{{"type", "SpriteRenderer"}}, logo})}},
            {{"name", "Character"},
             {"position", {12, -0.48, 0}},
             {"components", json::array({{{"type", "SpriteRenderer"}}})}},
            {{"name", "Ads"}, {"components", json::array({{{"type", "MobAdsNetwork"}}})}},
            {{"name", "Canvas"},
             {"scale", 0.01},
             {"components", json::array({{{"type", "Canvas"}}})},
             {"children", withHiddenSwitch(canvasChildren, "/Logo")}},
            {{"name", "Promo"},
             {"scale", 0.01},
             {"components", json::array({{{"type", "Canvas"}},
                                         {{"type", "ServerIconAD"},
                                          {"fetchURL", "http://127.0.0.1:9/feed.json"},
                                          {"AdsPanel", "Panel"},
                                          {"moreGamesButton", "/Canvas/MoreGames"}}})},
             {"children", json::array({{{"name", "Panel"}, {"active", false}}})}},
            {{"name", "Notice"},
             {"scale", 0.01},
             {"components", json::array({{{"type", "Canvas"}},
                                         {{"type", "AdsConsent"}, {"PolicyButton", "Accept"}}})},
             {"children",
              json::array({{{"name", "Accept"},
                            {"position", {0, -220, 0}},
                            {"components", json::array({image(), {{"type", "Button"}}})}}})}},
            gatetest::gateObject()})}};
}

// A room with only its board and its HUD: the settings button, the sound
// switch and the home button, which starts shrunk away with the panel.
inline json roomScene(const BoardCase& board) {
  json home = uiButton("Home", -638, 410, "/Board", board.homeOperation);
  home["scale"] = 0;
  json hud = {{"name", "HUD"},
              {"scale", 0.01},
              {"components", json::array({{{"type", "Canvas"}}})},
              {"children", withHiddenSwitch(json::array({home}), "/Board")}};
  json fields = {{"type", board.type},
                 {"settingBtn", "/HUD/Settings"},
                 {"SoundOn", "/HUD/SoundOn"},
                 {"SoundOff", "/HUD/SoundOff"},
                 {board.homeField, "/HUD/Home"}};
  return {
      {"objects", json::array({hud, {{"name", "Board"}, {"components", json::array({fields})}}})}};
}

// The menu, stand-ins for the room selection and the loading scene, and the
// four rooms' boards, run in frames of 1/60 s over a settings file that
// outlives the engine, so that a test can start the game again on it.
class MenuWorld : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  struct Game {
    explicit Game(engine::EngineOptions options) : engine(std::move(options)) {}
    engine::Engine engine;
    ads::AdModeServices adMode{engine, ads::AdMode::Fill, nullptr};
    ads::TestAdsSdk& sdk = *adMode.testAds();
  };

  MenuWorld() : Driver(kFrame) {
    Logo::isPanelActive = false;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    restart();
  }
  ~MenuWorld() override {
    game.reset();
    std::filesystem::remove_all(dataDir);
  }

  // A new run of the game on the same settings file: nothing but the stored
  // settings and the class-wide state of the behaviours is left of the last one.
  void restart() {
    game.reset();
    engine::EngineOptions options;
    options.sceneFiles = sceneFiles;
    options.services = &services;
    options.settingsFile = dataDir / "settings.json";
    game = std::make_unique<Game>(std::move(options));
    drive(game->engine);
  }

  engine::Engine& engine() { return game->engine; }
  engine::SettingsStore& settings() { return engine().settings(); }
  void acceptPolicyBeforehand() {
    settings().setInt(shell::kPolicyAcceptedKey, shell::kPolicyAccepted);
  }

  void enter(int scene) {
    engine().loadSceneNow(scene);
    step();
  }
  // Into a room the way a child gets there: through the menu.
  void enterRoom(const BoardCase& board) {
    enter(kMenuScene);
    enter(board.scene);
  }

  void back() {
    engine().input().pressBackKey();
    step();
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }

  Logo& logo() { return *at("/Logo").getComponent<Logo>(); }
  ServerIconAD& promo() { return *ServerIconAD::serverAdInstance; }

  const std::filesystem::path dataDir = std::filesystem::temp_directory_path() /
                                        ("tidyhouse-menu-data-" + std::to_string(::getpid()));
  feedbacktest::SceneFiles files{"menu"};
  const std::vector<std::filesystem::path> sceneFiles = [this] {
    std::vector<json> scenes{menuScene(),
                             {{"objects", json::array({{{"name", "Selection"}}})}},
                             {{"objects", json::array({{{"name", "Loading"}}})}}};
    for (const BoardCase& board : kBoards) {
      scenes.push_back(roomScene(board));
    }
    return files.write(scenes);
  }();
  engine::RecordingServices services;
  std::unique_ptr<Game> game;
};

}  // namespace menutest
