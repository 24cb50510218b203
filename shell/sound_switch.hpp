#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/component.hpp"
#include "engine/registry.hpp"

namespace engine {
class Engine;
}  // namespace engine

// The parents' switches beside the sound switch in the settings panel: the music on or off,
// every other sound (effects and voices) on or off, and the showing hand that shows an idle
// child the next step (boards/showing_hand.hpp) on or off. The sound switch still silences
// both sounds.
// Each is one button whose picture shows its state; the choice is stored and holds in every
// scene and every later run.
namespace shell {

// 1: on, 0: off; a fresh install has neither and hears both.
inline constexpr std::string_view kGameMusicKey = "GameMusic";
inline constexpr std::string_view kGameEffectsKey = "GameEffects";
inline constexpr std::string_view kShowingHandKey = "ShowingHand";

// Sets the music and effects volumes from the stored choices.
void applyStoredSoundSwitches(engine::Engine& engine);

}  // namespace shell

class SoundSwitch : public engine::Behaviour {
 public:
  // What the switch turns on and off ("bus" in the scene): a sound bus, or the showing hand.
  enum class Bus { kMusic, kEffects, kShowingHand };
  static constexpr std::array<std::string_view, 3> kBusNames = {"music", "effects", "hand"};

  void fields(engine::FieldVisitor& v) override;
  void onEnable() override;
  static void operations(engine::OperationTable<SoundSwitch>& ops);

  // Turns its sounds off when they are on, on when off, and stores the choice.
  void Toggle();

  Bus bus = Bus::kMusic;
  std::string onSprite;   // shown while its sounds are heard
  std::string offSprite;  // shown while they are off

 private:
  std::string_view key() const;
  void show(bool on);
};
