#include "shell/room_selection.hpp"

#include <array>
#include <string>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace shell {

namespace {

// The bedroom's object in the room selection is called "GameObject"; its icon
// is a touch wider than the dining room's and the kitchen's.
constexpr std::array kRooms{
    Room{"BathRoom", 3, 1.66f, 1.85f},
    Room{"DinningRoom", 4, 4.13566f, 1.78f},
    Room{"KiTchen", 5, 4.13566f, 1.8f},
    Room{"GameObject", 6, 4.135662f, 2.05f},
};

}  // namespace

const Room* findRoom(std::string_view name) {
  for (const Room& room : kRooms) {
    if (room.name == name) {
      return &room;
    }
  }
  return nullptr;
}

}  // namespace shell

namespace {

// A broken scene stops the step that needs the missing piece; the warning says
// which one, so the scene can be fixed.
void warnMissingIn(const engine::Behaviour& behaviour, std::string_view what) {
  engine::Log::warning(std::string(behaviour.typeName()) + " on " + behaviour.gameObject().path() +
                       ": " + std::string(what) + " is missing; the step stops here");
}

}  // namespace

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
    warnMissingIn(*this, "parent");
    return nullptr;
  }
  return shell::findRoom(parent->name());
}

bool OnClickGrid::setIconPressable(bool pressable) {
  auto* own = gameObject().getComponent<engine::BoxCollider2D>();
  auto* play = switchscene ? switchscene->getComponent<engine::BoxCollider2D>() : nullptr;
  if (!own || !play) {
    warnMissingIn(*this, "the icon's or the play button's BoxCollider2D");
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
    warnMissingIn(*this, "the scene's RewardedScript");
    return;
  }
  if (rewarded->panelOpen()) {
    return;
  }
  if (!parent) {
    warnMissingIn(*this, "parent");
    return;
  }
  if (shell::findRoom(parent->name())) {
    parent_name = parent->name();
  }
  engine().loadScene(shell::kLoadingScene);
}

TIDYHOUSE_BEHAVIOUR(OnClickGrid);
TIDYHOUSE_BEHAVIOUR(SwitchScene);
