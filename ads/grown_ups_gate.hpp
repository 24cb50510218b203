#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/components.hpp"
#include "engine/fields.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

namespace engine {
class Engine;
}

// The grown-ups' gate. Every link that leaves the game (the store page and
// "Rate us", the studio's web site, every more-games icon) goes through it: the
// gate asks a multiplication of two numbers from three to nine, written in
// words ("What is six times seven?"), and offers a keypad of big digits. The
// right answer opens exactly the link that asked, and only that one; a wrong
// answer or the close button shuts the gate and opens nothing. Each opening
// draws a new question. A child who cannot read yet, or cannot multiply, stays
// in the game; a parent answers at a glance. The keypad is pressed like every
// other button, so the gate works the same with a mouse and with a finger.
//
// The gate is a behaviour on an always-active object of the scene; its panel
// (a child) is shown only while it asks. This is the only place in the game
// that opens a link.
class GrownUpsGate : public engine::Behaviour {
 public:
  static constexpr int kSmallestFactor = 3;
  static constexpr int kLargestFactor = 9;
  // The largest answer, 81, has two digits; more would only hide a typo.
  static constexpr std::size_t kMostDigits = 2;

  void fields(engine::FieldVisitor& v) override;

  static void operations(engine::OperationTable<GrownUpsGate>& ops);

  // Shows the gate with a new question for `link`. Asked again while open, the
  // gate forgets the earlier link and asks anew.
  void ask(std::string link);
  // Shows the gate with a new question for a part of the game that is for grown-ups only (the
  // language choice): the right answer runs `open`, logged as opening `what`.
  void askFor(std::string what, std::function<void()> open);
  bool isOpen() const;

  // The keypad: a digit, the erase key and the answer key.
  void Digit(int digit);
  void Erase();
  void Answer();
  // The close button, and the back key while the gate is open.
  void Close();

  int firstFactor() const { return first_; }
  int secondFactor() const { return second_; }
  const std::string& typed() const { return typed_; }
  // The link waiting for a grown-up; empty while the gate is shut.
  const std::string& waitingLink() const { return link_; }

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Text> question;
  engine::Ref<engine::Text> answer;

 private:
  void showTyped();
  void warnMissing(std::string_view what) const;

  std::string link_;
  std::function<void()> open_;  // set by askFor instead of a link
  int first_ = 0;
  int second_ = 0;
  std::string typed_;
};

namespace ads {

// The scene's gate, or null when the scene has none.
GrownUpsGate* findGrownUpsGate(engine::Engine& engine);

// Leaves the game for `link` once a grown-up has answered the scene's gate. In
// a scene without a gate nothing opens: a link never skips the question.
void openLinkForGrownUps(engine::Engine& engine, std::string link);

// "six" for 6; the gate's numbers only.
std::string_view numberInWords(int number);

}  // namespace ads
