/*
 * Keeps the stored on/off choices and the picture of each switch in step. A press reads the stored
 * choice, stores its opposite, sets both volumes again from the store and then changes the sprite.
 * The store is the only state, so a switch that is enabled again picks up whatever was chosen
 * last.
 */
#include "shell/sound_switch.hpp"

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/settings.hpp"

namespace shell {

namespace {

bool storedOn(const engine::SettingsStore& settings, std::string_view key) {
  return settings.getInt(key, 1) != 0;
}

}  // namespace

void applyStoredSoundSwitches(engine::Engine& engine) {
  engine.setMusicVolume(storedOn(engine.settings(), kGameMusicKey) ? 1.0f : 0.0f);
  engine.setEffectsVolume(storedOn(engine.settings(), kGameEffectsKey) ? 1.0f : 0.0f);
}

}  // namespace shell

void SoundSwitch::fields(engine::FieldVisitor& v) {
  v.choice("bus", bus, kBusNames);
  v.setting("onSprite", onSprite);
  v.setting("offSprite", offSprite);
}

void SoundSwitch::operations(engine::OperationTable<SoundSwitch>& ops) {
  ops.add("Toggle", &SoundSwitch::Toggle);
}

std::string_view SoundSwitch::key() const {
  // Indexed by Bus, so the order must be that of the enum; at() throws for a value outside the
  // three.
  static constexpr std::array<std::string_view, 3> kKeys = {
      shell::kGameMusicKey, shell::kGameEffectsKey, shell::kShowingHandKey};
  return kKeys.at(static_cast<std::size_t>(bus));
}

void SoundSwitch::onEnable() {
  show(shell::storedOn(engine().settings(), key()));
}

void SoundSwitch::Toggle() {
  const bool on = !shell::storedOn(engine().settings(), key());
  engine().settings().setInt(key(), on ? 1 : 0);
  shell::applyStoredSoundSwitches(engine());
  show(on);
}

void SoundSwitch::show(bool on) {
  if (auto* image = gameObject().getComponent<engine::Image>()) {
    image->sprite = on ? onSprite : offSprite;
  }
}

TIDYHOUSE_BEHAVIOUR(SoundSwitch);
