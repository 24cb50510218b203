#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

// Owns a POSIX file descriptor. A descriptor left open by an exception is closed as a dying
// process would close it; a writer closes explicitly to see the error.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close();

 private:
  int fd_;
};

// Reads what is left of `fd` into `text`, stopping as soon as more than `maxBytes` came:
// Failed leaves errno as the read set it.
enum class ReadOutcome { Whole, TooLarge, Failed };
ReadOutcome readAtMost(int fd, std::size_t maxBytes, std::string& text);

// A file that could not be read whole; what() reads "<file>: <what is wrong>".
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of `file`, read whole. A folder, a file that cannot be opened or read, and a file of
// more than `maxBytes` bytes are FileErrors that name the file and say which of these it is.
// Pipes and other files without a size are read as they come, to the same limit.
std::string readFileText(const std::filesystem::path& file, std::size_t maxBytes);

// "4 MiB", "64 KiB", "300 bytes": a limit as people read it.
std::string byteSizeText(std::size_t bytes);

}  // namespace engine
