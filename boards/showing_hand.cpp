/*
 * Waits for a stretch without progress, then plays one hand gesture and hides again. update() runs
 * the timers, compares progressMark() with the last mark a few times a second and, once the idle
 * and pause times have both passed, asks findStep() for a gesture. show() stores it in shown_, and
 * pose() then places the hand from the elapsed time alone until the timeline ends. shown_ decides
 * whether the hand counts as showing, and both a finished gesture and a press clear it through
 * hide().
 */
#include "boards/showing_hand.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"
#include "engine/settings.hpp"
#include "engine/tween.hpp"

namespace {

// How often the scene is looked over for progress, in seconds.
constexpr double kProgressLook = 0.25;

// The gesture's timeline, in seconds: the hand fades in where it starts, goes
// (or presses), rubs, then fades out.
constexpr double kFadeIn = 0.3;
constexpr double kCarry = 1.2;
constexpr double kRub = 1.0;
constexpr double kTaps = 1.2;  // two presses
constexpr double kFadeOut = 0.3;
constexpr float kRubRadius = 0.3f;

// Eases in and out between 0 and 1: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp lets
// callers pass times before or after their phase.
float smooth(double t) {
  const auto x = static_cast<float>(std::clamp(t, 0.0, 1.0));
  return x * x * (3 - 2 * x);
}

bool pulsing(engine::Engine& engine, const engine::GameObject& object) {
  return engine.tweens().isTweening(object);
}

}  // namespace

bool ShowingHand::allowed(const engine::SettingsStore& settings) {
  return settings.getInt(kSettingKey, 1) != 0;
}

void ShowingHand::fields(engine::FieldVisitor& v) {
  v.field("hand", hand);
  bool shown = showing();
  v.state("showing", shown);
  auto idle = static_cast<float>(idle_);
  v.state("idle", idle);
}

void ShowingHand::start() {
  engine().input().watchPresses(*this);
  for (engine::GameObject* object : engine().objectsInHierarchyOrder()) {
    if (auto* board = object->getComponent<RoomBoard>()) {
      board_ = *board;
      // The first board found is used. Without one, findStep relies on pulsing buttons and
      // colliders.
      break;
    }
  }
  if (!hand) {
    warnMissing("hand");
  }
  // shown_ is still empty here, so sinceHidden_ keeps its starting value of ten seconds and the
  // first showing waits for idle_ alone.
  hide();
  mark_ = progressMark();
}

void ShowingHand::update() {
  const double dt = engine().time().deltaTime;
  sinceHidden_ += dt;
  markAge_ += dt;
  if (markAge_ >= kProgressLook) {
    markAge_ = 0;
    if (const long long mark = progressMark(); mark != mark_) {
      // A changed mark is what restarts the idle time; a touch that changes nothing in the mark
      // lets it run on.
      mark_ = mark;
      idle_ = 0;
    }
  }
  idle_ += dt;
  if (shown_) {
    shownFor_ += dt;
    if (!pose(*shown_, shownFor_)) {
      hide();  // shown once
    }
    return;
  }
  // The timers keep running while any of these conditions holds the hand back. With idle_ at 8 but
  // the hand hidden 4 s ago it still waits, because 4 is below kAgainSeconds.
  if (!hand || !allowed(engine().settings()) || engine().input().pointerHeld() ||
      engine().input().blocked() || idle_ < kIdleSeconds || sinceHidden_ < kAgainSeconds) {
    return;
  }
  if (const std::optional<HandGesture> step = findStep()) {
    show(*step);
  }
}

void ShowingHand::onPressNotice(const engine::PressNotice& notice) {
  // A refused press hides the hand just as an accepted one does; other kinds of notice leave it in
  // place.
  if (notice.kind == engine::PressNotice::Kind::Pressed ||
      notice.kind == engine::PressNotice::Kind::Refused) {
    if (showing()) {
      hide();
    }
  }
}

// --- Finding the next step --------------------------------------------------------

// The room's board knows its tasks; a close-up shows its next step by pulsing
// (its board's next button, or the close-up itself waiting to be opened).
std::optional<HandGesture> ShowingHand::findStep() const {
  // The order is a priority: the task in play, then a pulsing button, then the board's own next
  // step, then a pulsing collider. A pulse therefore wins over a button that is merely open.
  if (board_) {
    if (auto step = board_->armedStep()) {
      return step;
    }
  }
  for (engine::Button* button : engine().active<engine::Button>()) {
    if (button->interactable && pulsing(engine(), button->gameObject())) {
      return HandGesture{HandGesture::Kind::Tap, button->bounds().center(), {}};
    }
  }
  if (board_) {
    if (auto step = board_->boardStep()) {
      return step;
    }
  }
  for (engine::BoxCollider2D* collider : engine().active<engine::BoxCollider2D>()) {
    if (pulsing(engine(), collider->gameObject())) {
      return HandGesture{HandGesture::Kind::Tap, collider->bounds().center(), {}};
    }
  }
  return std::nullopt;
}

