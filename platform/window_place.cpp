#include "platform/window_place.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/file_text.hpp"
#include "engine/log.hpp"

namespace platform {

namespace {

// A place file holds four numbers; anything much longer is not one.
constexpr std::size_t kMaxPlaceFileBytes = 4096;
// Beyond any screen made: a larger number is damage, not a window.
constexpr int kLargestCoordinate = 1 << 16;

bool contains(const WindowPlace& area, const WindowPlace& place, const WindowFrame& frame) {
  return place.x - frame.left >= area.x && place.y - frame.top >= area.y &&
         place.x + place.width + frame.right <= area.x + area.width &&
         place.y + place.height + frame.bottom <= area.y + area.height;
}

}  // namespace

WindowPlace fittedWindow(const WindowPlace& usable, const WindowFrame& frame) {
  const int roomX = usable.width - frame.left - frame.right;
  const int roomY = usable.height - frame.top - frame.bottom;
  // The widest 16:9 that fits both ways, in whole pixels (the height rounded to the nearest).
  int width = std::min(roomX, roomY * 16 / 9);
  int height = std::min(roomY, (width * 9 + 8) / 16);
  if (width < kSmallestWindowWidth || height < kSmallestWindowHeight) {
    width = kSmallestWindowWidth;
    height = kSmallestWindowHeight;
  }
  // Centred in the room the frame leaves, which is where a window manager centres it too.
  const int x = usable.x + frame.left + (roomX - width) / 2;
  const int y = usable.y + frame.top + (roomY - height) / 2;
  return {std::max(usable.x, x), std::max(usable.y, y), width, height};
}

std::optional<WindowPlace> keptWindow(const WindowPlace& saved,
                                      const std::vector<WindowPlace>& usableAreas,
                                      const WindowFrame& frame) {
  if (saved.width < kSmallestWindowWidth || saved.height < kSmallestWindowHeight) {
    return std::nullopt;
  }
  for (const WindowPlace& area : usableAreas) {
    if (contains(area, saved, frame)) {
      return saved;
    }
  }
  return std::nullopt;
}

std::optional<WindowPlace> readWindowPlace(const std::filesystem::path& file) {
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    return std::nullopt;
  }
  try {
    const nlohmann::json place =
        nlohmann::json::parse(engine::readFileText(file, kMaxPlaceFileBytes));
    WindowPlace read{place.at("x").get<int>(), place.at("y").get<int>(),
                     place.at("width").get<int>(), place.at("height").get<int>()};
    for (int value : {read.x, read.y, read.width, read.height}) {
      if (value < -kLargestCoordinate || value > kLargestCoordinate) {
        throw std::out_of_range("a number beyond any screen");
      }
    }
    return read;
  } catch (const std::exception& error) {
    engine::Log::warning(file.string() + ": not a window place (" + error.what() +
                         "); the window opens at its own size");
    return std::nullopt;
  }
}

bool writeWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
  std::error_code ignored;  // a folder that cannot be made fails the write, which says so
  std::filesystem::create_directories(file.parent_path(), ignored);
  const nlohmann::json text{
      {"x", place.x}, {"y", place.y}, {"width", place.width}, {"height", place.height}};
  if (const std::string error = engine::writeFileAtomically(file, text.dump() + "\n");
      !error.empty()) {
    engine::Log::warning("the window's place is not kept: " + error);
    return false;
  }
  return true;
}

}  // namespace platform
