#include "engine/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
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

FileDescriptor openRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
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
  if (!S_ISREG(status.st_mode)) {
    fail(file, "is not a regular file (a FIFO, a device or a socket)");
  }
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    fail(file, "is larger than " + byteSizeText(maxBytes));
  }
  // Reads of a regular file never wait in the sense O_NONBLOCK means, but a file system may
  // still answer EAGAIN to one with it set; the check is done, so it goes.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string readFileText(const std::filesystem::path& file, std::size_t maxBytes) {
  FileDescriptor fd = openRegularFile(file, maxBytes);
  std::string text;
  const ReadOutcome outcome = readAtMost(fd.get(), maxBytes, text);
  if (outcome == ReadOutcome::TooLarge) {
    fail(file, "is larger than " + byteSizeText(maxBytes));
  }
  if (outcome == ReadOutcome::Failed) {
    fail(file, std::string("cannot read: ") + std::strerror(errno));
  }
  return text;
}

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, data, size);
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

std::string systemError(const char* action, const std::filesystem::path& path) {
  const int error = errno;
  return std::string(action) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

bool isTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& candidate) {
  const std::string prefix = file.filename().string() + ".";
  const std::string name = candidate.filename().string();
  return candidate.parent_path() == file.parent_path() && name.size() > prefix.size() + 4 &&
         name.starts_with(prefix) && name.ends_with(".tmp");
}

std::string writeFileAtomically(
    const std::filesystem::path& file, std::string_view bytes,
    const std::function<void(const std::filesystem::path&)>& afterHalf) {
  // A device or a FIFO ("/dev/null", "/dev/stdout") cannot be replaced, and must not be: it is
  // written as it is, and never waited on (a FIFO that nobody reads is an error, not a hang).
  if (struct stat status{};
      ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
      return systemError("cannot open", file);
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);  // a reader is there
    if (!writeAll(fd.get(), bytes.data(), bytes.size())) {
      return systemError("cannot write", file);
    }
    return fd.close() ? std::string() : systemError("cannot close", file);
  }
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  // mkstemps creates the file new and with O_EXCL, so nothing lying at the name is written through.
  std::string pattern = (file.string() + ".XXXXXX.tmp");
  FileDescriptor fd(::mkstemps(pattern.data(), 4));
  const std::filesystem::path temporary = pattern;
  if (!fd.valid()) {
    return systemError("cannot create a file beside", file);
  }
  ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
  ::fchmod(fd.get(), 0644);
  const auto failAndRemove = [&temporary](const char* action) {
    std::string message = systemError(action, temporary);
    ::unlink(temporary.c_str());
    return message;
  };
  const std::size_t half = bytes.size() / 2;
  if (!writeAll(fd.get(), bytes.data(), half)) {
    return failAndRemove("cannot write");
  }
  if (afterHalf) {
    afterHalf(temporary);
  }
  if (!writeAll(fd.get(), bytes.data() + half, bytes.size() - half)) {
    return failAndRemove("cannot write");
  }
  if (::fsync(fd.get()) != 0 && errno != EINVAL) {
    return failAndRemove("cannot flush");
  }
  if (!fd.close()) {
    return failAndRemove("cannot close");
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    return failAndRemove("cannot rename");
  }
  // Without this a power cut may undo the rename and bring back the old file. Some file systems
  // cannot flush a folder at all (EINVAL); the new file is in place there all the same.
  FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.valid() || (::fsync(folderFd.get()) != 0 && errno != EINVAL)) {
    return systemError("cannot flush the folder", folder);
  }
  return {};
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