long long ShowingHand::progressMark() const {
  long long interactable = 0;
  for (const engine::Button* button : engine().active<engine::Button>()) {
    interactable += button->interactable ? 1 : 0;
  }
  const auto colliders = static_cast<long long>(engine().active<engine::BoxCollider2D>().size());
  const auto objects = static_cast<long long>(engine().objectsInHierarchyOrder().size());
  long long shown = 0;
  for (const engine::GameObject* object : engine().objectsInHierarchyOrder()) {
    shown += object->activeInHierarchy() ? 1 : 0;
  }
  // Packs four counts as digits in base 4096, so each change in a count below 4096 shows in its
  // own digit. Even the top digit stays under 2^48, well inside a long long.
  return ((shown * 4096 + objects) * 4096 + colliders) * 4096 + interactable;
}

// --- Showing ----------------------------------------------------------------------

void ShowingHand::show(const HandGesture& gesture) {
  shown_ = gesture;
  shownFor_ = 0;
  hand->setActive(true);
  // Places the hand at the start of the gesture with alpha 0, so it does not appear for a frame
  // where the last gesture left it. The caller has already tested hand for null.
  pose(gesture, 0);
}

void ShowingHand::hide() {
  // The pause restarts only if a gesture was really showing.
  if (shown_) {
    sinceHidden_ = 0;
  }
  shown_.reset();
  if (hand) {
    hand->setActive(false);
  }
}

bool ShowingHand::pose(const HandGesture& g, double t) {
  const double moving = g.kind == HandGesture::Kind::Tap   ? kTaps
                        : g.kind == HandGesture::Kind::Rub ? kCarry + kRub
                                                           : kCarry;
  // A tap or a carry lasts 0.3 + 1.2 + 0.3 = 1.8 s, and a rub 0.3 + 2.2 + 0.3 = 2.8 s.
  const double length = kFadeIn + moving + kFadeOut;
  if (t > length) {
    return false;
  }
  // The smaller of the two fades applies; between them both are 1 and the alpha is kAlpha.
  const float alpha = kAlpha * std::min(smooth(t / kFadeIn), smooth((length - t) / kFadeOut));
  // Stays 0 during the fade in and at its maximum during the fade out, so the hand is still while
  // it appears and vanishes.
  const double m = std::clamp(t - kFadeIn, 0.0, moving);
  if (g.kind == HandGesture::Kind::Tap) {
    // Two presses: the hand dips a little and comes up again.
    const auto press = static_cast<float>(std::abs(std::sin(m / kTaps * 2 * std::numbers::pi)));
    placeFingertip(g.from, alpha, press);
    return true;
  }
  engine::Vec2 at = g.from + (g.to - g.from) * smooth(m / kCarry);
  if (g.kind == HandGesture::Kind::Rub && m > kCarry) {
    // The turn runs from 0 to 4π. The offset is zero at both ends, so the rub joins the carry
    // without a jump; in between it traces an ellipse 0.6 wide and 0.3 high.
    const double turn = (m - kCarry) / kRub * 2 * 2 * std::numbers::pi;  // two rounds
    at = g.to + engine::Vec2{kRubRadius * static_cast<float>(std::sin(turn)),
                             kRubRadius * 0.5f * static_cast<float>(1 - std::cos(turn))};
  }
  placeFingertip(at, alpha, 0);
  return true;
}

void ShowingHand::placeFingertip(engine::Vec2 at, float alpha, float press) {
  // The gesture speaks of the fingertip but the object is placed by its centre: a tip at (0, 0)
  // puts the centre at (0.325, -0.704). A full press shrinks the picture to 0.88.
  const engine::Vec2 centre = at - kFingertip;
  hand->setPosition({centre.x, centre.y, 0});
  const float scale = 1 - 0.12f * press;
  hand->setLocalScale({scale, scale, 1});
  if (auto* image = hand->getComponent<engine::Image>()) {
    image->color.a = alpha;
  }
}

TIDYHOUSE_BEHAVIOUR(ShowingHand);
