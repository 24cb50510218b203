#pragma once

// A grown-ups' gate for fixture scenes, and a grown-up who answers it.

#include <string>

#include <nlohmann/json.hpp>

#include "ads/grown_ups_gate.hpp"

namespace gatetest {

// The gate as a scene needs it: an always-active canvas object with its panel
// (closed) holding the question and the typed answer.
inline nlohmann::json gateObject() {
  using nlohmann::json;
  json text = json::array({{{"type", "Text"}}});
  return {
      {"name", "Gate"},
      {"scale", 0.01},
      {"components", json::array({{{"type", "Canvas"}},
                                  {{"type", "GrownUpsGate"},
                                   {"panel", "Panel"},
                                   {"question", "Panel/Question"},
                                   {"answer", "Panel/Answer"}}})},
      {"children",
       json::array({{{"name", "Panel"},
                     {"active", false},
                     {"children", json::array({{{"name", "Question"}, {"components", text}},
                                               {{"name", "Answer"}, {"components", text}}})}}})}};
}

inline int rightAnswer(const GrownUpsGate& gate) {
  return gate.firstFactor() * gate.secondFactor();
}

// Types `number` on the keypad, digit by digit, and presses the answer key.
inline void answer(GrownUpsGate& gate, int number) {
  for (char digit : std::to_string(number)) {
    gate.Digit(digit - '0');
  }
  gate.Answer();
}

}  // namespace gatetest
