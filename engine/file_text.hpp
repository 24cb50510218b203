#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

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
