#include "shell/loading.hpp"

#include <string>

#include "ads/mob_ads_network.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "shell/room_selection.hpp"

namespace {

engine::SpriteRenderer* barSprite(const engine::Ref<engine::GameObject>& bar) {
  return bar ? bar->getComponent<engine::SpriteRenderer>() : nullptr;
}

}  // namespace

// --- Fields ----------------------------------------------------------------------

void Loading::fields(engine::FieldVisitor& v) {
  v.field("fillingBar", fillingBar);
  v.field("loadingAD", loadingAD);
  v.field("loading", loading);
  v.state("isFilling", isFilling);
}

// --- Start step --------------------------------------------------------------------

// Only the object that fits the network is switched on; the other keeps
// whatever the scene gives it. The bar starts empty on every visit.
void Loading::start() {
  const bool online = engine().services().reachability() != engine::Reachability::NotReachable;
  engine::Ref<engine::GameObject>& shown = online ? loadingAD : loading;
  // Without that sign the bar still fills: the player must reach the room.
  if (shown) {
    shown->setActive(true);
  } else {
    warnMissing(online ? "loadingAD" : "loading");
  }
  engine::SpriteRenderer* bar = barSprite(fillingBar);
  if (!bar) {
    warnMissing("fillingBar's SpriteRenderer");
    return;
  }
  bar->size = {0, kHeight};
  isFilling = true;
  // The room's pictures are made while the bar fills, so that it arrives without a stall.
  if (const shell::Room* room = shell::findRoom(SwitchScene::parent_name)) {
    engine().prepareScene(room->scene);
  }
}

// --- Frame update --------------------------------------------------------------------

// The width is tested before it grows, so the last growing frame may leave the
// bar a little past full; the finish step follows on the next frame.
void Loading::update() {
  if (!isFilling) {
    return;
  }
  engine::SpriteRenderer* bar = barSprite(fillingBar);
  if (!bar) {
    warnMissing("fillingBar's SpriteRenderer");
    isFilling = false;
    return;
  }
  if (bar->size.x < kFullWidth) {
    const auto growth = static_cast<float>(kGrowthPerSecond * engine().time().deltaTime);
    bar->size = {bar->size.x + growth, kHeight};
    return;
  }
  Funct();
  isFilling = false;
}

// --- Operations ------------------------------------------------------------------------

void Loading::operations(engine::OperationTable<Loading>& ops) {
  ops.add("Funct", &Loading::Funct);
}

// The banner stays hidden in the room, where nothing asks for it; the room
// loads in this step whether or not an interstitial is shown.
void Loading::Funct() {
  MobAdsNetwork* ads = MobAdsNetwork::instance.get();
  if (ads) {
    ads->HideBanner();
  }
  const shell::Room* room = shell::findRoom(SwitchScene::parent_name);
  if (!room) {
    engine::Log::warning("Loading: no room was chosen; back to the room selection");
    engine().loadScene(shell::kRoomSelectionScene);
    return;
  }
  SwitchScene::parent_name.clear();
  if (ads) {
    ads->ShowInterstitial();
  }
  engine().loadScene(room->scene);
}

// The warning says which piece of the scene is missing, so it can be fixed.
void Loading::warnMissing(std::string_view what) const {
  engine::Log::warning(std::string(typeName()) + " on " + gameObject().path() + ": " +
                       std::string(what) + " is missing");
}

TIDYHOUSE_BEHAVIOUR(Loading);
