// What a child hears over a whole room: each room played to its finale by the real game, its
// mix captured with --audio-out and measured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/loudness.hpp"
#include "room_fixture.hpp"
#include "support/sound_measures.hpp"

namespace roomtest {
namespace {

struct Capture {
  std::vector<float> samples;  // interleaved stereo
  int sampleRate = 0;
  int channels = 0;
};

struct PlayedRoom {
  int buildIndex;
  std::string_view script;
};

void PrintTo(const PlayedRoom& room, std::ostream* out) {
  *out << room.script;
}

const PlayedRoom kRooms[] = {{kBathroom, "bathroom-all-tasks.txt"},
                             {kDiningRoom, "dining-all-tasks.txt"},
                             {kKitchen, "kitchen-all-tasks.txt"},
                             {kBedroom, "bedroom-all-tasks.txt"}};

// Plays a room's all-tasks script with the given stored settings and reads back the mix.
Capture playHeard(const PlayedRoom& room, const std::string& settings) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tidyhouse-mix-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "settings.json") << settings;
  const std::filesystem::path wav = dir / "mix.wav";
  const std::string command =
      "TIDYHOUSE_ASSET_DIR='" + kSourceDir.string() + "' '" + TIDYHOUSE_BINARY +
      "' --headless --size 320x180 --scene " + std::to_string(room.buildIndex) + " --data-dir '" +
      dir.string() + "' --script '" + (kSourceDir / "tests/rooms/scripts" / room.script).string() +
      "' --audio-out '" + wav.string() + "' >/dev/null 2>'" + (dir / "stderr.txt").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(wav, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove_all(dir);
  Capture capture;
  if (bytes.size() < 44) {
    ADD_FAILURE() << "no WAV file written";
    return capture;
  }
  auto read16 = [&bytes](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
  };
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(read16(20), 1) << "PCM";
  EXPECT_EQ(read16(34), 16) << "bits";
  capture.channels = read16(22);
  capture.sampleRate = read16(24) | read16(26) << 16;
  for (std::size_t at = 44; at + 1 < bytes.size(); at += 2) {
    capture.samples.push_back(static_cast<float>(static_cast<std::int16_t>(read16(at))) / 32768.0f);
  }
  return capture;
}

class SoundMix : public ::testing::TestWithParam<PlayedRoom> {};

TEST_P(SoundMix, ARoomToItsFinaleIsHeardAtAStreamingLoudnessUnderTheCeiling) {
  const Capture mix = playHeard(GetParam(), R"({"PolicyOff": 1})");
  ASSERT_EQ(mix.channels, 2);
  ASSERT_EQ(mix.sampleRate, 44100);
  // The scripts run most of a minute of game time or more at 1/60 s a frame; the file keeps
  // step with that clock.
  const double seconds = static_cast<double>(mix.samples.size()) / 2 / mix.sampleRate;
  EXPECT_GT(seconds, 40);
  const platform::Loudness loudness = platform::measureLoudness(mix.samples, 2, mix.sampleRate);
  EXPECT_GE(loudness.integrated, -20.0);
  EXPECT_LE(loudness.integrated, -16.0);
  EXPECT_LE(loudness.truePeakDb, -1.0);
  // No moment stands out: the loudest 400 ms (the fanfare on the music) stays within 8 LU.
  EXPECT_LE(loudness.loudestWindow - loudness.integrated, 8.0);
  EXPECT_LE(soundtest::powerShare(mix.samples, 2, mix.sampleRate, 10000, true), 0.02);
}

// Without the music only the effects are heard, and so every stop: each one fades.
TEST_P(SoundMix, EveryEffectOfARoomEndsWithoutAHardCut) {
  const Capture effects = playHeard(GetParam(), R"({"PolicyOff": 1, "GameMusic": 0})");
  ASSERT_EQ(effects.channels, 2);
  const std::vector<double> cuts = soundtest::hardCutsAt(effects.samples, 2, effects.sampleRate);
  EXPECT_TRUE(cuts.empty()) << cuts.size() << " steps from sound to silence, the first at "
                            << (cuts.empty() ? 0.0 : cuts.front()) << " s";
  const platform::Loudness loudness =
      platform::measureLoudness(effects.samples, 2, effects.sampleRate);
  EXPECT_LE(loudness.truePeakDb, -1.0);
}

std::string roomNameOf(const ::testing::TestParamInfo<PlayedRoom>& info) {
  const std::string_view script = info.param.script;
  return std::string(script.substr(0, script.find('-')));
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, SoundMix, ::testing::ValuesIn(kRooms), roomNameOf);

}  // namespace
}  // namespace roomtest
