#pragma once

// The real room scenes, loaded from the repository into a headless engine and
// played with pointer events, one physics step (0.02 s) a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_clips.hpp"
#include "boards/room_board.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/math.hpp"
#include "engine/registry.hpp"
#include "support/driver.hpp"

namespace roomtest {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

inline const std::filesystem::path kSourceDir = TIDYHOUSE_SOURCE_DIR;

// Build indices of the game's scenes.
inline constexpr int kMainMenu = 0;
inline constexpr int kBathroom = 3;
inline constexpr int kDiningRoom = 4;
inline constexpr int kKitchen = 5;
inline constexpr int kBedroom = 6;

inline std::vector<std::filesystem::path> gameSceneFiles() {
  static constexpr std::array<std::string_view, 7> kFiles{
      "main_menu.json",   "room_selection.json", "loading.json", "bathroom.json",
      "dining_room.json", "kitchen.json",        "bedroom.json"};
  std::vector<std::filesystem::path> files;
  for (std::string_view file : kFiles) {
    files.push_back(kSourceDir / "scenes" / file);
  }
  return files;
}

// Synthesising the game's sounds takes a while, so it happens once per process.
inline const std::vector<engine::AudioClip>& gameClips() {
  static const std::vector<engine::AudioClip> clips = [] {
    std::vector<engine::AudioClip> out;
    for (auto& synth : app::makeGameClips(44100)) {
      out.push_back({synth.name, synth.seconds(), synth.sampleRate, synth.channels,
                     std::move(synth.samples)});
    }
    return out;
  }();
  return clips;
}

inline engine::EngineOptions roomEngineOptions() {
  engine::EngineOptions options;
  options.sceneFiles = gameSceneFiles();
  options.artDirectory = kSourceDir / "art";
  return options;
}

class RoomFixture : public ::testing::Test, public testsupport::Driver {
 protected:
  static constexpr double kFrame = 0.02;

  RoomFixture() : RoomFixture(kFrame) {}
  explicit RoomFixture(double frameSeconds) : Driver(engine, frameSeconds) {
    // The rooms log a line for every cleaned spot; only warnings are worth reading here.
    engine::Log::setPrintLevel(engine::LogLevel::Warning);
    for (const auto& clip : gameClips()) {
      engine.clips().add(clip);
    }
  }

  // As the game comes to a room: through the main menu when it exists, so
  // that the objects that survive scene loads are there.
  void loadRoom(int buildIndex) {
    const auto& files = engine.options().sceneFiles;
    if (std::filesystem::exists(files.at(kMainMenu))) {
      engine.loadSceneNow(kMainMenu);
    }
    engine.loadSceneNow(buildIndex);
  }

  // The room's task board (null in a scene without one).
  RoomBoard* roomBoard() const {
    for (GameObject* object : engine.objectsInHierarchyOrder()) {
      if (auto* board = object->getComponent<RoomBoard>()) {
        return board;
      }
    }
    return nullptr;
  }

  // Presses a task button of the board. The last task waits for every other
  // one; pressed while others are still to do, it is opened first, as if they
  // had been played (their buttons spent, the panel back).
  void clickTask(std::string_view path) {
    RoomBoard* board = roomBoard();
    if (board && !board->btns.empty() && board->btns.back() && board->btns.back()->path() == path) {
      bool othersToDo = false;
      for (std::size_t n = 0; n + 1 < board->btns.size(); ++n) {
        auto* button = board->btns[n]->getComponent<engine::Button>();
        othersToDo = othersToDo || (button && button->interactable);
      }
      if (othersToDo) {
        for (std::size_t n = 0; n + 1 < board->btns.size(); ++n) {
          engine::setInteractable(*board->btns[n], false);
        }
        board->grid->setActive(true);
        step();
      }
    }
    click(path);
  }

  // The objects that carry a behaviour of `type`, in hierarchy order.
  std::vector<GameObject*> withBehaviour(std::string_view type) const {
    std::vector<GameObject*> out;
    for (GameObject* object : engine.objectsInHierarchyOrder()) {
      for (auto* behaviour : object->getComponents<engine::Behaviour>()) {
        if (behaviour->typeName() == type) {
          out.push_back(object);
          break;
        }
      }
    }
    return out;
  }

  // The collider that does the rubbing: a tool's head (its first child with a
  // collider of its own) or else the tool itself.
  static const engine::BoxCollider2D& rubbingCollider(const GameObject& tool) {
    if (GameObject* head = tool.child(0)) {
      if (auto* c = head->getComponent<engine::BoxCollider2D>()) {
        return *c;
      }
    }
    return *tool.getComponent<engine::BoxCollider2D>();
  }

  // Grabs the tool, brings its rubbing part onto the target and scrubs it
  // back and forth for `s` seconds, then lets go.
  void rub(GameObject& tool, const GameObject& target, double s = 1.6) {
    const Vec2 grab = grabPoint(tool);
    const Vec2 head = rubbingCollider(tool).bounds().center();
    const Vec2 aim = grabPoint(target) - (head - grab);
    press(grab);
    glide(grab, aim, 0.2);
    constexpr float kStroke = 0.35f;
    const Vec2 left = aim - Vec2{kStroke, 0};
    const Vec2 right = aim + Vec2{kStroke, 0};
    Vec2 from = aim;
    for (int stroke = std::max(1, static_cast<int>(s / 0.2)); stroke > 0; --stroke) {
      glide(from, right, 0.1);
      glide(right, left, 0.1);
      from = left;
    }
    release();
  }

  // Carries an item onto the bin (or tub) and lets go; the item leaves the
  // finger at the first touch. Its hop is not waited for.
  void dropOn(GameObject& item, const GameObject& bin) {
    const Vec2 from = grabPoint(item);
    press(from);
    glide(from, grabPoint(bin), 0.3);
    release();
  }

  engine::Engine engine{roomEngineOptions()};
};

}  // namespace roomtest
