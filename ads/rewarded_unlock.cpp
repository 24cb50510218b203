#include "ads/rewarded_unlock.hpp"

#include <string>

#include "ads/ad_services.hpp"
#include "ads/mob_ads_network.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/settings.hpp"

namespace {

constexpr int kUnlocked = 1;

// An unlocked item shows its own colours again, in every part, hidden or not.
void whiten(engine::GameObject& object) {
  for (auto* sprite : object.getComponents<engine::SpriteRenderer>()) {
    sprite->color = engine::Color{1, 1, 1, 1};
  }
  for (engine::GameObject* child : object.children()) {
    whiten(*child);
  }
}

}  // namespace

// --- Fields --------------------------------------------------------------------

void RewardedScript::fields(engine::FieldVisitor& v) {
  v.field("lockButton", lockButton);
  v.field("toUnlockItem", toUnlockItem);
  v.field("WatchAdPanel", WatchAdPanel);
  v.field("NoNetPanel", NoNetPanel);
  v.state("BtnIndex", BtnIndex);
}

// --- Start step ------------------------------------------------------------------

// Unlocks earned in earlier visits or runs. Only here do the items lose their
// locked tint: an unlock earned during this visit leaves the colours alone.
// A game that shows no ads has no video to unlock anything with: there every
// item is open, no lock is drawn, and nothing is stored.
void RewardedScript::start() {
  const bool videosPlay = ads::AdServices::sdk() != nullptr;
  for (std::size_t i = 0; i < lockButton.size(); ++i) {
    engine::GameObject* lock = lockButton[i].get();
    if (!lock) {
      warnMissing("lock button " + std::to_string(i));
      return;
    }
    if (videosPlay && engine().settings().getInt(lock->name()) != kUnlocked) {
      continue;
    }
    lock->setActive(false);
    engine::GameObject* item = itemOf(i);
    if (!item) {
      return;
    }
    whiten(*item);
    engine::setColliderEnabled(*item, true);
  }
}

// --- Operations --------------------------------------------------------------------

void RewardedScript::operations(engine::OperationTable<RewardedScript>& ops) {
  ops.add("VideoBtnPressed", &RewardedScript::VideoBtnPressed)
      .add("WatchAD", &RewardedScript::WatchAD)
      .add("CloseAdPanel", &RewardedScript::CloseAdPanel)
      .add("CloseNoNetPanel", &RewardedScript::CloseNoNetPanel)
      .add("Complete", &RewardedScript::Complete)
      .add("Failed", &RewardedScript::Failed);
}

void RewardedScript::VideoBtnPressed(int LayerIndex) {
  BtnIndex = LayerIndex;
  setPanel(WatchAdPanel, "WatchAdPanel", true);
}

// The watch-ad panel stays open behind the video: a video closed before its
// end gives no answer, and the player can simply try again.
void RewardedScript::WatchAD() {
  if (engine().services().reachability() == engine::Reachability::NotReachable) {
    engine::Log::info("Net nai ha");
    setPanel(NoNetPanel, "NoNetPanel", true);
    return;
  }
  MobAdsNetwork* ads = MobAdsNetwork::instance.get();
  if (!ads) {
    // A run that did not come through the menu has nobody to play a video.
    Failed();
    return;
  }
  // The answer may come after this scene has gone.
  engine::Ref<RewardedScript> self(this);
  ads->ShowRewardedAd(
      [self] {
        if (self) {
          self->Complete();
        }
      },
      [self] {
        if (self) {
          self->Failed();
        }
      });
}

void RewardedScript::CloseAdPanel() {
  setPanel(WatchAdPanel, "WatchAdPanel", false);
}

void RewardedScript::CloseNoNetPanel() {
  setPanel(NoNetPanel, "NoNetPanel", false);
  setPanel(WatchAdPanel, "WatchAdPanel", false);
}

void RewardedScript::Complete() {
  engine().routines().start(*this).waitRealtime(kRewardLandsAfterSeconds).then([this] {
    grantReward();
  });
}

void RewardedScript::Failed() {
  setPanel(NoNetPanel, "NoNetPanel", true);
}

bool RewardedScript::panelOpen() const {
  return (WatchAdPanel && WatchAdPanel->activeInHierarchy()) ||
         (NoNetPanel && NoNetPanel->activeInHierarchy());
}

// --- The reward ------------------------------------------------------------------------

// The lock pressed last is the one the video was watched for.
void RewardedScript::grantReward() {
  engine::Log::info("Reward Completeee");
  setPanel(WatchAdPanel, "WatchAdPanel", false);
  if (BtnIndex < 0 || static_cast<std::size_t>(BtnIndex) >= lockButton.size() ||
      !lockButton[static_cast<std::size_t>(BtnIndex)]) {
    warnMissing("lock button " + std::to_string(BtnIndex));
    return;
  }
  const auto i = static_cast<std::size_t>(BtnIndex);
  engine::GameObject& lock = *lockButton[i];
  engine().settings().setInt(lock.name(), kUnlocked);
  lock.setActive(false);
  if (engine::GameObject* item = itemOf(i)) {
    engine::setColliderEnabled(*item, true);
  }
}

void RewardedScript::setPanel(const engine::Ref<engine::GameObject>& panel, std::string_view field,
                              bool open) {
  if (!panel) {
    warnMissing(field);
    return;
  }
  panel->setActive(open);
}

engine::GameObject* RewardedScript::itemOf(std::size_t i) const {
  engine::GameObject* item = i < toUnlockItem.size() ? toUnlockItem[i].get() : nullptr;
  if (!item) {
    warnMissing("the item of lock button " + std::to_string(i));
  }
  return item;
}

// A broken scene stops the step that needs the missing piece; the warning says
// which one, so the scene can be fixed.
TIDYHOUSE_BEHAVIOUR(RewardedScript);
