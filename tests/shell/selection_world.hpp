#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ad_mode.hpp"
#include "ads/mob_ads_network.hpp"
#include "ads/rewarded_unlock.hpp"
#include "ads/test_ads_sdk.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/services.hpp"
#include "feedback/scene_files.hpp"
#include "shell/loading.hpp"
#include "shell/room_selection.hpp"
#include "support/driver.hpp"

namespace shelltest {

using engine::GameObject;
using engine::Vec2;
using nlohmann::json;

constexpr int kMenuScene = 0;
constexpr int kSelectionScene = 1;
constexpr int kLoadingScene = 2;

// A room of the selection as the scene lays it out: the room's object (whose
// name picks the room) holds the icon and, under it, the play button.
struct RoomCase {
  const char* name;
  int scene;
  float iconX;
  float restY;
};

inline void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.name;
}

inline const std::vector<RoomCase> kRooms{
    {"BathRoom", 3, 1.66f, 1.85f},
    {"DinningRoom", 4, 4.13566f, 1.78f},
    {"KiTchen", 5, 4.13566f, 1.8f},
    {"GameObject", 6, 4.135662f, 2.05f},
};
// A room object whose name is no room.
constexpr const char* kStrangeRoom = "Attic";

// Where the icon of room `slot` lies (the four rooms first, then the strange one).
inline Vec2 iconSpot(std::size_t slot) {
  return {-6.0f + 3.0f * static_cast<float>(slot), 0};
}

inline std::size_t slotOf(const std::string& room) {
  std::size_t slot = 0;
  while (slot < kRooms.size() && kRooms[slot].name != room) {
    ++slot;
  }
  return slot;
}

inline json sprite(int order) {
  return {{"type", "SpriteRenderer"}, {"size", {1, 1}}, {"sortingOrder", order}};
}

inline json roomGroup(const std::string& name, std::size_t slot) {
  const Vec2 at = iconSpot(slot);
  json icon = {
      {"name", "Icon"},
      {"scale", {1, 1, 1}},
      {"components",
       json::array({sprite(2),
                    {{"type", "BoxCollider2D"}},
                    {{"type", "OnClickGrid"}, {"parent", ".."}, {"switchscene", "../Play"}}})}};
  json play = {{"name", "Play"},
               {"components", json::array({sprite(1),
                                           {{"type", "BoxCollider2D"}, {"enabled", false}},
                                           {{"type", "SwitchScene"}, {"parent", ".."}}})}};
  return {{"name", name}, {"position", {at.x, at.y, 0}}, {"children", json::array({icon, play})}};
}

// The room selection: the four rooms, a strange one, and the rewarded
// unlock's two panels (closed) with nothing locked.
inline json selectionScene() {
  json objects = json::array();
  for (std::size_t i = 0; i < kRooms.size(); ++i) {
    objects.push_back(roomGroup(kRooms[i].name, i));
  }
  objects.push_back(roomGroup(kStrangeRoom, kRooms.size()));
  objects.push_back({{"name", "WatchAdPanel"}, {"active", false}});
  objects.push_back({{"name", "NoNetPanel"}, {"active", false}});
  objects.push_back({{"name", "Rewards"},
                     {"components", json::array({{{"type", "RewardedScript"},
                                                  {"WatchAdPanel", "/WatchAdPanel"},
                                                  {"NoNetPanel", "/NoNetPanel"}}})}});
  return {{"objects", objects}};
}

// The loading scene; the scene gives the bar a width it must not keep.
inline json loadingScene() {
  json bar = {{"name", "Bar"},
              {"components", json::array({{{"type", "SpriteRenderer"}, {"size", {5, 2}}}})}};
  return {{"objects",
           json::array({{{"name", "Loading"},
                         {"components", json::array({{{"type", "Loading"},
                                                      {"fillingBar", "Bar"},
                                                      {"loadingAD", "LoadingAD"},
                                                      {"loading", "Offline"}}})},
                         {"children", json::array({bar,
                                                   {{"name", "LoadingAD"}, {"active", false}},
                                                   {{"name", "Offline"}, {"active", false}}})}}})}};
}

// The menu (which holds the ad wrapper), the room selection, the loading
// scene and four stand-in rooms, run in frames of 1/60 s, with the test ads
// (which serve nothing until the wrapper starts them). Every test starts with
// no room chosen.
class SelectionWorld : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  feedbacktest::SceneFiles files{"selection"};
  engine::RecordingServices services;
  engine::EngineOptions options = [this] {
    json menu = {
        {"objects", json::array({{{"name", "Menu"}},
                                 {{"name", "Ads"},
                                  {"components", json::array({{{"type", "MobAdsNetwork"}}})}}})}};
    std::vector<json> scenes{menu, selectionScene(), loadingScene()};
    for (const RoomCase& room : kRooms) {
      scenes.push_back({{"objects", json::array({{{"name", std::string("In ") + room.name}}})}});
    }
    engine::EngineOptions o;
    o.sceneFiles = files.write(scenes);
    o.services = &services;
    return o;
  }();
  engine::Engine engine{options};
  ads::AdModeServices adMode{engine, ads::AdMode::Fill, nullptr};
  ads::TestAdsSdk& sdk = *adMode.testAds();

  SelectionWorld() : Driver(engine, kFrame) { SwitchScene::parent_name.clear(); }

  // Arrives from the menu, as every run does.
  void enter(int scene) {
    engine.loadSceneNow(kMenuScene);
    step();
    engine.loadSceneNow(scene);
    step();
  }

  // Starts the ads, as the menu does, and lets the first ones load.
  void startAds() {
    ads().InitializeAds();
    seconds(sdk.settings().initializeSeconds + sdk.settings().loadSeconds + 0.1);
  }
  // Whether a full-screen ad covers the game.
  bool adCoversTheGame() { return engine.input().modalRoot() != nullptr; }

  GameObject& icon(const std::string& room) { return at("/" + room + "/Icon"); }
  engine::BoxCollider2D& iconCollider(const std::string& room) {
    return *icon(room).getComponent<engine::BoxCollider2D>();
  }
  engine::BoxCollider2D& playCollider(const std::string& room) {
    return *at("/" + room + "/Play").getComponent<engine::BoxCollider2D>();
  }
  RewardedScript& rewards() { return *at("/Rewards").getComponent<RewardedScript>(); }
  engine::SpriteRenderer& bar() {
    return *at("/Loading/Bar").getComponent<engine::SpriteRenderer>();
  }
  MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
};

}  // namespace shelltest
