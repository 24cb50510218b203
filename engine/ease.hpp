#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The ease list of the tween library. The numeric values are part of the scene files (an ease may
// be given by its index), so the order never changes.
enum class Ease {
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  SineIn,
  SineOut,
  SineInOut,
  ExpoIn,
  ExpoOut,
  ExpoInOut,
  CircIn,
  CircOut,
  CircInOut,
  Linear,
  Spring,
  BounceIn,
  BounceOut,
  BounceInOut,
  BackIn,
  BackOut,
  BackInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  Punch,
};

inline constexpr Ease kDefaultEase = Ease::QuadOut;
inline constexpr int kEaseCount = 33;

// Progress of an eased tween at normalised time t in [0, 1] (t is clamped; NaN counts as 0).
// Returns exactly 0 at t=0 and exactly 1 at t=1 for every ease except Punch, which returns to 0;
// back, elastic and spring leave [0, 1] in between.
float evaluateEase(Ease ease, float t);

// Lower-case names with dashes, as written in scene files: "quad-in", "quad-in-out", "linear".
std::string_view easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);
std::optional<Ease> easeFromIndex(int index);

}  // namespace engine
