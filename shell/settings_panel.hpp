#pragma once

#include <string_view>
#include <vector>

#include "engine/components.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

// The settings panel that the main menu and every room carry: a settings
// button that pops out the sound switch (and, in a room, the home button) and
// shrinks it away again. The switch is two buttons, sound-on and sound-off, of
// which at most one is shown; pressing it mutes or unmutes the whole game and
// remembers the choice for every scene and every later run.
namespace shell {

// 1: sound on, 0: sound off.
inline constexpr std::string_view kGameSoundKey = "GameSound";
inline constexpr float kSettingsPanelSeconds = 0.3f;

// Whether the stored setting asks for sound. A fresh install has stored
// nothing and is heard, so it counts as on: the switch then shows what the
// child hears.
bool storedSoundOn(const engine::SettingsStore& settings);

// Sets the listener volume from the stored setting. With nothing stored the
// volume is left as it is.
void applyStoredSound(engine::Engine& engine);

// The scene's pieces of one panel. `home` is empty in the main menu. `switches` are the
// parents' further switches (shell/sound_switch.hpp), shown and hidden with the panel.
struct SettingsPanelParts {
  engine::Ref<engine::Button> settingBtn;
  engine::Ref<engine::GameObject> soundOn;
  engine::Ref<engine::GameObject> soundOff;
  engine::Ref<engine::GameObject> home;
  std::vector<engine::Ref<engine::GameObject>> switches;
};

// The panel is open while either sound button is shown.
bool settingsPanelOpen(const SettingsPanelParts& parts);

// Opens a closed panel or closes an open one, over 0.3 s. The settings button
// is locked until the move has ended, so the panel never turns back halfway.
// False, doing nothing, when the settings button or a sound button is missing.
bool toggleSettingsPanel(engine::Engine& engine, const SettingsPanelParts& parts);

// Mutes a heard game or unmutes a silent one, and stores the choice. False,
// doing nothing, when a sound button is missing.
bool switchSound(engine::Engine& engine, const SettingsPanelParts& parts);

}  // namespace shell
