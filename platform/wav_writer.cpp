/*
 * Writes 16-bit samples to a WAV file as they arrive. The constructor opens the target and writes
 * a header that counts no samples, append adds samples and counts their bytes, and finish writes
 * the header again with the final sizes before it closes the file. A regular file is built under a
 * temporary name and renamed at the end, while a device or FIFO is written directly; an empty
 * temporary_ marks that second case throughout.
 */
#include "platform/wav_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.hpp"

namespace platform {

namespace {

// 12 bytes of RIFF and WAVE tags, 24 of the format chunk and 8 that open the data chunk.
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

std::string systemError(const std::filesystem::path& file, const char* what) {
  return file.string() + ": " + what + ": " + std::strerror(errno);
}

// write may take only part of the data or be interrupted by a signal, so it is repeated until
// nothing is left. On false, some bytes may already be written.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& file, int sampleRate, int channels)
    : file_(file), sampleRate_(sampleRate), channels_(channels) {
  if (struct stat status{};
      ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    // Without O_NONBLOCK, opening a FIFO that has no reader would block; with it, the open fails
    // at once. The flag is then cleared so that later writes wait for a slow reader.
    fd_ = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ >= 0) {
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);  // a reader is there
    }
  } else {
    // The temporary file lies in the target's folder because rename cannot cross file systems. The
    // 4 given to mkstemps is the length of ".tmp", which follows the six characters it replaces.
    std::string pattern = file.string() + ".XXXXXX.tmp";
    fd_ = ::mkstemps(pattern.data(), 4);
    if (fd_ >= 0) {
      temporary_ = pattern;
      ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
      ::fchmod(fd_, 0644);
    }
  }
  if (fd_ < 0 || !writeHeader()) {
    // The message is built first, since the calls in finish may overwrite errno.
    const std::string error = systemError(file, "cannot write the sound file");
    finish();
    throw std::runtime_error(error);
  }
}

WavWriter::~WavWriter() {
  if (const std::string error = finish(); !error.empty()) {
    engine::Log::error(error);
  }
}

std::string WavWriter::finish() {
  if (fd_ < 0) {
    return {};
  }
  // A FIFO cannot go back to the header: what it was given is all it gets.
  const bool headerWritten = writeHeader() || (temporary_.empty() && errno == ESPIPE);
  std::string error;
  // The data is synced before the rename, so that the name does not come to stand for contents not
  // yet on disk. EINVAL means the file cannot be synced and is not counted as a failure.
  if (!headerWritten || (!temporary_.empty() && ::fsync(fd_) != 0 && errno != EINVAL)) {
    error = systemError(file_, "cannot write the sound file");
  }
  if (::close(fd_) != 0 && error.empty()) {
    error = systemError(file_, "cannot close the sound file");
  }
  // From here on, finish returns at once, which lets the destructor call it after an explicit
  // call.
  fd_ = -1;
  if (temporary_.empty()) {
    return error;
  }
  if (error.empty() && ::rename(temporary_.c_str(), file_.c_str()) != 0) {
    error = systemError(file_, "cannot put the sound file in place");
  }
  if (!error.empty()) {
    ::unlink(temporary_.c_str());
    error += "; the file is left as it was";
  }
  return error;
}

// The sizes come from dataBytes_. For 1000 stereo frames the data chunk counts 4000 bytes and the
// RIFF chunk 4036, as it leaves out its own first 8.
bool WavWriter::writeHeader() {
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
  // The first header goes through write, which moves the file position to byte 44, where the
  // samples follow. Later ones use pwrite at offset 0, which leaves that position alone.
  if (!headerPlaced_) {
    headerPlaced_ = writeAll(fd_, header.data(), header.size());
    return headerPlaced_;
  }
  return ::pwrite(fd_, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
}

void WavWriter::append(std::span<const std::int16_t> samples) {
  const std::size_t bytes = samples.size() * 2;
  if (samples.empty() || dataBytes_ + bytes > kLargestData) {
    return;  // more than a WAV can count (over six hours): the file keeps the first part
  }
  std::vector<char> little(bytes);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // WAV samples are little-endian whatever the machine's order: -2 becomes 0xfffe and is stored
    // as fe ff.
    const auto value = static_cast<std::uint16_t>(samples[i]);
    little[2 * i] = static_cast<char>(value & 0xff);
    little[2 * i + 1] = static_cast<char>(value >> 8);
  }
  if (fd_ < 0 || !writeAll(fd_, little.data(), little.size())) {
    throw std::runtime_error(systemError(file_, "cannot write the sound file"));
  }
  // Counted only after the whole block is written, so the header does not claim samples from a
  // failed write.
  dataBytes_ += bytes;
}

}  // namespace platform
