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

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
  throw FileError(file.string() + ": " + what);
}

}  // namespace

std::string readFileText(const std::filesystem::path& file, std::size_t maxBytes) {
  OpenFile fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    fail(file, std::string("cannot open: ") + std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    fail(file, std::string("cannot read: ") + std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode)) {
    fail(file, "is a folder, not a file");
  }
  const auto tooLarge = [&] { fail(file, "is larger than " + byteSizeText(maxBytes)); };
  if (S_ISREG(status.st_mode) && static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    tooLarge();
  }
  std::string text;
  char buffer[16 * 1024];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count == 0) {
      return text;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail(file, std::string("cannot read: ") + std::strerror(errno));
    }
    if (text.size() + static_cast<std::size_t>(count) > maxBytes) {
      tooLarge();
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

std::string byteSizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
    return std::to_string(bytes >> 20) + " MiB";
  }
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) {
    return std::to_string(bytes >> 10) + " KiB";
  }
  return std::to_string(bytes) + " bytes";
}

}  // namespace engine
