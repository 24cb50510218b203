#pragma once

// The game's real scenes in a headless engine with the desktop's test ads:
// the fixture of the shell's tests that play the real room selection, loading
// scene and rooms.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ads/ad_mode.hpp"
#include "ads/rewarded_unlock.hpp"
#include "ads/test_ads_sdk.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/scene_file.hpp"
#include "engine/services.hpp"
#include "engine/settings.hpp"
#include "shell/loading.hpp"
#include "shell/room_selection.hpp"
#include "support/driver.hpp"

namespace selectionscenes {

using engine::GameObject;
using engine::Reachability;
using engine::Rect;
using engine::Vec2;

inline const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;
inline constexpr int kMenu = 0;
inline constexpr int kSelection = 1;
inline constexpr int kLoading = 2;
inline constexpr double kFrame = 1.0 / 60;
// What the camera shows at 16:9.
inline constexpr float kHalfWidth = 5.0f * 16 / 9;
inline constexpr float kHalfHeight = 5;
inline constexpr float kSmallestButton = 1.6f;

inline std::vector<std::filesystem::path> gameSceneFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* file : {"main_menu.json", "room_selection.json", "loading.json", "bathroom.json",
                           "dining_room.json", "kitchen.json", "bedroom.json"}) {
    files.push_back(kSourceDir / "scenes" / file);
  }
  return files;
}

inline engine::EngineOptions gameOptions(engine::AppServices* services) {
  engine::EngineOptions options;
  options.sceneFiles = gameSceneFiles();
  options.artDirectory = kSourceDir / "art";
  options.services = services;
  return options;
}

// The game's sounds are synthesised by the platform layer, which these tests
// do without; the scenes only need clips of the names they ask for, so each
// is stood in for by a silent one. The names are learnt from the scenes
// themselves, once per run.
inline const std::set<std::string>& clipNamesOfTheScenes() {
  static const std::set<std::string> names = [] {
    static const std::regex missingClip(R"re(no sound clip named "([^"]+)")re");
    std::set<std::string> found;
    engine::RecordingServices services;
    engine::Engine scratch(gameOptions(&services));
    for (int scene = 0; scene < static_cast<int>(gameSceneFiles().size()); ++scene) {
      for (bool loaded = false; !loaded;) {
        try {
          scratch.loadSceneNow(scene);
          loaded = true;
        } catch (const engine::SceneError& error) {
          std::smatch match;
          const std::string message = error.what();
          if (!std::regex_search(message, match, missingClip) || found.contains(match[1].str())) {
            throw;
          }
          found.insert(match[1].str());
          scratch.clips().add({match[1].str(), 0.1});
        }
      }
    }
    return found;
  }();
  return names;
}

inline void addStandInClips(engine::Engine& engine) {
  for (const std::string& name : clipNamesOfTheScenes()) {
    engine.clips().add({name, 0.1});
  }
}

// A room of the selection: its object's name picks the room.
struct RoomCase {
  const char* name;
  int scene;
  float restY;
  const char* lock;  // the lock over its icon at first, or null
};

inline void PrintTo(const RoomCase& c, std::ostream* os) {
  *os << c.name;
}

inline const std::vector<RoomCase> kRooms{
    {"BathRoom", 3, 1.85f, nullptr},
    {"DinningRoom", 4, 1.78f, nullptr},
    {"KiTchen", 5, 1.8f, "KitchenLock"},
    {"GameObject", 6, 2.05f, "BedroomLock"},
};

// The game in a headless engine on its real scenes, run at 60 frames a second
// with the desktop's test ads, reached through the main menu as every run is.
class ShellScenesTest : public ::testing::Test, public testsupport::Driver {
 protected:
  ShellScenesTest() : Driver(engine, kFrame) {
    engine::Log::setPrintLevel(engine::LogLevel::Warning);
    addStandInClips(engine);
    SwitchScene::parent_name.clear();
    services.network = Reachability::ViaLocalAreaNetwork;
  }

  void enter(int scene) {
    engine.loadSceneNow(kMenu);
    step();
    engine.loadSceneNow(scene);
    step();
  }
  // Both rewarded videos watched in an earlier run.
  void enterWithEverythingUnlocked() {
    for (const RoomCase& room : kRooms) {
      if (room.lock) {
        engine.settings().setInt(room.lock, 1);
      }
    }
    enter(kSelection);
  }

  GameObject& icon(const std::string& room) { return at("/" + room + "/Icon"); }
  Vec2 iconCentre(const std::string& room) { return icon(room).position().xy(); }
  bool iconPressable(const std::string& room) {
    return icon(room).getComponent<engine::BoxCollider2D>()->enabled();
  }
  bool playPressable(const std::string& room) {
    return at("/" + room + "/Play").getComponent<engine::BoxCollider2D>()->enabled();
  }
  bool panelOpen(const std::string& panel) { return at("/UI/" + panel).activeInHierarchy(); }
  RewardedScript& rewards() { return *at("/Rewards").getComponent<RewardedScript>(); }
  engine::SpriteRenderer& bar() {
    return *at("/Loader/Fill").getComponent<engine::SpriteRenderer>();
  }

  engine::RecordingServices services;
  engine::Engine engine{gameOptions(&services)};
  ads::AdModeServices adMode{engine, ads::AdMode::Fill, nullptr};
  ads::TestAdsSdk& sdk = *adMode.testAds();
};

}  // namespace selectionscenes
