#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace platform {

// A 16-bit PCM WAV file written as it grows; the header's sizes are filled in when it closes.
class WavWriter {
 public:
  // Throws std::runtime_error naming the file when it cannot be written.
  WavWriter(const std::filesystem::path& file, int sampleRate, int channels);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void append(std::span<const std::int16_t> samples);
  std::uint64_t frames() const { return dataBytes_ / (2 * static_cast<std::uint64_t>(channels_)); }

 private:
  void writeHeader();

  std::filesystem::path file_;
  std::ofstream out_;
  int sampleRate_;
  int channels_;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace platform
