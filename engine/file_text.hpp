#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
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
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;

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

// Opens `file` for reading, only if it is a regular file of at most `maxBytes` bytes. The check
// comes before any read can block: the file is opened without waiting (the open of a FIFO would
// otherwise wait for a writer, forever) and then asked what it is. A folder ("is a folder, not a
// file"), a FIFO, a device or a socket ("is not a regular file"), a file that cannot be opened
// ("cannot open: <reason>") and a larger file ("is larger than 4 MiB") are FileErrors naming it.
FileDescriptor openRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

// The bytes of `file`, read whole, opened by openRegularFile. A read that fails is a FileError
// too, and so is a file that grows past `maxBytes` while it is read.
std::string readFileText(const std::filesystem::path& file, std::size_t maxBytes);

// Replaces `file` with `bytes` so that it always holds either its old bytes or all of the new:
// they go to a temporary file of a unique name beside it (created new, never through a link),
// which is flushed to the disk and renamed over the file; then the rename is flushed. On failure
// (a full disk, a folder that is missing or cannot be written) the old file is untouched, the
// temporary file removed, and the result says what went wrong ("cannot write <temporary>: No
// space left on device"); empty on success. `afterHalf`, when given, is called once half of the
// bytes are written (tests use it to die there). A device or a FIFO at the name is written as it
// is, without waiting for a reader.
std::string writeFileAtomically(
    const std::filesystem::path& file, std::string_view bytes,
    const std::function<void(const std::filesystem::path&)>& afterHalf = {});

// The temporary files writeFileAtomically makes for `file` are named "<file>.<unique>.tmp".
bool isTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& candidate);

// "4 MiB", "64 KiB", "300 bytes": a limit as people read it.
std::string byteSizeText(std::size_t bytes);

}  // namespace engine
