/*
 * Builds a panel of language buttons, applies the one pressed, and mirrors rows of choices for
 * languages read right to left. The buttons are made once, the device's first and then the shipped
 * languages in table order, so a button's index is also its choice number throughout. Ask passes
 * through the gate to Open, and a press runs Choose, which stores the setting, changes the
 * language, marks the button and closes the panel. Both behaviours compare the translation state
 * with what they last laid out on every update, so a language changed elsewhere is followed too.
 */
#include "shell/language_choice.hpp"

#include <string>

#include "ads/grown_ups_gate.hpp"
#include "engine/components.hpp"
#include "engine/engine.hpp"
#include "engine/fields.hpp"
#include "engine/language.hpp"
#include "engine/log.hpp"
#include "engine/settings.hpp"
#include "engine/translation.hpp"

namespace {

// The grid in canvas units: the device's button on a row of its own above the languages.
constexpr engine::Vec2 kDeviceButton{760, 110};
constexpr engine::Vec2 kLanguageButton{340, 100};
// Steps and button sizes go together: 370 leaves 30 units between buttons 340 wide, and the row
// step of 110 leaves 10 between buttons 100 tall.
constexpr float kColumnStep = 370;
constexpr float kRowStep = 110;
constexpr float kFirstRow = 80;  // below the device's row
constexpr float kDeviceRow = 195;
constexpr float kLabelSize = 46;
constexpr engine::Color kChosen{1.0f, 0.86f, 0.45f, 1};
constexpr engine::Color kOffered{1, 1, 1, 1};

// Turns the stored setting into a button number. The setting is matched by language code, not used
// as a position; one that names no shipped language counts as 0, the device's button.
int storedChoice(const engine::SettingsStore& settings) {
  const int value = settings.getInt(engine::kLanguageSettingKey, 0);
  const auto code = engine::languageOfSetting(value);
  if (!code) {
    return 0;
  }
  const auto languages = engine::shippedLanguages();
  for (std::size_t i = 0; i < languages.size(); ++i) {
    if (languages[i].code == *code) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

}  // namespace

// --- Fields ------------------------------------------------------------------

void LanguageChoice::fields(engine::FieldVisitor& v) {
  v.field("panel", panel);
  v.field("grid", grid);
}

// --- Start step --------------------------------------------------------------

void LanguageChoice::awake() {
  if (!grid) {
    engine::Log::warning("LanguageChoice on " + gameObject().path() +
                         ": grid is missing; the languages cannot be offered");
    return;
  }
  const auto languages = engine::shippedLanguages();
  // Runs one past the last index because 0 is the device: five languages give choices 0 to 5.
  for (int choice = 0; choice <= static_cast<int>(languages.size()); ++choice) {
    const bool device = choice == 0;
    engine::GameObject& button = engine().createObject(
        device ? "Device" : std::string(languages[static_cast<std::size_t>(choice - 1)].code),
        grid.get());
    auto& image = button.addComponent<engine::Image>();
    image.sprite = "common/button-key.svg";
    image.size = device ? kDeviceButton : kLanguageButton;
    // The listener holds a Ref and tests it, so a press after this component is gone does nothing.
    button.addComponent<engine::Button>().addListener(
        [self = engine::Ref<LanguageChoice>(this), choice] {
          if (self) {
            self->Choose(choice);
          }
        });
    engine::GameObject& label = engine().createObject("Label", &button);
    auto& text = label.addComponent<engine::Text>();
    // A language's name is its own and passes through no catalog; the device's button is
    // translated where it is drawn.
    text.text = device ? std::string(engine::untranslated("Same as this device"))
                       : std::string(languages[static_cast<std::size_t>(choice - 1)].ownName);
    text.fontSize = kLabelSize;
    // The label stays inside the button's edges: 340 by 100 leaves 310 by 84 for the text.
    text.size = {image.size.x - 30, image.size.y - 16};
    buttons_.emplace_back(&button);
  }
  layOut();
}

// --- Update ------------------------------------------------------------------

void LanguageChoice::update() {
  // The generation is empty until the first layout, so without a grid the first update lays out an
  // empty list and records it.
  if (laidOutFor_ != engine::Translations::generation()) {
    layOut();
  }
}

// --- Operations --------------------------------------------------------------

void LanguageChoice::operations(engine::OperationTable<LanguageChoice>& ops) {
  ops.add("Ask", &LanguageChoice::Ask)
      .add("Open", &LanguageChoice::Open)
      .add("Close", &LanguageChoice::Close)
      .add("Choose", &LanguageChoice::Choose);
}

void LanguageChoice::Ask() {
  GrownUpsGate* gate = ads::findGrownUpsGate(engine());
  if (!gate) {
    engine::Log::warning("no grown-ups' gate in this scene; the language choice stays shut");
    return;
  }
  // The answer may come after this component is gone, hence the Ref here as well.
  gate->askFor("the language choice", [self = engine::Ref<LanguageChoice>(this)] {
    if (self) {
      self->Open();
    }
  });
}

void LanguageChoice::Open() {
  if (panel) {
    // Reads the setting again, since update lays out only when the language generation changes.
    layOut();
    panel->setActive(true);
  }
}

void LanguageChoice::Close() {
  if (panel) {
    panel->setActive(false);
  }
}

bool LanguageChoice::isOpen() const {
  return panel && panel->activeInHierarchy();
}

void LanguageChoice::Choose(int choice) {
  const auto languages = engine::shippedLanguages();
  // A choice equal to the number of languages is valid, as they count from 1.
  if (choice < 0 || choice > static_cast<int>(languages.size())) {
    return;
  }
  if (choice == 0) {
    // Stores 0 rather than the language found now, so later runs go on following the device.
    engine().settings().setInt(engine::kLanguageSettingKey, 0);
    engine::Translations::speak(engine::chooseLanguage(engine::Translations::systemLanguages()));
  } else {
    const std::string_view code = languages[static_cast<std::size_t>(choice - 1)].code;
    engine().settings().setInt(engine::kLanguageSettingKey, engine::languageSettingValue(code));
    engine::Translations::speak(code);
  }
  engine::Log::info("language: " + engine::Translations::language());
  // The mark must move even if the spoken language stays the same, as when going from the device's
  // language to that very language by name, so this does not wait for update.
  layOut();
  Close();
}

// --- Helpers -------------------------------------------------------------------

void LanguageChoice::layOut() {
  laidOutFor_ = engine::Translations::generation();
  const float side = engine::Translations::rightToLeft() ? -1.0f : 1.0f;
  const int chosen = storedChoice(engine().settings());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    engine::GameObject* button = buttons_[i].get();
    // A button that is gone is skipped without shifting the numbers of the others.
    if (!button) {
      continue;
    }
    if (i == 0) {
      button->setLocalPosition({0, kDeviceRow, 0});
    } else {
      const int index = static_cast<int>(i) - 1;
      const int column = index % kColumns;
      const int row = index / kColumns;
      // Subtracting 1 centres three columns on zero, so it must change along with kColumns. Choice
      // 4 has index 3, column 0 and row 1: x is -370, or 370 when read right to left, and y is 80
      // - 110 = -30.
      button->setLocalPosition({side * (static_cast<float>(column) - 1) * kColumnStep,
                                kFirstRow - static_cast<float>(row) * kRowStep, 0});
    }
    if (auto* image = button->getComponent<engine::Image>()) {
      image->color = static_cast<int>(i) == chosen ? kChosen : kOffered;
    }
  }
}

TIDYHOUSE_BEHAVIOUR(LanguageChoice);

// --- Reading order ---------------------------------------------------------------

void ReadingOrder::fields(engine::FieldVisitor& v) {
  v.field("choices", choices);
}

void ReadingOrder::update() {
  follow();
}

// A row enabled after a language change is turned here, without waiting for its next update.
void ReadingOrder::onEnable() {
  follow();
}

// Mirrors by negating each x where it stands, so it must act once per change of direction;
// mirrored_ remembers which way the row lies now. A choice at -200 goes to 200, and back to -200
// when the direction returns. Places are taken to be set for reading left to right, around x = 0
// of the parent.
void ReadingOrder::follow() {
  if (engine::Translations::rightToLeft() == mirrored_) {
    return;
  }
  mirrored_ = !mirrored_;
  for (const auto& choice : choices) {
    if (engine::GameObject* object = choice.get()) {
      engine::Vec3 at = object->localPosition();
      at.x = -at.x;
      object->setLocalPosition(at);
    }
  }
}

TIDYHOUSE_BEHAVIOUR(ReadingOrder);
