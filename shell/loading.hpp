#pragma once

#include <string_view>

#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The loading scene between the room selection and a room. Its bar grows from
// nothing at 2 units a second of game time; once it is full the banner goes,
// an interstitial is asked for (never waited for) and the chosen room loads.
// Reached without a chosen room, it goes back to the room selection instead,
// so the player is never left before a full bar.
class Loading : public engine::Behaviour {
 public:
  static constexpr float kFullWidth = 6.78f;
  static constexpr float kHeight = 1.16f;
  static constexpr float kGrowthPerSecond = 2;

  void fields(engine::FieldVisitor& v) override;
  void start() override;
  void update() override;

  static void operations(engine::OperationTable<Loading>& ops);

  // The finish step, run once by the frame update when the bar is full.
  void Funct();

  // A sprite whose drawn size is the bar's width and height in world units.
  engine::Ref<engine::GameObject> fillingBar;
  // Shown with a network connection (an ad may follow), and without one.
  engine::Ref<engine::GameObject> loadingAD;
  engine::Ref<engine::GameObject> loading;

 private:
  void warnMissing(std::string_view what) const;

  bool isFilling = false;
};
