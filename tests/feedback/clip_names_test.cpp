#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "feedback/game_clip_names.hpp"
#include "feedback/game_sounds.hpp"

namespace {

// The clip cache refuses a file without every one of these names, so a name missing here lets
// a damaged cache through and a name too many throws every cache away.
TEST(GameClipNames, AreTheNamesOfTheClipsTheGameMakes) {
  std::vector<std::string> made;
  for (const auto& clip : synthesizeGameClips(8000, recordedLoudness)) {
    made.push_back(clip.name);
  }
  EXPECT_THAT(gameClipNames(), ::testing::UnorderedElementsAreArray(made));
}

}  // namespace
