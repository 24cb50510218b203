#pragma once

#include <string>
#include <string_view>

#include "ads/rewarded_unlock.hpp"
#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"
#include "engine/tween.hpp"

// The road from the room selection into a room. Each room icon folds flat
// when pressed and uncovers the room's play button under it; the play button
// notes the chosen room and opens the loading scene, which takes the player on
// into the room (see shell/loading.hpp).
namespace engine {
class Engine;
}

namespace shell {

inline constexpr int kRoomSelectionScene = 1;
inline constexpr int kLoadingScene = 2;

// One of the four rooms, known by the name of its object in the room
// selection. Names match exactly, case included.
struct Room {
  std::string_view name;
  int scene;             // build index of the room's scene
  float iconXScale;      // the icon keeps this width while it folds and unfolds
  float iconRestYScale;  // and unfolds back to this height
  // Settings key that remembers the room as finished: 1 once its finale has
  // played, missing (read as 0) before. Nothing else about a room is kept.
  std::string_view finishedKey;
};

// The room of that name, or null for any other name.
const Room* findRoom(std::string_view name);
// The room whose scene has that build index, or null.
const Room* findRoomByScene(int buildIndex);

bool roomFinished(engine::Engine& engine, const Room& room);
void rememberRoomFinished(engine::Engine& engine, const Room& room);

// From a room to the room selection: an interstitial is asked for but never
// waited for, and the room selection loads whether an ad shows or not.
void leaveRoomForSelection(engine::Engine& engine);

}  // namespace shell

// A room icon. A press folds it flat over 1 s and makes the room's play button
// pressable in its place; 2 s after the finger comes up it unfolds again over
// 1 s and the play button stops reacting. So the play button can be pressed
// from the press until 2 s after the release.
class OnClickGrid : public engine::Behaviour {
 public:
  static constexpr float kFoldSeconds = 1;
  static constexpr double kRestoreDelaySeconds = 2;

  void fields(engine::FieldVisitor& v) override;
  void onPointerDown() override;
  void onPointerUp() override;

  // Its name says which room this icon stands for.
  engine::Ref<engine::GameObject> parent;
  // The room's play button, whose collider is shut while the icon is at rest.
  engine::Ref<engine::GameObject> switchscene;

 private:
  void restore();
  const shell::Room* room() const;
  // Which of the two colliders takes presses: the icon's or the play button's.
  bool setIconPressable(bool pressable);
  void scaleIcon(engine::Vec3 to);

  // The icon's own fold or unfold; a new one replaces it.
  engine::TweenHandle scaling_;
};

// A room's play button: notes the chosen room in `parent_name` and opens the
// loading scene, unless a rewarded-unlock panel is open over the selection.
class SwitchScene : public engine::Behaviour {
 public:
  // The chosen room, for the loading scene; empty when no room is chosen. It
  // lives for the whole run and is never stored.
  static inline std::string parent_name;

  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void onPointerDown() override;

  // Its name is the room this button leads to.
  engine::Ref<engine::GameObject> parent;
  // The scene's rewarded unlock, found when the button starts.
  engine::Ref<RewardedScript> manager;
};

// A room's picture in the selection wears the room's sticker once the room has
// been finished, in this run or an earlier one. Sits on the room's object,
// whose name picks the room.
class RoomSticker : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void start() override;

  // Shown when the room is finished, hidden otherwise.
  engine::Ref<engine::GameObject> sticker;
};

// The room selection's way home: the home button and the back key both go
// back to the main menu, with no ad. While a rewarded-unlock panel is open the
// back key closes the panel instead, as its close button would.
class BackToMenu : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void update() override;

  static void operations(engine::OperationTable<BackToMenu>& ops);

  void OnClickHome();

  // The scene's rewarded unlock, found when the behaviour starts.
  engine::Ref<RewardedScript> manager;
};
