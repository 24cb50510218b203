#pragma once

#include "engine/component.hpp"

// Starts the analytics when its scene starts and sends the game's one event.
class AnalyticsScript : public engine::Behaviour {
 public:
  static constexpr const char* kEventId = "eventName";
  static constexpr float kEventValue = 50;

  void start() override;
};
