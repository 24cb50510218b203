#include "ads/grown_ups_gate.hpp"

#include <array>
#include <string>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/translation.hpp"

namespace ads {

namespace {

// TRANSLATORS: the numbers of the grown-ups' question "What is seven times three?".
constexpr std::array<std::string_view, 10> kNumberWords{
    engine::untranslated("zero"),  engine::untranslated("one"),   engine::untranslated("two"),
    engine::untranslated("three"), engine::untranslated("four"),  engine::untranslated("five"),
    engine::untranslated("six"),   engine::untranslated("seven"), engine::untranslated("eight"),
    engine::untranslated("nine")};

// Shown in the answer box before a digit is typed.
constexpr std::string_view kNothingTyped = "?";

}  // namespace

GrownUpsGate* findGrownUpsGate(engine::Engine& engine) {
  auto gates = engine.active<GrownUpsGate>();
  return gates.empty() ? nullptr : gates.front();
}

void openLinkForGrownUps(engine::Engine& engine, std::string link) {
  GrownUpsGate* gate = findGrownUpsGate(engine);
  if (!gate) {
    engine::Log::warning("no grown-ups' gate in this scene; the link " + link + " stays shut");
    return;
  }
  gate->ask(std::move(link));
}

// A number outside zero to nine gives an empty view instead of reading past the table.
std::string_view numberInWords(int number) {
  return number >= 0 && number < static_cast<int>(kNumberWords.size())
             ? kNumberWords[static_cast<std::size_t>(number)]
             : std::string_view{};
}

}  // namespace ads

// --- Fields ------------------------------------------------------------------

void GrownUpsGate::fields(engine::FieldVisitor& v) {
  v.field("panel", panel);
  v.field("question", question);
  v.field("answer", answer);
  v.state("link", link_);
  v.state("typed", typed_);
  // The question's two numbers, so that a test driving the game through its dump can answer
  // as a grown-up would; a child sees only the words.
  v.state("first", first_);
  v.state("second", second_);
}

// --- Operations ----------------------------------------------------------------

void GrownUpsGate::operations(engine::OperationTable<GrownUpsGate>& ops) {
  ops.add("Digit", &GrownUpsGate::Digit)
      .add("Erase", &GrownUpsGate::Erase)
      .add("Answer", &GrownUpsGate::Answer)
      .add("Close", &GrownUpsGate::Close);
}

void GrownUpsGate::askFor(std::string what, std::function<void()> open) {
  ask(std::move(what));
  open_ = std::move(open);
}

void GrownUpsGate::ask(std::string link) {
  open_ = nullptr;
  if (!panel || !question || !answer) {
    warnMissing("panel, question or answer");
    return;
  }
  const auto draw = [this] {
    return kSmallestFactor + engine().randomIndex(kLargestFactor - kSmallestFactor + 1);
  };
  // A new question every time: never the same pair twice in a row.
  int first = draw();
  int second = draw();
  while (first == first_ && second == second_) {
    first = draw();
    second = draw();
  }
  first_ = first;
  second_ = second;
  link_ = std::move(link);
  typed_.clear();
  // TRANSLATORS: the grown-ups' question, "What is seven times three?"; a grown-up types the
  // product on a keypad of digits.
  const std::string_view pattern = engine::tr("What is %s times %s?");
  question->text = engine::fillIn(
      pattern, {engine::tr(ads::numberInWords(first_)), engine::tr(ads::numberInWords(second_))});
  showTyped();
  panel->setActive(true);
}

bool GrownUpsGate::isOpen() const {
  return panel && panel->activeInHierarchy();
}

void GrownUpsGate::Digit(int digit) {
  // A third digit is ignored and does not replace an earlier one; the player must erase first.
  if (!isOpen() || digit < 0 || digit > 9 || typed_.size() >= kMostDigits) {
    return;
  }
  typed_ += static_cast<char>('0' + digit);
  showTyped();
}

// No isOpen test is needed, as Close empties typed_.
void GrownUpsGate::Erase() {
  if (!typed_.empty()) {
    typed_.pop_back();
    showTyped();
  }
}

void GrownUpsGate::Answer() {
  if (!isOpen() || typed_.empty()) {
    return;  // nothing typed yet: a stray tap does not count as an answer
  }
  const bool right = std::stoi(typed_) == first_ * second_;
  const std::string link = link_;
  const std::function<void()> open = open_;
  Close();
  if (right) {
    engine::Log::info("grown-ups' gate answered; opening " + link);
    if (open) {
      open();
    } else {
      engine().services().openUrl(link);
    }
  }
}

void GrownUpsGate::Close() {
  link_.clear();
  open_ = nullptr;
  typed_.clear();
  if (panel) {
    panel->setActive(false);
  }
}

// --- Helpers -------------------------------------------------------------------

void GrownUpsGate::showTyped() {
  if (answer) {
    answer->text = typed_.empty() ? std::string(ads::kNothingTyped) : typed_;
  }
}

void GrownUpsGate::warnMissing(std::string_view what) const {
  engine::Log::warning("GrownUpsGate on " + gameObject().path() + ": " + std::string(what) +
                       " is missing; the link stays shut");
}

TIDYHOUSE_BEHAVIOUR(GrownUpsGate);
