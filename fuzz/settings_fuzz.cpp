// The settings store over any file: it opens (moving a damaged file aside), keeps a change and
// reads it back; it never throws.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.hpp"
#include "engine/settings.hpp"
#include "fuzz_support.hpp"

namespace {

std::filesystem::path folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setPrintLevel(engine::LogLevel::Error);
  // Saves flush to the disk; a folder in memory keeps that cheap.
  const std::filesystem::path base =
      std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  folder = base / ("tidyhouse-fuzz-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "settings.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    engine::SettingsStore store(file);
    store.setInt("GameSound", 1);
    if (engine::SettingsStore(file).getInt("GameSound") != 1) {
      fuzz::broken("a change was lost");
    }
  } catch (const std::exception& error) {
    fuzz::broken(std::string("the settings store threw: ") + error.what());
  }
  return 0;
}
