#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The locks of the room selection. A lock button lies over each locked item;
// pressing it opens the watch-ad panel, and a rewarded video watched to the
// end takes that lock away for good. The unlock is kept in the settings store
// under the lock button's own object name (value 1), so two lock buttons of
// the same name share one unlock, and it holds in later visits and runs.
//
// In the game the kitchen and the bedroom start locked (keys "KitchenLock"
// and "BedroomLock"); the bathroom and the dining room are always free, so a
// child can play at once without any video. A game that shows no ads (the
// desktop's and the page's default) opens every lock.
class RewardedScript : public engine::Behaviour {
 public:
  // The reward lands this long after the ads report it, in real time, so
  // that it is seen once the video has gone, whatever the game's time scale.
  static constexpr double kRewardLandsAfterSeconds = 1;

  void fields(engine::FieldVisitor& v) override;
  void start() override;

  static void operations(engine::OperationTable<RewardedScript>& ops);

  // Lock button `LayerIndex` was pressed.
  void VideoBtnPressed(int LayerIndex);
  // The watch-ad panel's play button.
  void WatchAD();
  void CloseAdPanel();
  void CloseNoNetPanel();
  // The ads' answers to WatchAD: the reward was earned, or no video could play.
  void Complete();
  void Failed();

  // Whether either panel is open over the selection; the room play buttons
  // keep still while one is.
  bool panelOpen() const;

  // Element i is the lock over item i; its object name is the unlock's key.
  std::vector<engine::Ref<engine::GameObject>> lockButton;
  // The locked items. An item's collider stays shut while it is locked and
  // its sprites may be tinted; both come back when it is unlocked.
  std::vector<engine::Ref<engine::GameObject>> toUnlockItem;
  engine::Ref<engine::GameObject> WatchAdPanel;
  // Shown when no video can be played.
  engine::Ref<engine::GameObject> NoNetPanel;

 private:
  void grantReward();
  void setPanel(const engine::Ref<engine::GameObject>& panel, std::string_view field, bool open);
  // The item of lock i, or null (with a warning) when the scene lacks it.
  engine::GameObject* itemOf(std::size_t i) const;

  // The lock button pressed last: the one a reward unlocks.
  int BtnIndex = 0;
};
