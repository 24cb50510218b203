#pragma once

#include <optional>
#include <string_view>

#include "boards/room_board.hpp"
#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/settings.hpp"
#include "shell/sound_switch.hpp"

// The showing hand: when a child has made no progress for about six seconds
// in a room or a close-up, a friendly half-transparent hand shows the next
// step once: it goes from the tool to the dirt and rubs, carries a piece of
// garbage to the bin or a loose thing to its outline, or taps the task button
// or the board button to take next (or a close-up that waits to be opened).
// It goes at the child's first touch and comes back no sooner than ten
// seconds later. It is a picture only: it never takes a touch. The parents'
// settings can turn it off ("ShowingHand" = 0).
//
// Progress is anything that changes what can be touched: a target done (its
// collider off), a task started or ended, a button opened or spent, a piece
// shown or hidden.
class ShowingHand final : public engine::Behaviour {
 public:
  static constexpr std::string_view kSettingKey = shell::kShowingHandKey;
  static constexpr double kIdleSeconds = 6;
  static constexpr double kAgainSeconds = 10;
  static constexpr float kAlpha = 0.6f;
  // Where the fingertip is, from the centre of the hand's picture, in world units.
  static constexpr engine::Vec2 kFingertip{-0.325f, 0.704f};

  // The hand's picture: a UI image that takes no touch, inactive while hidden.
  engine::Ref<engine::GameObject> hand;

  // Whether the parents' setting lets the hand show (on unless turned off).
  static bool allowed(const engine::SettingsStore& settings);

  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void onPressNotice(const engine::PressNotice& notice) override;

  bool showing() const { return shown_.has_value(); }

 private:
  std::optional<HandGesture> findStep() const;
  // What can be touched now, in a few numbers: when it changes, the child made progress.
  long long progressMark() const;
  void show(const HandGesture& gesture);
  void hide();
  // Puts the hand where the gesture is `t` seconds after it began; false once it has ended.
  bool pose(const HandGesture& gesture, double t);
  void placeFingertip(engine::Vec2 at, float alpha, float press);

  engine::Ref<RoomBoard> board_;
  std::optional<HandGesture> shown_;
  double shownFor_ = 0;
  double idle_ = 0;
  double sinceHidden_ = kAgainSeconds;
  long long mark_ = 0;
  double markAge_ = 0;
};
