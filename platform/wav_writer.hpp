#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

// A 16-bit PCM WAV file written as it grows. The samples go to a temporary file of a unique name
// beside the file; when the writer closes, the header's sizes are filled in and the temporary file
// is renamed over the file, so a run that stops halfway or a disk that fills up keeps the old
// file. A device or a FIFO at the name ("/dev/null") is written as it is.
class WavWriter {
 public:
  // Throws std::runtime_error naming the file when it cannot be written.
  WavWriter(const std::filesystem::path& file, int sampleRate, int channels);
  // Closes as finish() does; a failure is logged as an error naming the file.
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Throws std::runtime_error naming the file when the samples cannot be written.
  void append(std::span<const std::int16_t> samples);
  std::uint64_t frames() const { return dataBytes_ / (2 * static_cast<std::uint64_t>(channels_)); }

  // Writes the header and puts the file in place; empty on success, else what went wrong (the
  // old file then stays as it was). Later calls do nothing.
  std::string finish();

 private:
  bool writeHeader();

  std::filesystem::path file_;
  std::filesystem::path temporary_;  // empty when the file is written in place
  int fd_ = -1;
  bool headerPlaced_ = false;  // the first header is written in order, later ones over it
  int sampleRate_;
  int channels_;
  std::uint64_t dataBytes_ = 0;
};

}  // namespace platform
