#include "engine/ease.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;

// Every curve family is defined by its "in" curve, as in Penner's easing equations; the out and
// in-out forms are mirrored from it. Linear, spring and punch are whole curves of their own.
enum class Family {
  Quad,
  Cubic,
  Quart,
  Quint,
  Sine,
  Expo,
  Circ,
  Linear,
  Spring,
  Bounce,
  Back,
  Elastic,
  Punch
};
enum class Shape { In, Out, InOut };

struct EaseDefinition {
  std::string_view name;
  Family family;
  Shape shape;
};

// One row per ease, in the order of the Ease enum.
constexpr std::array<EaseDefinition, kEaseCount> kEases = {{
    {"quad-in", Family::Quad, Shape::In},
    {"quad-out", Family::Quad, Shape::Out},
    {"quad-in-out", Family::Quad, Shape::InOut},
    {"cubic-in", Family::Cubic, Shape::In},
    {"cubic-out", Family::Cubic, Shape::Out},
    {"cubic-in-out", Family::Cubic, Shape::InOut},
    {"quart-in", Family::Quart, Shape::In},
    {"quart-out", Family::Quart, Shape::Out},
    {"quart-in-out", Family::Quart, Shape::InOut},
    {"quint-in", Family::Quint, Shape::In},
    {"quint-out", Family::Quint, Shape::Out},
    {"quint-in-out", Family::Quint, Shape::InOut},
    {"sine-in", Family::Sine, Shape::In},
    {"sine-out", Family::Sine, Shape::Out},
    {"sine-in-out", Family::Sine, Shape::InOut},
    {"expo-in", Family::Expo, Shape::In},
    {"expo-out", Family::Expo, Shape::Out},
    {"expo-in-out", Family::Expo, Shape::InOut},
    {"circ-in", Family::Circ, Shape::In},
    {"circ-out", Family::Circ, Shape::Out},
    {"circ-in-out", Family::Circ, Shape::InOut},
    {"linear", Family::Linear, Shape::In},
    {"spring", Family::Spring, Shape::In},
    {"bounce-in", Family::Bounce, Shape::In},
    {"bounce-out", Family::Bounce, Shape::Out},
    {"bounce-in-out", Family::Bounce, Shape::InOut},
    {"back-in", Family::Back, Shape::In},
    {"back-out", Family::Back, Shape::Out},
    {"back-in-out", Family::Back, Shape::InOut},
    {"elastic-in", Family::Elastic, Shape::In},
    {"elastic-out", Family::Elastic, Shape::Out},
    {"elastic-in-out", Family::Elastic, Shape::InOut},
    {"punch", Family::Punch, Shape::In},
}};

double bounceOut(double x) {
  constexpr double kScale = 7.5625;
  constexpr double kSpan = 2.75;
  if (x < 1.0 / kSpan) {
    return kScale * x * x;
  }
  if (x < 2.0 / kSpan) {
    x -= 1.5 / kSpan;
    return kScale * x * x + 0.75;
  }
  if (x < 2.5 / kSpan) {
    x -= 2.25 / kSpan;
    return kScale * x * x + 0.9375;
  }
  x -= 2.625 / kSpan;
  return kScale * x * x + 0.984375;
}

// Overshoot of back-in: about 10 % below the start. The in-out form uses a larger constant so
// that each of its halves, squeezed into half the time, overshoots by the same amount.
double backIn(double x, double overshoot) {
  return x * x * ((overshoot + 1.0) * x - overshoot);
}

// An exponentially growing sine that reaches 1 at x=1; the period is in tenths of the duration.
double elasticIn(double x, double period) {
  const double phase = 10.0 * x - 10.0 - period / 4.0;
  return -std::exp2(10.0 * x - 10.0) * std::sin(phase * 2.0 * kPi / period);
}

// Spring: rises quickly, overshoots to about 1.24, dips to about 0.92, overshoots again to about
// 1.03 and comes to rest exactly at 1 with zero speed. The swing is a cosine under an envelope that
// shrinks fast at first (the 1/(1+4x)^2 term) and reaches zero at the end (the 1-x term).
double spring(double x) {
  return 1.0 - (1.0 - x) * std::cos(4.5 * kPi * x) / ((1.0 + 4.0 * x) * (1.0 + 4.0 * x));
}

// Punch: a kick that swings out and comes back. Three full sine waves around 0 whose amplitude
// falls with (1-x)^2: peaks of about 0.84, -0.56, 0.34, ... A tween with this ease moves toward
// its target, wobbles, and ends where it started.
double punch(double x) {
  return std::sin(6.0 * kPi * x) * (1.0 - x) * (1.0 - x);
}

double curve(Family family, Shape shape, double x) {
  switch (family) {
    case Family::Quad:
      return x * x;
    case Family::Cubic:
      return x * x * x;
    case Family::Quart:
      return x * x * x * x;
    case Family::Quint:
      return x * x * x * x * x;
    case Family::Sine:
      return 1.0 - std::cos(x * kPi / 2.0);
    case Family::Expo:
      return std::exp2(10.0 * x - 10.0);
    case Family::Circ:
      return 1.0 - std::sqrt(std::max(0.0, 1.0 - x * x));
    case Family::Linear:
      return x;
    case Family::Spring:
      return spring(x);
    case Family::Bounce:
      return 1.0 - bounceOut(1.0 - x);
    case Family::Back:
      return backIn(x, shape == Shape::InOut ? 1.70158 * 1.525 : 1.70158);
    case Family::Elastic:
      return elasticIn(x, shape == Shape::InOut ? 4.5 : 3.0);
    case Family::Punch:
      return punch(x);
  }
  return x;
}

double shaped(const EaseDefinition& ease, double t) {
  switch (ease.shape) {
    case Shape::In:
      return curve(ease.family, ease.shape, t);
    case Shape::Out:
      return 1.0 - curve(ease.family, ease.shape, 1.0 - t);
    case Shape::InOut:
      return t < 0.5 ? curve(ease.family, ease.shape, 2.0 * t) / 2.0
                     : 1.0 - curve(ease.family, ease.shape, 2.0 - 2.0 * t) / 2.0;
  }
  return t;
}

const EaseDefinition& definition(Ease ease) {
  return kEases[static_cast<std::size_t>(ease)];
}

}  // namespace

float evaluateEase(Ease ease, float t) {
  // The ends are exact rather than computed, so that a finished tween lands on its target even
  // where a formula only comes within rounding of it (expo and elastic never quite reach 0).
  if (!(t > 0.0F)) {
    return 0.0F;
  }
  if (t >= 1.0F) {
    return ease == Ease::Punch ? 0.0F : 1.0F;
  }
  return static_cast<float>(shaped(definition(ease), static_cast<double>(t)));
}

std::string_view easeName(Ease ease) {
  return definition(ease).name;
}

std::optional<Ease> easeFromName(std::string_view name) {
  const auto found = std::find_if(kEases.begin(), kEases.end(),
                                  [name](const EaseDefinition& ease) { return ease.name == name; });
  if (found == kEases.end()) {
    return std::nullopt;
  }
  return static_cast<Ease>(found - kEases.begin());
}

std::optional<Ease> easeFromIndex(int index) {
  if (index < 0 || index >= kEaseCount) {
    return std::nullopt;
  }
  return static_cast<Ease>(index);
}

}  // namespace engine
