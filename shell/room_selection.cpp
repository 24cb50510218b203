#include "shell/room_selection.hpp"

#include <array>
#include <string>

#include "ads/mob_ads_network.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/settings.hpp"
#include "shell/main_menu.hpp"

namespace shell {

namespace {

// The bedroom's object in the room selection is called "GameObject"; its icon
// is a touch wider than the dining room's and the kitchen's.
constexpr std::array kRooms{
    Room{"BathRoom", 3, 1.66f, 1.85f, "FinishedBathroom"},
    Room{"DinningRoom", 4, 4.13566f, 1.78f, "FinishedDiningRoom"},
    Room{"KiTchen", 5, 4.13566f, 1.8f, "FinishedKitchen"},
    Room{"GameObject", 6, 4.135662f, 2.05f, "FinishedBedroom"},
};

template <class Matches>
const Room* findRoomWhere(Matches matches) {
  for (const Room& room : kRooms) {
    if (matches(room)) {
      return &room;
    }
  }
  return nullptr;
}

}  // namespace

const Room* findRoom(std::string_view name) {
  return findRoomWhere([name](const Room& room) { return room.name == name; });
}

const Room* findRoomByScene(int buildIndex) {
  return findRoomWhere([buildIndex](const Room& room) { return room.scene == buildIndex; });
}

bool roomFinished(engine::Engine& engine, const Room& room) {
  return engine.settings().getInt(room.finishedKey) == 1;
}

void rememberRoomFinished(engine::Engine& engine, const Room& room) {
  engine.settings().setInt(room.finishedKey, 1);
}

void leaveRoomForSelection(engine::Engine& engine) {
  if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
    ads->ShowInterstitial();
  }
  engine.loadScene(kRoomSelectionScene);
}

}  // namespace shell

// --- OnClickGrid -----------------------------------------------------------------

void OnClickGrid::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
  v.field("switchscene", switchscene);
}

// The icon folds flat and keeps its width. Its collider shuts at once, so the
// folded icon cannot be pressed again and the play button under it can.
void OnClickGrid::onPointerDown() {
  const shell::Room* chosen = room();
  if (!chosen || !setIconPressable(false)) {
    return;
  }
  scaleIcon({chosen->iconXScale, 0, 0});
}

void OnClickGrid::onPointerUp() {
  engine().routines().start(*this).wait(kRestoreDelaySeconds).then([this] { restore(); });
}

// The unfold starts from wherever the fold has got to.
void OnClickGrid::restore() {
  const shell::Room* chosen = room();
  if (!chosen) {
    return;
  }
  scaleIcon({chosen->iconXScale, chosen->iconRestYScale, 0});
  setIconPressable(true);
}

const shell::Room* OnClickGrid::room() const {
  if (!parent) {
    warnMissing("parent");
    return nullptr;
  }
  return shell::findRoom(parent->name());
}

bool OnClickGrid::setIconPressable(bool pressable) {
  auto* own = gameObject().getComponent<engine::BoxCollider2D>();
  auto* play = switchscene ? switchscene->getComponent<engine::BoxCollider2D>() : nullptr;
  if (!own || !play) {
    warnMissing("the icon's or the play button's BoxCollider2D");
    return false;
  }
  own->setEnabled(pressable);
  play->setEnabled(!pressable);
  return true;
}

// Only one of the icon's own fold and unfold runs at a time; the later one wins.
void OnClickGrid::scaleIcon(engine::Vec3 to) {
  scaling_.kill();
  scaling_ = engine().tweens().scaleTo(gameObject(), to, kFoldSeconds);
}

// --- SwitchScene -------------------------------------------------------------------

void SwitchScene::fields(engine::FieldVisitor& v) {
  v.field("parent", parent);
  v.state("parent_name", parent_name);
}

void SwitchScene::start() {
  // Every play button leads to the loading scene; its pictures are made while the player looks.
  engine().prepareScene(shell::kLoadingScene);
  auto scripts = engine().active<RewardedScript>();
  manager = scripts.empty() ? nullptr : scripts.front();
}

void SwitchScene::onPointerDown() {
  RewardedScript* rewarded = manager.get();
  if (!rewarded) {
    warnMissing("the scene's RewardedScript");
    return;
  }
  if (rewarded->panelOpen()) {
    return;
  }
  if (!parent) {
    warnMissing("parent");
    return;
  }
  if (shell::findRoom(parent->name())) {
    parent_name = parent->name();
  }
  engine().loadScene(shell::kLoadingScene);
}

// --- RoomSticker -------------------------------------------------------------------

void RoomSticker::fields(engine::FieldVisitor& v) {
  v.field("sticker", sticker);
}

void RoomSticker::start() {
  if (!sticker) {
    warnMissing("sticker");
    return;
  }
  const shell::Room* room = shell::findRoom(gameObject().name());
  sticker->setActive(room && shell::roomFinished(engine(), *room));
}

// --- BackToMenu ----------------------------------------------------------------------

void BackToMenu::fields(engine::FieldVisitor& v) {
  engine::Ref<engine::GameObject> rewards = manager ? &manager->gameObject() : nullptr;
  v.state("manager", rewards);
}

void BackToMenu::start() {
  auto scripts = engine().active<RewardedScript>();
  manager = scripts.empty() ? nullptr : scripts.front();
}

void BackToMenu::update() {
  if (!engine().input().backKeyDown()) {
    return;
  }
  if (RewardedScript* rewarded = manager.get(); rewarded && rewarded->panelOpen()) {
    rewarded->CloseNoNetPanel();
    return;
  }
  OnClickHome();
}

void BackToMenu::operations(engine::OperationTable<BackToMenu>& ops) {
  ops.add("OnClickHome", &BackToMenu::OnClickHome);
}

void BackToMenu::OnClickHome() {
  engine().loadScene(shell::kMainMenuScene);
}

TIDYHOUSE_BEHAVIOUR(OnClickGrid);
TIDYHOUSE_BEHAVIOUR(SwitchScene);
TIDYHOUSE_BEHAVIOUR(RoomSticker);
TIDYHOUSE_BEHAVIOUR(BackToMenu);
