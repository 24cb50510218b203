#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"
#include "engine/object.hpp"
#include "engine/registry.hpp"

// The parents' language choice, behind the grown-ups' gate: the language button in the settings
// panel asks the gate, and the right answer opens a panel of big buttons, one for following the
// device's language and one for each language the game speaks, each written in its own language
// and script. A press speaks the language at once, keeps the choice in the settings (key
// "Language", see engine/language.hpp) for every later run, and closes the panel.
//
// The buttons are made from the table of shipped languages, so a new language needs no change
// here; in a language read right to left their columns run from the right.
class LanguageChoice : public engine::Behaviour {
 public:
  static constexpr int kColumns = 3;

  void fields(engine::FieldVisitor& v) override;
  void awake() override;
  void update() override;
  static void operations(engine::OperationTable<LanguageChoice>& ops);

  // The language button: asks the gate, which opens the panel.
  void Ask();
  void Open();
  void Close();
  // 0 follows the device's languages; n speaks the nth of engine::shippedLanguages() counting
  // from 1. Other numbers do nothing.
  void Choose(int choice);

  bool isOpen() const;

  engine::Ref<engine::GameObject> panel;  // shown while the choice is open
  engine::Ref<engine::GameObject> grid;   // where the buttons are made

 private:
  void layOut();

  std::vector<engine::Ref<engine::GameObject>> buttons_;  // the device's first
  std::optional<std::uint64_t> laidOutFor_;               // the language generation
};

// A row of choices whose order follows the reading order: in a language read right to left
// the choices' places are mirrored (the first at the right), so that a panel's choices are read
// in the same order as its words.
class ReadingOrder : public engine::Behaviour {
 public:
  void fields(engine::FieldVisitor& v) override;
  void update() override;
  void onEnable() override;

  std::vector<engine::Ref<engine::GameObject>> choices;

 private:
  void follow();

  bool mirrored_ = false;
};
