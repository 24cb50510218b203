#pragma once

#include <string_view>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"

// A room's finale: the party when the last close-up of a room is done. Every
// room scene holds one, a root object "Finale" made from the shared template
// "Finale" (scenes/templates/finale.json) and inactive while the room is played;
// the last close-up shows it as its `Next`, and the celebration starts the
// moment the object becomes active:
//   - the room is remembered as finished (its settings key, see
//     shell/room_selection.hpp), so the room selection shows its sticker;
//   - a warm veil settles over the clean room and keeps the finger off it;
//   - confetti rains down and the fanfare plays;
//   - the sponge of the main menu jumps in beside the room and keeps cheering;
//   - the room's sticker pops up big in the middle, then flies onto the
//     corner of the room's picture with a "ta-da" and a burst of stars;
//   - two big picture buttons pop in: another room (the room selection, with
//     the same interstitial request as the room's next button) and home (the
//     main menu, no ad).
// Nothing in it needs reading. Shown again, it starts over. Shown while a
// full-screen ad covers the game, the room is remembered at once and the party
// waits for the ad to close.
class RoomFinale : public engine::Behaviour {
 public:
  static constexpr float kVeilAlpha = 0.45f;
  static constexpr float kVeilSeconds = 0.4f;
  // The sponge jumps in from beyond the left edge, then hops on the spot.
  static constexpr float kCharacterEntrySeconds = 1.2f;
  static constexpr float kCharacterEntryHeight = 1.4f;
  static constexpr int kCharacterEntryJumps = 3;
  static constexpr float kCheerHopHeight = 0.5f;
  static constexpr float kCheerHopSeconds = 0.55f;
  static constexpr float kCheerLeanDegrees = 8;
  // The sticker: pops up in the middle of the screen, then flies to its place.
  static constexpr double kStickerPopDelay = 0.5;
  static constexpr float kStickerPopSeconds = 0.45f;
  static constexpr float kStickerBigScale = 1.8f;
  static constexpr double kStickerFlightDelay = 1.3;
  static constexpr float kStickerFlightSeconds = 0.6f;
  static constexpr double kButtonsDelay = 2.2;
  static constexpr float kButtonsSeconds = 0.4f;
  // From then on the buttons breathe gently, to be noticed.
  static constexpr float kButtonsBreath = 1.06f;
  static constexpr float kButtonsBreathSeconds = 0.7f;

  void fields(engine::FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void update() override;

  static void operations(engine::OperationTable<RoomFinale>& ops);

  // The another-room button.
  void AnotherRoom();
  // The home button.
  void GoHome();

  // The fanfare is the AudioSource on the finale's own object.
  // A full-screen UI image: fades in, and takes the presses the room would get.
  engine::Ref<engine::Image> veil;
  engine::Ref<engine::ParticleSystem> confetti;
  // Where the sponge is placed in the scene is where it cheers.
  engine::Ref<engine::GameObject> character;
  // Where the sticker is placed in the scene is where it lands; the burst of
  // stars and the "ta-da" (the sticker's own AudioSource) happen there.
  engine::Ref<engine::GameObject> sticker;
  engine::Ref<engine::ParticleSystem> stars;
  // The two buttons' parent, shrunk to nothing (and so out of reach) until
  // they pop in.
  engine::Ref<engine::GameObject> buttons;

 private:
  void settle();
  void celebrate();
  void popSticker();
  void flySticker();
  void landSticker();
  void showButtons();
  void cheer();
  void warnMissing(std::string_view what) const;

  engine::Vec3 stickerPlace_;
  engine::Vec3 characterPlace_;
  bool waitingForTheScreen_ = false;
};
