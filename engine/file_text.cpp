/*
 * Reads a whole file into a string under a byte limit and turns failures into FileErrors.
 * readFileText opens and inspects the file, readAtMost does the reading, and fail builds the
 * message and throws. An opened descriptor is closed by FileDescriptor's destructor, also when
 * fail throws.
 */
#include "engine/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
  throw FileError(file.string() + ": " + what);
}

}  // namespace

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool FileDescriptor::close() {
  // fd_ becomes -1 before the system call, so the destructor does not close the same number again,
  // even when this close reports an error.
  return ::close(std::exchange(fd_, -1)) == 0;
}

ReadOutcome readAtMost(int fd, std::size_t maxBytes, std::string& text) {
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) {
      return ReadOutcome::Whole;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return ReadOutcome::Failed;
    }
    // The limit also counts what text held on entry. With maxBytes 10, ten bytes pass and an
    // eleventh gives TooLarge; the chunk that crosses the limit is not appended.
    if (text.size() + static_cast<std::size_t>(count) > maxBytes) {
      return ReadOutcome::TooLarge;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string readFileText(const std::filesystem::path& file, std::size_t maxBytes) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    fail(file, std::string("cannot open: ") + std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    fail(file, std::string("cannot read: ") + std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode)) {
    fail(file, "is a folder, not a file");
  }
  std::string text;
  // A regular file says its size; pipes and the like are read up to the limit.
  const bool tooLarge =
      S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > maxBytes;
  const ReadOutcome outcome =
      tooLarge ? ReadOutcome::TooLarge : readAtMost(fd.get(), maxBytes, text);
  if (outcome == ReadOutcome::TooLarge) {
    fail(file, "is larger than " + byteSizeText(maxBytes));
  }
  if (outcome == ReadOutcome::Failed) {
    fail(file, std::string("cannot read: ") + std::strerror(errno));
  }
  return text;
}

std::string byteSizeText(std::size_t bytes) {
  // Larger units are used for exact multiples only, so nothing is rounded: 1572864 bytes become
  // "1536 KiB", and 1500 stays in bytes.
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
    return std::to_string(bytes >> 20) + " MiB";
  }
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) {
    return std::to_string(bytes >> 10) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace engine
