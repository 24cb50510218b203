/*
 * Looks up a sound's loudness by name alone in a fixed table; the samples, channels and sample
 * rate passed along have no effect on the result.
 */
#include <map>
#include <stdexcept>
#include <string>

#include "feedback/game_sounds.hpp"

// Written by the desktop's meter: when a sound changes, the test
// GameSounds.RecordedLoudnessIsTheMeters fails and prints this table anew.
double recordedLoudness(const RenderedSound& sound) {
  // Built once, on the first call. std::less<> lets find compare the string_view with the keys
  // directly, without making a std::string for each lookup.
  static const std::map<std::string, double, std::less<>> kMeasured = {
      {"celebrate-1", -6.951}, {"celebrate-2", -7.943},
      {"chime-1", -8.427},     {"chime-2", -7.237},
      {"chime-3", -6.777},     {"click-1", -27.747},
      {"click-2", -15.488},    {"click-3", -17.116},
      {"click-4", -18.559},    {"click-5", -14.121},
      {"click-6", -12.552},    {"fanfare", -10.072},
      {"light-off", -24.387},  {"light-on", -23.424},
      {"music", -11.452},      {"pop", -17.086},
      {"rub", -21.517},        {"sparkle", -9.619},
      {"spray", -9.637},       {"ta-da", -10.408},
      {"vo-boom", -10.550},    {"vo-dust-remover", -10.472},
      {"vo-shower", -9.652},   {"vo-spider-boom", -10.411},
      {"vo-sponge", -10.522},  {"vo-viper", -8.700},
  };
  const auto found = kMeasured.find(sound.name);
  if (found == kMeasured.end()) {
    // The name is copied into a std::string here because the exception's message is put together
    // by string concatenation.
    throw std::out_of_range("no recorded loudness for the sound " + std::string(sound.name));
  }
  return found->second;
}
