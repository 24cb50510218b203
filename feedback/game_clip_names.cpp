/*
 * Spells out the names of the game's clips by hand, as a list built anew for each caller.
 */
#include "feedback/game_clip_names.hpp"

// The "vo-" entries follow the table in voiceMotifs(), so a motif added there needs its name here.
std::vector<std::string> gameClipNames() {
  // In the order synthesizeGameClips makes them.
  return {"rub",
          "pop",
          "chime-1",
          "chime-2",
          "chime-3",
          "sparkle",
          "spray",
          "click-1",
          "click-2",
          "click-3",
          "click-4",
          "click-5",
          "click-6",
          "light-on",
          "light-off",
          "celebrate-1",
          "celebrate-2",
          "vo-boom",
          "vo-dust-remover",
          "vo-shower",
          "vo-spider-boom",
          "vo-sponge",
          "vo-viper",
          "ta-da",
          "fanfare",
          "music"};
}
