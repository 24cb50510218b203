#include "platform/effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double kJellyHz = 3.0;
constexpr double kJellyAmount = 0.06;

constexpr double kShinePeriod = 2.0;  // seconds from one sweep to the next
constexpr double kShineSweep = 0.6;   // seconds a sweep takes to cross the sprite

double phaseOf(std::uint64_t seed) {
  // A fixed scatter of start phases; the golden ratio spreads consecutive serials evenly.
  return std::fmod(static_cast<double>(seed % 1024) * std::numbers::phi, 1.0);
}

double shineCycle(double seconds, std::uint64_t phaseSeed) {
  return std::fmod(seconds / kShinePeriod + phaseOf(phaseSeed), 1.0) * kShinePeriod;
}

}  // namespace

engine::Vec2 jellyScale(double seconds, std::uint64_t phaseSeed) {
  double angle = 2 * std::numbers::pi * (kJellyHz * seconds + phaseOf(phaseSeed));
  auto x = static_cast<float>(1 + kJellyAmount * std::sin(angle));
  return {x, 1 / x};
}

double secondsToNextShine(double seconds, std::uint64_t phaseSeed) {
  const double cycle = shineCycle(seconds, phaseSeed);
  return cycle > kShineSweep ? kShinePeriod - cycle : 0;
}

std::optional<float> shineCentre(double seconds, std::uint64_t phaseSeed) {
  double cycle = shineCycle(seconds, phaseSeed);
  if (cycle > kShineSweep) {
    return std::nullopt;
  }
  // From just before the sprite to just past it.
  return static_cast<float>(-kShineHalfWidth + (1 + 2 * kShineHalfWidth) * (cycle / kShineSweep));
}

float shineStrength(float centre, float u, float v) {
  float across = (u + v) / 2;
  return std::max(0.0f, 1 - std::abs(across - centre) / kShineHalfWidth);
}

}  // namespace platform
