#include "platform/wav_writer.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
// A WAV file counts its bytes in 32 bits.
constexpr std::uint64_t kLargestData = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;

void put16(char*& at, std::uint16_t value) {
  *at++ = static_cast<char>(value & 0xff);
  *at++ = static_cast<char>(value >> 8);
}

void put32(char*& at, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    *at++ = static_cast<char>((value >> shift) & 0xff);
  }
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int sampleRate, int channels)
    : file_(file), sampleRate_(sampleRate), channels_(channels) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    throw std::runtime_error(file.string() +
                             ": cannot write the sound file: " + std::strerror(errno));
  }
  writeHeader();
}

WavWriter::~WavWriter() {
  writeHeader();
}

void WavWriter::writeHeader() {
  std::array<char, kHeaderBytes> header{};
  char* at = header.data();
  const auto blockAlign = static_cast<std::uint16_t>(2 * channels_);
  std::memcpy(at, "RIFF", 4);
  at += 4;
  put32(at, static_cast<std::uint32_t>(dataBytes_ + kHeaderBytes - 8));
  std::memcpy(at, "WAVEfmt ", 8);
  at += 8;
  put32(at, 16);
  put16(at, 1);  // PCM
  put16(at, static_cast<std::uint16_t>(channels_));
  put32(at, static_cast<std::uint32_t>(sampleRate_));
  put32(at, static_cast<std::uint32_t>(sampleRate_) * blockAlign);
  put16(at, blockAlign);
  put16(at, 16);
  std::memcpy(at, "data", 4);
  at += 4;
  put32(at, static_cast<std::uint32_t>(dataBytes_));
  out_.seekp(0);
  out_.write(header.data(), header.size());
  out_.seekp(0, std::ios::end);
  out_.flush();
}

void WavWriter::append(std::span<const std::int16_t> samples) {
  const std::size_t bytes = samples.size() * 2;
  if (samples.empty() || dataBytes_ + bytes > kLargestData) {
    return;  // more than a WAV can count (over six hours): the file keeps the first part
  }
  std::vector<char> little(bytes);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(samples[i]);
    little[2 * i] = static_cast<char>(value & 0xff);
    little[2 * i + 1] = static_cast<char>(value >> 8);
  }
  out_.write(little.data(), static_cast<std::streamsize>(little.size()));
  if (!out_) {
    throw std::runtime_error(file_.string() + ": cannot write the sound file");
  }
  dataBytes_ += bytes;
}

}  // namespace platform
