#pragma once

#include <cstdint>
#include <optional>

#include "engine/math.hpp"

namespace platform {

// The sprite effects, as plain functions of time so every frame of a run looks the same.
// `phaseSeed` (the object's serial) keeps neighbouring sprites from moving in lockstep.

// The jelly wobble: factors for the drawn width and height whose product is 1, so the sprite
// squashes and stretches without growing.
engine::Vec2 jellyScale(double seconds, std::uint64_t phaseSeed);

// The shine: a soft diagonal light band that sweeps across the sprite, from its top left to its
// bottom right, once every couple of seconds. Where its middle is now, across the sprite (0 at
// the top left corner, 1 at the bottom right); nullopt between sweeps.
std::optional<float> shineCentre(double seconds, std::uint64_t phaseSeed);
// Seconds from `seconds` until the next sweep starts (0 while one is under way).
double secondsToNextShine(double seconds, std::uint64_t phaseSeed);
// How strongly the band centred at `centre` lights the point (u, v) of the sprite's unit square
// (u to the right, v down): 1 along its middle, falling to 0 at its edges.
float shineStrength(float centre, float u, float v);
// The band's half width, in the units of shineCentre.
inline constexpr float kShineHalfWidth = 0.16f;

}  // namespace platform
