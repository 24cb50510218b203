/*
 * Opens, closes and operates a sound panel built from scene pieces the caller passes in; nothing
 * is kept here between calls. Whether the panel is open is read back from which sound button is
 * active, so showing and hiding those two objects is also what records the state. A toggle takes
 * the settings button's lock first, then scales the pieces, and gives the lock back when the last
 * scaling started has completed.
 */
#include "shell/settings_panel.hpp"

#include "engine/engine.hpp"
#include "engine/settings.hpp"
#include "engine/tween.hpp"

namespace shell {

namespace {

constexpr engine::Vec3 kShown{1, 1, 1};
constexpr engine::Vec3 kShrunk{0, 0, 0};

// The home button first, the sound-on button last: the panel's move ends with
// the sound-on button's.
engine::TweenHandle scalePanel(engine::Engine& engine, const SettingsPanelParts& parts,
                               engine::Vec3 to) {
  if (parts.home) {
    engine.tweens().scaleTo(*parts.home, to, kSettingsPanelSeconds);
  }
  for (const auto& other : parts.switches) {
    if (other) {
      engine.tweens().scaleTo(*other, to, kSettingsPanelSeconds);
    }
  }
  // Both sound buttons are dereferenced unchecked: toggleSettingsPanel refuses a panel lacking
  // either before it calls here.
  engine.tweens().scaleTo(*parts.soundOff, to, kSettingsPanelSeconds);
  return engine.tweens().scaleTo(*parts.soundOn, to, kSettingsPanelSeconds);
}

void unlock(const engine::Ref<engine::Button>& settingBtn) {
  if (settingBtn) {
    settingBtn->interactable = true;
  }
}

}  // namespace

bool storedSoundOn(const engine::SettingsStore& settings) {
  return settings.getInt(kGameSoundKey, 1) == 1;
}

void applyStoredSound(engine::Engine& engine) {
  if (engine.settings().hasKey(kGameSoundKey)) {
    engine.setListenerVolume(storedSoundOn(engine.settings()) ? 1.0f : 0.0f);
  }
}

bool settingsPanelOpen(const SettingsPanelParts& parts) {
  // Activity in the hierarchy counts, so a panel under an inactive parent reads as closed.
  return (parts.soundOn && parts.soundOn->activeInHierarchy()) ||
         (parts.soundOff && parts.soundOff->activeInHierarchy());
}

bool toggleSettingsPanel(engine::Engine& engine, const SettingsPanelParts& parts) {
  if (!parts.settingBtn || !parts.soundOn || !parts.soundOff) {
    return false;
  }
  parts.settingBtn->interactable = false;
  if (settingsPanelOpen(parts)) {
    // The home button stays active at scale 0: invisible, and too small to be hit.
    scalePanel(engine, parts, kShrunk).onComplete([parts] {
      // This runs once the shrinking ends, after toggleSettingsPanel has returned, so it works on
      // its own copy of the pieces and tests each again.
      if (parts.soundOff) {
        parts.soundOff->setActive(false);
      }
      if (parts.soundOn) {
        parts.soundOn->setActive(false);
      }
      for (const auto& other : parts.switches) {
        if (other) {
          other->setActive(false);
        }
      }
      unlock(parts.settingBtn);
    });
    return true;
  }
  const bool on = storedSoundOn(engine.settings());
  parts.soundOn->setActive(on);
  parts.soundOff->setActive(!on);
  if (parts.home) {
    parts.home->setActive(true);
  }
  for (const auto& other : parts.switches) {
    if (other) {
      other->setActive(true);
    }
  }
  // The hidden sound button grows too, so that either is full size when shown.
  scalePanel(engine, parts, kShown).onComplete([button = parts.settingBtn] { unlock(button); });
  return true;
}

bool switchSound(engine::Engine& engine, const SettingsPanelParts& parts) {
  if (!parts.soundOn || !parts.soundOff) {
    return false;
  }
  // The button on show decides, not the stored value: with sound-on shown a press mutes, sets the
  // volume to 0 and stores 0.
  const bool mute = parts.soundOn->activeInHierarchy();
  parts.soundOff->setActive(mute);
  parts.soundOn->setActive(!mute);
  engine.setListenerVolume(mute ? 0.0f : 1.0f);
  engine.settings().setInt(kGameSoundKey, mute ? 0 : 1);
  return true;
}

}  // namespace shell
